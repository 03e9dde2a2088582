#include "package/item_record.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "package/messages.h"
#include "text/number_text.h"
#include "text/text_cuts.h"

namespace pelmora {
namespace {

constexpr std::string_view kItemPath = "item_get_response/item/";

using TextReplacement = std::pair<std::string_view, std::string_view>;

std::string ReplaceEach(std::string text, std::span<const TextReplacement> replacements) {
  for (const auto& [from, to] : replacements) text = ReplaceAll(text, from, to);
  return text;
}

constexpr std::array<std::string_view, 14> kFoodSecurityFields = {"contact",
                                                                  "design_code",
                                                                  "factory",
                                                                  "factory_site",
                                                                  "food_additive",
                                                                  "mix",
                                                                  "period",
                                                                  "plan_storage",
                                                                  "prd_license_no",
                                                                  "product_date_end",
                                                                  "product_date_start",
                                                                  "stock_date_end",
                                                                  "stock_date_start",
                                                                  "supplier"};

// The description rule up to the removal of CR LF; the mobile description stops there.
// A raw quote is doubled before the "&quot;" step so that the quoted package field holding the
// description stays one field; the pair an "&quot;" becomes is the escaped quote as it stands.
constexpr std::array<TextReplacement, 11> kDescriptionCommonSteps = {{{"\"", "\"\""},
                                                                      {"&quot;", "\"\""},
                                                                      {",", "，"},
                                                                      {"&lt;", "<"},
                                                                      {"&gt;", ">"},
                                                                      {"&amp;nbsp;", " "},
                                                                      {"&amp;ldquo;", "“"},
                                                                      {"&amp;rdquo;", "”"},
                                                                      {"&amp;hellip;", "…"},
                                                                      {"&amp;mdash;", "—"},
                                                                      {"\r\n", ""}}};

constexpr std::array<TextReplacement, 6> kDescriptionFinalSteps = {{{"\n", ""},
                                                                    {"&amp;plusmn;", "±"},
                                                                    {"&amp;Phi;", "Φ"},
                                                                    {"&amp;times;", "×"},
                                                                    {"&amp;deg;", "°"},
                                                                    {"_.webp", ""}}};

class ItemReader {
 public:
  explicit ItemReader(const XmlDocument& document) : document_(document) {}

  std::string Field(std::string_view relative_path) const {
    return document_.GetText(std::string(kItemPath) + std::string(relative_path));
  }
  int SkuCount() const { return document_.ChildCount(std::string(kItemPath) + "skus"); }
  std::string SkuField(int number, std::string_view name) const {
    return Field("skus/@" + std::to_string(number) + "/" + std::string(name));
  }

 private:
  const XmlDocument& document_;
};

std::string ProgressLine(const ItemProgress& progress, std::string_view middle,
                         std::string_view end) {
  return WorkerPrefix(progress.worker_number) + std::string(middle) + std::to_string(progress.row) +
         "/" + std::to_string(progress.total) + std::string(end);
}

constexpr std::array<TextReplacement, 8> kTitleSteps = {{{"&amp;", " "},
                                                         {"amp;", ""},
                                                         {"&apos;", "'"},
                                                         {"*", " "},
                                                         {"|", " "},
                                                         {"<", " "},
                                                         {">", " "},
                                                         {"?", " "}}};

std::string CleanTitle(const std::string& title) { return ReplaceEach(title, kTitleSteps); }

std::string JoinFoodSecurity(const ItemReader& reader) {
  std::string joined;
  for (const std::string_view field : kFoodSecurityFields) {
    joined += std::string(field) + ":" + reader.Field("food_security/" + std::string(field)) + ";";
  }
  return ReplaceAll(joined, ",", "，");
}

std::string MapFreightPayer(const std::string& payer, bool package_4x) {
  if (payer == "seller") return package_4x ? "2" : "1";
  if (payer == "buyer") return package_4x ? "1" : "2";
  if (payer.empty()) return "0";
  return payer;
}

std::string EndProperties(std::string props) {
  if (props.rfind(';') != 0) props += ";";
  return props;
}

std::string MapApproveStatus(const std::string& status) {
  if (status.empty()) return "100";
  if (status == "onsale") return "200";
  return status;
}

// The places kept after adjusting: a whole number from 0 to 6 as typed; any other text keeps
// every place.
std::optional<int> PriceDecimals(const std::string& typed) {
  const std::string decimals = Trim(typed);
  if (decimals.empty() || decimals.size() > 2 ||
      decimals.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  const int value = std::stoi(decimals);
  if (value > 6) return std::nullopt;
  return value;
}

std::string AdjustedPrice(const std::string& price, const SettingsControls& controls) {
  const double product = LeadingNumber(price) * LeadingNumber(controls.price_percent);
  const std::string adjusted = NumberText(product / 100);
  const std::optional<int> decimals = PriceDecimals(controls.price_decimals);
  return decimals ? RoundedNumberText(adjusted, *decimals) : adjusted;
}

// The SKUs are visited from the last to the first and each is put in front, so the text lists
// them in document order.
std::string BuildSkus(const ItemReader& reader, const SettingsControls& controls) {
  std::string skus;
  const int count = reader.SkuCount();
  for (int number = count; number >= 1; --number) {
    std::string price = reader.SkuField(number, "price");
    if (controls.price_adjust) price = AdjustedPrice(price, controls);
    const std::string quantity =
        controls.stock_uniform ? controls.stock_value : reader.SkuField(number, "quantity");
    std::string sku = std::move(price);
    sku.append(":").append(quantity).append(":").append(reader.SkuField(number, "outer_id"));
    sku.append(":").append(reader.SkuField(number, "properties")).append(";").append(skus);
    skus = Trim(sku);
  }
  return skus + ";";
}

bool IsAsciiWordCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The listing tool takes a local reference for a picture on the user's disk, so none may come
// from the answer: every "file:" address goes, up to the quote, space or bracket that ends it
// ("profile:" is a word, not an address). The pictures the job stores are referenced locally
// after this.
std::string WithoutFileAddresses(std::string text) {
  constexpr std::string_view kScheme = "file:";
  constexpr std::string_view kEnds = "\"' \t\r\n<>";
  std::size_t at = 0;
  while ((at = FindIgnoreCase(text, kScheme, at)) != std::string::npos) {
    if (at > 0 && IsAsciiWordCharacter(text[at - 1])) {
      at += kScheme.size();
      continue;
    }
    const std::size_t end = std::min(text.find_first_of(kEnds, at), text.size());
    text.erase(at, end - at);
  }
  return text;
}

// The mobile description names its pictures in <img> elements, its local references bare paths:
// an element that holds no web address is emptied.
std::string WithoutLocalPictures(std::string text) {
  constexpr std::string_view kOpen = "<img>";
  constexpr std::string_view kClose = "</img>";
  std::size_t at = 0;
  while ((at = FindIgnoreCase(text, kOpen, at)) != std::string::npos) {
    const std::size_t content = at + kOpen.size();
    const std::size_t close = FindIgnoreCase(text, kClose, content);
    if (close == std::string::npos) break;
    const std::string_view address = std::string_view(text).substr(content, close - content);
    const std::string scheme = ToLowerAscii(Trim(address).substr(0, 8));
    if (!scheme.starts_with("http://") && !scheme.starts_with("https://")) {
      text.erase(content, close - content);
    }
    at = content;
  }
  return WithoutFileAddresses(std::move(text));
}

std::string CleanDescription(const std::string& desc) {
  return WithoutFileAddresses(
      ReplaceEach(ReplaceEach(desc, kDescriptionCommonSteps), kDescriptionFinalSteps));
}

std::string CleanMobileDescription(const std::string& wireless_desc) {
  return WithoutLocalPictures(ReplaceEach(wireless_desc, kDescriptionCommonSteps));
}

std::string ApplyReplacements(std::string text, const std::array<Replacement, 3>& replacements) {
  for (const Replacement& pair : replacements) {
    if (!pair.find.empty()) text = ReplaceAll(text, pair.find, pair.replace_with);
  }
  return text;
}

// A cleaned description holds its quotes doubled and its commas full-width, so the user's texts
// are put in the same form: a quote typed in either box stays one quote in the package.
std::array<Replacement, 3> InDescriptionForm(std::array<Replacement, 3> replacements) {
  const auto form = [](const std::string& text) {
    return ReplaceAll(ReplaceAll(text, "\"", "\"\""), ",", "，");
  };
  for (Replacement& pair : replacements) {
    pair.find = form(pair.find);
    pair.replace_with = form(pair.replace_with);
  }
  return replacements;
}

}  // namespace

ItemRecord BuildItemRecord(const ItemProgress& progress, const std::string& item_id,
                           const XmlDocument& document, const Settings& settings,
                           ActivityLog& log) {
  const ItemReader reader(document);
  ItemRecord record;
  record.item_id = item_id;

  log.AppendRecord(ProgressLine(progress, package_text::kBasicStart, package_text::kBasicStartEnd));
  // One reading of the options serves the whole item: its title and descriptions get the same
  // replacements, and its SKUs and its own price are adjusted alike, even when the options change
  // meanwhile.
  const SettingsControls controls = settings.Controls();
  const std::array<Replacement, 3>& replacements = controls.replacements;
  record.title = ApplyReplacements(CleanTitle(reader.Field("title")), replacements);
  record.cid = reader.Field("cid");
  record.seller_cids = reader.Field("seller_cids");
  record.state = reader.Field("location/state");
  record.city = reader.Field("location/city");
  record.price = reader.Field("price");
  record.num = reader.Field("num");
  record.features = reader.Field("features");
  record.item_size = reader.Field("item_size");
  record.item_weight = reader.Field("item_weight");
  record.food_security = JoinFoodSecurity(reader);

  record.valid_thru = reader.Field("valid_thru");
  record.freight_payer = MapFreightPayer(reader.Field("freight_payer"), controls.package_4x);
  record.ems_fee = reader.Field("ems_fee");
  record.express_fee = reader.Field("express_fee");
  record.post_fee = reader.Field("post_fee");
  record.list_time = reader.Field("list_time");

  record.props = EndProperties(reader.Field("props"));
  record.modified = reader.Field("modified");
  record.approve_status = MapApproveStatus(reader.Field("approve_status"));
  record.has_warranty = reader.Field("has_warranty") == "true" ? "1" : "0";

  record.skus = BuildSkus(reader, controls);
  if (controls.price_adjust) record.price = AdjustedPrice(record.price, controls);

  record.input_pids = reader.Field("input_pids");
  record.input_str = reader.Field("input_str");
  record.outer_id = reader.Field("outer_id");
  record.property_alias = reader.Field("property_alias") + ";";
  log.AppendRecord(ProgressLine(progress, package_text::kBasicDone, package_text::kBasicDoneEnd));
  log.AppendRecord(
      ProgressLine(progress, package_text::kDescriptionStart, package_text::kDescriptionStartEnd));

  const std::array<Replacement, 3> description_replacements = InDescriptionForm(replacements);
  record.desc = ApplyReplacements(CleanDescription(reader.Field("desc")), description_replacements);
  record.wireless_desc = ApplyReplacements(CleanMobileDescription(reader.Field("wireless_desc")),
                                           description_replacements);
  log.AppendRecord(
      ProgressLine(progress, package_text::kDescriptionDone, package_text::kDescriptionDoneEnd));
  return record;
}

}  // namespace pelmora
