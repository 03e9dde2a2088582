/*
 * Runs the item list: its table, buttons, context menu, and the import, export and spreadsheet
 * commands. The session's store holds the rows and the selection, and the view shows them through
 * the model. User selections are copied into the store and store selections back into the view,
 * with guards that stop one from echoing the other. Commands change the store and then flush the
 * model. Dialog answers and the spreadsheet thread come back through callbacks, so no command
 * waits for them.
 */
#include "gui/pages/item_list_controls.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QUrl>
#include <algorithm>
#include <optional>
#include <system_error>

#include "base/utf8_path.h"
#include "base/write_failure_text.h"
#include "gui/dialogs/dialogs.h"
#include "gui/messages.h"
#include "gui/models/item_list_model.h"
#include "gui/named_control.h"
#include "gui/object_names.h"
#include "listio/list_file.h"
#include "listio/messages.h"
#include "listio/spreadsheet_file.h"
#include "model/memory_item_store.h"
#include "session/session.h"
#include "text/encoding.h"
#include "text/web_address.h"

namespace pelmora {
namespace {

// At most 40 characters of a line from a file, so that one huge line does not fill the box.
QString Shortened(const QString& line) {
  // Counted in 16-bit units. A line of 40 is shown whole; one of 41 becomes 40 and the ellipsis,
  // or 39 and the ellipsis when the 40th unit is the first half of a pair.
  constexpr qsizetype kShownCharacters = 40;
  if (line.size() <= kShownCharacters) return line;
  // Not between the two halves of a character beyond the 16-bit range.
  const qsizetype cut =
      line[kShownCharacters - 1].isHighSurrogate() ? kShownCharacters - 1 : kShownCharacters;
  return line.left(cut) + u'…';
}

}  // namespace

// The order matters: the menu connects to the view, and ShowCount writes into the label made by
// BuildCommands.
ItemListControls::ItemListControls(Session& session, ItemListModel& model, QWidget* page)
    : session_(session), model_(model), page_(page) {
  BuildView();
  BuildCommands();
  BuildMenu();
  ShowCount();
}

void ItemListControls::BuildView() {
  view_ = Named(new QTableView(page_), object_names::kItemList, QRect(10, 78, 554, 214));
  view_->setModel(&model_);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setWordWrap(false);
  view_->verticalHeader()->hide();
  // The hidden header still sets the height of the rows.
  view_->verticalHeader()->setDefaultSectionSize(20);
  view_->horizontalHeader()->setHighlightSections(false);
  SizeColumns();
  // The skin's style sheet comes after the view is made, with paddings of its own.
  view_->horizontalHeader()->installEventFilter(this);
  view_->setContextMenuPolicy(Qt::CustomContextMenu);
  // setModel gave the view its selection model, so these connections must come after it. Setting a
  // model again would bring a new selection model without them.
  connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &ItemListControls::SyncSelectionToStore);
  // With no current row the index is invalid and its row is -1, which is passed on to the store as
  // it is.
  connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { session_.store().SetCurrentRow(current.row()); });
  // The way back: a selection changed in the store is shown in the view.
  connect(&model_, &ItemListModel::RowSelectionChanged, this,
          &ItemListControls::FollowStoreSelection);
  connect(&model_, &ItemListModel::RowCountChanged, this, &ItemListControls::ShowCount);
}

// Measures the columns again when the header's style or font changes, since the widths found at
// construction no longer fit. The event is not consumed, so the header still handles it itself.
bool ItemListControls::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_->horizontalHeader() &&
      (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)) {
    SizeColumns();
  }
  return QObject::eventFilter(watched, event);
}

void ItemListControls::SizeColumns() {
  // 价格, 宝贝地址 and ID as wide as their headers or a long price and item number; 名称 takes
  // what they leave, so all four headers show without scrolling.
  QHeaderView* header = view_->horizontalHeader();
  const QFontMetrics metrics = view_->fontMetrics();
  // Item text is drawn with the style's focus margin plus one pixel on each side. A margin of 2
  // gives 2 * (2 + 1) = 6 pixels.
  const int cell_margins = 2 * (view_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
  // Takes the wider of header and sample text. With a header hint of 40, a text of 56 and margins
  // of 6, the column gets 62.
  const auto fitted = [&](ItemColumn column, const QString& longest) {
    const int index = static_cast<int>(column);
    view_->setColumnWidth(index, std::max(header->sectionSizeHint(index),
                                          metrics.horizontalAdvance(longest) + cell_margins));
  };
  fitted(ItemColumn::kPrice, QStringLiteral("99999.99"));
  // The empty sample adds no text width, so the header decides; long addresses are cut off in the
  // cell.
  fitted(ItemColumn::kPageAddress, QString());
  fitted(ItemColumn::kItemId, QStringLiteral("999999999999"));
  header->setSectionResizeMode(static_cast<int>(ItemColumn::kTitle), QHeaderView::Stretch);
}

void ItemListControls::BuildCommands() {
  using namespace object_names;
  Captioned(new QLabel(QStringLiteral("宝贝数："), page_), kItemCountLabel, QRect(10, 298, 48, 20));
  count_ = Named(new QLabel(page_), kItemCount, QRect(58, 298, 60, 20));
  delete_ = NamedButton(page_, kDeleteRows, QStringLiteral("删除"), QRect(574, 78, 110, 26));
  clear_ = NamedButton(page_, kClearList, QStringLiteral("清空"), QRect(574, 108, 110, 26));
  import_ = NamedButton(page_, kImportList, QStringLiteral("导入列表"), QRect(574, 138, 110, 26));
  export_ = NamedButton(page_, kExportList, QStringLiteral("导出列表"), QRect(574, 168, 110, 26));
  connect(delete_, &QPushButton::clicked, this, &ItemListControls::DeleteSelected);
  connect(clear_, &QPushButton::clicked, this, &ItemListControls::ClearList);
  connect(import_, &QPushButton::clicked, this, &ItemListControls::ImportList);
  connect(export_, &QPushButton::clicked, this, &ItemListControls::ExportList);
}

void ItemListControls::BuildMenu() {
  using namespace window_messages;
  // The menu and its entries are known by their captions.
  menu_ = new QMenu(QString::fromUtf8(kListMenu), page_);
  menu_->setObjectName(QString::fromUtf8(kListMenu));
  // Accepts a member function or a lambda. With this object as the context, the connection ends
  // when the object is destroyed.
  auto add = [this](const char* caption, auto handler) {
    QAction* action = menu_->addAction(QString::fromUtf8(caption));
    action->setObjectName(QString::fromUtf8(caption));
    connect(action, &QAction::triggered, this, handler);
  };
  add(kMenuExport, &ItemListControls::ExportList);
  add(kMenuOpenLink, &ItemListControls::OpenLink);
  add(kMenuSpreadsheet, &ItemListControls::OpenSpreadsheet);
  menu_->addSeparator();
  add(kMenuCopyAddress, [this] { CopyCurrent(ItemColumn::kPageAddress); });
  add(kMenuCopyTitle, [this] { CopyCurrent(ItemColumn::kTitle); });
  add(kMenuDelete, &ItemListControls::DeleteSelected);
  menu_->addSeparator();
  // A table view reports the point in coordinates of its viewport, so it must be mapped from
  // there; mapping from the view itself would shift the menu by the header's height. popup returns
  // at once instead of waiting for a choice.
  connect(view_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { menu_->popup(view_->viewport()->mapToGlobal(at)); });
}

// Export stays available because it only reads the list. Turning the view off also keeps its
// context menu, with the delete entry, from opening.
void ItemListControls::SetEditable(bool editable) {
  for (QWidget* control : std::initializer_list<QWidget*>{import_, view_, delete_, clear_}) {
    control->setEnabled(editable);
  }
}

// Works on the selection kept in the store, which SyncSelectionToStore has copied there, not on
// the view's. The flush then brings the model up to the store.
void ItemListControls::DeleteSelected() {
  session_.store().DeleteSelectedRows();
  model_.Flush();
}

void ItemListControls::ClearList() {
  session_.store().Clear();
  model_.Flush();
}

void ItemListControls::ImportList() {
  Dialogs::ChooseFile(page_, Dialogs::FileMode::kOpen,
                      QString::fromUtf8(object_names::kListFileDialog),
                      QString::fromUtf8(window_messages::kListFileFilter), QStringLiteral("txt"),
                      [this](const QString& chosen) { ImportFrom(chosen); });
}

// Replaces the list in one go after the file has passed both checks. Each early return leaves the
// rows, the remembered file and its kept lines as they were.
void ItemListControls::ImportFrom(const QString& file) {
  const std::filesystem::path path = Utf8Path(file.toStdString());
  // Read into a list of its own first: a file that is no list must leave this one as it is.
  MemoryItemStore read;
  // The namespace is spelled out because the member function of the same name would hide the free
  // one.
  std::optional<ImportedList> imported = pelmora::ImportList(read, path);
  if (!imported) {
    Dialogs::Inform(page_, QString::fromUtf8(window_messages::kNoticeTitle),
                    QString::fromUtf8(listio_text::kImportFailed));
    return;
  }
  // Lines were found but none was a row, so the file is taken for something else. A file with
  // neither rows nor unreadable lines passes and leaves the list empty.
  if (imported->rows == 0 && !imported->unreadable_lines.empty()) {
    const UnreadableLine& first = imported->unreadable_lines.front();
    // The line number is filled in first and the file's own text last, so that a "%1" inside that
    // text is not taken for a placeholder. The kept bytes are GBK and are converted for display.
    Dialogs::Inform(page_, QString::fromUtf8(window_messages::kNoticeTitle),
                    QString::fromUtf8(window_messages::kNotAList)
                        .arg(first.number)
                        .arg(Shortened(QString::fromStdString(GbkToUtf8(first.bytes)))));
    return;
  }
  ItemStore& store = session_.store();
  store.Clear();
  store.AppendRows(read.Rows());
  model_.Flush();
  // Must come before the unreadable lines are moved out of the result below, or the record would
  // be made from an emptied list.
  RecordImport(*imported, session_.log());
  // Both are kept for ExportTo, which puts these lines back when the list is saved over this same
  // file.
  imported_file_ = path;
  kept_lines_ = std::move(imported->unreadable_lines);
  Dialogs::Inform(page_, QString::fromUtf8(listio_text::kImportedTitle),
                  QString::fromUtf8(listio_text::kImported));
}

// An empty list opens no dialog, so the export command cannot overwrite a file with nothing.
void ItemListControls::ExportList() {
  if (session_.store().RowCount() == 0) return;
  Dialogs::ChooseFile(page_, Dialogs::FileMode::kSave,
                      QString::fromUtf8(object_names::kListFileDialog),
                      QString::fromUtf8(window_messages::kListFileFilter), QStringLiteral("txt"),
                      [this](const QString& chosen) { ExportTo(chosen); });
}

void ItemListControls::ExportTo(const QString& file) {
  const std::filesystem::path path = Utf8Path(file.toStdString());
  // Saved over the file it was read from, the list keeps that file's lines that were no rows.
  std::error_code error;
  // Compares the files themselves, so another spelling of the same path still matches. With an
  // error code given, a file that does not exist yet yields false instead of an exception. After
  // importing 10 rows and 2 unreadable lines from a file, saving over it passes those 2 lines on;
  // saving under a new name passes none.
  const bool over_imported_file =
      !imported_file_.empty() && std::filesystem::equivalent(path, imported_file_, error);
  const WriteResult written = pelmora::ExportList(
      session_.store(), path, over_imported_file ? kept_lines_ : std::vector<UnreadableLine>{});
  if (written) {
    Dialogs::Inform(page_, page_->window()->windowTitle(),
                    QString::fromUtf8(listio_text::kExported));
  } else {
    Dialogs::Inform(
        page_, QString::fromUtf8(window_messages::kNoticeTitle),
        QString::fromStdString(listio_text::ExportFailedMessage(WriteFailureText(written))));
  }
}

// Acts on the current row. An entry without an address does nothing, while an address that fails
// the checks is written to the log instead of being opened.
void ItemListControls::OpenLink() {
  const std::string address = model_.Entry(CurrentRow()).page_address;
  if (address.empty()) return;
  // Strict mode makes a malformed address invalid, where the default mode would try to repair it.
  const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
  if (url.isValid() && IsWebAddress(address)) {
    Dialogs::OpenExternally(
        page_, url,
        QString::fromUtf8(window_messages::kNoProgramForLink).arg(QString::fromStdString(address)));
  } else {
    session_.log().AppendRecord(std::string(window_messages::kNotAWebAddress) + address + "\r\n");
  }
}

void ItemListControls::OpenSpreadsheet() {
  // A thread stays joinable after its work is done until it is joined, so this holds off a second
  // request until the callback below has run.
  if (spreadsheet_writer_.joinable()) return;  // one write at a time; it is on its way
  const std::filesystem::path path = SpreadsheetPath(session_.run_directory());
  // The rows are fetched here, as the capture is made, so the worker does not call the store. It
  // ignores the stop token, so a write once begun runs to its end.
  spreadsheet_writer_ =
      bridge_.RunThenCallBack([path, rows = session_.store().Rows()](
                                  std::stop_token) { return WriteSpreadsheet(rows, path); },
                              [this, path](const SpreadsheetResult& result) {
                                // Joined before the result is shown, so a new request can start
                                // even while a notice is open. A thread cannot join itself, so
                                // this callback must run on another one than the writer.
                                spreadsheet_writer_.join();
                                ShowSpreadsheet(path, result);
                              });
}

void ItemListControls::ShowSpreadsheet(const std::filesystem::path& path,
                                       const SpreadsheetResult& result) {
  if (result.written) {
    const QString file = QString::fromStdString(PathUtf8(path));
    // fromLocalFile escapes characters such as "#" and "%", which would otherwise change the
    // meaning of the address.
    Dialogs::OpenExternally(page_, QUrl::fromLocalFile(file),
                            QString::fromUtf8(window_messages::kNoProgramForSpreadsheet).arg(file));
  } else {
    // Both texts are filled in by one call, so a "%2" within the path is not replaced by the
    // error.
    Dialogs::Inform(
        page_, QString::fromUtf8(window_messages::kNoticeTitle),
        QString::fromUtf8(window_messages::kSpreadsheetFailed)
            .arg(QString::fromStdString(PathUtf8(path)), QString::fromStdString(result.error)));
  }
}

// Copies one field of the current row, even when several rows are selected.
void ItemListControls::CopyCurrent(ItemColumn column) {
  QApplication::clipboard()->setText(
      QString::fromStdString(ItemField(model_.Entry(CurrentRow()), column)));
}

// Counts the model's rows rather than the store's, so the number agrees with what the table shows.
void ItemListControls::ShowCount() { count_->setText(QString::number(model_.rowCount())); }

// The signal carries just the differences. With rows 2 to 4 selected, a click on row 7 deselects
// 2, 3 and 4 in the store and then selects 7.
void ItemListControls::SyncSelectionToStore(const QItemSelection& selected,
                                            const QItemSelection& deselected) {
  // Changes that come from the store, or that occur while the model is applying its own, must not
  // be written back as the user's choice.
  if (following_store_selection_ || model_.applying()) return;
  ItemStore& store = session_.store();
  for (const QItemSelectionRange& range : deselected) {
    for (int row = range.top(); row <= range.bottom(); ++row) store.SelectRow(row, false);
  }
  for (const QItemSelectionRange& range : selected) {
    for (int row = range.top(); row <= range.bottom(); ++row) store.SelectRow(row, true);
  }
}

void ItemListControls::FollowStoreSelection(int row, bool selected) {
  // Most notices echo the user's own choice, which the view already shows.
  if (view_->selectionModel()->isRowSelected(row) == selected) return;
  // The selection signal is sent during the select call, so a flag raised around that call is
  // enough to keep SyncSelectionToStore from answering.
  following_store_selection_ = true;
  // The Rows flag widens the first cell to its whole row, to match how the user selects.
  view_->selectionModel()->select(model_.index(row, 0), (selected ? QItemSelectionModel::Select
                                                                  : QItemSelectionModel::Deselect) |
                                                            QItemSelectionModel::Rows);
  following_store_selection_ = false;
}

// Gives -1 when there is no current row. OpenLink and CopyCurrent pass that on to the model's
// Entry unchanged.
int ItemListControls::CurrentRow() const {
  const QModelIndex current = view_->currentIndex();
  return current.isValid() ? current.row() : -1;
}

}  // namespace pelmora
