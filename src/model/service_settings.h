#pragma once

#include <filesystem>
#include <string>

namespace pelmora {

// Where the outside services are: options/services.ini below the run directory, section
// [services]. Every key has a built-in default that points at the real marketplace.
struct ServiceSettings {
  std::string provisioning_address;  // the credential list
  std::string gateway_base = "http://gw.api.taobao.com";
  std::string service_a_base;  // the two alternative services have no public address
  std::string service_b_base;
  std::string item_page_host = "item.taobao.com";
  std::string tmall_page_host = "detail.tmall.com";
  std::string news_page = "https://www.taobao.com/";
  // Empty: the help document shipped with the program (and its section on failed items).
  std::string help_page;
  std::string failure_help_page;
  int fetch_timeout_seconds = 90;
  int request_timeout_seconds = 15;

  // The file's values over the defaults; the credential list defaults to
  // options/credentials.txt in the run directory, as a file:// address.
  static ServiceSettings Load(const std::filesystem::path& run_directory);
};

}  // namespace pelmora
