// libFuzzer target: any bytes as options.ini and as services.ini. Loading the settings and the
// service settings must neither crash, hang nor leak, the time-outs must stay positive, and
// writing a key into whatever was there must succeed.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/ini_file.h"
#include "model/service_settings.h"
#include "model/settings.h"

namespace {

// A run directory of its own, with the options folder the settings files live in: below
// PELMORA_FUZZ_SCRATCH when set (scripts/fuzz.sh gives one in memory and removes it afterwards,
// as every write of a settings file is synced to disk), else a new one in /tmp.
const std::filesystem::path& RunDirectory() {
  static const std::filesystem::path path = [] {
    const char* scratch = std::getenv("PELMORA_FUZZ_SCRATCH");
    std::string pattern =
        std::string(scratch != nullptr ? scratch : "/tmp") + "/pelmora_ini_fuzz_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    std::filesystem::create_directory(std::filesystem::path(pattern) / "options");
    return std::filesystem::path(pattern);
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path path = RunDirectory() / "options" / "services.ini";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const pelmora::ServiceSettings services = pelmora::ServiceSettings::Load(RunDirectory());
  if (services.fetch_timeout_seconds <= 0 || services.request_timeout_seconds <= 0) std::abort();

  const pelmora::IniFile file(path);
  pelmora::Settings settings;
  settings.Load(file);
  if (!file.Write("PR_INFO", "price", "100")) std::abort();
  if (file.Read("PR_INFO", "price", "") != "100") std::abort();
  return 0;
}
