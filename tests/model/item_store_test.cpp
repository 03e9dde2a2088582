/*
 * Checks the in-memory item list: its rows, selection and current row, the rule that an item
 * number is held once, and the notices sent to observers. The rules are first pinned down on one
 * thread, then several writers work on one store at the same time and the totals, order and
 * uniqueness are checked after they are joined. The last test rebuilds the list in a Mirror from
 * change notices alone and compares it with the store, which ties the notices to the real
 * contents.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "model/memory_item_store.h"

namespace pelmora {
namespace {

// The id goes into both the address and the number. An empty id makes a row without a number,
// which the once-only rule does not apply to.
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
  // AppendRow returns the index of the new row.
  EXPECT_EQ(store.AppendRow({"名称", "", "http://a/item.htm?id=7", "7"}), 0);
  EXPECT_EQ(store.Cell(0, ItemColumn::kTitle), "名称");
  EXPECT_EQ(store.Cell(0, ItemColumn::kPrice), "");
  EXPECT_EQ(store.Cell(0, ItemColumn::kPageAddress), "http://a/item.htm?id=7");
  EXPECT_EQ(store.Cell(0, ItemColumn::kItemId), "7");
  // An index past the end or below zero gives empty text, and an empty entry for a whole row,
  // instead of failing.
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
  // Deleting also empties the selection; otherwise old indexes would point at rows that have moved
  // up.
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
  // One count per call, not per row: the batch of two goes straight from 1 to 3. Selecting a row
  // sends nothing. Removing the row without a number gives the 1. The second Clear still reports 0
  // here, although change observers hear nothing of it.
  EXPECT_EQ(counts, (std::vector<int>{1, 3, 2, 1, 0, 0}));
}

TEST(MemoryItemStore, CurrentRowFollowsTheRows) {
  MemoryItemStore store;
  EXPECT_EQ(store.CurrentRow(), -1);
  store.AppendRow(Entry("a"));
  store.SetCurrentRow(0);
  EXPECT_EQ(store.CurrentRow(), 0);
  // An index outside the list clears the current row instead of keeping the earlier one.
  store.SetCurrentRow(3);
  EXPECT_EQ(store.CurrentRow(), -1);
  store.SetCurrentRow(0);
  store.Clear();
  EXPECT_EQ(store.CurrentRow(), -1);
}

TEST(MemoryItemStore, RowsIfNewHoldEachItemOnce) {
  MemoryItemStore store;
  // Returns the index of the new row, or -1 when the number is already held. The batch form
  // returns how many rows it added.
  EXPECT_EQ(store.AppendRowIfNew(Entry("a", "1")), 0);
  EXPECT_EQ(store.AppendRowIfNew(Entry("a again", "1")), -1);
  EXPECT_EQ(store.AppendRowIfNew(Entry("no number", "")), 1);
  EXPECT_EQ(store.AppendRowIfNew(Entry("no number", "")), 2) << "a row without a number is kept";
  // Repeats against the list and within the batch; the first of each stays.
  EXPECT_EQ(store.AppendRowsIfNew({Entry("b", "2"), Entry("a", "1"), Entry("b2", "2"),
                                   Entry("c", "3"), Entry("", "")}),
            3);
  // Of the five, a repeats the first row and b2 repeats b from the same batch, so b, c and the row
  // without a number go in.
  EXPECT_EQ(Titles(store), (std::vector<std::string>{"a", "no number", "no number", "b", "c", ""}));

  // An item is held while any row holds it, and can be added again once none does.
  store.AppendRow(Entry("c twice", "3"));
  // Row 4 is "c"; "c twice" stays behind and still holds number 3, so the next attempt is refused.
  store.SelectRow(4, true);
  store.DeleteSelectedRows();
  EXPECT_EQ(store.AppendRowIfNew(Entry("c", "3")), -1);
  store.DeleteRowsIf([](const ItemEntry& row) { return row.item_id == "3"; });
  // Five rows are left, so index 5 shows that number 3 was given up along with its last row.
  EXPECT_EQ(store.AppendRowIfNew(Entry("c back", "3")), 5);
  store.Clear();
  EXPECT_EQ(store.AppendRowIfNew(Entry("a back", "1")), 0);
}

TEST(MemoryItemStore, FiveWritersAddingTheSameItemsHoldEachOnce) {
  constexpr int kThreads = 5;
  constexpr int kItems = 2000;
  MemoryItemStore store;
  // Atomic because the writers raise it themselves, outside any lock of the store.
  std::atomic<int> added = 0;
  {
    std::vector<std::jthread> writers;
    for (int t = 0; t < kThreads; ++t) {
      writers.emplace_back([&store, &added, t] {
        for (int i = 0; i < kItems; ++i) {
          // Each writer walks the items from another starting point, so they meet everywhere.
          const std::string id = std::to_string((i + t * kItems / kThreads) % kItems);
          // Writer t starts at item t * 400 and wraps round at 2000. For each item one of the five
          // calls gets an index and the other four get -1, so the sum ends at 2000.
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
  // Counting the items held exactly once catches a missing item and a doubled one alike.
  EXPECT_EQ(std::count(held.begin(), held.end(), 1), kItems);
}

TEST(MemoryItemStore, EightWritersLoseNothingAndKeepTheirOrder) {
  constexpr int kThreads = 8;
  constexpr int kRowsEach = 500;
  MemoryItemStore store;
  // Keeps only the latest notice. It ends at 4000 only if notices arrive in the order of the
  // changes, as a late one would leave a smaller count behind.
  std::atomic<int> last_seen_count = 0;
  store.AddRowCountObserver([&](int count) { last_seen_count = count; });
  {
    std::vector<std::jthread> writers;
    for (int t = 0; t < kThreads; ++t) {
      writers.emplace_back([&store, t] {
        for (int i = 0; i < kRowsEach; ++i) {
          // The title carries the writer and the price its running number, for the order check
          // below. The rows share one item number, which plain AppendRow accepts.
          const int row = store.AppendRow({std::to_string(t), std::to_string(i), "", "x"});
          // Nothing is deleted in this test, so the index still names the writer's own row, and in
          // the end each row is selected.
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

// What a front end keeps from the change notices alone.
struct Mirror {
  std::vector<ItemEntry> rows;
  // One flag per row; it must grow and shrink together with rows.
  std::vector<bool> selected;

  // Notices must be applied in the order they were sent, as the indexes in each refer to the list
  // as it stood at that change.
  void Apply(const ItemStoreChange& change) {
    switch (change.kind) {
      case ItemStoreChange::Kind::kAppended:
        // Rows are added at the end only, so any other index means a notice was lost or came out
        // of turn.
        EXPECT_EQ(change.row, static_cast<int>(rows.size()));
        rows.insert(rows.end(), change.rows.begin(), change.rows.end());
        selected.resize(rows.size(), false);
        break;
      case ItemStoreChange::Kind::kRemoved:
        // The indexes are ascending and date from before the removal, so rows are erased from the
        // back. For {1, 4}, erasing 1 first would make 4 point at what had been row 5.
        for (auto row = change.removed_rows.rbegin(); row != change.removed_rows.rend(); ++row) {
          rows.erase(rows.begin() + *row);
          selected.erase(selected.begin() + *row);
        }
        break;
      case ItemStoreChange::Kind::kCleared:
        rows.clear();
        selected.clear();
        break;
      case ItemStoreChange::Kind::kSelected:
        // at() throws if a selection arrives for a row the mirror has not been told of.
        selected.at(static_cast<std::size_t>(change.row)) = change.selected;
        break;
    }
  }
};

TEST(MemoryItemStore, ChangeNoticesDescribeEveryChange) {
  MemoryItemStore store;
  std::vector<ItemStoreChange> changes;
  store.AddChangeObserver([&](const ItemStoreChange& change) { changes.push_back(change); });
  store.AppendRow(Entry("a", "1"));
  store.AppendRows({Entry("b", "2"), Entry("c", "3"), Entry("d", "")});
  store.AppendRowIfNew(Entry("a again", "1"));  // refused: no notice
  // "b" is already held, so the notice carries just "e", placed at row 4.
  store.AppendRowsIfNew({Entry("b", "2"), Entry("e", "5")});
  store.SelectRow(1, true);
  store.SelectRow(1, true);  // no change: no notice
  store.SelectRow(4, true);
  store.DeleteSelectedRows();
  store.DeleteRowsIf([](const ItemEntry& row) { return row.item_id.empty(); });
  store.DeleteRowsIf([](const ItemEntry&) { return false; });  // nothing gone: no notice
  store.Clear();
  store.Clear();  // already empty: no notice

  using Kind = ItemStoreChange::Kind;
  // Three appends, two selections, two removals and one clear.
  ASSERT_EQ(changes.size(), 8u);
  EXPECT_EQ(changes[0].kind, Kind::kAppended);
  EXPECT_EQ(changes[0].row, 0);
  EXPECT_EQ(changes[0].rows, std::vector<ItemEntry>{Entry("a", "1")});
  EXPECT_EQ(changes[1].row, 1);
  EXPECT_EQ(changes[1].rows.size(), 3u);
  EXPECT_EQ(changes[2].row, 4);
  EXPECT_EQ(changes[2].rows, std::vector<ItemEntry>{Entry("e", "5")});
  EXPECT_EQ(changes[3].kind, Kind::kSelected);
  EXPECT_EQ(changes[3].row, 1);
  EXPECT_TRUE(changes[3].selected);
  EXPECT_EQ(changes[4].row, 4);
  EXPECT_EQ(changes[5].kind, Kind::kRemoved);
  // Both selected rows leave in one notice, with their indexes from before the deletion.
  EXPECT_EQ(changes[5].removed_rows, (std::vector<int>{1, 4}));
  EXPECT_EQ(changes[6].removed_rows, (std::vector<int>{2}));  // "d", now the third row
  EXPECT_EQ(changes[7].kind, Kind::kCleared);
}

TEST(MemoryItemStore, AMirrorOfTheNoticesMatchesTheStoreUnderWritersAndDeletes) {
  constexpr int kThreads = 5;
  constexpr int kRowsEach = 2000;
  MemoryItemStore store;
  // Guards the mirror between the observer, which runs on whichever thread changes the store, and
  // the reads at the end.
  std::mutex mirror_mutex;
  Mirror mirror;
  {
    std::vector<std::jthread> threads;
    // The mirror starts while the writers are at work: the rows before it come first.
    threads.emplace_back([&] {
      // Gives the writers a head start, so there are likely rows to hand over. The result does not
      // depend on the timing: the observer must be told of rows and selections made before it
      // joined, or the mirror could not match.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      store.AddChangeObserver([&](const ItemStoreChange& change) {
        std::lock_guard lock(mirror_mutex);
        mirror.Apply(change);
      });
    });
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&store, t] {
        for (int i = 0; i < kRowsEach; ++i) {
          const int row = store.AppendRow(Entry(std::to_string(t), std::to_string(i)));
          // The deleting thread may have moved the rows since the append, so the index may name
          // another row by now. The test does not mind which row is selected, only that store and
          // mirror agree on it.
          if (i % 3 == 0) store.SelectRow(row, true);
        }
      });
    }
    threads.emplace_back([&store] {
      for (int i = 0; i < 200; ++i) {
        store.DeleteSelectedRows();
        // Round i removes the rows numbered i from whichever writers have added them so far, so
        // removals by condition mix with those by selection.
        store.DeleteRowsIf([i](const ItemEntry& row) { return row.item_id == std::to_string(i); });
      }
    });
  }
  // The store is read before the mirror's lock is taken: observers run under the store's lock,
  // so the other order would be the reverse of theirs.
  const std::vector<ItemEntry> rows = store.Rows();
  const std::vector<int> store_selected = store.SelectedRows();
  std::lock_guard lock(mirror_mutex);
  EXPECT_EQ(mirror.rows, rows);
  std::vector<int> selected;
  // Walks upwards, so the list comes out ascending, the order in which the store's own selection
  // is expected.
  for (std::size_t row = 0; row < mirror.selected.size(); ++row) {
    if (mirror.selected[row]) selected.push_back(static_cast<int>(row));
  }
  EXPECT_EQ(selected, store_selected);
}

}  // namespace
}  // namespace pelmora
