#pragma once

#include <QFontDatabase>
#include <QList>
#include <QString>
#include <QTest>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>

#include "gui/dialogs/dialogs.h"
#include "gui/main_window.h"
#include "gui/widgets/navigation_bar.h"
#include "session/session.h"
#include "support/temporary_folder.h"

namespace pelmora::testing {

// Without a CJK font every caption is a row of boxes, and a picture of the window tells nothing.
#define PELMORA_REQUIRE_CHINESE_FONT()                                                 \
  do {                                                                                 \
    if (QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty()) {         \
      QFAIL(                                                                           \
          "No Simplified Chinese font is installed (Debian: fonts-wqy-microhei); the " \
          "window's captions would show as boxes.");                                   \
    }                                                                                  \
  } while (false)

// QTest::keyClicks cannot type Chinese: one key event per character.
inline void TypeText(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

// The control of that object name below `root` (a widget or a smart pointer to one); a test
// cannot go on without it.
template <typename Widget, typename Root>
Widget* Find(const Root& root, const char* name) {
  auto* widget = root->template findChild<Widget*>(QString::fromUtf8(name));
  if (widget == nullptr) qFatal("no control %s", name);
  return widget;
}

// Exactly one message box was shown since the last look, with this title and text.
inline void ExpectBox(const char* title, const char* text) {
  const QList<Dialogs::Shown> shown = Dialogs::TakeShown();
  QCOMPARE(shown.size(), 1);
  QCOMPARE(shown[0].title, QString(title));
  QCOMPARE(shown[0].text, QString(text));
}

inline void ClickItem(NavigationBar* bar, int item_number) {
  const QPoint centre = bar->ItemRect(item_number).center();
  QTest::mouseMove(bar, centre);
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, centre);
}

// A session over a run directory of its own. Nothing points at the internet: the news page is
// off and the credential list is a file in the run directory, unless a test writes other
// settings first (WriteServices) and then calls Open().
struct TestSession {
  TemporaryFolder folder;
  std::unique_ptr<Session> session;

  TestSession() { WriteServices("news_page=\r\n"); }

  void WriteServices(const std::string& lines) {
    WriteFile(folder / "options" / "services.ini", "[services]\r\n" + lines);
  }
  Session& Open(std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>()) {
    session =
        std::make_unique<Session>(folder.path(), Session::kDefaultKeptLogLines, std::move(clock));
    return *session;
  }
  std::filesystem::path OptionsPath() const { return folder / "options" / "options.ini"; }
};

}  // namespace pelmora::testing
