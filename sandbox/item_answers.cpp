/*
 * Writes the XML answers an item-detail request gets: a full item, a hostile item or an error. For
 * a catalogue item, DetailShape first settles how many pictures and skus there are and which
 * optional parts appear; ItemAnswer then fills in the values and joins the elements. Both draw
 * from generators seeded by the catalogue seed and the item id, so an answer does not depend on
 * which items were asked for before. Descriptions are built as HTML first and escaped as a whole
 * when they enter the XML.
 */
#include "sandbox/item_answers.h"

#include <array>
#include <random>

#include "sandbox/pictures.h"
#include "text/encoding.h"
#include "text/text_cuts.h"

namespace pelmora {
namespace {

// Description pictures cycle through every kind, so one item page exercises the picture namer
// and the failure test alike.
constexpr std::array<PictureKind, 10> kDescriptionKinds = {
    PictureKind::kJpeg,        PictureKind::kPng,    PictureKind::kGif89a, PictureKind::kGif87a,
    PictureKind::kBmp,         PictureKind::kTiff,   PictureKind::kIco,    PictureKind::kUnknown,
    PictureKind::kPlaceholder, PictureKind::kMissing};

// Indexed by the numeric value of PictureKind without a range check, so it needs one entry per
// kind, in the order of the enum.
constexpr std::array<const char*, 11> kExtensions = {"jpg", "png", "gif", "gif", "bmp", "tif",
                                                     "ico", "dat", "gif", "jpg", "jpg"};

constexpr std::array<const char*, 6> kColours = {"深蓝色", "酒红色", "米白色",
                                                 "黑色",   "浅灰色", "军绿色"};
constexpr std::array<const char*, 4> kSizes = {"S", "M", "L", "XL"};
constexpr std::array<std::pair<const char*, const char*>, 5> kPlaces = {
    {{"浙江", "杭州"}, {"广东", "广州"}, {"江苏", "苏州"}, {"上海", "上海"}, {"福建", "厦门"}}};
// Used as element names inside food_security; "period" alone gets a value of its own.
constexpr std::array<const char*, 14> kFoodFields = {"contact",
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

// Mixes in one byte at a time, wrapping modulo 2^64. unsigned char matters: a signed char above
// 0x7F would be sign-extended and disturb the upper bits.
std::uint64_t Fnv1a(std::string_view text) {
  std::uint64_t hash = 1469598103934665603ULL;
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ULL;
  return hash;
}

// Each item gets its own generator, so a draw added for one item leaves the others as they were.
std::mt19937_64 ItemRandom(std::uint64_t seed, const CatalogueItem& item) {
  return std::mt19937_64(seed ^ Fnv1a(item.item_id));
}

// The path carries the kind, the item id, a role and a number. The roles used below are m for
// main, p for property, d for description and w for wireless pictures; together with n they keep
// the addresses of one item apart.
std::string PictureAddress(std::string_view base, PictureKind kind, const CatalogueItem& item,
                           std::string_view role, std::size_t n) {
  const auto index = static_cast<std::size_t>(kind);
  return std::string(base) + "/pic/" + std::string(PictureKindName(kind)) + "/" + item.item_id +
         "_" + std::string(role) + std::to_string(n) + "." + kExtensions[index];
}

// Inserts the text as it stands, for content that is already XML. Plain text goes through
// TextElement; nested elements passed there would have their tags escaped into text.
std::string Element(std::string_view name, std::string_view text) {
  return "<" + std::string(name) + ">" + std::string(text) + "</" + std::string(name) + ">";
}

std::string TextElement(std::string_view name, std::string_view text) {
  return Element(name, EscapeXml(text));
}

// Colour 1 and size 2 give "1627207:28321;20509:28316". The colour numbers start at 28320 here, in
// property_alias and in prop_imgs, and the three must stay in step for a sku to find its name and
// picture.
std::string PropertyOf(std::size_t colour, std::size_t size) {
  return "1627207:" + std::to_string(28320 + colour) + ";20509:" + std::to_string(28314 + size);
}

std::string Description(const CatalogueItem& item, std::string_view base, std::size_t pictures) {
  // The HTML as the seller wrote it; it is XML-escaped once more on its way into the answer.
  std::string html = "<p><span style=\"font-size:14px\">" + EscapeHtml(item.title) +
                     "</span>&nbsp;&ldquo;好评如潮&rdquo;&hellip;</p>\r\n";
  for (std::size_t k = 1; k <= pictures; ++k) {
    // The length of the id shifts the start of the cycle: with an 11-digit id, picture 1 takes
    // entry 11 % 10 = 1, a PNG, picture 9 the missing one, and only a tenth picture reaches the
    // JPEG.
    const PictureKind kind =
        kDescriptionKinds[(k - 1 + item.item_id.size()) % kDescriptionKinds.size()];
    std::string address = PictureAddress(base, kind, item, "d", k);
    // The XML escaping adds another layer, "&amp;amp;", so after the XML is decoded the address
    // still holds "&amp;".
    if (k == 2) address += "?spm=a1z10&amp;v=2";  // "&" written the HTML way
    // The suffix follows the real extension, so the address ends in two of them.
    if (k == 3) address += "_.webp";
    // Pictures 3, 6 and 9 sit in a background attribute instead of an img tag, so a reader has to
    // know both forms.
    if (k % 3 == 0) {
      html += "<table><tr><td background=\"" + address +
              "\" height=\"300\">尺寸&plusmn;2cm, "
              "3&times;4 &Phi;5 30&deg; &mdash;</td></tr></table>\r\n";
    } else {
      html += "<p><img src=\"" + address + "\" align=\"absmiddle\"/></p>\n";
    }
  }
  html += "<p>温馨提示: 颜色以实物为准\r\n</p>";
  return html;
}

// Uses its own tags, with the address as the text of img and not as an attribute. With no pictures
// the short description and the closing text still appear.
std::string WirelessDescription(const CatalogueItem& item, std::string_view base,
                                std::size_t pictures) {
  std::string text = "<wapDesc><shortDesc>" + EscapeHtml(item.title) + "</shortDesc>";
  for (std::size_t k = 1; k <= pictures; ++k) {
    const PictureKind kind = k % 2 ? PictureKind::kJpeg : PictureKind::kPng;
    text += "<img>" + PictureAddress(base, kind, item, "w", k) + "</img>";
  }
  return text + "<txt>手机端描述\n第二行</txt></wapDesc>";
}

}  // namespace

std::string EscapeXml(std::string_view text) {
  // "&" first, or the entities made by the later steps would be escaped again. An entity already
  // in the text gains a layer: "&nbsp;" becomes "&amp;nbsp;", which one XML decoding turns back.
  std::string escaped = ReplaceAll(text, "&", "&amp;");
  escaped = ReplaceAll(escaped, "<", "&lt;");
  escaped = ReplaceAll(escaped, ">", "&gt;");
  escaped = ReplaceAll(escaped, "\"", "&quot;");
  return ReplaceAll(escaped, "'", "&apos;");
}

// The draws happen in a fixed order, so inserting one changes the fields after it. ItemAnswer
// calls this with its own seed, so a caller using the same seed learns the exact counts the answer
// holds.
ItemDetailShape DetailShape(std::uint64_t seed, const CatalogueItem& item) {
  std::mt19937_64 random = ItemRandom(seed, item);
  ItemDetailShape shape;
  shape.declared_gbk = random() % 8 == 5;
  // Depends on the title alone and uses up no draw.
  shape.title_in_cdata = item.title.find_first_of("<>") != std::string::npos;
  shape.sku_count = random() % 5;
  shape.main_picture_count = 1 + random() % 5;
  // Capped by the skus, so each property picture shows a colour that some sku has. The draw is
  // made even with no skus, which keeps the later fields on the same draws.
  shape.property_picture_count = std::min<std::size_t>(shape.sku_count, random() % 3);
  // 2 to 10 pictures.
  shape.description_picture_count = 2 + random() % 9;
  shape.wireless_picture_count = random() % 4;
  shape.has_food_security = random() % 4 == 0;
  return shape;
}

Bytes ItemAnswer(std::uint64_t seed, const CatalogueItem& item, std::string_view picture_base,
                 std::string_view title_suffix) {
  const ItemDetailShape shape = DetailShape(seed, item);
  // A second stream with a changed seed: values drawn for the body do not disturb the shape, and
  // the other way round.
  std::mt19937_64 random = ItemRandom(seed ^ 0x5EED, item);
  const auto& place = kPlaces[random() % kPlaces.size()];
  // Days 10 to 27, so no zero padding is needed and the date stays ahead of the fixed delist_time.
  const std::string list_time = "2014-10-" + std::to_string(10 + random() % 18) + " 09:05:07";

  std::string body;
  body += TextElement("approve_status", random() % 5 ? "onsale" : "instock");
  body += TextElement("cid", std::to_string(50000000 + random() % 1000000));
  body += TextElement("delist_time", "2014-11-17 09:05:07");
  body += TextElement("desc", Description(item, picture_base, shape.description_picture_count));
  body += TextElement("ems_fee", "20.00");
  body += TextElement("express_fee", "10.00");
  // Left empty but present, unlike food_security, prop_imgs and skus, whose elements are missing
  // when there is nothing to put in them. A reader meets both ways of saying "none".
  body += TextElement("features", random() % 2 ? "mall_sku_pic:1" : "");
  if (shape.has_food_security) {
    std::string food;
    for (const char* field : kFoodFields) {
      food += TextElement(field, std::string(field) == "period" ? "365天" : "食品, 样例");
    }
    // Element, as food already consists of escaped child elements.
    body += Element("food_security", food);
  }
  body += TextElement("freight_payer", random() % 3 ? "seller" : "buyer");
  body += TextElement("has_discount", "false");
  body += TextElement("has_invoice", random() % 2 ? "true" : "false");
  body += TextElement("has_showcase", "false");
  body += TextElement("has_warranty", random() % 2 ? "true" : "false");
  body += TextElement("input_pids", "20000");
  body += TextElement("input_str", "自有品牌");
  body += TextElement("item_weight", "0.5");
  body += TextElement("item_size", "bulk:0.003");
  std::string images;
  for (std::size_t i = 1; i <= shape.main_picture_count; ++i) {
    const PictureKind kind = i % 2 ? PictureKind::kJpeg : PictureKind::kPng;
    images += Element("item_img",
                      TextElement("id", std::to_string(1000 + i)) +
                          TextElement("position", std::to_string(i - 1)) +
                          TextElement("url", PictureAddress(picture_base, kind, item, "m", i)));
  }
  body += Element("item_imgs", images);
  body += TextElement("list_time", list_time);
  body +=
      Element("location", TextElement("city", place.second) + TextElement("state", place.first));
  body += TextElement("modified", list_time);
  body += TextElement("num", std::to_string(random() % 1000));
  body += TextElement("num_iid", item.item_id);
  // Takes the last five digits: 12345678901 gives "PM-78901". An id shorter than five characters
  // would wrap the subtraction and make substr throw.
  body += TextElement("outer_id", "PM-" + item.item_id.substr(item.item_id.size() - 5));
  body += TextElement("post_fee", "8.00");
  body += TextElement("postage_id", "0");
  body += TextElement("price", item.price);
  std::string property_images;
  for (std::size_t i = 1; i <= shape.property_picture_count; ++i) {
    property_images += Element(
        "prop_img",
        TextElement("id", std::to_string(2000 + i)) +
            TextElement("properties", "1627207:" + std::to_string(28319 + i)) +
            TextElement("url", PictureAddress(picture_base, PictureKind::kJpeg, item, "p", i)));
  }
  if (shape.property_picture_count > 0) body += Element("prop_imgs", property_images);
  std::string alias;
  for (std::size_t i = 0; i < shape.sku_count; ++i) {
    if (!alias.empty()) alias += ";";
    // Entries are joined by ";", so two skus give "1627207:28320:深蓝色;1627207:28321:酒红色". Without
    // skus the alias is empty.
    alias += "1627207:" + std::to_string(28320 + i) + ":" + kColours[i % kColours.size()];
  }
  body += TextElement("property_alias", alias);
  body += TextElement("props", "20000:3275069;1627207:28320;20509:28314");
  body += TextElement("seller_cids", "," + std::to_string(1 + random() % 900000) + ",");
  std::string skus;
  for (std::size_t i = 0; i < shape.sku_count; ++i) {
    skus += Element("sku",
                    TextElement("outer_id", "PM-SKU-" + std::to_string(i + 1)) +
                        TextElement("price", item.price) +
                        TextElement("properties", PropertyOf(i, i % kSizes.size())) +
                        TextElement("quantity", std::to_string(random() % 200)) +
                        TextElement("sku_id", std::to_string(30000000000ULL + random() % 1000000)));
  }
  if (shape.sku_count > 0) body += Element("skus", skus);
  const std::string title = item.title + std::string(title_suffix);
  // CDATA text goes in unescaped, so a title on this path must not contain "]]>". The choice was
  // made from item.title, so the suffix has no say in it.
  body += shape.title_in_cdata ? Element("title", "<![CDATA[" + title + "]]>")
                               : TextElement("title", title);
  body += TextElement("valid_thru", random() % 2 ? "7" : "14");
  body += TextElement("wireless_desc",
                      WirelessDescription(item, picture_base, shape.wireless_picture_count));

  const std::string document = std::string("<?xml version=\"1.0\" encoding=\"") +
                               (shape.declared_gbk ? "GBK" : "utf-8") + "\" ?><item_get_response>" +
                               Element("item", body) + "</item_get_response><!--top" +
                               std::to_string(random() % 100000) + "-->";
  // Converting the finished document keeps its bytes in line with the encoding its first line
  // declares.
  return shape.declared_gbk ? Utf8ToGbk(document) : document;
}

// The ids "5" to "9" each select one kind of trouble; another id gives an empty answer, by which
// the caller can tell that there is none.
Bytes HostileContentAnswer(std::string_view item_id, std::string_view picture_base) {
  const std::string base(picture_base);
  const std::string id(item_id);
  const auto picture = [&](std::string_view kind, std::string_view role) {
    // The name ends in .jpg whatever the kind, so only the path tells which kind was asked for.
    return base + "/pic/" + std::string(kind) + "/" + id + "_" + std::string(role) + ".jpg";
  };
  // As a seller writes a picture into a description, an attribute after the address.
  const auto img = [&](std::string_view kind, std::string_view role) {
    return "<img src=\"" + picture(kind, role) + "\" align=\"absmiddle\"/>";
  };
  const auto main_pictures = [&](std::initializer_list<std::string_view> kinds) {
    std::string images;
    int n = 0;
    for (const std::string_view kind : kinds) {
      // Numbers the pictures m1, m2 and so on, in the order of the list.
      images += Element("item_img", TextElement("url", picture(kind, "m" + std::to_string(++n))));
    }
    return Element("item_imgs", images);
  };
  std::string title;
  std::string desc;
  std::string wireless;
  std::string more;
  // The default of one JPEG; items 6 and 9 replace it.
  std::string images = main_pictures({"jpeg"});
  if (item_id == "5") {
    title = "本地文件引用";
    // Local paths stand in both picture forms, and one ordinary picture follows, so a reader that
    // skips the local ones still has something to fetch.
    desc =
        "<p><img src=\"file:///etc/passwd\" align=\"absmiddle\"/></p><table><tr><td "
        "background=\"file:///etc/passwd\">x</td></tr></table><p>" +
        img("jpeg", "d1") + "</p>";
    wireless = "<wapDesc><img>/etc/passwd</img><img>file:///etc/passwd</img><img>" +
               picture("png", "w1") + "</img></wapDesc>";
  } else if (item_id == "6") {
    title = "网页冒充图片";
    desc = "<p>" + img("page", "d1") + "</p><p>" + img("jpeg", "d2") + "</p>";
    // The "page" picture comes first and a JPEG second, as in the description, so giving up at the
    // first failure would lose a good picture.
    images = main_pictures({"page", "jpeg"});
  } else if (item_id == "7") {
    // 100 characters are 300 bytes in UTF-8, more than the 255 bytes many file systems allow for a
    // file name.
    for (int i = 0; i < 100; ++i) title += "长";
    desc = "<p>" + img("jpeg", "d1") + img("png", "d2") + "</p>";
  } else if (item_id == "8") {
    // Added as a single char, since a zero inside a literal would end the string there. EscapeXml
    // leaves it alone, so it reaches the answer raw, in the title, the description, outer_id and
    // props.
    constexpr char kZero = '\0';
    title = std::string("零") + kZero + "字节";
    desc = std::string("<p>描述") + kZero + "</p>";
    more = TextElement("outer_id", std::string("PM") + kZero + "-8") +
           TextElement("props", std::string("20000:") + kZero + "3275069");
  } else if (item_id == "9") {
    // title stays empty here, which leaves the title element out further down.
    desc = "<p>" + img("jpeg", "d1") + "</p>";
    images = main_pictures({"jpeg", "png"});
  } else {
    return {};
  }
  std::string body = TextElement("desc", desc) + images + more + TextElement("num_iid", id) +
                     TextElement("price", "10.00") + TextElement("wireless_desc", wireless);
  // A missing element, not an empty one; of the ids handled above only "9" comes here without a
  // title.
  if (!title.empty()) body += TextElement("title", title);
  return "<?xml version=\"1.0\" encoding=\"utf-8\" ?><item_get_response>" + Element("item", body) +
         "</item_get_response>";
}

// The root is error_response instead of item_get_response, so the item paths find nothing in it.
// Empty sub_code and sub_msg are left out, each on its own, while code and msg are always written.
Bytes ErrorAnswer(int code, std::string_view msg, std::string_view sub_code,
                  std::string_view sub_msg) {
  std::string body = TextElement("code", std::to_string(code)) + TextElement("msg", msg);
  if (!sub_code.empty()) body += TextElement("sub_code", sub_code);
  if (!sub_msg.empty()) body += TextElement("sub_msg", sub_msg);
  return "<?xml version=\"1.0\" encoding=\"utf-8\" ?>" + Element("error_response", body) +
         "<!--top050000-->";
}

}  // namespace pelmora
