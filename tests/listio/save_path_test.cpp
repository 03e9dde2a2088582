/*
 * Checks ChooseSavePath on path text alone, with no folder made on disk.
 */
#include "listio/save_path.h"

#include <gtest/gtest.h>

#include "support/platform_rules.h"

namespace pelmora {
namespace {

TEST(ChooseSavePath, Rules) {
  // Written with "/", taken with the system's separator.
  struct Case {
    const char* chosen;
    const char* path;
    const char* folder;
    const char* base;
    bool valid;
  };
  // A missing ".csv" is added only if the path has no "." at all, so the dot in "/my.dir/pack"
  // makes it invalid. Invalid choices give an empty path and base name, but still the folder.
  const Case cases[] = {
      {"/out/pack", "/out/pack.csv", "/out/", "pack", true},
      {"/out/a.b.csv", "/out/a.b.csv", "/out/", "a.b", true},
      {"/my.dir/pack", "", "/my.dir/", "", false},
      {"/out/.csv", "", "/out/", "", false},
      {"/out/", "", "/out/", "", false},
      {"pack", "pack.csv", "", "pack", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    const ChosenSavePath chosen = ChooseSavePath(testing::Native(c.chosen));
    EXPECT_EQ(chosen.path, testing::Native(c.path));
    EXPECT_EQ(chosen.target.save_folder, testing::Native(c.folder));
    EXPECT_EQ(chosen.target.save_base_name, c.base);
    EXPECT_EQ(chosen.valid, c.valid);
  }
}

}  // namespace
}  // namespace pelmora
