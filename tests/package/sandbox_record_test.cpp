// Records and rows built from the sandbox's item answers: hostile titles, CDATA, GBK-declared
// answers, SKUs, food data and escaped HTML descriptions, as the gateway would send them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "csv_fields.h"
#include "model/memory_activity_log.h"
#include "package/item_record.h"
#include "package/package_file.h"
#include "sandbox/catalogue.h"
#include "sandbox/item_answers.h"
#include "text/text_cuts.h"

namespace pelmora {
namespace {

using testing::CsvFields;

constexpr std::uint64_t kSeed = 20141010;
constexpr std::size_t kItems = 120;

std::size_t Count(std::string_view text, std::string_view piece) {
  std::size_t count = 0;
  for (std::size_t at = text.find(piece); at != std::string_view::npos;
       at = text.find(piece, at + piece.size())) {
    ++count;
  }
  return count;
}

TEST(SandboxRecordTest, EveryItemGivesWholeRowsInBothLayouts) {
  const Catalogue catalogue(kSeed);
  Settings settings;
  MemoryActivityLog log;
  XmlDocument document;
  std::size_t checked = 0;
  for (const CatalogueShop& shop : catalogue.Shops()) {
    for (const CatalogueItem& item : shop.items) {
      if (checked == kItems) break;
      ++checked;
      const ItemDetailShape shape = DetailShape(kSeed, item);
      ASSERT_TRUE(document.Load(ItemAnswer(kSeed, item, "http://127.0.0.1:1"))) << item.item_id;
      const ItemRecord record = BuildItemRecord({1, 1, 1}, item.item_id, document, settings, log);

      EXPECT_FALSE(Trim(record.title).empty()) << item.item_id;
      EXPECT_EQ(record.title.find_first_of("*|<>?"), std::string::npos) << record.title;
      EXPECT_EQ(record.price, item.price);
      EXPECT_EQ(Count(record.skus, ":PM-SKU-"), shape.sku_count) << record.skus;
      EXPECT_TRUE(record.skus.ends_with(shape.sku_count > 0 ? ";;" : ";")) << record.skus;
      EXPECT_TRUE(record.food_security.starts_with("contact:"));
      EXPECT_EQ(record.food_security.find(','), std::string::npos);
      for (const std::string_view entity : {"&quot;", "&lt;", "&gt;", "&amp;nbsp;", "_.webp"}) {
        EXPECT_EQ(record.desc.find(entity), std::string::npos) << entity;
      }
      EXPECT_EQ(record.desc.find_first_of(",\n"), std::string::npos);
      EXPECT_NE(record.desc.find("c=\"\"http://"), std::string::npos) << record.desc;
      EXPECT_EQ(Count(record.wireless_desc, "<img>http://"), shape.wireless_picture_count);

      for (const PackageFormat layout : {PackageFormat::k4x, PackageFormat::k5x}) {
        const std::string row = FormatRow(record, layout, "127.0.0.1:2");
        ASSERT_TRUE(row.ends_with("\r\n"));
        const std::vector<std::string> fields = CsvFields(ReplaceAll(row, kQuotePlaceholder, "\""));
        ASSERT_EQ(fields.size(), layout == PackageFormat::k4x ? 46U : 48U)
            << item.item_id << " " << row;
        EXPECT_EQ(fields[0], record.title);
      }
    }
  }
  EXPECT_EQ(checked, kItems);
}

}  // namespace
}  // namespace pelmora
