#include "text/md5_text.h"

#include <gtest/gtest.h>

namespace pelmora {
namespace {

TEST(Md5Text, KnownDigests) {
  EXPECT_EQ(Md5Text(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Md5Text("", Md5Digits::kMiddle), "8f00b204e9800998");
  EXPECT_EQ(Md5Text("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Md5Text, HashesTheGbkBytes) {
  // 中 is D6 D0 in GBK; its UTF-8 bytes would give another digest.
  EXPECT_EQ(Md5Text("中"), "5301da37e5ffca1823a5cef67488d4bf");
}

}  // namespace
}  // namespace pelmora
