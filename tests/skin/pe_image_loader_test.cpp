#include "skin/pe_image_loader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "skin/occupied_range.h"
#include "skin/pe_builder.h"
#include "skin/recording_skin_platform.h"
#include "skin/system_skin_platform.h"

namespace pelmora {
namespace {

using testing::BuildExportTable;
using testing::BuildImportTable;
using testing::Get32;
using testing::ImportedLibrary;
using testing::PeBuilder;
using testing::PeSection;
using testing::Put32;
using testing::RecordingSkinPlatform;
using testing::RelocationBlock;
namespace flags = testing;

constexpr std::uint32_t kPreferredBase = 0x3A400000;
constexpr std::uint32_t kText = 0x1000;
constexpr std::uint32_t kData = 0x2000;
constexpr std::uint32_t kImports = 0x3000;
constexpr std::uint32_t kExports = 0x4000;
constexpr std::uint32_t kBss = 0x5000;
constexpr std::uint32_t kRelocations = 0x6000;

constexpr std::uintptr_t kTickCount = 0x77001000;
constexpr std::uintptr_t kOrdinalTwelve = 0x77001200;
constexpr std::uintptr_t kMessageBox = 0x77502000;
constexpr SkinModuleHandle kKernel = 0x7700;
constexpr SkinModuleHandle kUser = 0x7750;

// The .data section: two absolute addresses the relocation table names, and two values it does
// not (one mentioned only by a padding entry, one by an entry of another type).
std::string DataSection() {
  std::string data;
  Put32(data, 0x0, kPreferredBase + kText);
  Put32(data, 0x4, 0x11223344);
  Put32(data, 0x8, kPreferredBase + kData + 0x10);
  Put32(data, 0xC, 0x55667788);
  data += "payload";
  return data;
}

struct SampleImage {
  std::string bytes;
  std::vector<std::uint32_t> first_thunks;
};

SampleImage Sample() {
  PeBuilder builder;
  builder.entry_point = kText;
  builder.size_of_uninitialized_data = 0x800;
  const auto imports = BuildImportTable(
      kImports,
      {ImportedLibrary{"kernel32.dll", {std::string("GetTickCount"), std::uint16_t{12}}},
       ImportedLibrary{"user32.dll", {std::string("MessageBoxA")}}},
      true);
  const std::string exports =
      BuildExportTable(kExports, {kText, kText + 0x10, kText + 0x20},
                       {{"SkinH_AdjustHSV", 2}, {"SkinH_AttachRes", 0}, {"Beyond", 3}});
  const std::string relocations =
      RelocationBlock(kData, {0x3000, 0x0004, 0x3008, 0x200C}) + RelocationBlock(0, {});
  builder.sections = {
      PeSection{".text", kText, 0x30, std::string(0x30, '\xC3'),
                flags::kCode | flags::kExecute | flags::kRead},
      PeSection{".data", kData, 0x20, DataSection(),
                flags::kInitialized | flags::kRead | flags::kWrite},
      PeSection{".idata", kImports, 0x200, imports.bytes,
                flags::kInitialized | flags::kRead | flags::kWrite},
      PeSection{".edata", kExports, 0x200, exports, flags::kInitialized | flags::kRead},
      PeSection{".bss", kBss, 0x1000, "", flags::kUninitialized | flags::kRead | flags::kWrite},
      PeSection{".reloc", kRelocations, 0x20, relocations,
                flags::kInitialized | flags::kRead | flags::kDiscardable},
  };
  builder.directories[flags::kImportDirectory] = {kImports,
                                                  static_cast<std::uint32_t>(imports.bytes.size())};
  builder.directories[flags::kExportDirectory] = {kExports,
                                                  static_cast<std::uint32_t>(exports.size())};
  builder.directories[flags::kRelocationDirectory] = {
      kRelocations, static_cast<std::uint32_t>(relocations.size())};
  return {builder.Build(), imports.first_thunks};
}

void AddSampleLibraries(RecordingSkinPlatform& platform) {
  platform.libraries["kernel32.dll"] = {
      kKernel, {{"GetTickCount", kTickCount}}, {{12, kOrdinalTwelve}}};
  platform.libraries["user32.dll"] = {kUser, {{"MessageBoxA", kMessageBox}}, {}};
}

std::uint32_t At(const SkinLibrary& library, std::uint32_t rva) {
  return Get32(reinterpret_cast<const void*>(library.image_base + rva));
}

// Holds the sample's preferred base so that the loader has to go elsewhere.
class Occupied : public testing::OccupiedRange {
 public:
  Occupied() : OccupiedRange(kPreferredBase) {}
};

class SkinLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override { AddSampleLibraries(platform_); }
  RecordingSkinPlatform platform_;
  SampleImage sample_ = Sample();
};

TEST_F(SkinLoaderTest, MapsAtThePreferredBaseAndLinksImportsAndAttaches) {
  const auto library = LoadSkinLibrary(sample_.bytes, platform_);
  ASSERT_NE(library, nullptr);
  const std::uintptr_t base = library->image_base;
  EXPECT_EQ(base, kPreferredBase);
  EXPECT_EQ(library->headers, base + flags::kNtOffset);
  EXPECT_EQ(At(*library, flags::kOptionalOffset + 28), base);

  // Nothing moved: the values are exactly those of the file.
  EXPECT_EQ(std::memcmp(reinterpret_cast<const void*>(base + kData), DataSection().data(),
                        DataSection().size()),
            0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(base + kText), 0x30),
            std::string(0x30, '\xC3'));
  EXPECT_EQ(At(*library, kBss), 0u);
  // The physical-address field of .data now says where it lies.
  EXPECT_EQ(At(*library, flags::kSectionTableOffset + 40 + 8), base + kData);

  EXPECT_EQ(platform_.loaded, (std::vector<std::string>{"kernel32.dll", "user32.dll"}));
  EXPECT_EQ(library->module_handles, (std::vector<SkinModuleHandle>{kKernel, kUser}));
  EXPECT_EQ(At(*library, sample_.first_thunks[0]), kTickCount);
  EXPECT_EQ(At(*library, sample_.first_thunks[0] + 4), kOrdinalTwelve);
  EXPECT_EQ(At(*library, sample_.first_thunks[0] + 8), 0u);
  EXPECT_EQ(At(*library, sample_.first_thunks[1]), kMessageBox);

  ASSERT_EQ(platform_.entry_calls.size(), 1u);
  EXPECT_EQ(platform_.entry_calls[0].entry, base + kText);
  EXPECT_EQ(platform_.entry_calls[0].image_base, base);
  EXPECT_EQ(platform_.entry_calls[0].reason, kProcessAttach);
  EXPECT_TRUE(library->initialised);
}

TEST_F(SkinLoaderTest, AtAnotherBaseEveryHighLowValueMovesByTheDifferenceAndNothingElse) {
  Occupied occupied;
  ASSERT_TRUE(occupied.Holds());
  const auto library = LoadSkinLibrary(sample_.bytes, platform_);
  ASSERT_NE(library, nullptr);
  ASSERT_NE(library->image_base, kPreferredBase);
  EXPECT_EQ(platform_.reservations.size(), 1u);
  const std::uint32_t delta = static_cast<std::uint32_t>(library->image_base) - kPreferredBase;
  EXPECT_EQ(At(*library, kData + 0x0), kPreferredBase + kText + delta);
  EXPECT_EQ(At(*library, kData + 0x4), 0x11223344u);
  EXPECT_EQ(At(*library, kData + 0x8), kPreferredBase + kData + 0x10 + delta);
  EXPECT_EQ(At(*library, kData + 0xC), 0x55667788u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(library->image_base + kData + 0x10)),
            "payload");
  EXPECT_EQ(At(*library, flags::kOptionalOffset + 28), library->image_base);
  // The import addresses are the platform's, wherever the image lies.
  EXPECT_EQ(At(*library, sample_.first_thunks[1]), kMessageBox);
}

TEST_F(SkinLoaderTest, GivesSectionsTheProtectionsOfTheirFlags) {
  const auto library = LoadSkinLibrary(sample_.bytes, platform_);
  ASSERT_NE(library, nullptr);
  const std::uintptr_t base = library->image_base;
  using P = RecordingSkinPlatform::Protection;
  std::vector<std::tuple<std::uintptr_t, std::size_t, PageProtection>> seen;
  for (const P& p : platform_.protections) seen.emplace_back(p.address, p.size, p.protection);
  EXPECT_EQ(seen, (std::vector<std::tuple<std::uintptr_t, std::size_t, PageProtection>>{
                      {base + kText, 0x200, PageProtection::kExecuteRead},
                      {base + kData, 0x200, PageProtection::kReadWrite},
                      {base + kImports, 0x200, PageProtection::kReadWrite},
                      {base + kExports, 0x200, PageProtection::kReadOnly},
                      // No raw data: the image's declared size of uninitialised data.
                      {base + kBss, 0x800, PageProtection::kReadWrite},
                  }));
  EXPECT_EQ(platform_.decommits,
            (std::vector<RecordingSkinPlatform::Range>{{base + kRelocations, 0x200}}));
}

struct FlagCase {
  std::uint32_t characteristics;
  PageProtection protection;
  bool no_cache;
};

void PrintTo(const FlagCase& flag, std::ostream* out) { *out << std::hex << flag.characteristics; }

class SectionFlagsTest : public ::testing::TestWithParam<FlagCase> {};

TEST_P(SectionFlagsTest, ChooseTheProtection) {
  PeBuilder builder;
  builder.sections = {PeSection{".x", 0x1000, 0x10, "abc", GetParam().characteristics}};
  RecordingSkinPlatform platform;
  const auto library = LoadSkinLibrary(builder.Build(), platform);
  ASSERT_NE(library, nullptr);
  ASSERT_EQ(platform.protections.size(), 1u);
  EXPECT_EQ(platform.protections[0].protection, GetParam().protection);
  EXPECT_EQ(platform.protections[0].no_cache, GetParam().no_cache);
}

INSTANTIATE_TEST_SUITE_P(
    SkinLoader, SectionFlagsTest,
    ::testing::Values(FlagCase{0, PageProtection::kNoAccess, false},
                      FlagCase{flags::kWrite, PageProtection::kWriteCopy, false},
                      FlagCase{flags::kRead, PageProtection::kReadOnly, false},
                      FlagCase{flags::kRead | flags::kWrite, PageProtection::kReadWrite, false},
                      FlagCase{flags::kExecute, PageProtection::kExecute, false},
                      FlagCase{flags::kExecute | flags::kWrite, PageProtection::kExecuteWriteCopy,
                               false},
                      FlagCase{flags::kExecute | flags::kRead, PageProtection::kExecuteRead, false},
                      FlagCase{flags::kExecute | flags::kRead | flags::kWrite,
                               PageProtection::kExecuteReadWrite, false},
                      FlagCase{flags::kRead | flags::kNotCached, PageProtection::kReadOnly, true}));

TEST(SkinLoader, ASectionWithoutRawDataIsZeroedAndLeftAloneWhenNoDataSizeIsDeclared) {
  PeBuilder builder;
  builder.sections = {PeSection{".bss", 0x1000, 0x1000, "", flags::kUninitialized | flags::kRead}};
  RecordingSkinPlatform platform;
  const auto library = LoadSkinLibrary(builder.Build(), platform);
  ASSERT_NE(library, nullptr);
  EXPECT_TRUE(platform.protections.empty());
  EXPECT_EQ(At(*library, 0x1FFC), 0u);
}

TEST_F(SkinLoaderTest, FindsExportsByExactName) {
  const auto library = LoadSkinLibrary(sample_.bytes, platform_);
  ASSERT_NE(library, nullptr);
  const std::uintptr_t base = library->image_base;
  EXPECT_EQ(FindSkinExport(*library, "SkinH_AttachRes"), base + kText);
  EXPECT_EQ(FindSkinExport(*library, "SkinH_AdjustHSV"), base + kText + 0x20);
  EXPECT_EQ(FindSkinExport(*library, "skinh_attachres"), 0u);
  EXPECT_EQ(FindSkinExport(*library, "SkinH_AttachRe"), 0u);
  EXPECT_EQ(FindSkinExport(*library, "SkinH_AttachResX"), 0u);
  EXPECT_EQ(FindSkinExport(*library, ""), 0u);
  // Its name-ordinal entry is 3, at the number of functions.
  EXPECT_EQ(FindSkinExport(*library, "Beyond"), 0u);
}

TEST(SkinLoader, AnImageWithoutExportsFindsNothing) {
  PeBuilder builder;
  builder.sections = {PeSection{".text", 0x1000, 0x10, "SkinH_AttachRes", flags::kRead}};
  RecordingSkinPlatform platform;
  const auto library = LoadSkinLibrary(builder.Build(), platform);
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(FindSkinExport(*library, "SkinH_AttachRes"), 0u);
}

// Sections finer than a page: a section that lies in the headers' page and may not be read takes
// the headers' protection with it, over real pages.
TEST(SkinLoader, FindsNothingWhenASectionLeftTheHeadersUnreadable) {
  constexpr std::uint32_t kExportsAt = 0x2000;
  const std::string exports = BuildExportTable(kExportsAt, {0x2000}, {{"SkinH_AttachRes", 0}});
  for (const std::uint32_t characteristics : {0u, flags::kRead | flags::kDiscardable}) {
    PeBuilder builder;
    builder.section_alignment = 0x200;
    builder.sections = {
        PeSection{".hidden", flags::kHeadersSize, 0x200, "x", characteristics},
        PeSection{".edata", kExportsAt, 0x200, exports, flags::kInitialized | flags::kRead},
    };
    builder.directories[flags::kExportDirectory] = {kExportsAt,
                                                    static_cast<std::uint32_t>(exports.size())};
    SystemSkinPlatform platform;
    const auto library = LoadSkinLibrary(builder.Build(), platform);
    ASSERT_NE(library, nullptr) << characteristics;
    EXPECT_EQ(FindSkinExport(*library, "SkinH_AttachRes"), 0u) << characteristics;
  }
}

TEST_F(SkinLoaderTest, UnloadingDetachesThenFreesTheLibrariesThenTheImage) {
  auto library = LoadSkinLibrary(sample_.bytes, platform_);
  ASSERT_NE(library, nullptr);
  const std::uintptr_t base = library->image_base;
  library.reset();
  ASSERT_EQ(platform_.entry_calls.size(), 2u);
  EXPECT_EQ(platform_.entry_calls[1].reason, kProcessDetach);
  EXPECT_EQ(platform_.entry_calls[1].entry, base + kText);
  EXPECT_EQ(platform_.freed, (std::vector<SkinModuleHandle>{kKernel, kUser}));
  EXPECT_TRUE(platform_.HeldReservations().empty());
}

struct FailureCase {
  const char* label;
  void (*breaks)(RecordingSkinPlatform&);
  std::vector<SkinModuleHandle> freed;
};

void PrintTo(const FailureCase& failure, std::ostream* out) { *out << failure.label; }

class FailedLoadTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailedLoadTest, ReleasesEverything) {
  RecordingSkinPlatform platform;
  AddSampleLibraries(platform);
  GetParam().breaks(platform);
  EXPECT_EQ(LoadSkinLibrary(Sample().bytes, platform), nullptr);
  EXPECT_EQ(platform.reservations.size(), 1u);
  EXPECT_TRUE(platform.HeldReservations().empty());
  EXPECT_EQ(platform.freed, GetParam().freed);
  for (const auto& call : platform.entry_calls) EXPECT_EQ(call.reason, kProcessAttach);
}

INSTANTIATE_TEST_SUITE_P(
    SkinLoader, FailedLoadTest,
    ::testing::Values(
        FailureCase{"MissingFirstLibrary",
                    [](RecordingSkinPlatform& p) { p.libraries.erase("kernel32.dll"); },
                    {}},
        FailureCase{"MissingSecondLibrary",
                    [](RecordingSkinPlatform& p) { p.libraries.erase("user32.dll"); },
                    {kKernel}},
        FailureCase{"MissingFunctionByName",
                    [](RecordingSkinPlatform& p) { p.libraries["user32.dll"].by_name.clear(); },
                    {kKernel, kUser}},
        FailureCase{
            "MissingFunctionByOrdinal",
            [](RecordingSkinPlatform& p) { p.libraries["kernel32.dll"].by_ordinal.clear(); },
            {kKernel}},
        FailureCase{"EntryRefusesTheAttach",
                    [](RecordingSkinPlatform& p) { p.entry_result = false; },
                    {kKernel, kUser}}),
    [](const auto& info) { return std::string(info.param.label); });

struct MalformedCase {
  const char* label;
  void (*breaks)(std::string&);
};

void PrintTo(const MalformedCase& malformed, std::ostream* out) { *out << malformed.label; }

class MalformedImageTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedImageTest, IsRefusedAndHoldsNoMemory) {
  Occupied occupied;  // so that relocations are read as well
  RecordingSkinPlatform platform;
  AddSampleLibraries(platform);
  std::string image = Sample().bytes;
  GetParam().breaks(image);
  EXPECT_EQ(LoadSkinLibrary(image, platform), nullptr);
  EXPECT_TRUE(platform.HeldReservations().empty());
  EXPECT_TRUE(platform.entry_calls.empty());
}

// Offsets in the sample: section i's header at kSectionTableOffset + 40 i.
constexpr std::size_t Section(int i) { return flags::kSectionTableOffset + 40 * i; }

INSTANTIATE_TEST_SUITE_P(SkinLoader, MalformedImageTest,
                         ::testing::Values(MalformedCase{"Empty",
                                                         [](std::string& s) { s.clear(); }},
                                           MalformedCase{"NoDosSignature",
                                                         [](std::string& s) { s[1] = 'Y'; }},
                                           MalformedCase{"NoPeSignature",
                                                         [](std::string& s) {
                                                           s[flags::kNtOffset + 1] = 'F';
                                                         }},
                                           MalformedCase{"NtHeadersBeyondTheData",
                                                         [](std::string& s) {
                                                           Put32(s, 0x3C,
                                                                 static_cast<std::uint32_t>(
                                                                     s.size()));
                                                         }},
                                           MalformedCase{
                                               "NtHeadersOffsetWraps",
                                               [](std::string& s) { Put32(s, 0x3C, 0xFFFFFFF0); }},
                                           MalformedCase{"NotPe32",
                                                         [](std::string& s) {
                                                           s[flags::kOptionalOffset + 1] = 0x02;
                                                         }},
                                           MalformedCase{"CutInsideTheHeaders",
                                                         [](std::string& s) { s.resize(0x200); }},
                                           MalformedCase{
                                               "CutInsideTheLastSection",
                                               [](std::string& s) { s.resize(s.size() - 1); }},
                                           MalformedCase{"NoImageSize",
                                                         [](std::string& s) {
                                                           Put32(s, flags::kOptionalOffset + 56, 0);
                                                         }},
                                           MalformedCase{"HugeImageSize",
                                                         [](std::string& s) {
                                                           Put32(s, flags::kOptionalOffset + 56,
                                                                 0xFFFFF000);
                                                         }},
                                           MalformedCase{"SectionTableBeyondTheHeaders",
                                                         [](std::string& s) {
                                                           s[flags::kNtOffset + 6] = 60;
                                                         }},
                                           MalformedCase{"RawDataBeyondTheImage",
                                                         [](std::string& s) {
                                                           Put32(s, Section(0) + 12, 0x6F00);
                                                         }},
                                           MalformedCase{"SectionOverTheHeaders",
                                                         [](std::string& s) {
                                                           Put32(s, Section(0) + 12, 0x200);
                                                         }},
                                           MalformedCase{"RawDataOffsetBeyondTheData",
                                                         [](std::string& s) {
                                                           Put32(s, Section(1) + 20, 0x7FFFFFFF);
                                                         }},
                                           MalformedCase{"RelocationBlockOfNoSize",
                                                         [](std::string& s) {
                                                           // .reloc raw data starts right after the
                                                           // other five sections' raw data.
                                                           const std::size_t block =
                                                               Get32(s.data() + Section(5) + 20);
                                                           Put32(s, block + 4, 0);
                                                         }},
                                           MalformedCase{"RelocationTargetBeyondTheImage",
                                                         [](std::string& s) {
                                                           const std::size_t block =
                                                               Get32(s.data() + Section(5) + 20);
                                                           Put32(s, block, 0x7000);
                                                         }},
                                           MalformedCase{"ImportNameBeyondTheImage",
                                                         [](std::string& s) {
                                                           const std::size_t table =
                                                               Get32(s.data() + Section(2) + 20);
                                                           Put32(s, table + 12, 0x10000);
                                                         }},
                                           MalformedCase{"EntryPointBeyondTheImage",
                                                         [](std::string& s) {
                                                           Put32(s, flags::kOptionalOffset + 16,
                                                                 0x10000);
                                                         }}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(SkinLoaderTest, EveryTruncatedImageIsRefused) {
  for (std::size_t size = 0; size < sample_.bytes.size(); size += 7) {
    RecordingSkinPlatform platform;
    AddSampleLibraries(platform);
    EXPECT_EQ(LoadSkinLibrary(std::string_view(sample_.bytes).substr(0, size), platform), nullptr)
        << size;
    EXPECT_TRUE(platform.HeldReservations().empty());
  }
}

TEST(SystemSkinPlatform, NeitherLinksNorRunsAWindowsImageAndGivesItsMemoryBack) {
  SystemSkinPlatform platform;
  EXPECT_EQ(LoadSkinLibrary(Sample().bytes, platform), nullptr);

  PeBuilder no_imports;
  no_imports.entry_point = 0x1000;
  no_imports.sections = {PeSection{".text", 0x1000, 0x10, "\xC3", flags::kExecute | flags::kRead}};
  EXPECT_EQ(LoadSkinLibrary(no_imports.Build(), platform), nullptr);

  // Both attempts left the preferred base free again.
  const Occupied occupied;
  EXPECT_TRUE(occupied.Holds());
}

}  // namespace
}  // namespace pelmora
