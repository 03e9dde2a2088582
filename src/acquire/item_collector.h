#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "model/activity_log.h"
#include "model/app_state.h"
#include "model/item_store.h"
#include "model/service_settings.h"
#include "net/page_fetcher.h"

namespace pelmora {

struct CollectorSettings {
  std::string item_page_host;
  std::string tmall_page_host;
  int fetch_timeout_seconds = PageFetcher::kDefaultTimeoutSeconds;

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
// and add a row per item. An item the list holds already is not added again. Every outcome is
// a line in the operation record.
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
  void CarryOutPresses(std::stop_token stop);
  void RunPress(const Press& press, std::stop_token stop);
  void AddSingleItem(const std::string& address, std::stop_token stop);
  // Adds the row unless the list holds its item already, which the record then says.
  void AddRow(const ItemEntry& row);
  void EnumerateShop(const std::string& address, std::stop_token stop);
  void EnumerateCategory(const std::string& address, std::stop_token stop);
  // Reads the result count off the first page and starts the readers when there are pages.
  void CountResult(const std::string& first_page, ShopEnumeration enumeration,
                   std::string_view no_items_line);
  void StartReaders(const ShopEnumeration& enumeration);
  void ReadPages(std::stop_token stop, Reader* self, int reader_number);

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

  mutable std::mutex mutex_;
  std::condition_variable_any changed_;
  std::deque<Press> presses_;
  bool press_running_ = false;
  int running_readers_ = 0;
  std::vector<std::unique_ptr<Reader>> readers_;
  std::jthread press_thread_;
};

}  // namespace pelmora
