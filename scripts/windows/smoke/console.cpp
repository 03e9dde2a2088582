// Uses each C library of the prefix once, the way Pelmora does:
// cpp-httplib serves a page on 127.0.0.1, libcurl fetches it, PCRE2 (JIT) reads it, libxlsxwriter
// writes "采集结果\店铺列表.xlsx" below --dir, and BCrypt takes an MD5. smoke.sh checks the output
// lines and the files from the Linux side.
// curl.h brings winsock2.h, which must come before windows.h.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <bcrypt.h>
#include <curl/curl.h>
#include <httplib.h>
#include <pcre2.h>
#include <windows.h>
#include <xlsxwriter.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

namespace {

const char kPage[] = R"({"shop":"采集完成","id":"58213"})";

int fail(const char* what) {
  std::fprintf(stderr, "smoke_console: %s\n", what);
  return 1;
}

size_t append(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

std::string md5_hex(std::string_view data) {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  unsigned char digest[16] = {};
  bool ok =
      BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_MD5_ALGORITHM, nullptr, 0)) &&
      BCRYPT_SUCCESS(BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0)) &&
      BCRYPT_SUCCESS(BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(data.data())),
                                    static_cast<ULONG>(data.size()), 0)) &&
      BCRYPT_SUCCESS(BCryptFinishHash(hash, digest, sizeof digest, 0));
  if (hash) BCryptDestroyHash(hash);
  if (algorithm) BCryptCloseAlgorithmProvider(algorithm, 0);
  if (!ok) return "error";
  std::string hex;
  for (unsigned char byte : digest) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", byte);
    hex += two;
  }
  return hex;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Pelmora's Windows dependency check"};
  std::string dir = ".";
  cli.add_option("--dir", dir, "Folder that receives the workbook (ASCII: argv is not UTF-8 here)");
  CLI11_PARSE(cli, argc, argv);

  // libcurl: Schannel, zlib, UTF-8 file names.
  if (curl_global_init(CURL_GLOBAL_ALL) != CURLE_OK) return fail("curl_global_init");
  const curl_version_info_data* curl_info = curl_version_info(CURLVERSION_NOW);
  std::printf("curl %s ssl=%s libz=%d unicode=%d\n", curl_info->version, curl_info->ssl_version,
              (curl_info->features & CURL_VERSION_LIBZ) != 0,
              (curl_info->features & CURL_VERSION_UNICODE) != 0);

  httplib::Server server;
  server.Get("/shop", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(kPage, "application/json; charset=utf-8");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  if (port <= 0) return fail("bind");
  std::thread listener([&] { server.listen_after_bind(); });
  for (int i = 0; i < 500 && !server.is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));

  std::string body;
  CURL* curl = curl_easy_init();
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/shop";
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, append);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  const CURLcode fetched = curl_easy_perform(curl);
  long http_status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &http_status);
  curl_easy_cleanup(curl);
  server.stop();
  listener.join();
  if (fetched != CURLE_OK) return fail(curl_easy_strerror(fetched));
  std::printf("fetch status=%ld bytes=%zu\n", http_status, body.size());

  // PCRE2 with JIT, UTF mode.
  int error = 0;
  PCRE2_SIZE offset = 0;
  const char pattern[] = R"re("shop":"([^"]+)","id":"(\d+)")re";
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED,
                                   PCRE2_UTF, &error, &offset, nullptr);
  if (!code) return fail("pcre2_compile");
  const bool jit = pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) == 0;
  pcre2_match_data* match = pcre2_match_data_create_from_pattern(code, nullptr);
  const int matched = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(body.data()), body.size(), 0,
                                  0, match, nullptr);
  if (matched != 3) return fail("pcre2_match");
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(match);
  const std::string shop = body.substr(ovector[2], ovector[3] - ovector[2]);
  const std::string id = body.substr(ovector[4], ovector[5] - ovector[4]);
  pcre2_match_data_free(match);
  pcre2_code_free(code);
  std::printf("regex jit=%d id=%s shop_bytes=%zu\n", jit, id.c_str(), shop.size());

  // libxlsxwriter: a UTF-8 path with a Chinese folder and file name.
  const std::filesystem::path folder =
      std::filesystem::path(dir) / std::filesystem::path(u8"采集结果");
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / std::filesystem::path(u8"店铺列表.xlsx");
  const std::u8string file_utf8 = file.u8string();
  lxw_workbook* workbook = workbook_new(reinterpret_cast<const char*>(file_utf8.c_str()));
  if (!workbook) return fail("workbook_new");
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
  worksheet_write_string(sheet, 0, 0, "店铺", nullptr);
  worksheet_write_string(sheet, 0, 1, shop.c_str(), nullptr);
  worksheet_write_string(sheet, 1, 0, "id", nullptr);
  worksheet_write_string(sheet, 1, 1, id.c_str(), nullptr);
  const lxw_error closed = workbook_close(workbook);
  if (closed != LXW_NO_ERROR) return fail(lxw_strerror(closed));
  std::printf("xlsx exists=%d\n", std::filesystem::exists(file));

  std::printf("md5 %s\n", md5_hex(shop).c_str());
  curl_global_cleanup();
  return 0;
}
