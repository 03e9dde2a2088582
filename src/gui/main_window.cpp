#include "gui/main_window.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTabBar>
#include <QTabWidget>

#include "base/process_tuning.h"
#include "gui/dialogs/exit_dialog.h"
#include "gui/messages.h"
#include "gui/named_control.h"
#include "gui/object_names.h"
#include "gui/pages/collection_page.h"
#include "gui/pages/config_page.h"
#include "gui/pages/help_page.h"
#include "gui/pages/start_page.h"
#include "gui/tray_icon.h"
#include "gui/widgets/address_box.h"
#include "gui/widgets/navigation_bar.h"
#include "gui/window_accessible.h"
#include "gui/window_pictures.h"
#include "session/session.h"

namespace pelmora {
namespace {

constexpr int kWorkingSetPeriodMs = 3000;
constexpr int kExitItem = 7;
constexpr int kHelpItem = 6;

// What a navigation item does; a null text leaves the banner text or the address label alone.
struct NavigationItem {
  const char* caption;
  const char* banner_text;
  const char* address_label;
  int page;
  CollectionMode mode;
};

constexpr std::array<NavigationItem, 7> kItems = {{
    {"开始页面", "", nullptr, MainWindow::kStartPage, CollectionMode::kNone},
    {"单个采集", "【单个模式】 就是指定采集一个点宝贝 输入该宝贝地址即可进行采集 可以添加多个",
     "宝贝地址：", MainWindow::kCollectionPage, CollectionMode::kSingleItem},
    {"列表采集", "【列表模式】 就是仅仅采集某个店铺的一个分类 输入分类的网页地址即可进行采集",
     "列表地址：", MainWindow::kCollectionPage, CollectionMode::kList},
    {"店铺采集", "【店铺模式】 就是采集整个店铺的所有宝贝 只需输入店铺的首页地址即可进行采集",
     "店铺地址：", MainWindow::kCollectionPage, CollectionMode::kShop},
    {"下载配置", "可以对采集的一些信息进行设置", nullptr, MainWindow::kConfigPage,
     CollectionMode::kNone},
    {"使用帮助", "", nullptr, MainWindow::kHelpPage, CollectionMode::kNone},
    {"退出系统", nullptr, nullptr, -1, CollectionMode::kNone},
}};

QString PlaceholderOf(CollectionMode mode) {
  switch (mode) {
    case CollectionMode::kSingleItem:
      return QString::fromUtf8(window_messages::kItemPlaceholder);
    case CollectionMode::kList:
      return QString::fromUtf8(window_messages::kListPlaceholder);
    case CollectionMode::kShop:
      return QString::fromUtf8(window_messages::kShopPlaceholder);
    case CollectionMode::kNone:
      break;
  }
  return {};
}

bool IsPlaceholder(const QString& text) {
  for (const CollectionMode mode :
       {CollectionMode::kSingleItem, CollectionMode::kList, CollectionMode::kShop}) {
    if (text == PlaceholderOf(mode)) return true;
  }
  return false;
}

}  // namespace

MainWindow::MainWindow(Session& session, QWidget* parent) : QWidget(parent), session_(session) {
  InstallWindowAccessibility();
  setObjectName(QString::fromUtf8(object_names::kMainWindow));
  setWindowTitle(QString::fromUtf8(window_messages::kTitle));
  setWindowIcon(pictures::WindowIcon());
  setFixedSize(703, 668);
  for (int item = 1; item <= 6; ++item) {
    banners_[static_cast<std::size_t>(item - 1)] = pictures::Banner(
        item, QString::fromUtf8(kItems[static_cast<std::size_t>(item - 1)].caption));
  }

  strip_ = Named(new QWidget(this), object_names::kNavigationStrip, QRect(0, 0, 736, 64));
  NavigationBarStyle style;
  bar_ = new NavigationBar(style, strip_);
  bar_->setObjectName(QString::fromUtf8(object_names::kNavigationBar));
  bar_->setAccessibleName(bar_->objectName());
  bar_->setGeometry(strip_->rect());
  BuildNavigationBar();

  auto* line = Named(new QFrame(this), object_names::kBannerLine, QRect(0, 64, 755, 2));
  line->setStyleSheet(QStringLiteral("background: #0c2a6e;"));

  banner_ = Named(new QLabel(this), object_names::kBanner, QRect(-1, 65, 704, 38));
  banner_text_ = Named(new QLabel(banner_), object_names::kBannerText, QRect(160, 10, 528, 24));
  banner_text_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));

  pages_ = Named(new QTabWidget(this), object_names::kPages, QRect(-3, 107, 702, 520));
  pages_->tabBar()->hide();
  pages_->installEventFilter(this);
  start_page_ = new StartPage(session_.fetcher(), session_.services());
  pages_->addTab(start_page_, QStringLiteral("开始"));
  pages_->addTab(BuildCollectionPage(), QStringLiteral("采集"));
  config_page_ = new ConfigPage(session_.settings(), session_.OptionsFile());
  pages_->addTab(config_page_, QStringLiteral("配置"));
  help_page_ = new HelpPage(session_.fetcher(), session_.services());
  pages_->addTab(help_page_, QStringLiteral("帮助"));
  pages_->setCurrentIndex(kStartPage);

  working_set_timer_.setInterval(kWorkingSetPeriodMs);
  connect(&working_set_timer_, &QTimer::timeout, this, [] { TrimWorkingSet(); });
}

// The children outlive this part of the window: the address box, losing its focus as QWidget
// destroys it, must no longer reach slots of a MainWindow that is gone.
MainWindow::~MainWindow() { address_box_->disconnect(this); }

void MainWindow::BuildNavigationBar() {
  bar_->SetClickCallback([this](int item_number) { OnNavigationClick(item_number); });
  for (int item = 1; item <= static_cast<int>(kItems.size()); ++item) {
    bar_->AddItem(pictures::NavigationIcon(item),
                  QString::fromUtf8(kItems[static_cast<std::size_t>(item - 1)].caption));
    if (item == 2) bar_->AddSeparator(5);
  }
}

QWidget* MainWindow::BuildCollectionPage() {
  collection_page_ = new CollectionPage(session_);
  address_label_ = collection_page_->address_label();
  address_box_ = collection_page_->address_box();
  connect(address_box_, &AddressBox::LeftPressed, this, &MainWindow::OnAddressPressed);
  connect(address_box_, &AddressBox::FocusLost, this, &MainWindow::OnAddressLeft);
  connect(collection_page_, &CollectionPage::FailureHelpRequested, this,
          &MainWindow::ShowFailureHelp);
  return collection_page_;
}

QLineEdit* MainWindow::save_path_box() const { return collection_page_->save_path_box(); }

WebBox* MainWindow::help_box() const { return help_page_->help_box(); }

void MainWindow::LoadPages() {
  start_page_->LoadNews();
  help_page_->LoadHelp();
}

void MainWindow::ShowStartBanner() { SetBanner(1, QString::fromUtf8(kItems[0].banner_text)); }

void MainWindow::SetDefaultSavePath() { collection_page_->SetDefaultSavePath(); }

void MainWindow::SetSavePath(const QString& path) { collection_page_->SetSavePath(path); }

void MainWindow::FinishLayout() {
  setFixedSize(703, 625);
  pages_->resize(pages_->width(), 466);
}

void MainWindow::LoadSettings() { config_page_->Load(); }

void MainWindow::InstallTrayIcon() {
  if (tray_ != nullptr) return;
  tray_ = new TrayIcon(this);
  connect(tray_, &TrayIcon::ExitChosen, this, &MainWindow::OpenExitConfirmation);
}

void MainWindow::StartWorkingSetTimer() { working_set_timer_.start(); }

void MainWindow::ShowNavigationItem(int item_number) { bar_->CheckItem(item_number); }

void MainWindow::ShowFailureHelp() {
  if (bar_->checked_item() != kHelpItem) bar_->CheckItem(kHelpItem);
  help_page_->LoadFailureHelp();
}

void MainWindow::OnNavigationClick(int item_number) {
  if (item_number < 1 || item_number > static_cast<int>(kItems.size())) return;
  if (item_number == kExitItem) {
    OpenExitConfirmation();
    return;
  }
  const NavigationItem& item = kItems[static_cast<std::size_t>(item_number - 1)];
  SetBanner(item_number, QString::fromUtf8(item.banner_text));
  if (item.address_label != nullptr) {
    address_label_->setText(QString::fromUtf8(item.address_label));
    address_label_->setAccessibleName(address_label_->text());
    if (session_.app_state().collection_mode() != item.mode) {
      address_box_->setText(PlaceholderOf(item.mode));
    }
    session_.app_state().SetCollectionMode(item.mode);
  }
  pages_->setCurrentIndex(item.page);
}

void MainWindow::SetBanner(int item_number, const QString& text) {
  banner_->setPixmap(QPixmap::fromImage(banners_[static_cast<std::size_t>(item_number - 1)]));
  banner_text_->setText(text);
  banner_text_->setAccessibleName(text.isEmpty() ? banner_text_->objectName() : text);
}

void MainWindow::OnAddressPressed() {
  if (IsPlaceholder(address_box_->text())) address_box_->clear();
}

void MainWindow::OnAddressLeft() {
  if (address_box_->text().isEmpty()) {
    address_box_->setText(PlaceholderOf(session_.app_state().collection_mode()));
  }
}

void MainWindow::OpenExitConfirmation() {
  if (exit_dialog_ != nullptr) {
    exit_dialog_->raise();
    exit_dialog_->activateWindow();
    return;
  }
  exit_dialog_ = new ExitDialog(this);
  exit_dialog_->setAttribute(Qt::WA_DeleteOnClose);
  // Opened from the tray the window may be hidden: the confirmation must still hold off input
  // everywhere. Shown, not opened: open() would make it modal to its parent window only.
  exit_dialog_->setWindowModality(Qt::ApplicationModal);
  connect(exit_dialog_, &QDialog::accepted, this, [this] {
    exiting_ = true;
    emit ExitRequested();
  });
  exit_dialog_->show();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (exiting_) {
    event->accept();
    return;
  }
  event->ignore();
  // Without a tray a hidden window could not be brought back.
  if (TrayIcon::Available()) {
    hide();
  } else {
    showMinimized();
  }
}

void MainWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange) bar_->Repaint();
  QWidget::changeEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // The page control's own keys (Ctrl+Tab, Ctrl+PageDown…) would change pages behind the bar.
  if (watched == pages_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & Qt::ControlModifier) {
      switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
          return true;
        default:
          break;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace pelmora
