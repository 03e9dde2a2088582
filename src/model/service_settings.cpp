#include "model/service_settings.h"

#include <charconv>

#include "model/ini_file.h"

namespace pelmora {
namespace {

constexpr const char* kSection = "services";

void ReadText(const IniFile& file, const char* key, std::string& value) {
  value = file.Read(kSection, key, value);
}

// "file://" and the path with "/" between its parts, which starts with one on Linux and gets one
// before the drive on Windows (file:///C:/…): the form libcurl reads on either system.
std::string FileAddress(const std::filesystem::path& file) {
  const std::u8string path = file.generic_u8string();
  return std::string(path.starts_with(u8'/') ? "file://" : "file:///") +
         std::string(path.begin(), path.end());
}

// A time-out that is not a positive whole number keeps its default.
void ReadSeconds(const IniFile& file, const char* key, int& value) {
  const std::string text = file.Read(kSection, key, "");
  int seconds = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  if (error == std::errc() && end == text.data() + text.size() && seconds > 0) value = seconds;
}

}  // namespace

ServiceSettings ServiceSettings::Load(const std::filesystem::path& run_directory) {
  ServiceSettings settings;
  settings.provisioning_address = FileAddress(run_directory / "options" / "credentials.txt");

  const IniFile file(run_directory / "options" / "services.ini");
  ReadText(file, "provisioning_address", settings.provisioning_address);
  ReadText(file, "gateway_base", settings.gateway_base);
  ReadText(file, "service_a_base", settings.service_a_base);
  ReadText(file, "service_b_base", settings.service_b_base);
  ReadText(file, "item_page_host", settings.item_page_host);
  ReadText(file, "tmall_page_host", settings.tmall_page_host);
  ReadText(file, "news_page", settings.news_page);
  ReadText(file, "help_page", settings.help_page);
  ReadText(file, "failure_help_page", settings.failure_help_page);
  ReadSeconds(file, "fetch_timeout_seconds", settings.fetch_timeout_seconds);
  ReadSeconds(file, "request_timeout_seconds", settings.request_timeout_seconds);
  return settings;
}

}  // namespace pelmora
