#include "net/digest.h"

#include <gtest/gtest.h>

namespace pelmora {
namespace {

TEST(Md5Text, KnownDigests) {
  EXPECT_EQ(Md5Text(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Md5Text("", true), "8f00b204e9800998");
  EXPECT_EQ(Md5Text("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Md5Text, HashesTheGbkBytes) {
  // 中 is D6 D0 in GBK; its UTF-8 bytes would give another digest.
  EXPECT_EQ(Md5Text("中"), "5301da37e5ffca1823a5cef67488d4bf");
}

TEST(HexText, UpperCaseTwoDigitsPerByte) {
  EXPECT_EQ(HexText("\x89PNG\r\n"), "89504E470D0A");
  EXPECT_EQ(HexText(std::string(1, '\0')), "00");
  EXPECT_EQ(HexText("\n\xFF"), "0AFF");
  EXPECT_EQ(HexText(""), "");
}

}  // namespace
}  // namespace pelmora
