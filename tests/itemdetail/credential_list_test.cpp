#include "itemdetail/credential_list.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "base/utf8_path.h"
#include "net/http_requester.h"
#include "support/file_address.h"
#include "support/temporary_folder.h"

namespace pelmora {
namespace {

const CredentialPair kFirst{"21034519", "0123456789abcdef0123456789abcdef"};
const CredentialPair kSecond{"77777799", "ffffffffffffffffffffffffffffffff"};

std::string LowerHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const char c : bytes) {
    hex += kDigits[static_cast<unsigned char>(c) >> 4];
    hex += kDigits[static_cast<unsigned char>(c) & 0x0F];
  }
  return hex;
}

TEST(CredentialListTest, EncodesAsUpperCaseHexOfKeyDotSecret) {
  std::string secret_hex;
  for (int i = 0; i < 32; ++i) secret_hex += "6A";
  EXPECT_EQ(EncodeCredentialEntry({"12345678", std::string(32, 'j')}),
            "31323334353637382E" + secret_hex);
  EXPECT_EQ(ParseCredentialList(EncodeCredentialEntry(kFirst)), CredentialList{kFirst});
}

struct ParseCase {
  const char* name;
  std::string answer;
  CredentialList expected;
  friend void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }
};

class ParseCredentialListTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseCredentialListTest, KeepsWellFormedEntriesInOrder) {
  EXPECT_EQ(ParseCredentialList(GetParam().answer), GetParam().expected);
}

const std::string kFirstEntry = EncodeCredentialEntry(kFirst);
const std::string kSecondEntry = EncodeCredentialEntry(kSecond);

INSTANTIATE_TEST_SUITE_P(
    Answers, ParseCredentialListTest,
    ::testing::Values(
        ParseCase{"Empty", "", {}}, ParseCase{"OnlyCommas", ",,,", {}},
        ParseCase{"TwoInOrder", kSecondEntry + "," + kFirstEntry, {kSecond, kFirst}},
        ParseCase{"TrailingAndDoubledCommas",
                  "," + kFirstEntry + ",," + kSecondEntry + ",",
                  {kFirst, kSecond}},
        ParseCase{"LowerCaseHex", LowerHex(kFirst.app_key + "." + kFirst.app_secret), {kFirst}},
        ParseCase{"LineBreaksAroundEntries",
                  kFirstEntry + ",\r\n" + kSecondEntry + "\n",
                  {kFirst, kSecond}},
        ParseCase{"OddLengthSkipped", kFirstEntry + "A," + kSecondEntry, {kSecond}},
        ParseCase{"NotHexSkipped", "ZZ" + kFirstEntry.substr(2) + "," + kSecondEntry, {kSecond}},
        ParseCase{"NoDotSkipped", LowerHex(std::string(41, 'k')) + "," + kFirstEntry, {kFirst}},
        ParseCase{"ShortKeySkipped", LowerHex("1234567." + std::string(32, 's')), {}},
        ParseCase{"LongSecretSkipped", LowerHex("12345678." + std::string(33, 's')), {}},
        ParseCase{"EmptyKeySkipped", LowerHex("." + std::string(32, 's')), {}},
        ParseCase{"SplitAtTheFirstDot",
                  LowerHex("12345678." + std::string(31, 's') + "."),
                  {{"12345678", std::string(31, 's') + "."}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadCredentialsTest, ReadsAFileList) {
  testing::TemporaryFolder folder;
  testing::WriteFile(folder / "credentials.txt",
                     kFirstEntry + ",0102,not hex," + kSecondEntry + ",\n");
  const HttpRequester requester(2);
  EXPECT_EQ(LoadCredentials(requester, testing::FileAddress(folder / "credentials.txt")),
            (CredentialList{kFirst, kSecond}));
}

TEST(LoadCredentialsTest, MissingOrEmptyListGivesNothing) {
  testing::TemporaryFolder folder;
  testing::WriteFile(folder / "empty.txt", "");
  const HttpRequester requester(2);
  constexpr std::chrono::milliseconds kPause{10};
  EXPECT_TRUE(
      LoadCredentials(requester, testing::FileAddress(folder / "empty.txt"), {}, kPause).empty());
  EXPECT_TRUE(
      LoadCredentials(requester, testing::FileAddress(folder / "absent.txt"), {}, kPause).empty());
  EXPECT_TRUE(LoadCredentials(requester, "").empty());
}

}  // namespace
}  // namespace pelmora
