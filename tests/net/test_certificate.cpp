#include "test_certificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>

namespace pelmora::testing {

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

}  // namespace pelmora::testing
