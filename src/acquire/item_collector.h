#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "model/activity_log.h"
#include "model/app_state.h"
#include "model/item_store.h"
#include "model/service_settings.h"
#include "net/page_fetcher.h"

namespace pelmora {

struct CollectorSettings {
  // No shop lists this many result pages (200 000 items); a page count beyond it is read as it.
  static constexpr int kMostResultPages = 10000;

  std::string item_page_host;
  std::string tmall_page_host;
  int fetch_timeout_seconds = PageFetcher::kDefaultTimeoutSeconds;
  int most_result_pages = kMostResultPages;

  static CollectorSettings From(const ServiceSettings& services);
};

// How far the readers of the latest enumeration have come, and how many rows collecting added.
struct CollectProgress {
  int pages_read = 0;
  int page_count = 0;
  int items_found = 0;  // rows added: an item the list held already is not counted
};

// "添加到列表": turns a typed address into list rows, in the collection mode of the moment of
// the press. A single item page gives one row; a shop or a category has its first result page
// read for the page count, then five page readers claim the pages through AppState::ClaimPage
// and add a row per item. The walk ends early when result pages in a row bring no item it has
// not seen, and goes no further than CollectorSettings::most_result_pages. An item the list holds
// already is not added again; titles enter the list with their character references decoded and
// made safe for the list file. Every outcome is a line in the operation record.
//
// Presses are carried out off the calling thread, one after another in the order they were
// made, so their record lines come in the same order as if each press had blocked the caller.
// A press made while readers run restarts the enumeration with five more readers that share
// the fields with the first five.
class ItemCollector {
 public:
  static constexpr int kReaderCount = 5;

  ItemCollector(AppState& state, ItemStore& store, ActivityLog& log, CollectorSettings settings);
  // Stops the presses and readers still running, cancelling their fetches.
  ~ItemCollector();
  ItemCollector(const ItemCollector&) = delete;
  ItemCollector& operator=(const ItemCollector&) = delete;

  // A blank address, or no collection mode chosen, does nothing at all.
  void AddToList(std::string address);

  // Ends the press and the readers that run, cancelling their fetches, and drops the presses not
  // begun; the rows found so far stay. Later presses are carried out as usual.
  void Stop();

  // Blocks until every press has been carried out and every reader has ended.
  void WaitUntilIdle();
  bool Idle() const;

  CollectProgress Progress() const;

 private:
  struct Press {
    std::string address;
    CollectionMode mode = CollectionMode::kNone;
  };
  struct Reader {
    std::jthread thread;
    bool ended = false;
  };

  bool IdleLocked() const;  // with mutex_ held
  // Result pages in a row that bring nothing new end the walk: more than a stray page fetched
  // out of turn, fewer than a reader would fetch on its own.
  static constexpr int kBarrenPagesToStop = 5;

  void CarryOutPresses(std::stop_token stop);
  void RunPress(const Press& press, std::stop_token stop);
  void AddSingleItem(const std::string& address, std::stop_token stop);
  // Adds the row, its title decoded and every field made safe for the list file, unless the list
  // holds its item already, which the record then says.
  void AddRow(ItemEntry row);
  void EnumerateShop(const std::string& address, std::stop_token stop);
  void EnumerateCategory(const std::string& address, std::stop_token stop);
  // Reads the result count off the first page and starts the readers when there are pages.
  void CountResult(const std::string& first_page, ShopEnumeration enumeration,
                   std::string_view no_items_line, std::stop_token stop);
  void StartReaders(const ShopEnumeration& enumeration, std::stop_token stop);
  void ReadPages(std::stop_token stop, Reader* self, int reader_number);
  // Counts a result page that was read towards the end of the walk, by how many of its items the
  // walk had not seen.
  void NotePageRead(const std::vector<ItemEntry>& rows);

  AppState& state_;
  ItemStore& store_;
  ActivityLog& log_;
  const CollectorSettings settings_;
  const PageFetcher fetcher_;

  std::atomic<int> pages_read_ = 0;
  std::atomic<int> page_count_ = 0;
  std::atomic<int> items_found_ = 0;
  // Held from reading the list's row count to recording it, so the readers' count lines are
  // recorded in the order of their counts and the last one gives the total.
  std::mutex count_line_mutex_;

  // The items the latest walk has met, and its result pages in a row that brought none new.
  std::mutex walk_mutex_;
  std::unordered_set<std::string> walk_items_;
  int barren_pages_ = 0;

  mutable std::mutex mutex_;
  std::condition_variable_any changed_;
  std::deque<Press> presses_;
  // Ends the presses and readers under way; Stop() puts a fresh one in its place.
  std::stop_source work_stop_;
  bool press_running_ = false;
  int running_readers_ = 0;
  std::vector<std::unique_ptr<Reader>> readers_;
  std::jthread press_thread_;
};

}  // namespace pelmora
