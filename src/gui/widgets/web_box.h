#pragma once

#include <QTextBrowser>
#include <QUrl>
#include <string>
#include <thread>

#include "gui/core_bridge.h"

namespace pelmora {

class PageFetcher;

// A browser box: shows an HTML page. Pages on the web are fetched on a worker, never on the UI
// thread, and decoded by their own charset (QTextBrowser does not read it from a string); pages
// shipped with the program (qrc:) and local files are shown directly. Links to the web open in
// the desktop's browser.
class WebBox : public QTextBrowser {
  Q_OBJECT

 public:
  explicit WebBox(const PageFetcher& fetcher, QWidget* parent = nullptr);

  // Replaces whatever is shown or being fetched; `anchor` is scrolled to once the page is there.
  void Load(const QUrl& address, const QString& anchor = {});
  const QUrl& address() const { return address_; }

 signals:
  // The page is shown (`ok`), or nothing came back.
  void Loaded(bool ok);

 private:
  void ShowFetched(quint64 load_number, const std::string& html, const QString& anchor);
  void OpenLink(const QUrl& link);

  const PageFetcher& fetcher_;
  QUrl address_;
  quint64 load_number_ = 0;
  CoreBridge bridge_;
  std::jthread worker_;  // last: it is joined before anything it reports to goes away
};

}  // namespace pelmora
