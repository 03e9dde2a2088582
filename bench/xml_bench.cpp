// Load plus the reads of one item record, beside pugixml parsing the same answer (alone, and after
// the same GBK conversion XmlDocument does), on a typical 200 KB answer and on 5 MB ones.
#include <benchmark/benchmark.h>

#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "text/encoding.h"
#include "text/xml_document.h"

namespace pelmora {
namespace {

constexpr int kPictures = 5;

// An item_get_response as the gateway sends it: UTF-8, Chinese texts, the description's HTML
// escaped as entities, padded with description paragraphs to about `size` bytes. Many SKUs make
// a document of many small elements instead of one long text.
std::string ItemAnswer(std::size_t size, int skus) {
  std::string answer =
      "<?xml version=\"1.0\" encoding=\"utf-8\" ?><item_get_response><item>"
      "<approve_status>onsale</approve_status><cid>50010850</cid><title>2014新款 韩版 修身 "
      "连衣裙 女装 春季 长袖</title><price>168.00</price><num>200</num><num_iid>520</num_iid>"
      "<nick>示例店铺</nick><outer_id>A-520</outer_id><post_fee>10.00</post_fee>"
      "<express_fee>12.00</express_fee><ems_fee>20.00</ems_fee><freight_payer>buyer</freight_payer>"
      "<location><city>杭州</city><state>浙江</state></location>"
      "<pic_url>http://img.example/main.jpg</pic_url><props_name>1627207:28341:颜色分类:黑色;"
      "20509:28314:尺码:S</props_name><input_pids>20000</input_pids><input_str>品牌</input_str>"
      "<has_invoice>false</has_invoice><has_warranty>true</has_warranty><stuff_status>new"
      "</stuff_status><valid_thru>14</valid_thru><sub_stock>0</sub_stock>";
  answer += "<skus>";
  for (int i = 1; i <= skus; ++i) {
    answer += "<sku><price>" + std::to_string(100 + i) +
              ".00</price><properties>1627207:" + std::to_string(28000 + i) +
              ";20509:28314</properties><properties_name>1627207:" + std::to_string(28000 + i) +
              ":颜色分类:颜色" + std::to_string(i) + "</properties_name><quantity>" +
              std::to_string(i) + "</quantity><sku_id>" + std::to_string(3000000 + i) +
              "</sku_id></sku>";
  }
  answer += "</skus><item_imgs>";
  for (int i = 0; i < kPictures; ++i) {
    answer += "<item_img><id>" + std::to_string(i) + "</id><position>" + std::to_string(i) +
              "</position><url>http://img.example/item" + std::to_string(i) +
              ".jpg</url></item_img>";
  }
  answer += "</item_imgs><prop_imgs>";
  for (int i = 0; i < kPictures; ++i) {
    answer += "<prop_img><properties>1627207:" + std::to_string(28000 + i) +
              "</properties><url>http://img.example/prop" + std::to_string(i) +
              ".jpg</url></prop_img>";
  }
  answer +=
      "</prop_imgs><wireless_desc>&lt;img&gt;http://img.example/w.jpg&lt;/img&gt;"
      "</wireless_desc><desc>";
  const std::string paragraph =
      "&lt;p&gt;&lt;img src=&quot;http://img.example/desc/1234567890.jpg&quot; align=&quot;"
      "absmiddle&quot;&gt;面料柔软舒适，做工精细，版型修身显瘦。&lt;/p&gt;\n";
  while (answer.size() + paragraph.size() < size) answer += paragraph;
  answer += "</desc></item></item_get_response>";
  return answer;
}

// The reads of one item record: the fields, then every SKU and picture.
std::vector<std::string> RecordPaths() {
  std::vector<std::string> paths;
  for (const char* field :
       {"title",          "price",        "num",          "cid",           "outer_id",
        "post_fee",       "express_fee",  "ems_fee",      "freight_payer", "location/city",
        "location/state", "pic_url",      "props_name",   "input_pids",    "input_str",
        "has_invoice",    "has_warranty", "stuff_status", "valid_thru",    "sub_stock",
        "approve_status", "nick",         "desc",         "wireless_desc"}) {
    paths.push_back(std::string("item_get_response/item/") + field);
  }
  for (int i = 1; i <= 2; ++i) {
    paths.push_back("item_get_response/item/skus/@" + std::to_string(i) + "/price");
    paths.push_back("item_get_response/item/item_imgs/@" + std::to_string(i) + "/url");
    paths.push_back("item_get_response/item/prop_imgs/@" + std::to_string(i) + "/properties");
  }
  return paths;  // 30 reads
}

pugi::xml_node PugiNode(const pugi::xml_document& document, std::string_view path) {
  pugi::xml_node node = document;
  while (!path.empty() && node) {
    const std::size_t slash = path.find('/');
    const std::string step(path.substr(0, slash));
    if (step.starts_with("@")) {
      int n = std::stoi(step.substr(1));
      node = node.first_child();
      while (node && --n > 0) node = node.next_sibling();
    } else {
      node = node.child(step.c_str());
    }
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return node;
}

void SetBytes(benchmark::State& state, std::size_t size) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

void BM_XmlDocument(benchmark::State& state) {
  const std::string answer =
      ItemAnswer(static_cast<std::size_t>(state.range(0)), static_cast<int>(state.range(1)));
  const std::vector<std::string> paths = RecordPaths();
  XmlDocument document;
  for (auto _ : state) {
    document.Load(answer);
    std::size_t total = 0;
    for (const std::string& path : paths) total += document.GetText(path).size();
    total += static_cast<std::size_t>(document.ChildCount("item_get_response/item/skus"));
    benchmark::DoNotOptimize(total);
  }
  SetBytes(state, answer.size());
}

std::size_t PugixmlReads(const pugi::xml_document& document,
                         const std::vector<std::string>& paths) {
  std::size_t total = 0;
  for (const std::string& path : paths) {
    total += std::string(PugiNode(document, path).child_value()).size();
  }
  const pugi::xml_node skus = PugiNode(document, "item_get_response/item/skus");
  return total + static_cast<std::size_t>(std::distance(skus.begin(), skus.end()));
}

void BM_Pugixml(benchmark::State& state) {
  const std::string answer =
      ItemAnswer(static_cast<std::size_t>(state.range(0)), static_cast<int>(state.range(1)));
  const std::vector<std::string> paths = RecordPaths();
  for (auto _ : state) {
    pugi::xml_document document;
    document.load_buffer(answer.data(), answer.size());
    benchmark::DoNotOptimize(PugixmlReads(document, paths));
  }
  SetBytes(state, answer.size());
}

// The yardstick for XmlDocument: the same conversion of a UTF-8 answer in front, and pugixml
// parsing inside the converted buffer, as XmlDocument keeps and reads its converted text.
void BM_PugixmlAfterConversion(benchmark::State& state) {
  const std::string answer =
      ItemAnswer(static_cast<std::size_t>(state.range(0)), static_cast<int>(state.range(1)));
  const std::vector<std::string> paths = RecordPaths();
  for (auto _ : state) {
    std::string text = KeepGbkCharacters(answer);
    pugi::xml_document document;
    document.load_buffer_inplace(text.data(), text.size());
    benchmark::DoNotOptimize(PugixmlReads(document, paths));
  }
  SetBytes(state, answer.size());
}

// {answer size, SKUs}: a typical answer, a 5 MB description, 5 MB of small elements.
void Sizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->Args({200 * 1024, 40})
      ->Args({5 * 1024 * 1024, 40})
      ->Args({5 * 1024 * 1024, 25000})
      ->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_XmlDocument)->Apply(Sizes);
BENCHMARK(BM_Pugixml)->Apply(Sizes);
BENCHMARK(BM_PugixmlAfterConversion)->Apply(Sizes);

}  // namespace
}  // namespace pelmora

BENCHMARK_MAIN();
