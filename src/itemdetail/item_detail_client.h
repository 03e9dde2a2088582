#pragma once

#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/bytes.h"
#include "base/clock.h"
#include "itemdetail/credential_list.h"
#include "model/activity_log.h"
#include "model/service_settings.h"
#include "net/page_fetcher.h"
#include "text/xml_document.h"

namespace pelmora {

using RequestParameters = std::vector<std::pair<std::string, std::string>>;

// What an error answer of the services says; empty for any other answer.
inline std::string ErrorAnswerMessage(const XmlDocument& answer) {
  return answer.GetText("@1/msg");
}

// Obtains an item's full record (the taobao.item.get answer) by one of three routes chosen by
// the last two characters of the pair's app_key. Safe from several workers at once: it shares
// only the read-only credential list and the service addresses.
class ItemDetailClient {
 public:
  ItemDetailClient(CredentialList credentials, ServiceSettings services, const PageFetcher& fetcher,
                   ActivityLog& log, const Clock& clock = SystemClock::Instance());

  const CredentialList& credentials() const { return credentials_; }

  // The raw answer; empty when the fetch failed. A request that fails in transport or is
  // answered with a 5xx status is sent again with the same pair, three times in all.
  Bytes RequestItemDetail(const std::string& item_id, const CredentialPair& pair,
                          std::stop_token stop = {}) const;

  // The complete signed gateway GET address; "" when the key or the secret is empty.
  std::string BuildGatewayAddress(const CredentialPair& pair, std::string_view method,
                                  RequestParameters parameters) const;

  // Requests the item, repeating an error answer with the following pairs, and leaves the last
  // answer loaded in `document`. `credential_cursor` is the worker's own (0 before its first
  // item); the retry and give-up lines go to the operation record. Gives the last request's
  // status and cause, so a failed item can say why; its body is the one loaded, not kept here.
  FetchResult FetchWithRotation(const std::string& item_id, int list_position, int worker_number,
                                XmlDocument& document, int& credential_cursor,
                                std::stop_token stop = {}) const;

 private:
  FetchResult RequestWithRetries(const std::string& item_id, const CredentialPair& pair,
                                 const std::stop_token& stop) const;
  FetchResult SendItemRequest(const std::string& item_id, const CredentialPair& pair,
                              const std::stop_token& stop) const;

  CredentialList credentials_;
  ServiceSettings services_;
  const PageFetcher& fetcher_;
  ActivityLog& log_;
  const Clock& clock_;
};

}  // namespace pelmora
