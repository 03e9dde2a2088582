#include "acquire/address_classifier.h"

#include <gtest/gtest.h>

namespace pelmora {
namespace {

struct HostCase {
  std::string address;
  std::string host;
};

TEST(HostCutTest, CutsTheHost) {
  const HostCase cases[] = {
      HostCase{"http://shop123.taobao.com/", "shop123.taobao.com"},
      HostCase{"http://shop123.taobao.com/search.htm?scid=1", "shop123.taobao.com"},
      HostCase{"https://shop123.taobao.com/search.htm", "shop123.taobao.com"},
      HostCase{"HTTPS://Shop.Taobao.com/x", "Shop.Taobao.com"},
      HostCase{"HTTP://127.0.0.1:8080/index.htm", "127.0.0.1:8080"},
      HostCase{"  http://shop.taobao.com/  ", "shop.taobao.com"},
      // The scheme and host alone: nothing ends the host.
      HostCase{"http://shop.taobao.com", ""}, HostCase{"https://shop.taobao.com", ""},
      HostCase{"shop.taobao.com/search.htm", ""}, HostCase{"", ""},
      // The first scheme wins, whichever it is.
      HostCase{"https://a.com/?u=http://b.com/", "a.com"},
      HostCase{"http://a.com/?u=https://b.com/", "a.com"}};
  for (const HostCase& c : cases) EXPECT_EQ(HostCut(c.address), c.host) << c.address;
}

struct CategoryCase {
  std::string address;
  CategoryAddress category;
};

TEST(ClassifyCategoryTest, RecognisesTheCategory) {
  const std::string kind_three = "http://s.taobao.com/search.htm?searcy_type=item&scid=7";
  const CategoryCase cases[] = {
      CategoryCase{"http://s.taobao.com/search.htm?search=y&scid=123&viewType=grid", {1, "123"}},
      CategoryCase{"http://s.taobao.com/search.htm?search=y&scid= 123 &x=1", {1, "123"}},
      CategoryCase{"http://s.taobao.com/search.htm?search=y&catId=456&viewType=grid", {2, "456"}},
      CategoryCase{"http://s.taobao.com/category-123-456.htm", {2, "123"}},
      CategoryCase{"http://s.taobao.com/category-789.htm?search=y", {2, "789"}},
      // catId after scid overwrites it.
      CategoryCase{"http://s.taobao.com/search.htm?&scid=1&catId=2&", {2, "2"}},
      CategoryCase{kind_three, {3, kind_three}},
      CategoryCase{"  http://s.taobao.com/categoryp.htm?x=1  ",
                   {3, "http://s.taobao.com/categoryp.htm?x=1"}},
      CategoryCase{"http://s.taobao.com/category-1.htm?&scid=2&",
                   {3, "http://s.taobao.com/category-1.htm?&scid=2&"}},
      // "scid=" right after "?", and "&scid=123" at the very end, cut nothing.
      CategoryCase{"http://s.taobao.com/search.htm?scid=123&viewType=grid", {1, ""}},
      CategoryCase{"http://s.taobao.com/search.htm?search=y&scid=123", {1, ""}},
      CategoryCase{"http://s.taobao.com/", {0, ""}},
      // The tests match letter case exactly.
      CategoryCase{"http://s.taobao.com/search.htm?&SCID=5&", {0, ""}}};
  for (const CategoryCase& c : cases) {
    EXPECT_EQ(ClassifyCategoryAddress(c.address), c.category) << c.address;
  }
}

struct PageCase {
  PageClaim claim;
  std::string address;
};

TEST(ResultPageAddressTest, BuildsTheAddressByModeAndKind) {
  const PageCase cases[] = {
      PageCase{{7, 9, CollectionMode::kShop, "s.com", "", 0}, "http://s.com/search.htm?&pageNum=7"},
      PageCase{{2, 9, CollectionMode::kList, "s.com", "12", 1},
               "http://s.com/search.htm?&search=y&scid=12&viewType=grid&orderType=_hotsell&"
               "pageNum=2"},
      PageCase{{3, 9, CollectionMode::kList, "s.com", "34", 2},
               "http://s.com/search.htm?&search=y&catId=34&viewType=grid&orderType=_hotsell&"
               "pageNum=3"},
      PageCase{{10, 19, CollectionMode::kList, "s.com", "http://s.com/x.htm?searcy_type=1", 3},
               "http://s.com/x.htm?searcy_type=1&pageNum=10"},
      PageCase{{1, 9, CollectionMode::kList, "s.com", "", 0}, ""},
      PageCase{{1, 9, CollectionMode::kSingleItem, "s.com", "", 0}, ""},
      PageCase{{1, 9, CollectionMode::kNone, "s.com", "12", 1}, ""}};
  for (const PageCase& c : cases) EXPECT_EQ(ResultPageAddress(c.claim), c.address) << c.address;
}

}  // namespace
}  // namespace pelmora
