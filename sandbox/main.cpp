// pelmora-sandbox: the local marketplace, for trying Pelmora without the real one.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/console_output.h"
#include "base/interrupt_wait.h"
#include "base/program_arguments.h"
#include "base/utf8_path.h"
#include "sandbox/sandbox.h"

namespace {

constexpr std::string_view kUsage =
    "usage: pelmora-sandbox [--run-dir DIR] [--port P] [--seed N] [--large-shop-items N]\n"
    "                       [--latency-ms MS]\n"
    "                       [--hang-share X] [--hang-ms MS] [--reset-share X]\n"
    "                       [--truncate-share X] [--error-share X] [--picture-failure-share X]\n"
    "                       [--picture-error-share X] [--empty-answers] [--failing-key "
    "APP_KEY]...\n"
    "                       [--first-failures N] [--first-failure-status S]\n"
    "                       [--first-failure-route ROUTE]...\n"
    "                       [--drip-share X] [--drip-ms MS] [--drip-route ROUTE]...\n"
    "                       [--claimed-pages N] [--hostile-titles]\n"
    "Shares are fractions of requests from 0 to 1. Runs until SIGINT or SIGTERM.\n";

bool ParseArguments(int argc, char** argv, pelmora::SandboxOptions& options, std::string& run_dir) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    if (flag == "--empty-answers") {
      options.faults.empty_answers = true;
      continue;
    }
    if (flag == "--hostile-titles") {
      options.faults.hostile_titles = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    const std::string value = argv[++i];
    char* end = nullptr;
    const double number = std::strtod(value.c_str(), &end);
    const bool numeric = end != value.c_str() && *end == '\0' && number >= 0;
    if (flag == "--run-dir") {
      run_dir = value;
    } else if (flag == "--failing-key") {
      options.faults.failing_keys.insert(value);
    } else if (flag == "--first-failure-route") {
      options.faults.first_failure_routes.insert(value);
    } else if (flag == "--drip-route") {
      options.faults.drip_routes.insert(value);
    } else if (!numeric) {
      return false;
    } else if (flag == "--port") {
      options.port = static_cast<int>(number);
    } else if (flag == "--large-shop-items") {
      options.large_shop_items = static_cast<std::size_t>(number);
    } else if (flag == "--seed") {
      options.seed = static_cast<std::uint64_t>(number);
    } else if (flag == "--latency-ms") {
      options.faults.latency_ms = static_cast<int>(number);
    } else if (flag == "--hang-ms") {
      options.faults.hang_ms = static_cast<int>(number);
    } else if (flag == "--hang-share") {
      options.faults.hang_share = number;
    } else if (flag == "--reset-share") {
      options.faults.reset_share = number;
    } else if (flag == "--truncate-share") {
      options.faults.truncate_share = number;
    } else if (flag == "--error-share") {
      options.faults.error_share = number;
    } else if (flag == "--picture-failure-share") {
      options.faults.picture_failure_share = number;
    } else if (flag == "--picture-error-share") {
      options.faults.picture_error_share = number;
    } else if (flag == "--first-failures") {
      options.faults.first_failures = static_cast<int>(number);
    } else if (flag == "--first-failure-status") {
      options.faults.first_failure_status = static_cast<int>(number);
    } else if (flag == "--claimed-pages") {
      options.faults.claimed_pages = static_cast<std::size_t>(number);
    } else if (flag == "--drip-share") {
      options.faults.drip_share = number;
    } else if (flag == "--drip-ms") {
      options.faults.drip_ms = static_cast<int>(number);
    } else {
      return false;
    }
  }
  return true;
}

void PrintAddresses(const pelmora::Sandbox& sandbox) {
  const pelmora::Catalogue& catalogue = sandbox.GetCatalogue();
  std::cout << "Pelmora sandbox marketplace on 127.0.0.1 (seed " << catalogue.Seed() << ")\n"
            << "  credential list  " << sandbox.ProvisioningAddress() << "\n"
            << "  services         " << sandbox.MainBase() << "\n\n"
            << "Shops (paste into the address box in 店铺 mode):\n";
  for (std::size_t shop = 0; shop < catalogue.Shops().size(); ++shop) {
    const auto& entry = catalogue.Shops()[shop];
    std::cout << "  http://" << sandbox.ShopHost(shop) << "/   " << entry.name << ", "
              << entry.items.size() << " items, "
              << catalogue.PageCount(shop, pelmora::Catalogue::kWholeShop) << " pages\n";
  }
  std::cout << "Categories (列表 mode):\n";
  for (std::size_t shop = 0; shop < 2; ++shop) {
    const auto& category = catalogue.Shops()[shop].categories.front();
    std::cout << "  http://" << sandbox.ShopHost(shop)
              << "/search.htm?search=y&scid=" << category.category_id << "&viewType=grid\n"
              << "  http://" << sandbox.ShopHost(shop) << "/category-" << category.category_id
              << ".htm\n";
  }
  std::cout << "Items (单品 mode):\n";
  for (std::size_t shop = 0; shop < 3; ++shop) {
    std::cout << "  http://" << sandbox.ItemPageHost()
              << "/item.htm?id=" << catalogue.Shops()[shop].items.front().item_id << "\n";
  }
  std::cout << "Hostile shop: http://" << sandbox.HostileShopHost() << "/\n" << std::flush;
}

}  // namespace

int main(int argc, char** argv) {
  pelmora::PrepareConsoleOutput();
  pelmora::SandboxOptions options;
  std::string run_dir;
  std::vector<std::string> words = pelmora::ProgramArguments(argc, argv);
  std::vector<char*> word_pointers;
  for (std::string& word : words) word_pointers.push_back(word.data());
  if (!ParseArguments(static_cast<int>(word_pointers.size()), word_pointers.data(), options,
                      run_dir)) {
    std::cerr << kUsage;
    return 2;
  }
  // Taken here, before any server thread starts.
  const pelmora::InterruptWait interrupts;

  pelmora::Sandbox sandbox(options);
  if (!sandbox.Start()) {
    std::cerr << "pelmora-sandbox: cannot listen on 127.0.0.1"
              << (options.port ? " from port " + std::to_string(options.port) : std::string())
              << "\n";
    return 1;
  }
  if (!run_dir.empty()) {
    if (!sandbox.WriteRunDirectory(pelmora::Utf8Path(run_dir))) {
      std::cerr << "pelmora-sandbox: cannot write " << run_dir << "/options/services.ini\n";
      return 1;
    }
    std::cout << "Wrote " << run_dir << "/options/services.ini\n";
  }
  PrintAddresses(sandbox);
  // Until Ctrl-C; a SIGTERM ends the program at once.
  while (!interrupts.WaitForInterrupt(std::chrono::hours(1))) {
  }
  sandbox.Stop();
  return 0;
}
