#include "sandbox/sandbox.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "base/digest.h"
#include "sandbox/hostile_pages.h"
#include "sandbox/item_answers.h"
#include "sandbox/pictures.h"
#include "sandbox/shop_pages.h"
#include "text/encoding.h"
#include "text/md5_text.h"
#include "text/text_cuts.h"

namespace pelmora {
namespace {

constexpr std::string_view kLoopback = "127.0.0.1";
constexpr std::string_view kItemMethod = "taobao.item.get";
constexpr std::int64_t kTimestampTolerance = 10 * 60;
constexpr std::size_t kServerThreads = 64;
constexpr int kDefaultDripMs = 1000;
constexpr std::string_view kServiceAPath = "/item_get";
constexpr std::string_view kServiceBPath = "/office/outUserDelegate/outService4getItem.run";

enum class Route { kGateway, kServiceA, kServiceB };

Route RouteOfKey(std::string_view app_key) {
  if (app_key.ends_with("99")) return Route::kServiceA;
  if (app_key.ends_with("88")) return Route::kServiceB;
  return Route::kGateway;
}

std::uint64_t Mix(std::uint64_t seed, std::string_view text, std::uint64_t n) {
  std::uint64_t hash = 1469598103934665603ULL ^ seed;
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ULL;
  hash ^= n + 0x9E3779B97F4A7C15ULL + (hash << 6) + (hash >> 2);
  return std::mt19937_64(hash)();
}

double Unit(std::uint64_t value) {
  return static_cast<double>(value >> 11) / static_cast<double>(1ULL << 53);
}

bool ParseTimestamp(std::string_view text, ClockPieces& pieces) {
  // "2014-10-10 09:05:07"
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':') {
    return false;
  }
  auto number = [&](std::size_t at, std::size_t length, std::uint16_t& out) {
    std::uint16_t value = 0;
    for (std::size_t i = at; i < at + length; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      value = static_cast<std::uint16_t>(value * 10 + (text[i] - '0'));
    }
    out = value;
    return true;
  };
  return number(0, 4, pieces.year) && number(5, 2, pieces.month) && number(8, 2, pieces.day) &&
         number(11, 2, pieces.hour) && number(14, 2, pieces.minute) &&
         number(17, 2, pieces.second) && pieces.month >= 1 && pieces.month <= 12 &&
         pieces.day >= 1 && pieces.day <= 31 && pieces.hour < 24 && pieces.minute < 60 &&
         pieces.second < 61;
}

std::vector<SandboxKey> MakeKeys(std::uint64_t seed) {
  // Two keys per route, interleaved so that rotating through the list visits every route.
  // "19" and "98" end in a single 9 or 8 and still belong to the gateway.
  constexpr std::array<std::string_view, 6> kEndings = {"19", "99", "88", "98", "99", "88"};
  std::mt19937_64 random(seed ^ 0xC0FFEE);
  std::vector<SandboxKey> keys;
  for (std::string_view ending : kEndings) {
    SandboxKey key;
    key.app_key = std::to_string(210000 + random() % 790000) + std::string(ending);
    for (int i = 0; i < 32; ++i) key.app_secret.push_back("0123456789abcdef"[random() % 16]);
    keys.push_back(std::move(key));
  }
  return keys;
}

std::map<std::string, std::string> ParseForm(std::string_view body) {
  // The services take "_id=...&m=..." unencoded, as the client sends it.
  std::map<std::string, std::string> fields;
  std::size_t at = 0;
  while (at <= body.size()) {
    std::size_t end = body.find('&', at);
    if (end == std::string_view::npos) end = body.size();
    const std::string_view pair = body.substr(at, end - at);
    const std::size_t equals = pair.find('=');
    if (equals != std::string_view::npos) {
      fields.emplace(std::string(pair.substr(0, equals)), std::string(pair.substr(equals + 1)));
    }
    at = end + 1;
  }
  return fields;
}

struct Listener {
  std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>();
  int port = 0;
  std::thread thread;
};

}  // namespace

std::string GatewaySignature(std::string_view app_secret,
                             std::vector<std::pair<std::string, std::string>> parameters) {
  // std::string compares bytes as unsigned char.
  std::stable_sort(parameters.begin(), parameters.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string text(app_secret);
  for (const auto& [name, value] : parameters) {
    if (!name.empty() && !value.empty()) text += name + value;
  }
  text += app_secret;
  return ToUpperAscii(Md5Text(text));
}

struct Sandbox::State {
  explicit State(SandboxOptions given)
      : options(std::move(given)),
        catalogue(options.seed, options.large_shop_items),
        keys(MakeKeys(options.seed)) {}

  SandboxOptions options;
  Catalogue catalogue;
  std::vector<SandboxKey> keys;
  // main, tmall, one per shop, hostile shop
  std::vector<Listener> listeners;
  bool running = false;

  mutable std::mutex mutex;  // guards everything below
  std::condition_variable stopping_signal;
  bool stopping = false;
  std::vector<RecordedRequest> requests;
  std::map<std::string, std::size_t, std::less<>> counts;
  std::map<std::string, std::uint64_t> target_occurrences;
  std::map<std::string, int> first_failures_seen;  // by RepeatKey, since SetFaults

  std::string Host(std::size_t listener) const {
    return std::string(kLoopback) + ":" + std::to_string(listeners[listener].port);
  }
  std::string Base(std::size_t listener) const { return "http://" + Host(listener); }
  std::size_t ShopListener(std::size_t shop) const { return 2 + shop; }
  std::size_t HostileListener() const { return 2 + catalogue.Shops().size(); }

  SandboxFaults Faults() const {
    std::lock_guard lock(mutex);
    return options.faults;
  }

  // Sleeps, but wakes at once when the sandbox stops, so a hanging answer never holds Stop up.
  void Pause(int milliseconds) {
    if (milliseconds <= 0) return;
    std::unique_lock lock(mutex);
    stopping_signal.wait_for(lock, std::chrono::milliseconds(milliseconds),
                             [this] { return stopping; });
  }

  // Draws the request's fault number from the seed, its target and how often it was seen.
  double Draw(const httplib::Request& request, std::string_view salt) {
    std::uint64_t occurrence = 0;
    {
      std::lock_guard lock(mutex);
      occurrence = target_occurrences[std::string(salt) + request.target]++;
    }
    return Unit(Mix(options.seed, std::string(salt) + request.target, occurrence));
  }

  // What counts as asking again for `first_failures`: an item's detail requests by its number,
  // whatever the route or the moment signed into them; any other request by host and target.
  static std::string RepeatKey(const httplib::Request& request) {
    if (request.has_param("num_iid")) return "item:" + request.get_param_value("num_iid");
    const auto form = ParseForm(request.body);
    if (const auto id = form.find("_id"); id != form.end()) return "item:" + id->second;
    return request.get_header_value("Host") + request.target;
  }

  bool FailsFirst(const std::string& route, const httplib::Request& request) {
    std::lock_guard lock(mutex);
    const SandboxFaults& faults = options.faults;
    if (faults.first_failures <= 0) return false;
    if (!faults.first_failure_routes.empty() && faults.first_failure_routes.count(route) == 0) {
      return false;
    }
    return ++first_failures_seen[RepeatKey(request)] <= faults.first_failures;
  }

  static void CutOff(httplib::Response& response) {
    response.set_content_provider(
        1024, "text/html", [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
  }

  static void SendServerError(httplib::Response& response, int status) {
    response.status = status;
    response.set_content(
        "<html><body><h1>" + std::to_string(status) + " Server Error</h1></body></html>",
        "text/html");
  }

  void Record(std::string_view route, const httplib::Request& request) {
    RecordedRequest recorded{std::string(route), request.get_header_value("Host"), request.method,
                             request.target, request.body};
    std::lock_guard lock(mutex);
    requests.push_back(std::move(recorded));
    ++counts[std::string(route)];
  }

  using Answer = std::function<void(const httplib::Request&, httplib::Response&)>;

  httplib::Server::Handler Wrap(std::string route, Answer answer) {
    return [this, route = std::move(route), answer = std::move(answer)](
               const httplib::Request& request, httplib::Response& response) {
      Record(route, request);
      const SandboxFaults faults = Faults();
      Pause(faults.latency_ms);
      if (FailsFirst(route, request)) {
        if (faults.first_failure_status == 0) {
          CutOff(response);
        } else {
          SendServerError(response, faults.first_failure_status);
        }
        return;
      }
      double u = Draw(request, "fault:");
      if (u < faults.hang_share) {
        Pause(faults.hang_ms > 0 ? faults.hang_ms : (options.fetch_timeout_seconds + 5) * 1000);
      } else if ((u -= faults.hang_share) < faults.reset_share) {
        CutOff(response);
        return;
      } else if ((u -= faults.reset_share) < faults.truncate_share) {
        answer(request, response);
        const std::string body = std::move(response.body);
        response.body.clear();
        const std::string half = body.substr(0, body.size() / 2);
        response.set_content_provider(
            std::max<std::size_t>(body.size(), 2), response.get_header_value("Content-Type"),
            [half](std::size_t offset, std::size_t, httplib::DataSink& sink) {
              if (offset > 0 || half.empty()) return false;
              sink.write(half.data(), half.size());
              return true;
            });
        return;
      } else if ((u -= faults.truncate_share) < faults.error_share) {
        response.status = 500;
        response.set_content("<html><body><h1>500 Internal Server Error</h1></body></html>",
                             "text/html");
        return;
      }
      if (faults.empty_answers) {
        response.set_content("", "text/html");
        return;
      }
      answer(request, response);
      if (Drips(route, request, faults)) Drip(response, faults.drip_ms);
    };
  }

  std::string_view TitleSuffix() const {
    return Faults().hostile_titles ? kHostileTitleHtml : std::string_view();
  }

  bool Drips(const std::string& route, const httplib::Request& request,
             const SandboxFaults& faults) {
    if (faults.drip_share <= 0) return false;
    if (!faults.drip_routes.empty() && faults.drip_routes.count(route) == 0) return false;
    return Draw(request, "drip:") < faults.drip_share;
  }

  bool Stopping() {
    std::lock_guard lock(mutex);
    return stopping;
  }

  // The answer as it was made, one byte at a time, `interval_ms` apart: never idle for long,
  // never done.
  void Drip(httplib::Response& response, int interval_ms) {
    const std::string body = std::move(response.body);
    response.body.clear();
    const int interval = interval_ms > 0 ? interval_ms : kDefaultDripMs;
    response.set_content_provider(
        body.size(), response.get_header_value("Content-Type"),
        [this, body, interval](std::size_t offset, std::size_t, httplib::DataSink& sink) {
          Pause(interval);
          if (Stopping() || offset >= body.size()) return false;
          return sink.write(body.data() + offset, 1);
        });
  }

  std::string CredentialText() const {
    std::string text;
    for (const SandboxKey& key : keys) text += HexText(key.app_key + "." + key.app_secret) + ",";
    return text;
  }

  ClockPieces Now() const {
    return PiecesOf((options.clock != nullptr ? *options.clock : SystemClock::Instance()).Now());
  }

  const SandboxKey* FindKey(std::string_view app_key) const {
    for (const SandboxKey& key : keys) {
      if (key.app_key == app_key) return &key;
    }
    return nullptr;
  }

  Bytes ItemAnswerFor(std::string_view item_id, std::string_view app_key) {
    if (Faults().failing_keys.count(std::string(app_key)) > 0) {
      return ErrorAnswer(7, "App Call Limited", "accesscontrol.limited-by-app-access-count",
                         "This ban will last for 1 more seconds");
    }
    if (item_id == kHostileBrokenXmlItem) return BrokenXmlAnswer();
    if (item_id == kHostileUnclosedCdataItem) return UnclosedCdataAnswer();
    if (item_id == kHostileNoiseItem) return NoiseBytes(4096, options.seed);
    if (item_id == kHostileHugeItem) return HugeAnswer();
    if (Bytes hostile = HostileContentAnswer(item_id, Base(0)); !hostile.empty()) return hostile;
    const CatalogueItem* item = catalogue.FindItem(item_id);
    if (item == nullptr) {
      return ErrorAnswer(15, "Remote service error", "isv.item-get-service-error:ITEM_NOT_FOUND",
                         "该宝贝已被删除或不存在");
    }
    return ItemAnswer(options.seed, *item, Base(0), TitleSuffix());
  }

  Bytes Gateway(const httplib::Request& request) {
    auto param = [&](const char* name) { return request.get_param_value(name); };
    const std::string app_key = param("app_key");
    if (app_key.empty()) return ErrorAnswer(28, "Missing app key", "", "");
    const SandboxKey* key = FindKey(app_key);
    if (key == nullptr || RouteOfKey(app_key) != Route::kGateway) {
      return ErrorAnswer(29, "Invalid app Key", "isv.appkey-not-exists", "");
    }
    const std::string method = param("method");
    if (method.empty()) return ErrorAnswer(21, "Missing method", "", "");
    if (method != kItemMethod) return ErrorAnswer(22, "Invalid method", "", "");
    const std::string timestamp = param("timestamp");
    if (timestamp.empty()) return ErrorAnswer(30, "Missing timestamp", "", "");
    ClockPieces sent;
    if (!ParseTimestamp(timestamp, sent) ||
        std::abs(UnixTime(sent) - UnixTime(Now())) > kTimestampTolerance) {
      return ErrorAnswer(31, "Invalid timestamp", "", "时间戳与服务器时间相差超过10分钟");
    }
    if (param("format") != "xml" || param("v") != "2.0" || param("sign_method") != "md5") {
      return ErrorAnswer(41, "Invalid arguments", "isv.invalid-parameter:format,v,sign_method", "");
    }
    std::vector<std::pair<std::string, std::string>> parameters;
    std::string sign;
    for (const auto& [name, value] : request.params) {
      if (name == "sign") {
        sign = value;
      } else {
        parameters.emplace_back(name, value);
      }
    }
    if (sign.empty() || sign != GatewaySignature(key->app_secret, parameters)) {
      return ErrorAnswer(25, "Invalid signature", "", "");
    }
    const std::string item_id = param("num_iid");
    if (item_id.empty()) {
      return ErrorAnswer(40, "Missing required arguments:num_iid", "", "");
    }
    return ItemAnswerFor(item_id, app_key);
  }

  Bytes Service(const httplib::Request& request, Route route) {
    const auto form = ParseForm(request.body);
    const auto id = form.find("_id");
    const auto m = form.find("m");
    if (id == form.end() || id->second.empty() || m == form.end()) {
      return ErrorAnswer(40, "Missing required arguments:_id,m", "", "");
    }
    for (const SandboxKey& key : keys) {
      if (RouteOfKey(key.app_key) == route && Md5Text(id->second + key.app_secret) == m->second) {
        return ItemAnswerFor(id->second, key.app_key);
      }
    }
    return ErrorAnswer(25, "Invalid signature", "isv.invalid-m", "校验码错误");
  }

  static void SendXml(httplib::Response& response, const Bytes& answer) {
    const bool gbk = answer.find("encoding=\"GBK\"") != std::string::npos;
    response.set_content(answer, gbk ? "text/xml;charset=GBK" : "text/xml;charset=UTF-8");
  }

  static void SendPage(httplib::Response& response, const Bytes& page, int status = 200) {
    response.status = status;
    response.set_content(page, "text/html;charset=GBK");
  }

  void ServeItemPage(const httplib::Request& request, httplib::Response& response,
                     Marketplace marketplace) {
    const CatalogueItem* item = catalogue.FindItem(request.get_param_value("id"));
    if (item == nullptr) return SendPage(response, NotFoundPage(), 404);
    SendPage(response, ItemPage(*item, marketplace, TitleSuffix()));
  }

  void ServePicture(const httplib::Request& request, httplib::Response& response) {
    PictureKind kind = PictureKind::kMissing;
    const std::string name = request.matches[1];
    if (!PictureKindFromName(name, kind)) kind = PictureKind::kMissing;
    // An error page from the picture space's front: HTML, no "404" in it, a 5xx status.
    if (Draw(request, "picture-error:") < Faults().picture_error_share) {
      response.status = 500;
      response.set_content(
          "<html><head><title>500 Internal Server Error</title></head><body><h1>500 Internal "
          "Server Error</h1><p>The picture service is busy.</p></body></html>",
          "text/html");
      return;
    }
    if (Draw(request, "picture:") < Faults().picture_failure_share) {
      kind =
          Draw(request, "picture-kind:") < 0.5 ? PictureKind::kPlaceholder : PictureKind::kMissing;
    }
    if (kind == PictureKind::kMissing || kind == PictureKind::kWebPage) {
      response.status = kind == PictureKind::kMissing ? 404 : 200;
      response.set_content(MakePicture(kind, 0), "text/html");
      return;
    }
    const auto colour = static_cast<std::uint32_t>(Mix(options.seed, request.path, 0) & 0xFFFFFF);
    static constexpr std::array<const char*, 9> kTypes = {
        "image/jpeg", "image/png",  "image/gif",    "image/gif",
        "image/bmp",  "image/tiff", "image/x-icon", "application/octet-stream",
        "image/gif"};
    response.set_content(MakePicture(kind, colour), kTypes[static_cast<std::size_t>(kind)]);
  }

  // "/search.htm?...scid=N|catId=N", "/category-N.htm" and "/category-N-M.htm" name a category.
  std::size_t CategoryOf(std::size_t shop, const httplib::Request& request, bool& unknown) const {
    std::string id;
    if (request.has_param("scid")) id = request.get_param_value("scid");
    if (id.empty() && request.has_param("catId")) id = request.get_param_value("catId");
    if (id.empty() && request.matches.size() > 1) id = request.matches[1];
    unknown = !id.empty() && catalogue.FindCategory(shop, id) == Catalogue::kWholeShop;
    return id.empty() ? Catalogue::kWholeShop : catalogue.FindCategory(shop, id);
  }

  static std::size_t PageOf(const httplib::Request& request) {
    const std::string text = request.get_param_value("pageNum");
    std::size_t page = 0;
    for (char c : text) {
      if (c < '0' || c > '9' || page > 1000000) break;
      page = page * 10 + static_cast<std::size_t>(c - '0');
    }
    return page == 0 ? 1 : page;
  }

  void ServeSearch(std::size_t shop, const httplib::Request& request, httplib::Response& response) {
    bool unknown = false;
    const std::size_t category = CategoryOf(shop, request, unknown);
    if (unknown) {
      // An unknown category lists nothing, as the marketplace's empty search result does.
      return SendPage(response,
                      SearchPage(catalogue, shop, catalogue.Shops()[shop].categories.size(), 1,
                                 Base(ShopListener(shop)), Host(0)));
    }
    const SandboxFaults faults = Faults();
    SendPage(
        response,
        SearchPage(catalogue, shop, category, PageOf(request), Base(ShopListener(shop)), Host(0),
                   {.claimed_pages = faults.claimed_pages, .title_suffix = TitleSuffix()}));
  }

  void InfoPage(httplib::Server& server, const char* path, const char* title, const char* text) {
    const std::string page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" +
                             std::string(title) + "</title></head><body><h1>" + title + "</h1><p>" +
                             text + "</p></body></html>";
    server.Get(path, Wrap("info", [page](const httplib::Request&, httplib::Response& response) {
                 response.set_content(page, "text/html;charset=utf-8");
               }));
  }

  void Routes() {
    httplib::Server& main = *listeners[0].server;
    main.Get("/router/rest", Wrap("gateway", [this](const auto& request, auto& response) {
               SendXml(response, Gateway(request));
             }));
    main.Post(std::string(kServiceAPath),
              Wrap("service_a", [this](const auto& request, auto& response) {
                SendXml(response, Service(request, Route::kServiceA));
              }));
    main.Post(std::string(kServiceBPath),
              Wrap("service_b", [this](const auto& request, auto& response) {
                SendXml(response, Service(request, Route::kServiceB));
              }));
    main.Get("/provision/keys", Wrap("provisioning", [this](const auto&, auto& response) {
               response.set_content(CredentialText(), "text/plain");
             }));
    main.Get(R"(/pic/([a-z0-9]+)/.*)", Wrap("picture", [this](const auto& request, auto& response) {
               ServePicture(request, response);
             }));
    // A hop that sets a session cookie and redirects to a page that needs it, as a login or an
    // anti-robot check does: a client that keeps cookies gets 200, one that does not gets 403.
    main.Get(std::string(kCookieSetPath),
             Wrap("cookie", [](const httplib::Request&, httplib::Response& response) {
               response.set_header("Set-Cookie", std::string(kSandboxCookie) + "; Path=/cookie");
               response.set_redirect(std::string(kCookieCheckPath));
             }));
    main.Get(std::string(kCookieCheckPath),
             Wrap("cookie", [](const httplib::Request& request, httplib::Response& response) {
               const bool kept =
                   request.get_header_value("Cookie").find(kSandboxCookie) != std::string::npos;
               response.status = kept ? 200 : 403;
               response.set_content(kept ? "cookie kept" : "no cookie", "text/plain");
             }));
    main.Get("/item.htm", Wrap("item_page", [this](const auto& request, auto& response) {
               ServeItemPage(request, response, Marketplace::kTaobao);
             }));
    InfoPage(main, "/news.htm", "Pelmora 沙盒公告", "这是本地沙盒市场，所有店铺和宝贝都是生成的。");
    InfoPage(main, "/help.htm", "Pelmora 使用帮助",
             "在地址栏输入店铺、分类或宝贝地址，添加到列表，然后生成数据包。");
    InfoPage(main, "/failure_help.htm", "下载失败怎么办",
             "请检查网络，稍后重试；如果一直失败，请联系在线客服。");
    listeners[1].server->Get("/item.htm",
                             Wrap("tmall_item_page", [this](const auto& request, auto& response) {
                               ServeItemPage(request, response, Marketplace::kTmall);
                             }));
    for (std::size_t shop = 0; shop < catalogue.Shops().size(); ++shop) {
      httplib::Server& server = *listeners[ShopListener(shop)].server;
      auto front = Wrap("shop", [this, shop](const auto&, auto& response) {
        SendPage(response, ShopFrontPage(catalogue, shop, Base(ShopListener(shop))));
      });
      server.Get("/", front);
      server.Get("/index.htm", front);
      auto search = Wrap("shop", [this, shop](const auto& request, auto& response) {
        ServeSearch(shop, request, response);
      });
      server.Get("/search.htm", search);
      server.Get(R"(/category-(\d+)[^/]*\.htm)", search);
    }
    listeners[HostileListener()].server->Get(
        "/search.htm", Wrap("hostile", [this](const auto& request, auto& response) {
          SendPage(response, HostileSearchPage(PageOf(request), Host(0)));
        }));
    for (Listener& listener : listeners) {
      listener.server->set_error_handler([](const httplib::Request&, httplib::Response& response) {
        if (response.body.empty()) SendPage(response, NotFoundPage(), response.status);
      });
    }
  }
};

Sandbox::Sandbox(SandboxOptions options) : state_(std::make_unique<State>(std::move(options))) {}

Sandbox::~Sandbox() { Stop(); }

bool Sandbox::Start() {
  State& s = *state_;
  if (s.running) return true;
  s.listeners.clear();
  s.listeners.resize(3 + s.catalogue.Shops().size());
  {
    std::lock_guard lock(s.mutex);
    s.stopping = false;
  }
  for (std::size_t i = 0; i < s.listeners.size(); ++i) {
    Listener& listener = s.listeners[i];
    listener.server->new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
    // Headers and body go out in separate writes; without this a kept-alive connection waits
    // for the delayed acknowledgement between answers.
    listener.server->set_tcp_nodelay(true);
    // Clients keep their connections for the next request. One idle for a second is closed, so
    // idle connections hold pool threads and delay Stop for a second at most. (The same wait
    // applies to a new connection's first request, so it must not be shorter on a busy machine.)
    listener.server->set_keep_alive_timeout(1);
    // As a web server does, a kept connection serves many requests, not cpp-httplib's five.
    listener.server->set_keep_alive_max_count(100);
    const std::string host(kLoopback);
    if (s.options.port == 0) {
      listener.port = listener.server->bind_to_any_port(host);
    } else {
      listener.port = s.options.port + static_cast<int>(i);
      if (!listener.server->bind_to_port(host, listener.port)) listener.port = -1;
    }
    if (listener.port <= 0) {
      s.listeners.clear();
      return false;
    }
  }
  s.Routes();
  for (Listener& listener : s.listeners) {
    httplib::Server* server = listener.server.get();
    listener.thread = std::thread([server] { server->listen_after_bind(); });
  }
  for (Listener& listener : s.listeners) {
    while (!listener.server->is_running())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  s.running = true;
  return true;
}

void Sandbox::Stop() {
  State& s = *state_;
  if (!s.running) return;
  {
    std::lock_guard lock(s.mutex);
    s.stopping = true;
  }
  s.stopping_signal.notify_all();
  for (Listener& listener : s.listeners) listener.server->stop();
  for (Listener& listener : s.listeners) {
    if (listener.thread.joinable()) listener.thread.join();
  }
  s.running = false;
}

const Catalogue& Sandbox::GetCatalogue() const { return state_->catalogue; }
const std::vector<SandboxKey>& Sandbox::Keys() const { return state_->keys; }

std::string Sandbox::CredentialListText() const { return state_->CredentialText(); }

std::string Sandbox::MainBase() const { return state_->Base(0); }
std::string Sandbox::ItemPageHost() const { return state_->Host(0); }
std::string Sandbox::TmallPageHost() const { return state_->Host(1); }
std::string Sandbox::ShopHost(std::size_t shop) const {
  return state_->Host(state_->ShopListener(shop));
}
std::string Sandbox::HostileShopHost() const { return state_->Host(state_->HostileListener()); }
std::string Sandbox::ProvisioningAddress() const { return MainBase() + "/provision/keys"; }

std::string Sandbox::ServicesIni() const {
  const std::string base = MainBase();
  return "[services]\r\nprovisioning_address=" + ProvisioningAddress() +
         "\r\ngateway_base=" + base + "\r\nservice_a_base=" + base + "\r\nservice_b_base=" + base +
         "\r\nitem_page_host=" + ItemPageHost() + "\r\ntmall_page_host=" + TmallPageHost() +
         "\r\nnews_page=" + base + "/news.htm\r\nhelp_page=" + base +
         "/help.htm\r\nfailure_help_page=" + base + "/failure_help.htm\r\nfetch_timeout_seconds=" +
         std::to_string(state_->options.fetch_timeout_seconds) +
         "\r\nrequest_timeout_seconds=" + std::to_string(state_->options.request_timeout_seconds) +
         "\r\n";
}

bool Sandbox::WriteRunDirectory(const std::filesystem::path& run_dir) const {
  std::error_code error;
  std::filesystem::create_directories(run_dir / "options", error);
  if (error) return false;
  std::ofstream file(run_dir / "options" / "services.ini", std::ios::binary | std::ios::trunc);
  file << ServicesIni();
  return static_cast<bool>(file.flush());
}

void Sandbox::SetFaults(SandboxFaults faults) {
  std::lock_guard lock(state_->mutex);
  state_->options.faults = std::move(faults);
  state_->first_failures_seen.clear();
}

std::vector<RecordedRequest> Sandbox::Requests() const {
  std::lock_guard lock(state_->mutex);
  return state_->requests;
}

std::size_t Sandbox::RequestCount(std::string_view route) const {
  std::lock_guard lock(state_->mutex);
  const auto found = state_->counts.find(route);
  return found == state_->counts.end() ? 0 : found->second;
}

void Sandbox::ClearRequests() {
  std::lock_guard lock(state_->mutex);
  state_->requests.clear();
  state_->counts.clear();
}

}  // namespace pelmora
