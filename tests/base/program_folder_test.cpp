#include "base/program_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace pelmora {
namespace {

TEST(ProgramFolder, IsTheFolderOfTheRunningTest) {
  EXPECT_EQ(ProgramFolder(), std::filesystem::canonical(PELMORA_TEST_PROGRAM_FOLDER));
}

}  // namespace
}  // namespace pelmora
