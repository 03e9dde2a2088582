// HTTPS over loopback against a certificate of the test's own. Linux only: the certificate is made
// with OpenSSL and served by cpp-httplib's SSLServer, and the Windows build has neither (its
// libcurl speaks TLS through Schannel).
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include "net/fetch_result.h"
#include "net/http_requester.h"
#include "net/page_fetcher.h"
#include "support/running_server.h"
#include "test_certificate.h"

namespace pelmora {
namespace {

using testing::RunningServer;

TEST(PageFetcherTls, FetchesSecureAddresses) {
  testing::TestCertificate certificate;
  ASSERT_TRUE(certificate.ok());
  httplib::SSLServer server(certificate.certificate_file().c_str(), certificate.key_file().c_str());
  ASSERT_TRUE(server.is_valid());
  server.Get("/secure", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("over tls", "text/plain");
  });
  RunningServer running(server);

  const PageFetcher fetcher(5);
  FetchRequest request;
  request.address = "https://127.0.0.1:" + std::to_string(running.port()) + "/secure";
  EXPECT_EQ(fetcher.Fetch(request), "") << "an unknown authority must not be trusted";
  request.ca_file = certificate.certificate_file();
  EXPECT_EQ(fetcher.Fetch(request), "over tls");
}

TEST(HttpRequesterTls, RequestsSecureAddresses) {
  testing::TestCertificate certificate;
  ASSERT_TRUE(certificate.ok());
  httplib::SSLServer server(certificate.certificate_file().c_str(), certificate.key_file().c_str());
  ASSERT_TRUE(server.is_valid());
  server.Get("/secure", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("over tls", "text/plain");
  });
  RunningServer running(server);
  const std::string address = "https://127.0.0.1:" + std::to_string(running.port()) + "/secure";

  const HttpRequester requester(5);
  EXPECT_EQ(requester.Request(address), "");
  RequestOptions options;
  options.ca_file = certificate.certificate_file();
  EXPECT_EQ(requester.Request(address, options), "over tls");
}

TEST(FetchCauseTls, UnknownAuthorityIsATlsFailure) {
  testing::TestCertificate certificate;
  ASSERT_TRUE(certificate.ok());
  httplib::SSLServer server(certificate.certificate_file().c_str(), certificate.key_file().c_str());
  ASSERT_TRUE(server.is_valid());
  server.Get("/secure", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("over tls", "text/plain");
  });
  RunningServer running(server);
  const std::string address = "https://127.0.0.1:" + std::to_string(running.port()) + "/secure";
  EXPECT_EQ(PageFetcher(5).Get(address).cause, FetchCause::kTls);
  EXPECT_EQ(HttpRequester(5).Get(address).cause, FetchCause::kTls);
}

}  // namespace
}  // namespace pelmora
