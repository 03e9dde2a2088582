#include "listio/save_path.h"

#include <gtest/gtest.h>

namespace pelmora {
namespace {

TEST(ChooseSavePath, Rules) {
  struct Case {
    const char* chosen;
    const char* path;
    const char* folder;
    const char* base;
    bool valid;
  };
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
    const ChosenSavePath chosen = ChooseSavePath(c.chosen);
    EXPECT_EQ(chosen.path, c.path);
    EXPECT_EQ(chosen.target.save_folder, c.folder);
    EXPECT_EQ(chosen.target.save_base_name, c.base);
    EXPECT_EQ(chosen.valid, c.valid);
  }
}

}  // namespace
}  // namespace pelmora
