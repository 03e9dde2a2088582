#pragma once

#include <QFontDatabase>
#include <QTest>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>

#include "app/session/session.h"
#include "app/window/main_window.h"
#include "navbar/navigation_bar.h"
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
  Session& Open() {
    session = std::make_unique<Session>(folder.path());
    return *session;
  }
  std::filesystem::path OptionsPath() const { return folder / "options" / "options.ini"; }
};

}  // namespace pelmora::testing
