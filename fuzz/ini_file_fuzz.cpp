// libFuzzer target: any bytes as options.ini. Loading the settings must neither crash, hang nor
// leak, and writing a key into whatever was there must succeed.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/model/ini_file.h"
#include "app/model/settings.h"

namespace {

const std::string& ScratchFile() {
  static const std::string path = [] {
    std::string pattern = "/tmp/pelmora_ini_fuzz_XXXXXX";
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0) std::abort();
    close(descriptor);
    return pattern;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(ScratchFile(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const pelmora::IniFile file(ScratchFile());
  pelmora::Settings settings;
  settings.Load(file);
  if (!file.Write("PR_INFO", "price", "100")) std::abort();
  if (file.Read("PR_INFO", "price", "") != "100") std::abort();
  return 0;
}
