#include "gui/pages/start_page.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QUrl>

#include "gui/named_control.h"
#include "gui/object_names.h"
#include "gui/widgets/web_box.h"
#include "model/service_settings.h"

namespace pelmora {
namespace {

QString ResourceText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

}  // namespace

StartPage::StartPage(const PageFetcher& fetcher, const ServiceSettings& services, QWidget* parent)
    : QWidget(parent),
      services_(services),
      introduction_(
          Named(new QPlainTextEdit(this), object_names::kIntroduction, QRect(6, 21, 298, 400))),
      news_box_(
          Named(new WebBox(fetcher, this), object_names::kNewsBox, QRect(312, 21, 384, 240))) {
  setObjectName(QString::fromUtf8(object_names::kStartPage));
  introduction_->setReadOnly(true);
  introduction_->setPlainText(ResourceText(QStringLiteral(":/start/introduction.txt")));
}

void StartPage::LoadNews() {
  if (services_.news_page.empty()) return;
  news_box_->Load(QUrl(QString::fromStdString(services_.news_page)));
}

}  // namespace pelmora
