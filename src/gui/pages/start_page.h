#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace pelmora {

class PageFetcher;
class WebBox;
struct ServiceSettings;

// The page "开始": the introduction shipped with the program beside the news page "超文本浏览框1".
class StartPage : public QWidget {
  Q_OBJECT

 public:
  StartPage(const PageFetcher& fetcher, const ServiceSettings& services, QWidget* parent = nullptr);

  // The news page of the service settings; without one the box stays empty.
  void LoadNews();

 private:
  const ServiceSettings& services_;
  QPlainTextEdit* introduction_;
  WebBox* news_box_;
};

}  // namespace pelmora
