#include "acquire/item_collector.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "acquire/address_classifier.h"
#include "acquire/item_page.h"
#include "acquire/messages.h"
#include "acquire/page_text.h"
#include "acquire/result_summary.h"
#include "acquire/shop_page_parser.h"
#include "base/stoppable_wait.h"
#include "listio/list_file.h"
#include "text/character_references.h"
#include "text/text_cuts.h"

namespace pelmora {

namespace {

constexpr int kPageAttempts = 3;

struct FetchedPage {
  Bytes body;
  bool read = true;  // false: the fetch still failed in transport or with 5xx
};

// A 4xx answer is the page's content, as any answer is; only a fetch that did not get through is
// repeated.
FetchedPage FetchPage(const PageFetcher& fetcher, const std::string& address,
                      const std::stop_token& stop) {
  FetchResult result =
      SendWithRetries(kPageAttempts, stop, [&] { return fetcher.Get(address, stop); });
  return {std::move(result.body), !result.transient()};
}

}  // namespace

CollectorSettings CollectorSettings::From(const ServiceSettings& services) {
  return {.item_page_host = services.item_page_host,
          .tmall_page_host = services.tmall_page_host,
          .fetch_timeout_seconds = services.fetch_timeout_seconds};
}

ItemCollector::ItemCollector(AppState& state, ItemStore& store, ActivityLog& log,
                             CollectorSettings settings)
    : state_(state),
      store_(store),
      log_(log),
      settings_(std::move(settings)),
      fetcher_(settings_.fetch_timeout_seconds),
      press_thread_([this](std::stop_token stop) { CarryOutPresses(stop); }) {}

ItemCollector::~ItemCollector() {
  Stop();
  press_thread_.request_stop();
  if (press_thread_.joinable()) press_thread_.join();
  std::vector<std::unique_ptr<Reader>> readers;
  {
    std::lock_guard lock(mutex_);
    readers.swap(readers_);
  }
  // The stop ended them; each jthread joins as it goes.
  readers.clear();
}

void ItemCollector::Stop() {
  std::stop_source stopped;
  {
    std::lock_guard lock(mutex_);
    presses_.clear();
    stopped = std::exchange(work_stop_, std::stop_source());
  }
  stopped.request_stop();
  changed_.notify_all();
}

void ItemCollector::AddToList(std::string address) {
  if (Trim(address).empty()) return;
  const CollectionMode mode = state_.collection_mode();
  if (mode == CollectionMode::kNone) return;
  std::lock_guard lock(mutex_);
  presses_.push_back({std::move(address), mode});
  changed_.notify_all();
}

void ItemCollector::WaitUntilIdle() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return IdleLocked(); });
}

bool ItemCollector::Idle() const {
  std::lock_guard lock(mutex_);
  return IdleLocked();
}

bool ItemCollector::IdleLocked() const {
  return presses_.empty() && !press_running_ && running_readers_ == 0;
}

CollectProgress ItemCollector::Progress() const {
  return {pages_read_.load(), page_count_.load(), items_found_.load()};
}

void ItemCollector::CarryOutPresses(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  while (WaitUnlessStopped(changed_, lock, stop, [this] { return !presses_.empty(); })) {
    const Press press = std::move(presses_.front());
    presses_.pop_front();
    press_running_ = true;
    const std::stop_token work = work_stop_.get_token();
    lock.unlock();
    RunPress(press, work);
    lock.lock();
    press_running_ = false;
    changed_.notify_all();
  }
}

void ItemCollector::RunPress(const Press& press, std::stop_token stop) {
  switch (press.mode) {
    case CollectionMode::kSingleItem:
      return AddSingleItem(press.address, stop);
    case CollectionMode::kShop:
      return EnumerateShop(press.address, stop);
    case CollectionMode::kList:
      return EnumerateCategory(press.address, stop);
    case CollectionMode::kNone:
      return;
  }
}

void ItemCollector::AddSingleItem(const std::string& address, std::stop_token stop) {
  const FetchedPage page = FetchPage(fetcher_, PlainAddress(address), stop);
  if (stop.stop_requested()) return;
  if (!page.read) {
    log_.AppendRecord(acquire_text::kItemPageNotRead);
    return;
  }
  ItemPageFields fields = ReadItemPage(PageText(page.body));
  if (!IsItemNumber(fields.item_id) || Trim(fields.title).empty()) {
    log_.AppendRecord(acquire_text::kItemNotRecognised);
    return;
  }
  AddRow(ItemEntry{std::move(fields.title), "", address, std::move(fields.item_id)});
}

void ItemCollector::AddRow(ItemEntry row) {
  row.title = DecodeCharacterReferences(row.title);
  row = ListSafeEntry(std::move(row));
  if (store_.AppendRowIfNew(row) < 0) {
    log_.AppendRecord(acquire_text::AlreadyListedLine(row.item_id, row.title));
    return;
  }
  ++items_found_;
}

void ItemCollector::EnumerateShop(const std::string& address, std::stop_token stop) {
  const std::string host = Trim(HostCut(address));
  if (host.empty() || host == settings_.item_page_host || host == settings_.tmall_page_host) {
    log_.AppendRecord(acquire_text::kShopAddressWrong);
    return;
  }
  const FetchedPage page = FetchPage(fetcher_, "http://" + host + "/search.htm?search=y", stop);
  if (stop.stop_requested()) return;
  if (!page.read) {
    log_.AppendRecord(acquire_text::kShopPageNotRead);
    return;
  }
  if (page.body.empty()) log_.AppendRecord(acquire_text::kShopAddressWrong);
  CountResult(PageText(page.body), ShopEnumeration{host, "", 0, 0, 0},
              acquire_text::kShopHasNoItems, stop);
}

void ItemCollector::EnumerateCategory(const std::string& typed, std::stop_token stop) {
  const std::string address = PlainAddress(typed);
  CategoryAddress category = ClassifyCategoryAddress(address);
  if (category.id.empty()) {
    log_.AppendRecord(acquire_text::kCategoryAddressWrong);
    return;
  }
  const FetchedPage page = FetchPage(fetcher_, address, stop);
  if (stop.stop_requested()) return;
  if (!page.read) {
    log_.AppendRecord(acquire_text::kCategoryPageNotRead);
    return;
  }
  if (page.body.empty()) log_.AppendRecord(acquire_text::kCategoryPageEmpty);
  CountResult(PageText(page.body),
              ShopEnumeration{Trim(HostCut(address)), std::move(category.id), category.kind, 0, 0},
              acquire_text::kCategoryHasNoItems, stop);
}

void ItemCollector::CountResult(const std::string& first_page, ShopEnumeration enumeration,
                                std::string_view no_items_line, std::stop_token stop) {
  const ResultSummary summary = ReadResultSummary(first_page);
  log_.AppendRecord(acquire_text::MatchingItemsLine(summary.matching_items));
  if (!summary.HasPages()) {
    log_.AppendRecord(no_items_line);
    return;
  }
  log_.AppendRecord(acquire_text::PageRangeLine(summary.page_count_text));
  enumeration.page_count = summary.PageCount();
  if (enumeration.page_count > settings_.most_result_pages) {
    log_.AppendRecord(
        acquire_text::PageCountCappedLine(summary.page_count_text, settings_.most_result_pages));
    enumeration.page_count = settings_.most_result_pages;
  }
  enumeration.page_cursor = 0;
  StartReaders(enumeration, stop);
}

void ItemCollector::StartReaders(const ShopEnumeration& enumeration, std::stop_token stop) {
  std::vector<std::unique_ptr<Reader>> ended;
  std::lock_guard lock(mutex_);
  // Readers of an earlier press that have ended are joined here, so handles do not pile up.
  const auto still_running = std::partition(readers_.begin(), readers_.end(),
                                            [](const auto& reader) { return !reader->ended; });
  ended.insert(ended.end(), std::make_move_iterator(still_running),
               std::make_move_iterator(readers_.end()));
  readers_.erase(still_running, readers_.end());

  {
    std::lock_guard walk(walk_mutex_);
    walk_items_.clear();
    barren_pages_ = 0;
  }
  state_.SetShopEnumeration(enumeration);
  pages_read_ = 0;
  page_count_ = std::max(enumeration.page_count, 0);
  for (int number = 1; number <= kReaderCount; ++number) {
    auto reader = std::make_unique<Reader>();
    Reader* self = reader.get();
    ++running_readers_;
    reader->thread = std::jthread([this, self, number, stop] { ReadPages(stop, self, number); });
    readers_.push_back(std::move(reader));
  }
}

void ItemCollector::ReadPages(std::stop_token stop, Reader* self, int reader_number) {
  ShopPageParser parser(settings_.item_page_host);
  while (!stop.stop_requested()) {
    const std::optional<PageClaim> claim = state_.ClaimPage();
    if (!claim) break;
    const std::string address = ResultPageAddress(*claim);
    FetchedPage page;  // none when the mode changed meanwhile: read as an empty page
    if (!address.empty()) page = FetchPage(fetcher_, address, stop);
    if (stop.stop_requested()) break;
    // The count of the moment, not of the claim: a press meanwhile may have restarted the
    // enumeration.
    log_.AppendRecord(acquire_text::ReadingPageLine(reader_number, claim->page,
                                                    state_.shop_enumeration().page_count));
    std::vector<ItemEntry> rows;
    if (page.read) rows = parser.Parse(PageText(page.body)).rows;
    for (const ItemEntry& row : rows) AddRow(row);
    ++pages_read_;
    std::lock_guard count_line(count_line_mutex_);
    log_.AppendRecord(page.read ? acquire_text::PageReadLine(reader_number, store_.RowCount())
                                : acquire_text::PageNotReadLine(reader_number, claim->page));
    // A page the mode change kept from being fetched says nothing about the result.
    if (page.read && !address.empty()) NotePageRead(rows);
    if (state_.AllPagesClaimed()) {
      log_.AppendRecord(acquire_text::CollectionDoneLine(store_.RowCount()));
    }
  }
  std::lock_guard lock(mutex_);
  self->ended = true;
  --running_readers_;
  changed_.notify_all();
}

void ItemCollector::NotePageRead(const std::vector<ItemEntry>& rows) {
  std::lock_guard lock(walk_mutex_);
  bool brought_new = false;
  for (const ItemEntry& row : rows) brought_new |= walk_items_.insert(row.item_id).second;
  if (brought_new) {
    barren_pages_ = 0;
    return;
  }
  if (++barren_pages_ != kBarrenPagesToStop) return;
  page_count_ = state_.EndPageClaims();
  log_.AppendRecord(acquire_text::BarrenPagesLine(kBarrenPagesToStop));
}

}  // namespace pelmora
