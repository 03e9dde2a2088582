#include <QApplication>
#include <QCommandLineParser>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "base/console_output.h"
#include "base/program_arguments.h"
#include "base/program_folder.h"
#include "base/utf8_path.h"
#include "base/version.h"
#include "gui/main_window.h"
#include "gui/messages.h"
#include "gui/screenshot_tour.h"
#include "gui/skin/themed_window_skin.h"
#include "gui/start_sequence.h"
#include "model/run_paths.h"
#include "session/session.h"

namespace {

constexpr int kExitUsage = 2;
constexpr int kExitNoRunDirectory = 3;
constexpr int kExitNoCredentials = 1;
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication::setApplicationName(QStringLiteral("pelmora"));
  QCoreApplication::setApplicationVersion(QStringLiteral(PELMORA_VERSION));
  QCommandLineParser parser;
  parser.setApplicationDescription(QString::fromUtf8(pelmora::window_messages::kTitle));
  const QCommandLineOption help_option = parser.addHelpOption();
  const QCommandLineOption version_option = parser.addVersionOption();
  const QCommandLineOption run_dir_option(
      QStringLiteral("run-dir"),
      QStringLiteral("The run directory (options/, the default save path); without it the "
                     "program's folder when it holds options/, else the user's Pelmora folder "
                     "(%APPDATA%\\Pelmora on Windows, ~/.local/share/pelmora on Linux)."),
      QStringLiteral("DIR"));
  const QCommandLineOption screenshot_option(
      QStringLiteral("screenshot"),
      QStringLiteral("Once the window is up, save a picture of each page into DIR and end."),
      QStringLiteral("DIR"));
  const QCommandLineOption collect_option(
      QStringLiteral("collect"),
      QStringLiteral("With --screenshot: then collect the shop at ADDRESS, generate its package "
                     "and take pictures of the job and of the completion window."),
      QStringLiteral("ADDRESS"));
  parser.addOption(run_dir_option);
  parser.addOption(screenshot_option);
  parser.addOption(collect_option);

  // --help and --version answer before Qt looks for a display, as any command's do.
  QStringList raw_arguments;
  for (const std::string& word : pelmora::ProgramArguments(argc, argv)) {
    raw_arguments << QString::fromStdString(word);
  }
  parser.parse(raw_arguments);
  if (parser.isSet(help_option) || parser.isSet(version_option)) {
    // Written here, not by Qt, which would show a message box on Windows.
    pelmora::UseParentConsole();
    if (parser.isSet(help_option)) {
      // Without an application object Qt cannot name the program itself.
      std::fputs(qPrintable(parser.helpText().replace(QStringLiteral("<executable_name>"),
                                                      QStringLiteral("pelmora"))),
                 stdout);
    } else {
      std::fputs("pelmora " PELMORA_VERSION "\n", stdout);
    }
    return 0;
  }

  QApplication app(argc, argv);
  // The window lives on in the tray; only the exit confirmation ends the program.
  QApplication::setQuitOnLastWindowClosed(false);

  QTranslator qt_texts;
  if (qt_texts.load(QStringLiteral("qtbase_zh_CN"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(&qt_texts);
  }

  // Qt has taken its own options (-platform…) out of the arguments by now.
  if (!parser.parse(QApplication::arguments())) {
    std::fprintf(stderr, "pelmora: %s\n", qPrintable(parser.errorText()));
    return kExitUsage;
  }
  if (parser.isSet(QStringLiteral("help-all"))) parser.process(app);  // with Qt's own options
  if (!parser.positionalArguments().isEmpty()) {
    std::fprintf(stderr, "pelmora: unexpected argument %s\n",
                 qPrintable(parser.positionalArguments().first()));
    return kExitUsage;
  }

  std::optional<std::filesystem::path> given;
  if (parser.isSet(run_dir_option)) {
    given = pelmora::Utf8Path(parser.value(run_dir_option).toStdString());
  }
  const std::optional<std::filesystem::path> run_directory =
      pelmora::ResolveRunDirectory(given, pelmora::ProgramFolder());
  if (!run_directory) {
    std::fprintf(stderr, "pelmora: the run directory cannot be created\n");
    return kExitNoRunDirectory;
  }

  pelmora::Session session(*run_directory);
  pelmora::ThemedWindowSkin skin;  // outlives the window: its sliders call into it
  pelmora::MainWindow window(session);
  QObject::connect(&window, &pelmora::MainWindow::ExitRequested, &app,
                   [] { QCoreApplication::exit(0); });

  pelmora::StartSequence start(window, [&session](std::stop_token stop) {
    session.LoadCredentials(stop);
    return static_cast<int>(session.credentials().size());
  });
  start.SetSkin(&skin);
  QObject::connect(&start, &pelmora::StartSequence::Finished, &app, [&](bool started) {
    if (!started) QCoreApplication::exit(kExitNoCredentials);
  });
  pelmora::ScreenshotTour tour(window, parser.value(screenshot_option),
                               parser.value(collect_option));
  QObject::connect(&tour, &pelmora::ScreenshotTour::Finished, &app,
                   [](bool ok) { QCoreApplication::exit(ok ? 0 : 1); });
  if (parser.isSet(screenshot_option)) tour.Start();
  start.Start();
  return QApplication::exec();
}
