#pragma once

// The fixture of the pelmora-cli generate tests: a sandbox for the whole suite, a run directory,
// a list, a package and its files in a fresh folder for each test.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/utf8_path.h"
#include "cli_process.h"
#include "listio/list_file.h"
#include "model/item_entry.h"
#include "sandbox/sandbox.h"
#include "support/platform_rules.h"
#include "support/temporary_folder.h"
#include "text/encoding.h"
#include "text/pcre2_pattern.h"

namespace pelmora {

inline Pcre2Pattern Pattern(std::string_view pattern) {
  return Pcre2Pattern(pattern, PatternOptions{.ignore_case = false});
}

// A package's reference to a local picture; group 1 is the picture's path.
inline Pcre2Pattern LocalPicturePattern() {
  return Pattern(std::string("\\Q") + testing::ThisPlatform().local_reference_prefix +
                 "\\E([^\"]+?\\.[0-9A-Za-z]{3,4})\"");
}

inline int Count(const std::string& text, const std::string& needle) {
  int count = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos;
       at = text.find(needle, at + needle.size())) {
    ++count;
  }
  return count;
}

// Whether `done` came true within 30 seconds.
template <typename Predicate>
bool WaitFor(Predicate done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

inline std::string CompletionLines(int total, int successes, int failures) {
  return "下载总数： " + std::to_string(total) + "\n成功下载： " + std::to_string(successes) +
         "\n下载失败： " + std::to_string(failures) + "\n";
}

class GenerateTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sandbox_ = new Sandbox();
    ASSERT_TRUE(sandbox_->Start());
  }
  static void TearDownTestSuite() { delete sandbox_; }

  void SetUp() override {
    sandbox_->SetFaults({});
    sandbox_->ClearRequests();
    ASSERT_TRUE(sandbox_->WriteRunDirectory(run_dir_));
  }

  // The first `count` catalogue items as a list file, then `extra`.
  std::vector<ItemEntry> WriteList(std::size_t count, const std::vector<ItemEntry>& extra = {}) {
    std::vector<ItemEntry> rows;
    for (const CatalogueShop& shop : sandbox_->GetCatalogue().Shops()) {
      for (const CatalogueItem& item : shop.items) {
        if (rows.size() == count) break;
        rows.push_back({"宝贝" + item.item_id, item.price,
                        "http://" + sandbox_->ItemPageHost() + "/item.htm?id=" + item.item_id,
                        item.item_id});
      }
    }
    rows.insert(rows.end(), extra.begin(), extra.end());
    testing::WriteFile(list_, Utf8ToGbk(ListFileText(rows)));
    return rows;
  }

  // The arguments of a run over list_ into package_, unless `extra` names its own --out first.
  std::vector<std::string> Args(std::vector<std::string> extra) const {
    std::vector<std::string> args = {"--run-dir", PathUtf8(run_dir_), "generate", "--list",
                                     PathUtf8(list_)};
    if (extra.empty() || extra[0] != "--out")
      args.insert(args.end(), {"--out", PathUtf8(package_)});
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }

  // The package's data rows (UTF-8) after the three 5.x header lines.
  std::vector<std::string> PackageRows() const {
    const std::string bytes = testing::ReadFile(package_);
    EXPECT_NE(bytes.find(Utf8ToGbk("\r\n宝贝名称,宝贝类目,")), std::string::npos) << "GBK header";
    const std::string text = GbkToUtf8(bytes);
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; at < text.size(); at = end + 2) {
      end = text.find("\r\n", at);
      if (end == std::string::npos) {
        ADD_FAILURE() << "a line without CR LF";
        break;
      }
      lines.push_back(text.substr(at, end - at));
    }
    EXPECT_GE(lines.size(), 3u);
    if (lines.size() >= 3) {
      EXPECT_THAT(lines[0], ::testing::StartsWith("version 1.00,"));
    }
    return lines.size() >= 3 ? std::vector<std::string>(lines.begin() + 3, lines.end())
                             : std::vector<std::string>{};
  }

  inline static Sandbox* sandbox_ = nullptr;
  testing::TemporaryFolder folder_;
  std::filesystem::path run_dir_ = folder_ / "run";
  std::filesystem::path list_ = folder_ / "list.txt";
  std::filesystem::path package_ = folder_ / "package.csv";
  std::filesystem::path pictures_ = folder_ / "package";
  std::filesystem::path remaining_ = folder_ / "remaining.txt";
  std::filesystem::path failures_ = folder_ / "failures.csv";
};

}  // namespace pelmora
