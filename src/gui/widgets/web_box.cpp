#include "gui/widgets/web_box.h"

#include "gui/dialogs/dialogs.h"
#include "gui/messages.h"
#include "net/page_fetcher.h"
#include "text/encoding.h"
#include "text/web_address.h"

namespace pelmora {
namespace {

bool IsWebAddress(const QUrl& address) {
  return pelmora::IsWebAddress(address.toString().toStdString());
}

}  // namespace

WebBox::WebBox(const PageFetcher& fetcher, QWidget* parent)
    : QTextBrowser(parent), fetcher_(fetcher) {
  setOpenLinks(false);
  connect(this, &QTextBrowser::anchorClicked, this, &WebBox::OpenLink);
}

void WebBox::Load(const QUrl& address, const QString& anchor) {
  address_ = address;
  const quint64 load_number = ++load_number_;
  worker_ = {};  // a fetch still running is stopped; its answer is no longer wanted
  if (!IsWebAddress(address)) {
    QUrl source = address;
    if (!anchor.isEmpty()) source.setFragment(anchor);
    setSource(source);
    emit Loaded(!toPlainText().isEmpty());
    return;
  }
  clear();
  worker_ = bridge_.RunThenCallBack(
      [address = address.toString().toStdString(), &fetcher = fetcher_](std::stop_token stop) {
        return DecodePage(fetcher.Fetch(address, stop));
      },
      [this, load_number, anchor](const std::string& html) {
        ShowFetched(load_number, html, anchor);
      });
}

void WebBox::ShowFetched(quint64 load_number, const std::string& html, const QString& anchor) {
  if (load_number != load_number_) return;
  setHtml(QString::fromStdString(html));
  if (!anchor.isEmpty()) scrollToAnchor(anchor);
  emit Loaded(!html.empty());
}

void WebBox::OpenLink(const QUrl& link) {
  const QUrl target = address_.resolved(link);
  if (target.adjusted(QUrl::RemoveFragment) == address_.adjusted(QUrl::RemoveFragment)) {
    scrollToAnchor(target.fragment());
  } else if (IsWebAddress(target)) {
    Dialogs::OpenExternally(
        this, target,
        QString::fromUtf8(window_messages::kNoProgramForPage).arg(target.toDisplayString()));
  } else {
    Load(target.adjusted(QUrl::RemoveFragment), target.fragment());
  }
}

}  // namespace pelmora
