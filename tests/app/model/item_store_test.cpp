#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "app/model/memory_item_store.h"

namespace pelmora {
namespace {

ItemEntry Entry(const std::string& title, const std::string& id = "1") {
  return {title, "9.90", "http://item.taobao.com/item.htm?id=" + id, id};
}

std::vector<std::string> Titles(const ItemStore& store) {
  std::vector<std::string> titles;
  for (const ItemEntry& row : store.Rows()) titles.push_back(row.title);
  return titles;
}

TEST(MemoryItemStore, CellsRowsAndMissingRows) {
  MemoryItemStore store;
  EXPECT_EQ(store.AppendRow({"名称", "", "http://a/item.htm?id=7", "7"}), 0);
  EXPECT_EQ(store.Cell(0, ItemColumn::kTitle), "名称");
  EXPECT_EQ(store.Cell(0, ItemColumn::kPrice), "");
  EXPECT_EQ(store.Cell(0, ItemColumn::kPageAddress), "http://a/item.htm?id=7");
  EXPECT_EQ(store.Cell(0, ItemColumn::kItemId), "7");
  EXPECT_EQ(store.Cell(1, ItemColumn::kTitle), "");
  EXPECT_EQ(store.Cell(-1, ItemColumn::kTitle), "");
  EXPECT_EQ(store.Row(5), ItemEntry{});
}

TEST(MemoryItemStore, DeletesExactlyTheSelectedRows) {
  MemoryItemStore store;
  for (const char* title : {"same", "other", "same", "third"}) store.AppendRow(Entry(title));
  store.SelectRow(2, true);  // the second "same", not the first
  store.SelectRow(3, true);
  store.DeleteSelectedRows();
  EXPECT_EQ(Titles(store), (std::vector<std::string>{"same", "other"}));
  EXPECT_TRUE(store.SelectedRows().empty());

  store.DeleteSelectedRows();  // nothing selected: nothing changes
  EXPECT_EQ(store.RowCount(), 2);
}

TEST(MemoryItemStore, TellsObserversTheCountAfterEveryChange) {
  MemoryItemStore store;
  std::vector<int> counts;
  store.AddRowCountObserver([&](int count) { counts.push_back(count); });
  store.AppendRow(Entry("a"));
  store.AppendRows({Entry("b"), Entry("c", "")});
  store.SelectRow(0, true);
  store.DeleteSelectedRows();
  store.DeleteRowsIf([](const ItemEntry& row) { return row.item_id.empty(); });
  store.Clear();
  store.Clear();
  EXPECT_EQ(counts, (std::vector<int>{1, 3, 2, 1, 0, 0}));
}

TEST(MemoryItemStore, CurrentRowFollowsTheRows) {
  MemoryItemStore store;
  EXPECT_EQ(store.CurrentRow(), -1);
  store.AppendRow(Entry("a"));
  store.SetCurrentRow(0);
  EXPECT_EQ(store.CurrentRow(), 0);
  store.SetCurrentRow(3);
  EXPECT_EQ(store.CurrentRow(), -1);
  store.SetCurrentRow(0);
  store.Clear();
  EXPECT_EQ(store.CurrentRow(), -1);
}

TEST(MemoryItemStore, RowsIfNewHoldEachItemOnce) {
  MemoryItemStore store;
  EXPECT_EQ(store.AppendRowIfNew(Entry("a", "1")), 0);
  EXPECT_EQ(store.AppendRowIfNew(Entry("a again", "1")), -1);
  EXPECT_EQ(store.AppendRowIfNew(Entry("no number", "")), 1);
  EXPECT_EQ(store.AppendRowIfNew(Entry("no number", "")), 2) << "a row without a number is kept";
  // Repeats against the list and within the batch; the first of each stays.
  EXPECT_EQ(store.AppendRowsIfNew({Entry("b", "2"), Entry("a", "1"), Entry("b2", "2"),
                                   Entry("c", "3"), Entry("", "")}),
            3);
  EXPECT_EQ(Titles(store), (std::vector<std::string>{"a", "no number", "no number", "b", "c", ""}));

  // An item is held while any row holds it, and can be added again once none does.
  store.AppendRow(Entry("c twice", "3"));
  store.SelectRow(4, true);
  store.DeleteSelectedRows();
  EXPECT_EQ(store.AppendRowIfNew(Entry("c", "3")), -1);
  store.DeleteRowsIf([](const ItemEntry& row) { return row.item_id == "3"; });
  EXPECT_EQ(store.AppendRowIfNew(Entry("c back", "3")), 5);
  store.Clear();
  EXPECT_EQ(store.AppendRowIfNew(Entry("a back", "1")), 0);
}

TEST(MemoryItemStore, FiveWritersAddingTheSameItemsHoldEachOnce) {
  constexpr int kThreads = 5;
  constexpr int kItems = 2000;
  MemoryItemStore store;
  std::atomic<int> added = 0;
  {
    std::vector<std::jthread> writers;
    for (int t = 0; t < kThreads; ++t) {
      writers.emplace_back([&store, &added, t] {
        for (int i = 0; i < kItems; ++i) {
          // Each writer walks the items from another starting point, so they meet everywhere.
          const std::string id = std::to_string((i + t * kItems / kThreads) % kItems);
          if (store.AppendRowIfNew(Entry(std::to_string(t), id)) >= 0) ++added;
        }
      });
    }
  }
  EXPECT_EQ(added, kItems);
  ASSERT_EQ(store.RowCount(), kItems);
  std::vector<int> held(kItems, 0);
  for (const ItemEntry& row : store.Rows())
    ++held[static_cast<std::size_t>(std::stoi(row.item_id))];
  EXPECT_EQ(std::count(held.begin(), held.end(), 1), kItems);
}

TEST(MemoryItemStore, EightWritersLoseNothingAndKeepTheirOrder) {
  constexpr int kThreads = 8;
  constexpr int kRowsEach = 500;
  MemoryItemStore store;
  std::atomic<int> last_seen_count = 0;
  store.AddRowCountObserver([&](int count) { last_seen_count = count; });
  {
    std::vector<std::jthread> writers;
    for (int t = 0; t < kThreads; ++t) {
      writers.emplace_back([&store, t] {
        for (int i = 0; i < kRowsEach; ++i) {
          const int row = store.AppendRow({std::to_string(t), std::to_string(i), "", "x"});
          store.SelectRow(row, true);
          (void)store.Cell(row, ItemColumn::kTitle);
        }
      });
    }
  }
  ASSERT_EQ(store.RowCount(), kThreads * kRowsEach);
  EXPECT_EQ(last_seen_count, kThreads * kRowsEach);
  std::vector<int> next(kThreads, 0);
  for (const ItemEntry& row : store.Rows()) {
    const int thread = std::stoi(row.title);
    EXPECT_EQ(std::stoi(row.price), next[thread]++);
  }
  EXPECT_EQ(store.SelectedRows().size(), static_cast<std::size_t>(kThreads * kRowsEach));
}

}  // namespace
}  // namespace pelmora
