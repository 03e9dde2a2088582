#include "web_test_servers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace pelmora::testing {
namespace {

int ListenOnLoopback(int& port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  const int yes = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 64) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(fd);
    return -1;
  }
  port = ntohs(address.sin_port);
  return fd;
}

bool WaitReadable(int fd, int milliseconds) {
  pollfd entry{fd, POLLIN, 0};
  return poll(&entry, 1, milliseconds) > 0;
}

std::size_t ContentLength(const std::string& head) {
  std::string lower = head;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::size_t at = lower.find("\r\ncontent-length:");
  if (at == std::string::npos) return 0;
  return std::strtoul(lower.c_str() + at + 17, nullptr, 10);
}

}  // namespace

RawServer::RawServer(std::string response) : response_(std::move(response)) {
  listener_ = ListenOnLoopback(port_);
  if (listener_ >= 0) thread_ = std::thread([this] { Serve(); });
}

RawServer::~RawServer() {
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) close(listener_);
}

std::vector<std::string> RawServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void RawServer::Serve() {
  while (!stopping_) {
    if (!WaitReadable(listener_, 20)) continue;
    const int connection = accept(listener_, nullptr, nullptr);
    if (connection < 0) continue;
    Answer(connection);
    close(connection);
  }
}

void RawServer::Answer(int connection) {
  std::string received;
  char buffer[4096];
  std::size_t head_end = std::string::npos;
  std::size_t wanted = 0;
  for (;;) {
    if (head_end != std::string::npos && received.size() >= head_end + 4 + wanted) break;
    if (!WaitReadable(connection, 2000)) break;
    const ssize_t count = recv(connection, buffer, sizeof buffer, 0);
    if (count <= 0) break;
    received.append(buffer, static_cast<std::size_t>(count));
    if (head_end == std::string::npos) {
      head_end = received.find("\r\n\r\n");
      if (head_end != std::string::npos) wanted = ContentLength(received.substr(0, head_end + 2));
    }
  }
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(received);
  }
  std::size_t sent = 0;
  while (sent < response_.size()) {
    const ssize_t count =
        send(connection, response_.data() + sent, response_.size() - sent, MSG_NOSIGNAL);
    if (count <= 0) break;
    sent += static_cast<std::size_t>(count);
  }
}

TestCertificate::TestCertificate() {
  char pattern[] = "/tmp/pelmora-tls-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return;
  folder_ = pattern;
  certificate_file_ = folder_ + "/certificate.pem";
  key_file_ = folder_ + "/key.pem";

  EVP_PKEY* key = EVP_RSA_gen(2048);
  X509* certificate = X509_new();
  bool made = key != nullptr && certificate != nullptr;
  if (made) {
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(certificate, name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    const char* const extensions[][2] = {{"subjectAltName", "IP:127.0.0.1"},
                                         {"basicConstraints", "critical,CA:TRUE"}};
    for (const auto& extension : extensions) {
      X509_EXTENSION* made_extension =
          X509V3_EXT_conf(nullptr, &context, extension[0], extension[1]);
      made = made && made_extension != nullptr && X509_add_ext(certificate, made_extension, -1);
      if (made_extension != nullptr) X509_EXTENSION_free(made_extension);
    }
    made = made && X509_sign(certificate, key, EVP_sha256()) > 0;
  }
  if (made) {
    FILE* out = std::fopen(certificate_file_.c_str(), "w");
    made = out != nullptr && PEM_write_X509(out, certificate);
    if (out != nullptr) std::fclose(out);
    out = std::fopen(key_file_.c_str(), "w");
    made = made && out != nullptr &&
           PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
    if (out != nullptr) std::fclose(out);
  }
  X509_free(certificate);
  EVP_PKEY_free(key);
  ok_ = made;
}

TestCertificate::~TestCertificate() {
  if (folder_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

int UnusedPort() {
  int port = 0;
  const int fd = ListenOnLoopback(port);
  if (fd >= 0) close(fd);
  return port;
}

}  // namespace pelmora::testing
