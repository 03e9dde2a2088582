// Images made by a real linker (i686-w64-mingw32-gcc, see CMakeLists.txt): kit.dll exports by
// name and by ordinal, carries a relocation table and imports HelperValue from helper.dll.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "skin/occupied_range.h"
#include "skin/pe_builder.h"
#include "skin/pe_image_loader.h"
#include "skin/recording_skin_platform.h"

namespace pelmora {
namespace {

using testing::Get32;
using testing::RecordingSkinPlatform;

constexpr std::uint32_t kKitBase = 0x3B000000;
constexpr std::uint32_t kHelperBase = 0x3C000000;
constexpr SkinModuleHandle kHelperHandle = 0x4242;

std::string ReadImage(const std::string& name) {
#ifdef PELMORA_SKIN_IMAGES_DIR
  std::ifstream in(std::string(PELMORA_SKIN_IMAGES_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
#else
  (void)name;
  return {};
#endif
}

// What the test reads from the file itself, independently of the loader.
struct FileSection {
  std::uint32_t address;
  std::uint32_t raw_size;
  std::uint32_t characteristics;
};

struct FileView {
  std::uint32_t entry_point = 0;
  std::vector<FileSection> sections;
  std::vector<std::uint32_t> high_low;  // relocation targets, image-relative
};

std::uint32_t FileOffsetOf(const FileView& view, const std::string& file, std::uint32_t rva) {
  const std::uint32_t nt = Get32(file.data() + 0x3C);
  const std::uint16_t optional_size = static_cast<std::uint16_t>(Get32(file.data() + nt + 20));
  const std::size_t table = nt + 24 + optional_size;
  for (std::size_t i = 0; i < view.sections.size(); ++i) {
    const FileSection& section = view.sections[i];
    if (rva >= section.address && rva < section.address + section.raw_size) {
      return Get32(file.data() + table + i * 40 + 20) + (rva - section.address);
    }
  }
  return 0;
}

FileView ViewOf(const std::string& file) {
  FileView view;
  const std::uint32_t nt = Get32(file.data() + 0x3C);
  const std::uint16_t count = static_cast<std::uint16_t>(Get32(file.data() + nt + 6));
  const std::uint16_t optional_size = static_cast<std::uint16_t>(Get32(file.data() + nt + 20));
  view.entry_point = Get32(file.data() + nt + 24 + 16);
  const std::size_t table = nt + 24 + optional_size;
  for (std::size_t i = 0; i < count; ++i) {
    const char* header = file.data() + table + i * 40;
    view.sections.push_back({Get32(header + 12), Get32(header + 16), Get32(header + 36)});
  }
  const std::uint32_t relocations = Get32(file.data() + nt + 24 + 96 + 5 * 8);
  const std::uint32_t relocations_size = Get32(file.data() + nt + 24 + 96 + 5 * 8 + 4);
  std::uint32_t at = FileOffsetOf(view, file, relocations);
  const std::uint32_t end = at + relocations_size;
  while (at + 8 <= end && Get32(file.data() + at) != 0) {
    const std::uint32_t page = Get32(file.data() + at);
    const std::uint32_t size = Get32(file.data() + at + 4);
    for (std::uint32_t entry = at + 8; entry + 2 <= at + size; entry += 2) {
      std::uint16_t value;
      std::memcpy(&value, file.data() + entry, 2);
      if ((value >> 12) == 3) view.high_low.push_back(page + (value & 0x0FFF));
    }
    at += size;
  }
  return view;
}

class LinkedImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef PELMORA_SKIN_IMAGES_DIR
    GTEST_SKIP() << "i686-w64-mingw32-gcc was not found when configuring, so there are no "
                    "linker-made test images (install gcc-mingw-w64-i686)";
#endif
    kit_ = ReadImage("kit.dll");
    ASSERT_FALSE(kit_.empty());
    helper_ = LoadSkinLibrary(ReadImage("helper.dll"), platform_);
    ASSERT_NE(helper_, nullptr);
    helper_value_ = FindSkinExport(*helper_, "HelperValue");
    ASSERT_NE(helper_value_, 0u);
    platform_.libraries["helper.dll"] = {kHelperHandle, {{"HelperValue", helper_value_}}, {}};
  }

  // The bytes of every section that stays readable, by address.
  std::map<std::uint32_t, std::string> Snapshot(const SkinLibrary& library) const {
    std::map<std::uint32_t, std::string> bytes;
    for (const FileSection& section : ViewOf(kit_).sections) {
      if ((section.characteristics & testing::kDiscardable) != 0 || section.raw_size == 0) {
        continue;
      }
      bytes[section.address] = std::string(
          reinterpret_cast<const char*>(library.image_base + section.address), section.raw_size);
    }
    return bytes;
  }

  RecordingSkinPlatform platform_;
  std::string kit_;
  std::unique_ptr<SkinLibrary> helper_;
  std::uintptr_t helper_value_ = 0;
};

TEST_F(LinkedImageTest, MapsAtItsBaseLinksTheImportAndAttaches) {
  EXPECT_EQ(helper_->image_base, kHelperBase);
  const auto kit = LoadSkinLibrary(kit_, platform_);
  ASSERT_NE(kit, nullptr);
  EXPECT_EQ(kit->image_base, kKitBase);
  EXPECT_EQ(kit->module_handles, std::vector<SkinModuleHandle>{kHelperHandle});
  ASSERT_EQ(platform_.entry_calls.size(), 2u);  // helper.dll's attach, then the kit's
  EXPECT_EQ(platform_.entry_calls.back().entry, kKitBase + ViewOf(kit_).entry_point);
  EXPECT_EQ(platform_.entry_calls.back().reason, kProcessAttach);
  EXPECT_TRUE(kit->initialised);

  // The address table holds helper.dll's function, found by its name.
  bool linked = false;
  for (const auto& [address, bytes] : Snapshot(*kit)) {
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
      linked = linked || Get32(bytes.data() + i) == helper_value_;
    }
  }
  EXPECT_TRUE(linked);
}

TEST_F(LinkedImageTest, FindsExportsByExactNameOnly) {
  const auto kit = LoadSkinLibrary(kit_, platform_);
  ASSERT_NE(kit, nullptr);
  const FileSection text = ViewOf(kit_).sections.front();
  std::vector<std::uintptr_t> found;
  for (const char* name : {"SkinH_AttachRes", "SkinH_AdjustHSV", "SkinH_DetachEx"}) {
    const std::uintptr_t address = FindSkinExport(*kit, name);
    EXPECT_GE(address, kKitBase + text.address) << name;
    EXPECT_LT(address, kKitBase + text.address + text.raw_size) << name;
    found.push_back(address);
  }
  EXPECT_NE(found[0], found[1]);
  EXPECT_NE(found[1], found[2]);
  EXPECT_EQ(FindSkinExport(*kit, "SkinH_Attachres"), 0u);
  EXPECT_EQ(FindSkinExport(*kit, "SKINH_ADJUSTHSV"), 0u);
  // Exported by ordinal alone: it has no name to be found by.
  EXPECT_EQ(FindSkinExport(*kit, "SkinH_Hidden"), 0u);
}

TEST_F(LinkedImageTest, AtAnotherBaseOnlyTheHighLowValuesMoveAndAllByTheDifference) {
  std::map<std::uint32_t, std::string> at_home;
  {
    const auto kit = LoadSkinLibrary(kit_, platform_);
    ASSERT_NE(kit, nullptr);
    ASSERT_EQ(kit->image_base, kKitBase);
    at_home = Snapshot(*kit);
  }
  std::optional<testing::OccupiedRange> occupied(std::in_place, kKitBase);
  ASSERT_TRUE(occupied->Holds());
  const auto kit = LoadSkinLibrary(kit_, platform_);
  occupied.reset();
  ASSERT_NE(kit, nullptr);
  ASSERT_NE(kit->image_base, kKitBase);
  const std::uint32_t delta = static_cast<std::uint32_t>(kit->image_base) - kKitBase;
  const auto moved = Snapshot(*kit);

  const std::vector<std::uint32_t> targets = ViewOf(kit_).high_low;
  ASSERT_GE(targets.size(), 4u);
  std::vector<std::uint32_t> changed;
  for (const auto& [address, bytes] : at_home) {
    const std::string& other = moved.at(address);
    for (std::uint32_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == other[i]) continue;
      const std::uint32_t rva = address + i;
      const bool in_target = std::any_of(targets.begin(), targets.end(),
                                         [&](std::uint32_t t) { return rva >= t && rva < t + 4; });
      EXPECT_TRUE(in_target) << "byte at " << std::hex << rva << " changed";
    }
    for (const std::uint32_t target : targets) {
      if (target < address || target + 4 > address + bytes.size()) continue;
      EXPECT_EQ(Get32(other.data() + (target - address)),
                Get32(bytes.data() + (target - address)) + delta)
          << std::hex << target;
      changed.push_back(target);
    }
  }
  EXPECT_EQ(changed.size(), targets.size());
}

TEST_F(LinkedImageTest, AMissingImportFailsTheLoadAndReleasesEverything) {
  platform_.libraries["helper.dll"].by_name.clear();
  const std::size_t reservations = platform_.reservations.size();
  EXPECT_EQ(LoadSkinLibrary(kit_, platform_), nullptr);
  ASSERT_EQ(platform_.reservations.size(), reservations + 1);
  ASSERT_FALSE(platform_.releases.empty());
  EXPECT_EQ(platform_.releases.back(), platform_.reservations.back());
  EXPECT_EQ(platform_.freed, std::vector<SkinModuleHandle>{kHelperHandle});
  EXPECT_EQ(platform_.HeldReservations().size(), 1u);  // helper.dll's own
}

}  // namespace
}  // namespace pelmora
