#pragma once

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <array>

#include "gui/dialogs/exit_dialog.h"

class QLabel;
class QLineEdit;
class QTabWidget;

namespace pelmora {

class AddressBox;
class CollectionPage;
class ConfigPage;
class HelpPage;
class NavigationBar;
class Session;
class StartPage;
class TrayIcon;
class WebBox;

// The main window, titled with the version: the navigation bar, the banner and the four pages
// "开始", "采集", "配置", "帮助". The bar alone changes pages and the collection mode. Closing
// hides the window (it lives on in the tray); only "确 定" in the exit confirmation ends the
// program, through ExitRequested. Everything it does of the core it does through the one Session it
// is given.
class MainWindow : public QWidget {
  Q_OBJECT

 public:
  enum Page { kStartPage = 0, kCollectionPage = 1, kConfigPage = 2, kHelpPage = 3 };

  explicit MainWindow(Session& session, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The start-up steps, in the order the start sequence runs them.
  void LoadPages();  // the news page and the help page
  void ShowStartBanner();
  void SetDefaultSavePath();  // a fresh one, stamped by the session's clock
  void FinishLayout();        // 625 high, the pages 466
  void LoadSettings();
  void InstallTrayIcon();
  void StartWorkingSetTimer();

  void SetSavePath(const QString& path);  // into "编辑框3" and the core's save target

  // Checks a navigation item as a click would (1 to 7).
  void ShowNavigationItem(int item_number);
  void OpenExitConfirmation();
  // The help page at its section on failed items (or the failure help page, when one is set).
  void ShowFailureHelp();

  // "透明标签3", the strip the bar is drawn on.
  QWidget* navigation_strip() const { return strip_; }
  NavigationBar* navigation_bar() const { return bar_; }
  QTabWidget* pages() const { return pages_; }
  CollectionPage* collection_page() const { return collection_page_; }
  AddressBox* address_box() const { return address_box_; }
  QLineEdit* save_path_box() const;
  WebBox* help_box() const;
  TrayIcon* tray_icon() const { return tray_; }
  ExitDialog* exit_confirmation() const { return exit_dialog_; }

 signals:
  void ExitRequested();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildNavigationBar();
  QWidget* BuildCollectionPage();
  void OnNavigationClick(int item_number);
  void SetBanner(int item_number, const QString& text);
  void OnAddressPressed();
  void OnAddressLeft();

  Session& session_;
  QWidget* strip_ = nullptr;
  NavigationBar* bar_ = nullptr;
  QLabel* banner_ = nullptr;
  QLabel* banner_text_ = nullptr;
  QTabWidget* pages_ = nullptr;
  StartPage* start_page_ = nullptr;
  CollectionPage* collection_page_ = nullptr;
  QLabel* address_label_ = nullptr;
  AddressBox* address_box_ = nullptr;
  ConfigPage* config_page_ = nullptr;
  HelpPage* help_page_ = nullptr;
  TrayIcon* tray_ = nullptr;
  QPointer<ExitDialog> exit_dialog_;
  QTimer working_set_timer_;
  std::array<QImage, 6> banners_;
  bool exiting_ = false;
};

}  // namespace pelmora
