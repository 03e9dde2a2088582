// libFuzzer target: any bytes as an item answer through BuildItemRecord, and as the values of a
// record (split at 0x01). Whatever the values hold, each formatted row must read back as exactly
// one CSV record of 46 (4.x) or 48 (5.x) fields once the placeholders are quotes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "model/activity_log.h"
#include "package/item_record.h"
#include "package/package_file.h"
#include "text/text_cuts.h"

namespace {

// BuildItemRecord takes an activity log; this one drops each line, so the messages that odd input
// provokes pile up nowhere.
class DiscardingLog final : public pelmora::ActivityLog {
 protected:
  void AppendLine(std::string /*line*/) override {}
};

// Fields of `text` read as RFC 4180 CSV if it is exactly one record ending in CR LF; else 0.
std::size_t SingleRecordFields(std::string_view text) {
  // A record without a comma is still one field. Traced: "a""b",c plus CR LF opens quotes at the
  // first byte, takes the doubled quote as data, closes before the comma, counts 2 there and
  // returns 2 at the CR.
  std::size_t fields = 1;
  bool quoted = false;
  bool field_start = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"') {
        if (i + 1 < text.size() && text[i + 1] == '"') {
          // Skipping the second half of a doubled quote keeps it from closing the field.
          ++i;
        } else {
          quoted = false;
          // After a closing quote only a comma or CR may follow. A quote as the very last byte
          // passes here, but the loop then ends and the result is 0.
          if (i + 1 < text.size() && text[i + 1] != ',' && text[i + 1] != '\r') return 0;
        }
      }
    } else if (c == '"') {
      if (!field_start) return 0;
      quoted = true;
    } else if (c == ',') {
      ++fields;
      field_start = true;
      // Skips the reset at the loop's end, so a quote right after this comma may open the next
      // field.
      continue;
    } else if (c == '\r' && i + 2 == text.size() && text[i + 1] == '\n') {
      // CR LF counts only as the last two bytes; ahead of further text the CR falls to the next
      // branch, so a second record gives 0.
      return fields;
    } else if (c == '\r' || c == '\n') {
      return 0;
    }
    field_start = false;
  }
  // Reached when the text is empty, lacks its CR LF or ends inside quotes.
  return 0;
}

void CheckRow(const pelmora::ItemRecord& record) {
  for (const auto layout : {pelmora::PackageFormat::k4x, pelmora::PackageFormat::k5x}) {
    const std::string row = pelmora::ReplaceAll(pelmora::FormatRow(record, layout, "h"),
                                                pelmora::kQuotePlaceholder, "\"");
    // A malformed row counts as 0 fields, which is neither 46 nor 48, so it aborts here too.
    if (SingleRecordFields(row) != (layout == pelmora::PackageFormat::k4x ? 46U : 48U))
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  pelmora::XmlDocument document;
  document.Load(bytes);
  pelmora::Settings settings;
  pelmora::SettingsControls controls;
  // The switches come from the input's length, so a saved input replays with the same settings: 7
  // bytes turn on price_adjust (7 % 2 = 1) and stock_uniform (7 % 3 = 1) but not package_4x (7 % 5
  // = 2).
  controls.price_adjust = size % 2 == 1;
  controls.stock_uniform = size % 3 == 1;
  controls.package_4x = size % 5 == 1;
  settings.SetControls(controls);
  DiscardingLog log;
  CheckRow(pelmora::BuildItemRecord({1, 1, 1}, "1", document, settings, log));

  pelmora::ItemRecord record;
  // Piece n of the input fills entry n, so reordering this list changes what a saved input tests.
  std::string* const fields[] = {&record.title,         &record.cid,
                                 &record.seller_cids,   &record.state,
                                 &record.city,          &record.price,
                                 &record.num,           &record.features,
                                 &record.item_size,     &record.item_weight,
                                 &record.food_security, &record.valid_thru,
                                 &record.freight_payer, &record.ems_fee,
                                 &record.express_fee,   &record.post_fee,
                                 &record.list_time,     &record.props,
                                 &record.modified,      &record.approve_status,
                                 &record.has_warranty,  &record.skus,
                                 &record.input_pids,    &record.input_str,
                                 &record.outer_id,      &record.property_alias,
                                 &record.desc,          &record.wireless_desc,
                                 &record.item_id,       &record.pictures};
  std::size_t start = 0;
  for (std::string* field : fields) {
    // Equality goes on: a separator as the last byte still yields one empty piece after it.
    if (start > bytes.size()) break;
    // find gives npos for the last piece, and min turns that into the end of the input.
    const std::size_t end = std::min(bytes.find('\x01', start), bytes.size());
    *field = bytes.substr(start, end - start);
    start = end + 1;
  }
  CheckRow(record);
  return 0;
}
