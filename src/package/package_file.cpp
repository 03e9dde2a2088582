#include "package/package_file.h"

#include <algorithm>

#include "base/file_writer.h"
#include "base/utf8_path.h"
#include "package/messages.h"
#include "text/encoding.h"
#include "text/text_cuts.h"

namespace pelmora {
namespace {

constexpr std::string_view kQuote = "\"";

// The writer turns every "|*|" of the rows into a quote, scanning left to right. Inside a value,
// each "|*|" it would find, and a final "|*" that would run into the closing placeholder, become
// two placeholders: the file holds an escaped quote there and the value stays one field.
std::string GuardPlaceholders(std::string_view value) {
  if (value.find("|*") == std::string_view::npos) return std::string(value);
  std::string guarded;
  guarded.reserve(value.size());
  std::size_t at = 0;
  while (at < value.size()) {
    const std::string_view rest = value.substr(at);
    if (rest.starts_with(kQuotePlaceholder) || rest == "|*") {
      guarded.append(kQuotePlaceholder).append(kQuotePlaceholder);
      at += std::min(rest.size(), kQuotePlaceholder.size());
    } else {
      guarded += value[at++];
    }
  }
  return guarded;
}

// A description arrives with its quotes already doubled; a quote that came in alone (a local
// picture path holding one) would end the field early, so every odd run of quotes gains one.
std::string CompleteQuotePairs(std::string_view text) {
  std::string completed;
  completed.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] != '"') {
      const std::size_t quote = std::min(text.find('"', at), text.size());
      completed.append(text.substr(at, quote - at));
      at = quote;
      continue;
    }
    const std::size_t run_end = std::min(text.find_first_not_of('"', at), text.size());
    const std::size_t run = run_end - at;
    completed.append(run + run % 2, '"');
    at = run_end;
  }
  return completed;
}

std::string Quoted(std::string_view value) {
  return std::string(kQuotePlaceholder) + GuardPlaceholders(ReplaceAll(value, kQuote, "\"\"")) +
         std::string(kQuotePlaceholder);
}

std::string QuotedDescription(std::string_view value) {
  return std::string(kQuotePlaceholder) + GuardPlaceholders(CompleteQuotePairs(value)) +
         std::string(kQuotePlaceholder);
}

// A value that would split the row (a comma, a quote, a line break, a placeholder) is written
// quoted even in a column that is otherwise bare, as any CSV reader expects.
bool NeedsQuotes(std::string_view value) {
  return value.find_first_of(",\"\r\n") != std::string_view::npos ||
         value.find(kQuotePlaceholder) != std::string_view::npos;
}

// A zero byte in a value (an answer may hold one) would end the text for many a CSV reader.
std::string WithoutZeroBytes(std::string_view value) {
  std::string kept(value);
  std::erase(kept, '\0');
  return kept;
}

class RowBuilder {
 public:
  RowBuilder& Bare(std::string_view given) {
    Separate();
    const std::string value = WithoutZeroBytes(given);
    row_ += NeedsQuotes(value) ? Quoted(value) : value;
    return *this;
  }
  RowBuilder& Quote(std::string_view value) {
    Separate();
    row_ += Quoted(WithoutZeroBytes(value));
    return *this;
  }
  RowBuilder& QuoteDescription(std::string_view value) {
    Separate();
    row_ += QuotedDescription(WithoutZeroBytes(value));
    return *this;
  }
  std::string Finish() { return std::move(row_) + "\r\n"; }

 private:
  void Separate() {
    if (columns_++ > 0) row_ += ",";
  }

  std::string row_;
  int columns_ = 0;
};

std::string Row4x(const ItemRecord& record, std::string_view tmall_page_host) {
  return RowBuilder()
      .Quote(record.title)
      .Bare(record.cid)
      .Quote(record.seller_cids)
      .Bare("0")
      .Quote(record.state)
      .Quote(record.city)
      .Quote("1")
      .Bare(record.price)
      .Bare("0")
      .Bare(record.num)
      .Bare(record.valid_thru)
      .Bare(record.freight_payer)
      .Bare(record.post_fee)
      .Bare(record.ems_fee)
      .Bare(record.express_fee)
      .Bare("")
      .Bare("")
      .Bare("0")
      .Bare(record.has_warranty)
      .Bare("1")
      .Bare("0")
      .Bare("1")
      .Quote(record.list_time)
      .Bare("")
      .QuoteDescription(record.desc)
      .Bare("")
      .Quote(record.props)
      .Bare("")
      .Bare("")
      .Bare("0")
      .Bare("0")
      .Quote(record.modified)
      .Bare(record.approve_status)
      .Bare("")
      .Bare("0")
      .Quote(record.pictures)
      .Quote("")
      .Quote(record.skus)
      .Quote(record.input_pids)
      .Quote(record.input_str)
      .Quote(record.outer_id)
      .Quote(record.property_alias + ";")
      .Bare("0")
      .Quote(record.item_id)
      .Bare(record.item_id)
      .Quote("http://" + std::string(tmall_page_host) + "/item.htm?id=" + record.item_id + "&")
      .Finish();
}

std::string Row5x(const ItemRecord& record) {
  return RowBuilder()
      .Quote(record.title)
      .Bare(record.cid)
      .Quote(record.seller_cids)
      .Bare("1")
      .Quote(record.state)
      .Quote(record.city)
      .Bare("1")
      .Bare(record.price)
      .Bare("0")
      .Bare(record.num)
      .Bare(record.valid_thru)
      .Bare(record.freight_payer)
      .Bare(record.post_fee)
      .Bare(record.ems_fee)
      .Bare(record.express_fee)
      .Bare("0")
      .Bare(record.has_warranty)
      .Bare("1")
      .Bare("0")
      .Quote(record.list_time)
      .QuoteDescription(record.desc)
      .Quote(record.props)
      .Bare("0")
      .Bare("0")
      .Quote(record.modified)
      .Bare(record.approve_status)
      .Bare("")
      .Bare("0")
      .Quote(record.pictures)
      .Quote("")
      .Quote(record.skus)
      .Quote(record.input_pids)
      .Quote(record.input_str)
      .Quote(record.outer_id)
      .Quote(record.property_alias)
      .Bare("0")
      .Bare(record.item_id)
      .Bare("0")
      .Bare("2")
      .Bare("")
      .Bare("1")
      .Bare("0")
      .Bare("0")
      .Bare(record.food_security)
      .Quote(record.features)
      .Bare(record.item_size)
      .Bare(record.item_weight)
      .QuoteDescription(record.wireless_desc)
      .Finish();
}

}  // namespace

std::string PackageHeader(PackageFormat format) {
  return std::string(format == PackageFormat::k4x ? package_text::kHeader4x
                                                  : package_text::kHeader5x);
}

std::string FormatRow(const ItemRecord& record, PackageFormat format,
                      std::string_view tmall_page_host) {
  return format == PackageFormat::k4x ? Row4x(record, tmall_page_host) : Row5x(record);
}

WriteResult WritePackage(const std::string& rows, PackageFormat format,
                         const std::string& save_path) {
  // A package is fsynced and renamed into place, so a failed write leaves the previous file as
  // it was rather than half a package; a link at the save path stays a link.
  return WriteFileAtomically(
      Utf8Path(save_path),
      Utf8ToGbk(PackageHeader(format) + ReplaceAll(rows, kQuotePlaceholder, kQuote)));
}

}  // namespace pelmora
