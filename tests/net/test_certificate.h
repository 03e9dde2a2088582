#pragma once

#include <string>

namespace pelmora::testing {

// A self-signed certificate for 127.0.0.1 and its key, written as PEM files into a fresh
// temporary folder that is removed again. Made with OpenSSL, which only the Linux build has.
class TestCertificate {
 public:
  TestCertificate();
  ~TestCertificate();
  TestCertificate(const TestCertificate&) = delete;
  TestCertificate& operator=(const TestCertificate&) = delete;

  bool ok() const { return ok_; }
  const std::string& certificate_file() const { return certificate_file_; }
  const std::string& key_file() const { return key_file_; }

 private:
  std::string folder_;
  std::string certificate_file_;
  std::string key_file_;
  bool ok_ = false;
};

}  // namespace pelmora::testing
