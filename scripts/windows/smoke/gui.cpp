// Shows a Chinese caption, saves QWidget::grab() of it as a PNG and quits.
//   smoke_gui.exe OUT.png
// Exit codes tell smoke.sh what went wrong, since a windowed program has no console.
#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QPixmap>
#include <QStyle>
#include <QTimer>
#include <QTranslator>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  if (args.size() != 2) return 10;

  // Without a font for Simplified Chinese every character below would be a box.
  if (QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty()) return 11;

  // Qt's own texts in Chinese, from translations/ beside the program, as it will ship.
  QTranslator qt_texts;
  if (!qt_texts.load(QStringLiteral("qtbase_zh_CN"),
                     QApplication::applicationDirPath() + QStringLiteral("/translations")))
    return 12;
  QApplication::installTranslator(&qt_texts);
  if (QApplication::translate("QPlatformTheme", "Cancel") != QStringLiteral("取消")) return 13;

  // The style plugin beside the program must have loaded.
  if (QApplication::style()->name() != QStringLiteral("windowsvista")) return 14;

  QLabel label(QStringLiteral("采集完成"));
  QFont font = label.font();
  font.setPixelSize(48);
  label.setFont(font);
  label.setAlignment(Qt::AlignCenter);
  label.setStyleSheet(QStringLiteral("background: white; color: black"));
  label.resize(320, 120);
  label.show();

  int status = 15;
  QTimer::singleShot(300, &label, [&] {
    status = label.grab().save(args.at(1), "PNG") ? 0 : 16;
    QApplication::quit();
  });
  QApplication::exec();
  return status;
}
