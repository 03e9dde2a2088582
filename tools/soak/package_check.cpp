// package_check: what a finished job must hold, checked from its files alone. scripts/soak.sh
// runs it after every job it starts; it prints one line per check and exits 1 when one fails.
//
//   package_check --list LIST --totals TOTALS [--package CSV] [--remaining FILE] [--unwritten]
//
// LIST is the job's list file, TOTALS what `pelmora-cli generate` printed on stdout. A job that
// copied nothing, or one stopped with --unwritten, must have left no package at all.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/program_arguments.h"
#include "base/utf8_path.h"
#include "listio/list_file.h"
#include "soak/package_checks.h"

namespace {

std::optional<std::string> ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> options;
  pelmora::soak::FinishedJob job;
  const std::vector<std::string> words = pelmora::ProgramArguments(argc, argv);
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string& name = words[i];
    if (name == "--unwritten") {
      job.unwritten = true;
    } else if (name.starts_with("--") && i + 1 < words.size()) {
      options[name] = words[++i];
    } else {
      std::fprintf(stderr,
                   "usage: package_check --list LIST --totals TOTALS [--package CSV] "
                   "[--remaining FILE] [--unwritten]\n");
      return 2;
    }
  }
  const std::optional<std::string> list = ReadWhole(pelmora::Utf8Path(options["--list"]));
  const std::optional<std::string> totals = ReadWhole(pelmora::Utf8Path(options["--totals"]));
  if (!list || !totals) {
    std::fprintf(stderr, "package_check: the list or the totals cannot be read\n");
    return 2;
  }
  job.list_ids = pelmora::soak::ItemIds(pelmora::ParseListFile(*list));
  job.totals_text = *totals;
  if (options.contains("--package")) job.package = pelmora::Utf8Path(options["--package"]);
  if (options.contains("--remaining")) {
    const std::optional<std::string> remaining =
        ReadWhole(pelmora::Utf8Path(options["--remaining"]));
    job.remaining_ids = remaining ? pelmora::soak::ItemIds(pelmora::ParseListFile(*remaining))
                                  : std::set<std::string>{};
  }
  pelmora::soak::CheckReport report;
  pelmora::soak::CheckFinishedJob(report, job);
  for (const std::string& line : report.lines()) std::printf("%s\n", line.c_str());
  return report.failed() ? 1 : 0;
}
