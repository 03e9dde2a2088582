#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "gui/models/activity_log_model.h"
#include "gui/models/item_list_model.h"
#include "model/memory_activity_log.h"
#include "model/memory_item_store.h"

namespace pelmora {
namespace {

ItemEntry Entry(int writer, int i) {
  return {std::to_string(writer) + "-" + std::to_string(i), "9.90",
          "http://item.example/item.htm?id=" + std::to_string(i), std::to_string(i)};
}

std::vector<ItemEntry> Mirrored(const ItemListModel& model) {
  std::vector<ItemEntry> rows;
  for (int row = 0; row < model.rowCount(); ++row) rows.push_back(model.Entry(row));
  return rows;
}

class MirrorModelsTest : public QObject {
  Q_OBJECT

 private slots:
  void theListShowsTheStoreWithItsColumns() {
    MemoryItemStore store;
    store.AppendRow({"已有的宝贝", "", "http://item.example/item.htm?id=1", "1"});
    store.SelectRow(0, true);
    ItemListModel model(store);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The rows already there are shown at once.
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.columnCount(), 4);
    const QStringList headers = {"名称", "价格", "宝贝地址", "ID"};
    for (int column = 0; column < 4; ++column) {
      QCOMPARE(model.headerData(column, Qt::Horizontal).toString(), headers[column]);
    }
    QCOMPARE(model.index(0, 0).data().toString(), QString("已有的宝贝"));
    QCOMPARE(model.index(0, 1).data().toString(), QString());
    QCOMPARE(model.index(0, 3).data().toString(), QString("1"));

    QSignalSpy counts(&model, &ItemListModel::RowCountChanged);
    QSignalSpy selections(&model, &ItemListModel::RowSelectionChanged);
    store.AppendRows({Entry(0, 2), Entry(0, 3), Entry(0, 4)});
    QCOMPARE(model.rowCount(), 1);  // the notices wait for the next batch
    QTRY_COMPARE(model.rowCount(), 4);
    store.SelectRow(3, true);
    store.SelectRow(1, true);
    store.DeleteSelectedRows();  // rows 0, 1 and 3: two runs of neighbours
    store.AppendRow(Entry(0, 5));
    model.Flush();
    QCOMPARE(Mirrored(model), store.Rows());
    QCOMPARE(selections.count(), 2);
    QCOMPARE(selections.at(0), (QList<QVariant>{3, true}));
    store.Clear();
    model.Flush();
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(counts.last().at(0).toInt(), 0);
  }

  // Writers append, select and delete from five threads while the UI thread does not run its
  // loop at all: none of them waits for it. Then the mirror catches up, whole and in order.
  void writersNeverWaitForTheUiThread() {
    constexpr int kWriters = 5;
    constexpr int kRowsEach = 2000;
    MemoryItemStore store;
    ItemListModel model(store);
    {
      std::vector<std::jthread> writers;
      for (int writer = 0; writer < kWriters; ++writer) {
        writers.emplace_back([&store, writer] {
          for (int i = 0; i < kRowsEach; ++i) {
            const int row = store.AppendRow(Entry(writer, i));
            if (i % 7 == 0) store.SelectRow(row, true);
            if (i % 500 == 499) store.DeleteSelectedRows();
          }
        });
      }
    }  // joined here, with no event processed since they started
    QCOMPARE(model.rowCount(), 0);
    QTRY_COMPARE(model.rowCount(), store.RowCount());
    QCOMPARE(Mirrored(model), store.Rows());
  }

  void changesArriveInBatches() {
    MemoryItemStore store;
    ItemListModel model(store);
    int insertions = 0;
    connect(&model, &QAbstractItemModel::rowsInserted, [&insertions] { ++insertions; });
    for (int i = 0; i < 1000; ++i) store.AppendRow(Entry(0, i));
    QTRY_COMPARE(model.rowCount(), 1000);
    QCOMPARE(insertions, 1);  // one insertion for the whole run of appends
  }

  void theActivityLogKeepsItsNewestLines() {
    MemoryActivityLog log;
    ActivityLogModel model(log, 3);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    log.AppendRecord("  第一行\r\n");
    log.AppendRecord("  第二行\r\n");
    QTRY_COMPARE(model.rowCount(), 2);
    QVERIFY(model.index(0).data().toString().endsWith("  第一行"));  // the time stamp first
    QVERIFY(!model.index(0).data().toString().contains('\r'));
    for (const char* line : {"  3\r\n", "  4\r\n", "  5\r\n", "  6\r\n", "  7\r\n"}) {
      log.AppendRecord(line);
    }
    model.Flush();
    QCOMPARE(model.rowCount(), 3);
    QVERIFY(model.index(0).data().toString().endsWith("  5"));
    QVERIFY(model.index(2).data().toString().endsWith("  7"));
    QCOMPARE(model.Text().count('\n'), 3);
  }

  void aModelGoneBeforeTheStoreLeavesNoHarm() {
    MemoryItemStore store;
    MemoryActivityLog log;
    {
      ItemListModel list(store);
      ActivityLogModel activity_log(log);
    }
    store.AppendRow(Entry(0, 1));
    log.AppendRecord("  after\r\n");
    QTest::qWait(2 * ItemListModel::kBatchMs);
    QCOMPARE(store.RowCount(), 1);
  }
};

}  // namespace
}  // namespace pelmora

QTEST_MAIN(pelmora::MirrorModelsTest)
#include "mirror_models_test.moc"
