#include "model/service_settings.h"

#include <gtest/gtest.h>

#include "support/file_address.h"
#include "support/temporary_folder.h"

namespace pelmora {
namespace {

TEST(ServiceSettings, DefaultsAndOverrides) {
  testing::TemporaryFolder folder;
  const ServiceSettings defaults = ServiceSettings::Load(folder.path());
  EXPECT_EQ(defaults.gateway_base, "http://gw.api.taobao.com");
  EXPECT_EQ(defaults.item_page_host, "item.taobao.com");
  EXPECT_EQ(defaults.tmall_page_host, "detail.tmall.com");
  EXPECT_EQ(defaults.provisioning_address,
            testing::FileAddress(folder / "options" / "credentials.txt"));
  EXPECT_EQ(defaults.service_a_base, "");
  EXPECT_EQ(defaults.fetch_timeout_seconds, 90);
  EXPECT_EQ(defaults.request_timeout_seconds, 15);

  testing::WriteFile(folder / "options" / "services.ini",
                     "[services]\ngateway_base=http://127.0.0.1:8080\n"
                     "item_page_host=127.0.0.1:8081\nfetch_timeout_seconds=5\n"
                     "request_timeout_seconds=soon\n");
  const ServiceSettings loaded = ServiceSettings::Load(folder.path());
  EXPECT_EQ(loaded.gateway_base, "http://127.0.0.1:8080");
  EXPECT_EQ(loaded.item_page_host, "127.0.0.1:8081");
  EXPECT_EQ(loaded.fetch_timeout_seconds, 5);
  EXPECT_EQ(loaded.request_timeout_seconds, 15);
}

}  // namespace
}  // namespace pelmora
