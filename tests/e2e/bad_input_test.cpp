// Hostile and broken input to pelmora-cli generate, one case per row: each gets a clear message or
// a sane result, never a crash, and the files that must not change keep their bytes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "base/utf8_path.h"
#include "cli_process.h"
#include "listio/list_file.h"
#include "model/item_entry.h"
#include "sandbox/sandbox.h"
#include "support/folder_snapshot.h"
#include "support/temporary_folder.h"
#include "text/encoding.h"

namespace pelmora {
namespace {

using testing::CliProcess;
using ::testing::HasSubstr;
using testing::ReadFile;
using testing::WriteFile;

struct Paths {
  std::filesystem::path run_dir, list, package, remaining;
  std::string item_host;
};

struct BadInputCase {
  std::string name;
  std::function<void(Paths&)> prepare;  // writes the bad input; may point a path elsewhere
  int exit_code;
  std::string stderr_part;  // literal text the record or the error must hold
};

void PrintTo(const BadInputCase& bad_input, std::ostream* out) { *out << bad_input.name; }

std::string Noise(std::size_t size) {
  std::mt19937 random(7);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

std::string ListRow(const std::string& id, const std::string& item_host) {
  return Utf8ToGbk(
      ListFileText({{"宝贝" + id, "10.00", "http://" + item_host + "/item.htm?id=" + id, id}}));
}

void SetService(const Paths& paths, const std::string& key, const std::string& value) {
  const std::filesystem::path file = paths.run_dir / "options" / "services.ini";
  std::string text = ReadFile(file);
  const std::size_t at = text.find(key + "=");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, text.find('\n', at) - at, key + "=" + value);
  WriteFile(file, text);
}

const std::vector<BadInputCase>& Cases() {
  static const std::vector<BadInputCase> cases = {
      {"ListIsAFolder",
       [](Paths& paths) { std::filesystem::create_directories(paths.list = paths.run_dir); }, 1,
       "宝贝列表导入失败，请检查文件是否可以读取！"},
      {"ListOfBinaryNoise", [](Paths& paths) { WriteFile(paths.list, Noise(64 * 1024)); }, 1,
       "pelmora-cli: the list holds no items"},
      {"ListWithAMegabyteTitle",
       [](Paths& paths) {
         const ItemEntry row = ParseListFile(ReadFile(paths.list)).front();
         WriteFile(paths.list, Utf8ToGbk(ListFileText({{std::string(1 << 20, 'x'), row.price,
                                                        row.page_address, row.item_id}})));
       },
       0, "文件写成功！"},
      {"OptionsOfBinaryNoise",
       [](Paths& paths) { WriteFile(paths.run_dir / "options" / "options.ini", Noise(8192)); }, 0,
       "文件写成功！"},
      {"CredentialListAddressIsALocalFile",
       [](Paths& paths) { SetService(paths, "provisioning_address", "file:///etc/passwd"); }, 1,
       "预定信息 加载失败，请重新启动--"},
      {"ServiceTimeoutsOutOfRange",
       [](Paths& paths) {
         SetService(paths, "fetch_timeout_seconds", "-5");
         SetService(paths, "request_timeout_seconds", "99999999999999999999");
       },
       0, "文件写成功！"},
      {"PackageIsTheList", [](Paths& paths) { paths.package = paths.list; }, 2,
       "pelmora-cli: --out names the item list itself; choose another file"},
      {"PackageFolderIsAFile",
       [](Paths& paths) {
         WriteFile(paths.run_dir / "file", "x");
         paths.package = paths.run_dir / "file" / "package.csv";
       },
       1, "pelmora-cli: the folder of the package file does not exist"},
  };
  return cases;
}

class BadInputTest : public ::testing::TestWithParam<BadInputCase> {
 protected:
  static void SetUpTestSuite() {
    sandbox_ = new Sandbox();
    ASSERT_TRUE(sandbox_->Start());
  }
  static void TearDownTestSuite() { delete sandbox_; }

  static Sandbox* sandbox_;
  testing::TemporaryFolder folder_;
};

Sandbox* BadInputTest::sandbox_ = nullptr;

TEST_P(BadInputTest, GetsAClearAnswerAndChangesNothingItShouldNot) {
  Paths paths{folder_ / "run", folder_ / "list.txt", folder_ / "package.csv",
              folder_ / "remaining.txt", sandbox_->ItemPageHost()};
  ASSERT_TRUE(sandbox_->WriteRunDirectory(paths.run_dir));
  const std::string item = sandbox_->GetCatalogue().Shops().front().items.front().item_id;
  WriteFile(paths.list, ListRow(item, paths.item_host));
  GetParam().prepare(paths);

  // Everything there was before the run, to compare after it.
  const auto before = testing::FolderSnapshot(folder_.path());
  const auto entry_of = [this](const std::filesystem::path& path) {
    return PathUtf8(path.lexically_relative(folder_.path()));
  };

  CliProcess cli({"--run-dir", PathUtf8(paths.run_dir), "generate", "--list", PathUtf8(paths.list),
                  "--out", PathUtf8(paths.package), "--remaining", PathUtf8(paths.remaining)},
                 folder_.path());
  EXPECT_EQ(cli.Wait(), GetParam().exit_code) << cli.Stderr();
  EXPECT_THAT(cli.Stderr(), HasSubstr(GetParam().stderr_part));

  auto after = testing::FolderSnapshot(folder_.path());
  for (const auto& [entry, bytes] : before) {
    if (entry == entry_of(paths.remaining) || entry == "stderr.txt" || entry == "stdout.txt")
      continue;
    EXPECT_EQ(after[entry], bytes) << entry << " changed";
  }
  if (GetParam().exit_code == 0) {
    EXPECT_THAT(cli.Stdout(), HasSubstr("成功下载： 1\n"));
  } else {
    EXPECT_FALSE(std::filesystem::exists(paths.package) &&
                 !before.contains(entry_of(paths.package)));  // no package appeared
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BadInputTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace pelmora
