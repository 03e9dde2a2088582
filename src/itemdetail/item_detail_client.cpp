#include "itemdetail/item_detail_client.h"

#include <algorithm>
#include <utility>

#include "itemdetail/messages.h"
#include "text/md5_text.h"
#include "text/text_cuts.h"

namespace pelmora {
namespace {

constexpr std::string_view kItemMethod = "taobao.item.get";
constexpr std::string_view kGatewayPath = "/router/rest?";
constexpr std::string_view kServiceAPath = "/item_get";
constexpr std::string_view kServiceBPath = "/office/outUserDelegate/outService4getItem.run";
constexpr int kRequestAttempts = 3;

// "2015-02-01 09:05:07": the local clock as it reads, no time zone applied.
std::string GatewayTimestamp(const ClockPieces& clock) {
  const auto two = [](unsigned value) { return (value < 10 ? "0" : "") + std::to_string(value); };
  return std::to_string(clock.year) + "-" + two(clock.month) + "-" + two(clock.day) + " " +
         two(clock.hour) + ":" + two(clock.minute) + ":" + two(clock.second);
}

std::string RecordLine(int worker_number, int list_position, const char* ending) {
  return WorkerPrefix(worker_number) + itemdetail_text::kItemNumber +
         std::to_string(list_position) + ending;
}

}  // namespace

ItemDetailClient::ItemDetailClient(CredentialList credentials, ServiceSettings services,
                                   const PageFetcher& fetcher, ActivityLog& log, const Clock& clock)
    : credentials_(std::move(credentials)),
      services_(std::move(services)),
      fetcher_(fetcher),
      log_(log),
      clock_(clock) {}

Bytes ItemDetailClient::RequestItemDetail(const std::string& item_id, const CredentialPair& pair,
                                          std::stop_token stop) const {
  return RequestWithRetries(item_id, pair, stop).body;
}

FetchResult ItemDetailClient::RequestWithRetries(const std::string& item_id,
                                                 const CredentialPair& pair,
                                                 const std::stop_token& stop) const {
  // What the answer says, error answers included, is the rotation's to judge; only a request
  // that did not get through is sent again here.
  return SendWithRetries(kRequestAttempts, stop,
                         [&] { return SendItemRequest(item_id, pair, stop); });
}

FetchResult ItemDetailClient::SendItemRequest(const std::string& item_id,
                                              const CredentialPair& pair,
                                              const std::stop_token& stop) const {
  const std::string_view key = pair.app_key;
  const bool service_a = key.ends_with("99");
  if (service_a || key.ends_with("88")) {
    const std::string& base = service_a ? services_.service_a_base : services_.service_b_base;
    // A service without an address is not asked at all, as with an empty key on the gateway.
    if (base.empty()) return {};
    FetchRequest request;
    request.address = base + std::string(service_a ? kServiceAPath : kServiceBPath);
    request.method = "POST";
    request.body = "_id=" + item_id + "&m=" + Md5Text(item_id + pair.app_secret);
    return fetcher_.Send(request, stop);
  }
  // Signed anew for each attempt: a repeat after a time-out carries the time it is sent at.
  const std::string address = BuildGatewayAddress(
      pair, kItemMethod, {{"fields", itemdetail_text::kItemFields}, {"num_iid", item_id}});
  if (address.empty()) return {};
  return fetcher_.Get(address, stop);
}

std::string ItemDetailClient::BuildGatewayAddress(const CredentialPair& pair,
                                                  std::string_view method,
                                                  RequestParameters parameters) const {
  if (pair.app_key.empty() || pair.app_secret.empty()) return "";
  parameters.emplace_back("app_key", pair.app_key);
  parameters.emplace_back("format", "xml");
  parameters.emplace_back("sign_method", "md5");
  parameters.emplace_back("v", "2.0");
  parameters.emplace_back("method", std::string(method));
  parameters.emplace_back("session", "");
  parameters.emplace_back("timestamp", GatewayTimestamp(PiecesOf(clock_.Now())));

  // std::string orders its bytes as unsigned char, which is the order the gateway signs in.
  std::stable_sort(parameters.begin(), parameters.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::erase_if(parameters,
                [](const auto& entry) { return entry.first.empty() || entry.second.empty(); });

  std::string signed_text = pair.app_secret;
  std::string query;
  for (const auto& [name, value] : parameters) {
    signed_text.append(name).append(value);
    if (!query.empty()) query += '&';
    query.append(name).append("=").append(value);
  }
  signed_text += pair.app_secret;
  return services_.gateway_base + std::string(kGatewayPath) + query +
         "&sign=" + ToUpperAscii(Md5Text(signed_text));
}

FetchResult ItemDetailClient::FetchWithRotation(const std::string& item_id, int list_position,
                                                int worker_number, XmlDocument& document,
                                                int& credential_cursor,
                                                std::stop_token stop) const {
  const int pair_count = static_cast<int>(credentials_.size());
  if (pair_count == 0) {
    document.Load({});
    return {};
  }
  // A cursor outside 0..count (never one the rotation leaves behind) starts over at pair 1
  // rather than reading past the list.
  const auto advance = [&] {
    if (credential_cursor >= pair_count || credential_cursor < 0) credential_cursor = 0;
    ++credential_cursor;
  };
  FetchResult last;
  const auto request = [&] {
    last = RequestWithRetries(item_id, credentials_[credential_cursor - 1], stop);
    document.Load(std::exchange(last.body, {}));
  };

  advance();
  request();
  int repeat_count = 0;
  while (!ErrorAnswerMessage(document).empty() && !stop.stop_requested()) {
    advance();
    ++repeat_count;
    request();
    log_.AppendRecord(RecordLine(worker_number, list_position, itemdetail_text::kRetryEnding));
    if (repeat_count == pair_count) {
      credential_cursor = 0;
      log_.AppendRecord(RecordLine(worker_number, list_position, itemdetail_text::kGiveUpEnding));
      break;
    }
  }
  return last;
}

}  // namespace pelmora
