#pragma once

#include <QWidget>

namespace pelmora {

class PageFetcher;
class WebBox;
struct ServiceSettings;

// The page "帮助": a tool bar over the help page "超文本浏览框2", the document shipped with the
// program unless the service settings name a page of their own.
class HelpPage : public QWidget {
  Q_OBJECT

 public:
  HelpPage(const PageFetcher& fetcher, const ServiceSettings& services, QWidget* parent = nullptr);

  void LoadHelp();
  // The help document at its section on failed items, or the failure help page when one is set.
  void LoadFailureHelp();

  WebBox* help_box() const { return help_box_; }

 private:
  const ServiceSettings& services_;
  WebBox* help_box_;
};

}  // namespace pelmora
