#include "gui/start_sequence.h"

#include <QPointer>
#include <QTimer>

#include "base/process_tuning.h"
#include "gui/dialogs/dialogs.h"
#include "gui/main_window.h"
#include "gui/messages.h"
#include "gui/skin/window_skin.h"
#include "gui/splash_window.h"
#include "itemdetail/messages.h"

namespace pelmora {
namespace {

constexpr int kSplashLingerMs = 300;
constexpr int kNewsPairCount = 3;  // a list of exactly three pairs says the news page has news

}  // namespace

StartSequence::StartSequence(MainWindow& window,
                             std::function<int(std::stop_token)> load_credentials, QObject* parent)
    : QObject(parent),
      window_(window),
      load_credentials_(std::move(load_credentials)),
      splash_(std::make_unique<SplashWindow>()) {}

StartSequence::~StartSequence() { loader_ = {}; }

void StartSequence::Start() {
  if (skin_ != nullptr) skin_->Attach(window_);
  splash_->show();
  window_.LoadPages();
  splash_->SetStatus(QString::fromUtf8(window_messages::kLoadingCredentials));
  splash_->SetProgress(65);
  loader_ = bridge_.RunThenCallBack(
      [load = load_credentials_](std::stop_token stop) { return load(stop); },
      [this](int pair_count) { OnCredentialsLoaded(pair_count); });
}

void StartSequence::OnCredentialsLoaded(int pair_count) {
  using namespace window_messages;
  if (pair_count <= 0) {
    const QString failure = QString::fromUtf8(itemdetail_text::kCredentialsFailed);
    splash_->SetStatus(failure);
    // The splash stays on top of every window: with it up, the box would lie under it, out of
    // the mouse's reach. The box, belonging to no window, is the only one left; once it is
    // closed the program ends.
    splash_->hide();
    Dialogs::Inform(nullptr, QString::fromUtf8(kNoticeTitle), failure,
                    [self = QPointer<StartSequence>(this)] {
                      if (self != nullptr) emit self->Finished(false);
                    });
    return;
  }
  window_.ShowStartBanner();
  window_.SetDefaultSavePath();
  window_.FinishLayout();
  if (skin_ != nullptr) skin_->Exclude(*window_.navigation_strip());
  splash_->SetProgress(85);
  window_.LoadSettings();
  window_.InstallTrayIcon();
  splash_->SetProgress(100);
  QTimer::singleShot(kSplashLingerMs, this, [this, pair_count] { ShowMainWindow(pair_count); });
}

void StartSequence::ShowMainWindow(int pair_count) {
  // Gone, not hidden: a hidden window under the program's title would still be one to
  // assistive technology.
  splash_.reset();
  window_.show();
  window_.StartWorkingSetTimer();
  PinProcessToFirstProcessor();
  if (pair_count == kNewsPairCount) {
    Dialogs::Inform(&window_, QString::fromUtf8(window_messages::kNoticeTitle),
                    QString::fromUtf8(window_messages::kNewsWaiting));
  }
  emit Finished(true);
}

}  // namespace pelmora
