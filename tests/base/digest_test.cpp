#include "base/digest.h"

#include <gtest/gtest.h>

namespace pelmora {
namespace {

TEST(Md5Hex, KnownDigests) {
  EXPECT_EQ(Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Md5Hex(std::string("\0\xFF", 2)), "d07d34efac6328007ad67c7e0a985e00");
}

TEST(HexText, UpperCaseTwoDigitsPerByte) {
  EXPECT_EQ(HexText("\x89PNG\r\n"), "89504E470D0A");
  EXPECT_EQ(HexText(std::string(1, '\0')), "00");
  EXPECT_EQ(HexText("\n\xFF"), "0AFF");
  EXPECT_EQ(HexText(""), "");
}

}  // namespace
}  // namespace pelmora
