/*
 * Shows help in a web box, taking the address from the service settings or, where a setting is
 * empty, from the document in the program's resources. The settings are kept by reference and read
 * at each load, so they must outlive the page, and a changed address counts from the next load.
 */
#include "gui/pages/help_page.h"

#include <QToolBar>
#include <QUrl>

#include "gui/named_control.h"
#include "gui/object_names.h"
#include "gui/widgets/web_box.h"
#include "model/service_settings.h"

namespace pelmora {
namespace {

constexpr char kHelpDocument[] = "qrc:/help/help.html";
constexpr char kFailureSection[] = "failures";

}  // namespace

HelpPage::HelpPage(const PageFetcher& fetcher, const ServiceSettings& services, QWidget* parent)
    : QWidget(parent), services_(services) {
  setObjectName(QString::fromUtf8(object_names::kHelpPage));
  Named(new QToolBar(this), object_names::kHelpToolBar, QRect(0, 0, 700, 26));
  help_box_ = Named(new WebBox(fetcher, this), object_names::kHelpBox, QRect(1, 28, 700, 361));
}

void HelpPage::LoadHelp() {
  // An empty setting means the document shipped with the program.
  help_box_->Load(QUrl(services_.help_page.empty() ? QString::fromUtf8(kHelpDocument)
                                                   : QString::fromStdString(services_.help_page)));
}

// The section name goes with the built-in document only; a configured failure page is opened at
// its own address, without one.
void HelpPage::LoadFailureHelp() {
  if (services_.failure_help_page.empty()) {
    help_box_->Load(QUrl(QString::fromUtf8(kHelpDocument)), QString::fromUtf8(kFailureSection));
  } else {
    help_box_->Load(QUrl(QString::fromStdString(services_.failure_help_page)));
  }
}

}  // namespace pelmora
