// The profile-file cases against Windows' own profile functions: for every case IniFile and the
// system read the same values, and what either wrote reads back the same.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ini_profile_cases.h"
#include "model/ini_file.h"
#include "support/temporary_folder.h"

namespace pelmora {
namespace {

using testing::ReadFile;
using testing::TemporaryFolder;
using testing::WriteFile;

constexpr UINT kGbk = 936;

std::wstring Wide(const std::string& text, UINT code_page = CP_UTF8) {
  const int size =
      MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

std::string Narrow(const std::wstring& wide, UINT code_page = CP_UTF8) {
  const int size = WideCharToMultiByte(code_page, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(code_page, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                      nullptr, nullptr);
  return text;
}

// The system's readings of a key in UTF-8, through the wide function and through the ANSI one
// (code page 936 here) that the product's rules were written for; nothing when the system gives
// its default back, which no case's file holds.
constexpr char kMissing[] = "\x1F(missing)";

std::optional<std::string> SystemReadWide(const std::filesystem::path& file,
                                          const std::string& section, const std::string& key) {
  wchar_t value[4096];
  GetPrivateProfileStringW(Wide(section).c_str(), Wide(key).c_str(), Wide(kMissing).c_str(), value,
                           static_cast<DWORD>(std::size(value)), file.c_str());
  const std::string text = Narrow(value);
  if (text == kMissing) return std::nullopt;
  return text;
}

std::optional<std::string> SystemReadAnsi(const std::filesystem::path& file,
                                          const std::string& section, const std::string& key) {
  char value[4096];
  GetPrivateProfileStringA(Narrow(Wide(section), kGbk).c_str(), Narrow(Wide(key), kGbk).c_str(),
                           kMissing, value, static_cast<DWORD>(std::size(value)),
                           Narrow(file.wstring(), kGbk).c_str());
  if (std::string(value) == kMissing) return std::nullopt;
  return Narrow(Wide(value, kGbk));
}

bool StartsWithByteOrderMark(const std::string& file) {
  return file.starts_with("\xEF\xBB\xBF") || file.starts_with("\xFF\xFE");
}

// Both readers give every case's values alike: the ANSI one always; the wide one for files in
// the ANSI code page, as a file with a byte-order mark is read the ANSI way, characters outside
// code page 936 as "?".
//
// The writers are held to the same effect, not the same bytes, as Wine's puts the whole file back
// in a form of its own (trimmed, CR LF, no NUL): what each wrote reads the same through either
// reader. That the other lines stay byte for byte is ini_file_test.cpp's case.
TEST(IniFileAgainstWindows, BothReadEveryCaseAlikeAndBothWritesReadBackAlike) {
  TemporaryFolder folder;
  const auto ours = folder / "ours.ini";
  const auto system = folder / "system.ini";
  for (const testing::ProfileCase& c : testing::ProfileCases()) {
    SCOPED_TRACE(c.name);
    // A broken UTF-8 sequence reads as one "?" per byte by the rules the product follows; Wine's
    // decoder gives one per sequence. Only a real Windows can settle it (README, "Windows").
    if (std::string_view(c.name).starts_with("with a UTF-8 byte-order mark each byte")) continue;
    const bool ansi = !StartsWithByteOrderMark(c.file);
    const auto system_reads = [&](const std::filesystem::path& file, const std::string& section,
                                  const std::string& key) {
      const std::optional<std::string> value = SystemReadAnsi(file, section, key);
      if (ansi) {
        EXPECT_EQ(SystemReadWide(file, section, key), value) << section << "/" << key;
      }
      return value;
    };
    WriteFile(ours, c.file);
    WriteFile(system, c.file);
    const IniFile file(ours);
    for (const testing::ExpectedRead& read : c.reads) {
      EXPECT_EQ(file.Read(read.section, read.key), system_reads(ours, read.section, read.key))
          << read.section << "/" << read.key;
    }
    for (const IniEntry& write : c.writes) {
      ASSERT_TRUE(file.Write(write.section, write.key, write.value));
      ASSERT_NE(WritePrivateProfileStringA(Narrow(Wide(write.section), kGbk).c_str(),
                                           Narrow(Wide(write.key), kGbk).c_str(),
                                           Narrow(Wide(write.value), kGbk).c_str(),
                                           Narrow(system.wstring(), kGbk).c_str()),
                0);
    }
    const IniFile system_written(system);
    std::vector<std::pair<std::string, std::string>> names;
    for (const testing::ExpectedRead& read : c.reads) names.emplace_back(read.section, read.key);
    for (const IniEntry& write : c.writes) names.emplace_back(write.section, write.key);
    for (const auto& [section, key] : names) {
      const std::optional<std::string> value = file.Read(section, key);
      EXPECT_EQ(system_reads(ours, section, key), value) << section << "/" << key;
      EXPECT_EQ(system_written.Read(section, key), value) << section << "/" << key;
      EXPECT_EQ(system_reads(system, section, key), value) << section << "/" << key;
    }
  }
}

}  // namespace
}  // namespace pelmora
