/*
 * Drives the picture downloader end to end over HTTP on the local machine and checks what it
 * leaves behind: the rewritten item record, the files in a temporary folder, the log lines and the
 * requests the servers saw. The fixture writes an options file, loads settings from it, and its
 * Run helper builds a downloader and hands back the altered record. One sandbox server is shared
 * by the whole suite, so its faults and request list are reset before each test. A second,
 * scripted server gives answers that depend on the request count, the client or a broken
 * connection. Settings must be loaded before a downloader is built from them.
 */
#include "package/picture_downloader.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/digest.h"
#include "base/utf8_path.h"
#include "model/ini_file.h"
#include "model/memory_activity_log.h"
#include "sandbox/pictures.h"
#include "sandbox/sandbox.h"
#include "support/file_address.h"
#include "support/platform_rules.h"
#include "support/running_server.h"
#include "support/system_error_texts.h"
#include "support/temporary_folder.h"
#include "support/test_clock.h"
#include "text/encoding.h"
#include "text/md5_text.h"
#include "text/text_cuts.h"

namespace pelmora {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TemporaryFolder;
using testing::WriteFile;

// Tells the requester from the page fetcher in a User-Agent header. It is searched for as a
// substring, so the rest of the header may change freely.
constexpr char kRequesterAgent[] = "WinHttp";

// Answers that change from one request to the next, which the sandbox does not do:
//   /flaky/N/...   the placeholder for the first N requests, a JPEG after them
//   /by-client/... unrecognised bytes to the requester, a JPEG to the page fetcher
//   /status/N/...  a JPEG with HTTP status N
//   /cut/...       headers announcing a JPEG, then half of it and the connection closed
class ScriptedServer {
 public:
  // The handlers capture this, so the object has to stay where it was built. The routes are
  // registered first and running_ is filled last, so the server does not run before its routes
  // exist.
  ScriptedServer() {
    server_.Get(R"(/status/(\d+)/.*)", [this](const httplib::Request& request, auto& response) {
      Note(request);
      // matches[0] is the whole path and matches[1] the first group, so /status/404/a.jpg answers
      // 404 while still carrying the body of a good JPEG.
      response.status = std::stoi(request.matches[1]);
      response.set_content(MakePicture(PictureKind::kJpeg, 0), "image/jpeg");
    });
    server_.Get("/cut/.*", [this](const httplib::Request& request, auto& response) {
      Note(request);
      // Static because the provider below runs after this handler has returned; a local picture
      // would be gone by then.
      static const Bytes picture = MakePicture(PictureKind::kJpeg, 0);
      response.set_content_provider(picture.size(), "image/jpeg",
                                    [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                      // The first call comes at offset 0 and writes half of the
                                      // announced length. The library then asks for the rest at a
                                      // higher offset, and returning false makes it drop the
                                      // connection, so the client sees a body shorter than its
                                      // Content-Length.
                                      if (offset > 0) return false;
                                      sink.write(picture.data(), picture.size() / 2);
                                      return true;
                                    });
    });
    server_.Get(R"(/flaky/(\d+)/.*)", [this](const httplib::Request& request, auto& response) {
      const int failures = std::stoi(request.matches[1]);
      // Note counts the current request too. For /flaky/1/a.jpg the first request gives 1 <= 1 and
      // the placeholder, the second 2 <= 1 and the JPEG. The content type says GIF both times, so
      // a name ending in jpg can come only from the bytes.
      response.set_content(
          Note(request) <= failures ? PlaceholderGif() : MakePicture(PictureKind::kJpeg, 0),
          "image/gif");
    });
    server_.Get("/by-client/.*", [this](const httplib::Request& request, auto& response) {
      Note(request);
      // A missing header reads as an empty string, which counts as the page fetcher.
      const bool requester =
          request.get_header_value("User-Agent").find(kRequesterAgent) != std::string::npos;
      response.set_content(MakePicture(requester ? PictureKind::kUnknown : PictureKind::kJpeg, 0),
                           "image/jpeg");
    });
    running_.emplace(server_);
  }

  std::string Host() const { return "127.0.0.1:" + std::to_string(running_->port()); }
  // The User-Agent of every request for `path`, in arrival order.
  std::vector<std::string> AgentsFor(const std::string& path) const {
    // Handlers run on the server's own threads, so reading the map needs the same lock as Note.
    // The caller gets a copy and may use it without the lock.
    std::lock_guard lock(mutex_);
    const auto found = agents_.find(path);
    // A path nobody asked for gives an empty list instead of an error, so a size check fails
    // cleanly.
    return found == agents_.end() ? std::vector<std::string>{} : found->second;
  }

 private:
  // Records the client and returns how many requests this path has had so far, this one included.
  // Counting and adding under one lock keeps two simultaneous requests from getting the same
  // number.
  int Note(const httplib::Request& request) {
    std::lock_guard lock(mutex_);
    auto& agents = agents_[request.path];
    agents.push_back(request.get_header_value("User-Agent"));
    return static_cast<int>(agents.size());
  }

  // Declared before running_, which is built from it and is therefore destroyed first.
  httplib::Server server_;
  std::optional<testing::RunningServer> running_;
  mutable std::mutex mutex_;
  std::map<std::string, std::vector<std::string>> agents_;
};

// One entry of a listed-picture answer. The address is whole, scheme included, unlike the
// addresses the description helpers take. Answer puts both strings into the XML unescaped, so a
// bare "&" or "<" in them would spoil the document.
struct ListPicture {
  std::string url;
  std::string properties;  // property pictures only
};

// An item answer as the reader sees it, with the picture lists only.
std::string Answer(const std::vector<ListPicture>& main_pictures,
                   const std::vector<ListPicture>& property_pictures) {
  std::string xml = R"(<?xml version="1.0" encoding="utf-8"?><item_get_response><item>)";
  // An empty list leaves its element out altogether rather than writing an empty one.
  if (!main_pictures.empty()) {
    xml += "<item_imgs>";
    for (const ListPicture& picture : main_pictures) {
      xml += "<item_img><url>" + picture.url + "</url></item_img>";
    }
    xml += "</item_imgs>";
  }
  if (!property_pictures.empty()) {
    xml += "<prop_imgs>";
    for (const ListPicture& picture : property_pictures) {
      xml += "<prop_img><url>" + picture.url + "</url><properties>" + picture.properties +
             "</properties></prop_img>";
    }
    xml += "</prop_imgs>";
  }
  return xml + "</item></item_get_response>";
}

// Description markup as the record builder leaves it: every quote doubled. The *Ref forms take
// the whole reference, the others an address without "http://".
std::string SrcRef(const std::string& reference) {
  // An empty reference gives src="""", which is also what a removed picture looks like, so tests
  // use SrcRef("") as the expected text after a removal.
  return "<img src=\"\"" + reference + "\"\" align=\"\"absmiddle\"\"/>";
}
std::string Src(const std::string& address) { return SrcRef("http://" + address); }
std::string BackgroundRef(const std::string& reference) {
  return "<td background=\"\"" + reference + "\"\" height=\"\"300\"\">x</td>";
}
std::string Background(const std::string& address) { return BackgroundRef("http://" + address); }
// Wireless markup holds the address as element text, so there are no quotes to double.
std::string WirelessImg(const std::string& address) { return "<img>http://" + address + "</img>"; }

// Builds the expected file name: 16 digest digits of the address without its scheme, a dot and the
// type. The name depends on the address and not on the content, so the same address maps to the
// same file as long as its type stays the same.
std::string DescriptionName(const std::string& address_part, const std::string& type) {
  return Md5Text(address_part, Md5Digits::kMiddle) + "." + type;
}

// Capitals are refused, because the names in the pictures field are expected in lower case.
bool IsHexName(const std::string& text) {
  return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Holds what a download needs. The sandbox lives as long as the suite; folder, settings, log,
// clients and namer are new for each test.
class PictureDownloaderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sandbox_ = new Sandbox();
    ASSERT_TRUE(sandbox_->Start());
  }
  static void TearDownTestSuite() {
    delete sandbox_;
    sandbox_ = nullptr;
  }

  void SetUp() override {
    // The sandbox outlives a test, so faults or requests left by an earlier one would otherwise
    // change the answers and the counts of the next.
    sandbox_->SetFaults({});
    sandbox_->ClearRequests();
    // The downloader writes where this target says and the tests look in picture_folder_, so
    // out/package.csv and out/package have to be changed together.
    target_ = DeriveSaveTarget(PathUtf8(folder_ / "out" / "package.csv"));
    picture_folder_ = folder_ / "out" / "package";
    // Made beforehand because several tests list this folder even when nothing is stored, and
    // listing a folder that does not exist throws.
    fs::create_directories(picture_folder_);
    // The defaults most tests rely on: descriptions downloaded, failed pictures left as they are,
    // layout 5.
    LoadSettings(1, 1, 5);
  }

  // The three values fixed at load: picture mode, failure policy (0: none) and layout.
  void LoadSettings(int picture_mode, int failure_policy, int layout) {
    const IniFile file(folder_ / "options.ini");
    // Mode 0 writes 假 and 假 for the two keys, mode 1 writes 真 and 假, mode 2 writes 真 and 真.
    ASSERT_TRUE(file.Write("DL_PIC", "download", picture_mode == 0 ? "假" : "真"));
    ASSERT_TRUE(file.Write("DL_PIC", "taobao_only", picture_mode == 2 ? "真" : "假"));
    ASSERT_TRUE(
        file.Write("DL_PIC", "fall", failure_policy == 0 ? "7" : std::to_string(failure_policy)));
    ASSERT_TRUE(file.Write("SAVE", "type", std::to_string(layout)));
    // A new object for each load, so neither an earlier load nor a changed radio button carries
    // over.
    settings_ = std::make_unique<Settings>();
    settings_->Load(file);
  }

  // Changes the one control and writes the others back as they were. Call it after LoadSettings,
  // which replaces the settings and would undo it.
  void CheckRadioButton4x(bool checked) {
    SettingsControls controls = settings_->Controls();
    controls.package_4x = checked;
    settings_->SetControls(controls);
  }

  // Takes the record by value, so the caller's own copy remains as the input to compare with. The
  // result of DownloadPictures is dropped here; tests about pictures that cannot be written call
  // the downloader themselves.
  ItemRecord Run(ItemRecord record, const std::string& answer = "", std::stop_token stop = {}) {
    XmlDocument document;
    // Without an answer the document stays unloaded, which stands for an item with no listed
    // pictures.
    if (!answer.empty()) {
      EXPECT_TRUE(document.Load(answer));
    }
    PictureDownloader downloader(requester_, fetcher_, *settings_, *log_, namer_);
    // Thread 2, item 7 of 9: the numbers that the expected log lines repeat.
    downloader.DownloadPictures({2, 7, 9}, record, document, target_, stop);
    return record;
  }

  // The record lines without their time stamps (a stamp holds no ASCII space).
  std::vector<std::string> Messages() const {
    std::vector<std::string> messages;
    // The cut is made at the first space and keeps it, which is why the expected lines begin with
    // a space. A line without any space would make substr throw.
    for (const std::string& line : log_->Lines()) messages.push_back(line.substr(line.find(' ')));
    return messages;
  }

  static std::string Host() { return sandbox_->ItemPageHost(); }
  // Compares the whole request target, query string included. It knows the sandbox's requests
  // only; those of a ScriptedServer are found through AgentsFor.
  static std::size_t TimesAsked(const std::string& path) {
    std::size_t count = 0;
    for (const RecordedRequest& request : sandbox_->Requests()) {
      if (request.target == path) ++count;
    }
    return count;
  }

  // Takes the folder name as it stands on disk, not the title: for the title "小熊 毛衣" the caller
  // passes "小熊毛衣".
  fs::path ItemFolder(const std::string& name) const { return picture_folder_ / Utf8Path(name); }

  // How a package refers to a local file.
  static std::string Reference(const fs::path& file) {
    // This form goes into src and background references. Wireless markup gets the plain path,
    // without the prefix.
    return testing::ThisPlatform().local_reference_prefix + PathUtf8(file);
  }

  static Sandbox* sandbox_;
  TemporaryFolder folder_;
  SaveTarget target_;
  fs::path picture_folder_;
  std::unique_ptr<Settings> settings_;
  // Held by pointer so that a test with several cases can put in an empty log before each one.
  std::unique_ptr<MemoryActivityLog> log_ = std::make_unique<MemoryActivityLog>();
  HttpRequester requester_{5};
  PageFetcher fetcher_{5};
  // Shared by the Run calls of a test, so names given out in one run also count as used in the
  // next.
  PictureNamer namer_{SystemClock::Instance()};
};

Sandbox* PictureDownloaderTest::sandbox_ = nullptr;

// Eight pictures go through one run. Five are stored and referenced; TIFF, icon and unrecognised
// bytes are left in the description with their original address.
TEST_F(PictureDownloaderTest, DescriptionPicturesOfEveryTypeAreStoredAndReferenced) {
  struct Case {
    std::string kind;
    std::string type;
    std::size_t times_asked;  // a second fetch unless the type has three letters
    bool stored;              // a picture a listing takes
  };
  // The number of requests follows from the length of the type, not from whether the picture is
  // stored: "ico" has three letters and is fetched once, yet is not stored, while "tiff" has four
  // and is fetched twice. Unrecognised bytes are typed by their first ten hex digits plus ".JPG",
  // 14 characters, and so are fetched twice as well.
  const std::vector<Case> cases = {
      {"jpeg", "jpg", 1, true},
      {"png", "png", 1, true},
      {"gif89a", "gif", 1, true},
      {"gif87a", "gif", 1, true},
      {"bmp", "bmp", 1, true},
      {"tiff", "tiff", 2, false},
      {"ico", "ico", 1, false},
      {"unknown", HexText(MakePicture(PictureKind::kUnknown, 0)).substr(0, 10) + ".JPG", 2, false},
  };
  ItemRecord record;
  record.title = "小熊 毛衣";
  // The addresses end in ".x", so the type can be told from the downloaded bytes alone.
  for (const Case& c : cases) record.desc += Src(Host() + "/pic/" + c.kind + "/d.x");
  const std::string desc = record.desc;

  const ItemRecord result = Run(record);

  std::string expected_desc = desc;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::string part = Host() + "/pic/" + c.kind + "/d.x";
    const fs::path file = ItemFolder("小熊毛衣") / DescriptionName(part, c.type);
    EXPECT_EQ(TimesAsked("/pic/" + c.kind + "/d.x"), c.times_asked);
    // Guards the table itself: 16 digits, a dot and three letters make 20 characters, so a row
    // fetched once must have a name of that length. "tiff" makes 21.
    EXPECT_EQ(DescriptionName(part, c.type).size() == 20, c.times_asked == 1);
    ASSERT_EQ(fs::exists(file), c.stored);
    if (!c.stored) continue;  // the failure policy's: left as it is
    EXPECT_EQ(DetectPictureType(ReadFile(file)), c.type);
    // The expected text is built up one stored picture at a time; addresses of pictures not stored
    // stay in it unchanged.
    expected_desc = ReplaceAll(expected_desc, "http://" + part, Reference(file));
  }
  EXPECT_EQ(result.desc, expected_desc);
  // One file for each stored row and nothing else. The two GIF kinds have different addresses, so
  // they do not share a name.
  EXPECT_EQ(std::distance(fs::directory_iterator(ItemFolder("小熊毛衣")), fs::directory_iterator()),
            5);
}

TEST_F(PictureDownloaderTest, ADescriptionPictureAlreadyThereIsReplacedWhole) {
  ItemRecord record;
  record.title = "T";
  const std::string part = Host() + "/pic/jpeg/a.jpg";
  record.desc = Src(part);
  const fs::path file = ItemFolder("T") / DescriptionName(part, "jpg");
  WriteFile(file, "what an earlier job left");

  const ItemRecord result = Run(record);

  EXPECT_EQ(result.desc, SrcRef(Reference(file)));
  // The expected bytes are fetched again from the sandbox, which relies on its giving the same
  // picture for the same address.
  EXPECT_EQ(ReadFile(file), requester_.Request("http://" + part));
  EXPECT_EQ(std::distance(fs::directory_iterator(ItemFolder("T")), fs::directory_iterator()), 1);
}

TEST_F(PictureDownloaderTest, ThreePassesInOrderWithTheirReferences) {
  ItemRecord record;
  record.title = "T";
  const std::string src = Host() + "/pic/jpeg/a.jpg";
  const std::string background = Host() + "/pic/png/b.png";
  const std::string wireless = Host() + "/pic/gif89a/c.gif";
  // The background comes first in the text but is fetched last: the order follows the passes and
  // not the position in the description.
  record.desc = Background(background) + Src(src);
  // The line break inside the text element has to come through the rewriting unchanged.
  record.wireless_desc = "<wapDesc>" + WirelessImg(wireless) + "<txt>a\nb</txt></wapDesc>";

  const ItemRecord result = Run(record);

  // The picture folder is absolute, so the file URLs have three slashes.
  const std::string folder = PathUtf8(ItemFolder("T"));
  const std::string prefix = testing::ThisPlatform().local_reference_prefix;
  const char separator = testing::ThisPlatform().separator;
  ASSERT_TRUE(ItemFolder("T").is_absolute());
  // The two rewritten references keep their places in the text, although they were fetched in the
  // opposite order.
  EXPECT_EQ(result.desc,
            BackgroundRef(prefix + folder + separator + DescriptionName(background, "png")) +
                SrcRef(prefix + folder + separator + DescriptionName(src, "jpg")));
  EXPECT_EQ(result.wireless_desc, "<wapDesc><img>" + folder + separator +
                                      DescriptionName(wireless, "gif") +
                                      "</img><txt>a\nb</txt></wapDesc>");
  const std::vector<std::string> expected = {
      " 线程：2  正在下载第:7/9 个宝贝 描述图片 1/1\r\n",  // pass 1: src
      " 线程：2  正在下载第:7/9 个宝贝 描述图片 1/1\r\n",  // pass 2: wireless
      " 线程：2  正在下载第:7/9 个宝贝 描述图片 1/1\r\n",  // pass 3: background
      "  开始下载 第：7/9  个宝贝   宝贝主图数据！\r\n",
      "  下载完毕 第：7/9  个宝贝   宝贝主图数据！\r\n",
      "  开始下载 第：7/9  个宝贝   销售属性图片数据！\r\n",
      "  下载完毕 第：7/9  个宝贝   销售属性图片数据！\r\n",
  };
  EXPECT_EQ(Messages(), expected);
  const std::vector<RecordedRequest> requests = sandbox_->Requests();
  // One request for each picture, since every type here has three letters and needs no second
  // client.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].target, "/pic/jpeg/a.jpg");
  EXPECT_EQ(requests[1].target, "/pic/gif89a/c.gif");
  EXPECT_EQ(requests[2].target, "/pic/png/b.png");
}

TEST_F(PictureDownloaderTest, EscapedAmpersandIsDownloadedPlainAndNamedAsWritten) {
  ItemRecord record;
  record.title = "T";
  const std::string part = Host() + "/pic/jpeg/a.jpg?spm=a1z10&amp;v=2";
  // The address holds "&amp;" as written in the markup. The request must carry a plain "&", but
  // the digest for the file name is taken over the written form.
  record.desc = Src(part);

  const ItemRecord result = Run(record);

  EXPECT_EQ(TimesAsked("/pic/jpeg/a.jpg?spm=a1z10&v=2"), 1u);
  // A name taken from the decoded address would have another digest, and this file would not be
  // found.
  const fs::path file = ItemFolder("T") / DescriptionName(part, "jpg");
  EXPECT_TRUE(fs::exists(file));
  EXPECT_NE(result.desc.find(Reference(file)), std::string::npos);
}

TEST_F(PictureDownloaderTest, SameAddressTwiceIsRewrittenEverywhereAndFetchedTwice) {
  ItemRecord record;
  record.title = "T";
  const std::string part = Host() + "/pic/jpeg/same.jpg";
  record.desc = Src(part) + "<p>" + Src(part);

  const ItemRecord result = Run(record);

  const std::string one = SrcRef(Reference(ItemFolder("T") / DescriptionName(part, "jpg")));
  // Both places end up with the same reference because the name depends on the address alone.
  EXPECT_EQ(result.desc, one + "<p>" + one);
  // Repeated addresses are not merged: each occurrence is downloaded and counted, hence "2/2" in
  // the second line.
  EXPECT_EQ(TimesAsked("/pic/jpeg/same.jpg"), 2u);
  EXPECT_EQ(Messages()[1], " 线程：2  正在下载第:7/9 个宝贝 描述图片 2/2\r\n");
}

TEST_F(PictureDownloaderTest, PictureAlreadyThereIsReplacedWholeAndNothingElseIsLeft) {
  ItemRecord record;
  record.title = "T";
  const std::string part = Host() + "/pic/jpeg/again.jpg";
  record.desc = Src(part);
  const fs::path file = ItemFolder("T") / DescriptionName(part, "jpg");
  fs::create_directories(file.parent_path());
  WriteFile(file, "an older picture");

  Run(record);

  EXPECT_EQ(DetectPictureType(ReadFile(file)), "jpg");
  std::vector<fs::path> entries;
  for (const fs::directory_entry& entry : fs::directory_iterator(file.parent_path())) {
    entries.push_back(entry.path());
  }
  // Comparing the whole listing also catches a temporary file left next to the picture.
  EXPECT_EQ(entries, std::vector<fs::path>{file});
}

// The requester gets bytes of no known type, so the page fetcher is asked and gets a JPEG. A name
// made from the first answer would end in hex digits and ".JPG" instead of "jpg".
TEST_F(PictureDownloaderTest, UnrecognisedFirstAnswerIsFetchedAgainAndNamedFromTheSecond) {
  ScriptedServer server;
  ItemRecord record;
  record.title = "T";
  const std::string part = server.Host() + "/by-client/x";
  record.desc = Src(part);

  Run(record);

  const std::vector<std::string> agents = server.AgentsFor("/by-client/x");
  ASSERT_EQ(agents.size(), 2u);
  EXPECT_NE(agents[0].find(kRequesterAgent), std::string::npos);  // Request first
  EXPECT_EQ(agents[1].find(kRequesterAgent), std::string::npos);  // then Fetch
  EXPECT_TRUE(fs::exists(ItemFolder("T") / DescriptionName(part, "jpg")));
}

// One failure policy with the description, wireless text and log lines expected from it. The lines
// leave out those about the listed pictures.
struct PolicyCase {
  int policy;
  std::string desc;      // with {1} for the src address and {3} for the background one
  std::string wireless;  // with {2} for its address
  std::vector<std::string> lines;
};

// Markers count from one: addresses[0] replaces {1}. A marker that does not occur is ignored. Text
// put in earlier is searched again for later markers, so an address must not hold one itself.
std::string Fill(std::string text, const std::vector<std::string>& addresses) {
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    text = ReplaceAll(text, "{" + std::to_string(i + 1) + "}", addresses[i]);
  }
  return text;
}

// The three passes each meet one failing picture: a placeholder in src, a missing page in the
// wireless text and in the background. Policy 1 leaves the address, 2 empties it, 3 tries once
// more and then empties it.
TEST_F(PictureDownloaderTest, EachFailurePolicyWithItsLines) {
  const std::string src = Host() + "/pic/placeholder/a.gif";
  const std::string wireless = Host() + "/pic/missing/b.jpg";
  const std::string background = Host() + "/pic/missing/c.jpg";
  const std::string downloading = " 线程：2  正在下载第:7/9 个宝贝 描述图片 1/1\r\n";
  const std::vector<std::string> unchanged = {downloading, downloading, downloading};
  const std::string desc = "<img src=\"\"http://{1}\"\" />|<td background=\"\"http://{3}\"\">";
  const std::string wireless_desc = "<img>http://{2}</img>";
  // Under policy 3 each pass logs its retry, but the line about the failed retry comes once, after
  // the background pass. The first two passes empty their references without saying so.
  const std::vector<PolicyCase> cases = {
      {1, desc, wireless_desc, unchanged},
      {0, desc, wireless_desc, unchanged},  // no valid choice loaded: left unchanged
      {2,
       "<img src=\"\"\"\" />|<td background=\"\"\"\">",
       "<img></img>",
       {downloading, " 线程：2  第:7/9 个宝贝 描述图片 字节集为0 已经删除 1/1\r\n", downloading,
        " 线程：2  第:7/9 个宝贝 描述图片 字节集为0 已经删除 1/1\r\n", downloading,
        " 线程：2  第:7/9 个宝贝 描述图片 字节集为0 已经删除 1/1\r\n"}},
      {3,
       "<img src=\"\"\"\" />|<td background=\"\"\"\">",
       "<img></img>",
       {downloading, " 线程：2  第:7/9 个宝贝 描述图片 字节集为0 正在重新下载 1/1\r\n", downloading,
        " 线程：2  第:7/9 个宝贝 描述图片 字节集为0 正在重新下载 1/1\r\n", downloading,
        " 线程：2  第:7/9 个宝贝 描述图片 字节集为0 正在重新下载 1/1\r\n",
        " 线程：2  第:7/9 个宝贝 描述图片 字节集为0 重新下载失败===已经删除图片 1/1\r\n"}},
  };
  for (const PolicyCase& c : cases) {
    SCOPED_TRACE("policy " + std::to_string(c.policy));
    LoadSettings(1, c.policy, 5);
    // A new log and a cleared request list make the lines and counts below belong to this case
    // alone.
    log_ = std::make_unique<MemoryActivityLog>();
    sandbox_->ClearRequests();
    ItemRecord record;
    record.title = "T";
    record.desc = Fill(desc, {src, wireless, background});
    record.wireless_desc = Fill(wireless_desc, {src, wireless, background});

    const ItemRecord result = Run(record);

    EXPECT_EQ(result.desc, Fill(c.desc, {src, wireless, background}));
    EXPECT_EQ(result.wireless_desc, Fill(c.wireless, {src, wireless, background}));
    std::vector<std::string> messages = Messages();
    // Even without listed pictures, the main and the property list each log a start and an end,
    // which makes four lines at the end to cut off.
    messages.resize(messages.size() - 4);  // the list lines
    EXPECT_EQ(messages, c.lines);
    // A retry downloads again the way the first attempt did: a 404 page twice, the placeholder
    // (a three-letter type) once.
    const std::size_t attempts = c.policy == 3 ? 2 : 1;
    EXPECT_EQ(TimesAsked("/pic/placeholder/a.gif"), attempts);
    // Two clients for each attempt: 2 requests under policies 0, 1 and 2, and 4 under policy 3.
    EXPECT_EQ(TimesAsked("/pic/missing/b.jpg"), 2 * attempts);
    // The item folder is there although nothing was stored in it; is_empty would throw if it were
    // missing.
    EXPECT_TRUE(fs::is_empty(ItemFolder("T")));
  }
}

// One byte a second never leaves a client idle; each ends at its time-out and the picture fails.
TEST_F(PictureDownloaderTest, ADrippingPictureEndsAtTheTimeOutsAndFails) {
  LoadSettings(1, 2, 5);
  SandboxFaults faults;
  faults.drip_share = 1;
  faults.drip_ms = 300;
  // Limits the slow sending to the picture route.
  faults.drip_routes = {"picture"};
  sandbox_->SetFaults(faults);
  ItemRecord record;
  record.title = "T";
  record.desc = Src(Host() + "/pic/jpeg/drip.jpg");
  // Clients of its own with a limit of 1 instead of the fixture's 5, so that waiting for both to
  // give up stays short. Run cannot be used because it passes the fixture's clients.
  const HttpRequester requester(1);
  const PageFetcher fetcher(1);
  PictureDownloader downloader(requester, fetcher, *settings_, *log_, namer_);

  // The record is changed in place here, and the empty document means no listed pictures follow.
  downloader.DownloadPictures({2, 7, 9}, record, XmlDocument(), target_);

  // Removing the scheme from Src("") gives the same text as SrcRef(""): an emptied reference.
  EXPECT_EQ(record.desc, ReplaceAll(Src(""), "http://", ""));
  EXPECT_EQ(Messages()[1], " 线程：2  第:7/9 个宝贝 描述图片 字节集为0 已经删除 1/1\r\n");
  EXPECT_EQ(TimesAsked("/pic/jpeg/drip.jpg"), 2u) << "the requester, then the page fetcher";
}

// The placeholder is a GIF, a three-letter type, so the first attempt makes one request and fails.
// The retry under policy 3 makes the second request, for which /flaky/1/ sends the JPEG.
TEST_F(PictureDownloaderTest, SecondDownloadThatSucceedsIsStored) {
  ScriptedServer server;
  LoadSettings(1, 3, 5);
  ItemRecord record;
  record.title = "T";
  const std::string part = server.Host() + "/flaky/1/a.jpg";
  record.desc = Src(part);

  const ItemRecord result = Run(record);

  const fs::path file = ItemFolder("T") / DescriptionName(part, "jpg");
  EXPECT_EQ(ReadFile(file), MakePicture(PictureKind::kJpeg, 0));
  EXPECT_NE(result.desc.find(Reference(file)), std::string::npos);
  EXPECT_EQ(Messages()[1], " 线程：2  第:7/9 个宝贝 描述图片 字节集为0 正在重新下载 1/1\r\n");
  // The main picture list starts right after the retry line, so no line about a failed retry was
  // logged.
  EXPECT_EQ(Messages()[2], "  开始下载 第：7/9  个宝贝   宝贝主图数据！\r\n");
}

// What the bytes hold does not make a picture: an answer with an error status, or one cut off,
// fails like an empty one, whichever client got it.
TEST_F(PictureDownloaderTest, AnswerWithAnErrorStatusOrCutOffIsAFailedPicture) {
  ScriptedServer server;
  LoadSettings(1, 2, 5);
  // The bodies come from the same JPEG in each row, so what decides is the status or the missing
  // half. Both 200 and 206 count as success.
  const struct {
    std::string path;
    bool stored;
  } cases[] = {
      {"/status/200/a.jpg", true},  {"/status/206/a.jpg", true},  {"/status/404/a.jpg", false},
      {"/status/500/a.jpg", false}, {"/status/503/a.jpg", false}, {"/cut/a.jpg", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    log_ = std::make_unique<MemoryActivityLog>();
    fs::remove_all(picture_folder_);
    fs::create_directories(picture_folder_);
    ItemRecord record;
    record.title = "T";
    record.item_id = "520";
    const std::string part = server.Host() + c.path;
    record.desc = Src(part);

    // The same address serves as description picture and as main picture, so both ways of
    // downloading are tried against each answer.
    const ItemRecord result = Run(record, Answer({{"http://" + part, ""}}, {}));

    const fs::path local = ItemFolder("T") / DescriptionName(part, "jpg");
    EXPECT_EQ(fs::exists(local), c.stored);
    EXPECT_EQ(result.desc, c.stored ? SrcRef(Reference(local)) : SrcRef(""));
    // A main picture that failed leaves no entry in the pictures field.
    EXPECT_EQ(result.pictures.empty(), !c.stored);
    const std::vector<std::string> messages = Messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(),
                         " 线程：2  第:7/9 个宝贝 描述图片 字节集为0 已经删除 1/1\r\n"),
              c.stored ? 0 : 1);
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "  第：1/1  张 宝贝主图下载失败！\r\n"),
              c.stored ? 0 : 1);
  }
  // Each failed picture was asked for once by each client: the description picture by the
  // requester first, the main picture by the page fetcher first.
  const std::vector<std::string> agents = server.AgentsFor("/status/503/a.jpg");
  // Policy 2 does not retry, so two pictures with two clients each make four requests.
  ASSERT_EQ(agents.size(), 4u);
  const std::vector<bool> by_requester = {true, false, false, true};
  for (std::size_t i = 0; i < agents.size(); ++i) {
    EXPECT_EQ(agents[i].find(kRequesterAgent) != std::string::npos, by_requester[i]) << i;
  }
}

// Every picture request is answered with an error page, so all three description passes and both
// lists fail in a single run.
TEST_F(PictureDownloaderTest, SandboxErrorPagesAreNeverStoredAsPictures) {
  LoadSettings(1, 3, 5);
  SandboxFaults faults;
  faults.picture_error_share = 1;
  sandbox_->SetFaults(faults);
  ItemRecord record;
  record.title = "T";
  record.item_id = "520";
  record.desc = Src(Host() + "/pic/jpeg/d1.jpg") + Background(Host() + "/pic/png/d2.png");
  record.wireless_desc = WirelessImg(Host() + "/pic/gif89a/d3.gif");

  const ItemRecord result = Run(record, Answer({{"http://" + Host() + "/pic/jpeg/m1.jpg", ""}},
                                               {{"http://" + Host() + "/pic/png/p1.png", "1:2"}}));

  EXPECT_EQ(result.desc, SrcRef("") + BackgroundRef(""));
  EXPECT_EQ(result.wireless_desc, "<img></img>");
  EXPECT_TRUE(result.pictures.empty());
  // Three retry lines, one for each pass, but a single line for the failed retry, which belongs to
  // the background pass.
  const std::vector<std::string> messages = Messages();
  EXPECT_EQ(std::count(messages.begin(), messages.end(),
                       " 线程：2  第:7/9 个宝贝 描述图片 字节集为0 正在重新下载 1/1\r\n"),
            3);
  EXPECT_EQ(
      std::count(messages.begin(), messages.end(),
                 " 线程：2  第:7/9 个宝贝 描述图片 字节集为0 重新下载失败===已经删除图片 1/1\r\n"),
      1);
  EXPECT_NE(std::find(messages.begin(), messages.end(), "  第：1/1  张 宝贝主图下载失败！\r\n"),
            messages.end());
  EXPECT_NE(std::find(messages.begin(), messages.end(), "  第：1/1  张 销售属性图片下载失败！\r\n"),
            messages.end());
  // Each attempt asked both clients: the error page is no picture type.
  EXPECT_EQ(TimesAsked("/pic/jpeg/d1.jpg"), 4u);
  // Policy 3 covers description pictures. A listed picture gets one attempt with both clients, so
  // 2 requests against the 4 above.
  EXPECT_EQ(TimesAsked("/pic/jpeg/m1.jpg"), 2u);
  EXPECT_TRUE(fs::is_empty(ItemFolder("T")));
  // The item folder is in here, so the folder is not empty; what must not be found is a file
  // directly in it, which is where listed pictures go.
  for (const auto& entry : fs::directory_iterator(picture_folder_)) {
    EXPECT_TRUE(entry.is_directory()) << entry.path();
  }
}

TEST_F(PictureDownloaderTest, SandboxPictureFaultsUnderPolicyTwo) {
  LoadSettings(1, 2, 5);
  SandboxFaults faults;
  faults.picture_failure_share = 1;
  sandbox_->SetFaults(faults);
  ItemRecord record;
  record.title = "T";
  // Four addresses in one pass, so the counter in the log lines runs from 1/4 to 4/4.
  for (int k = 1; k <= 4; ++k)
    record.desc += Src(Host() + "/pic/jpeg/d" + std::to_string(k) + ".jpg");
  record.item_id = "520";

  const ItemRecord result =
      Run(record, Answer({{"http://" + Host() + "/pic/jpeg/m1.jpg", ""}}, {}));

  EXPECT_EQ(result.desc, ReplaceAll(Src(""), "http://", "") + ReplaceAll(Src(""), "http://", "") +
                             ReplaceAll(Src(""), "http://", "") +
                             ReplaceAll(Src(""), "http://", ""));
  EXPECT_TRUE(result.pictures.empty());
  const std::vector<std::string> messages = Messages();
  // The line carries its counter, so "4/4" can match the last picture only and is expected once.
  EXPECT_EQ(std::count(messages.begin(), messages.end(),
                       " 线程：2  第:7/9 个宝贝 描述图片 字节集为0 已经删除 4/4\r\n"),
            1);
  EXPECT_NE(std::find(messages.begin(), messages.end(), "  第：1/1  张 宝贝主图下载失败！\r\n"),
            messages.end());
  EXPECT_TRUE(fs::is_empty(ItemFolder("T")));
  for (const auto& entry : fs::directory_iterator(picture_folder_)) {
    EXPECT_TRUE(entry.is_directory()) << entry.path();
  }
}

// Mode 0 switches off the description passes alone: no request, no rewriting and no item folder,
// while the listed pictures are still downloaded.
TEST_F(PictureDownloaderTest, PictureModeZeroLeavesDescriptionsButFetchesListedPictures) {
  LoadSettings(0, 3, 5);
  ItemRecord record;
  record.title = "T";
  record.item_id = "520";
  record.desc = Src(Host() + "/pic/jpeg/d.jpg");
  record.wireless_desc = WirelessImg(Host() + "/pic/jpeg/w.jpg");

  const ItemRecord result =
      Run(record, Answer({{"http://" + Host() + "/pic/jpeg/m1.jpg", ""}},
                         {{"http://" + Host() + "/pic/png/p1.png", "1627207:28320"}}));

  EXPECT_EQ(result.desc, record.desc);
  EXPECT_EQ(result.wireless_desc, record.wireless_desc);
  EXPECT_FALSE(fs::exists(ItemFolder("T")));
  EXPECT_EQ(TimesAsked("/pic/jpeg/d.jpg") + TimesAsked("/pic/jpeg/w.jpg"), 0u);
  EXPECT_EQ(TimesAsked("/pic/jpeg/m1.jpg"), 1u);
  EXPECT_EQ(TimesAsked("/pic/png/p1.png"), 1u);
  // The two entries are the listed pictures themselves.
  EXPECT_EQ(std::distance(fs::directory_iterator(picture_folder_), fs::directory_iterator()), 2);
  // In layout 5 a main picture is marked ":1:" followed by its position, counted from zero; the
  // property picture's entry ends with its property pair.
  EXPECT_NE(result.pictures.find(":1:0:|;"), std::string::npos);
  EXPECT_NE(result.pictures.find(":2:0:1627207:28320|;"), std::string::npos);
}

// In mode 2 an address counts as the marketplace's when it contains "taobao" in lower case, here
// in the path. "TAOBAO" does not match and is skipped like any other address.
TEST_F(PictureDownloaderTest, PictureModeTwoSkipsAddressesOutsideTheMarketplaceSpace) {
  LoadSettings(2, 1, 5);
  ItemRecord record;
  record.title = "T";
  const std::string inside = Host() + "/pic/jpeg/taobao/a.jpg";
  const std::string outside = Host() + "/pic/jpeg/other/b.jpg";
  const std::string capitals = Host() + "/pic/jpeg/TAOBAO/c.jpg";
  record.desc = Src(outside) + Src(inside) + Src(capitals);

  const ItemRecord result = Run(record);

  // Skipped addresses stay as they are and are not requested, so the failure policy has nothing to
  // act on.
  EXPECT_NE(result.desc.find("http://" + outside), std::string::npos);
  EXPECT_NE(result.desc.find("http://" + capitals), std::string::npos);
  EXPECT_EQ(result.desc.find("http://" + inside), std::string::npos);
  EXPECT_TRUE(fs::exists(ItemFolder("T") / DescriptionName(inside, "jpg")));
  EXPECT_EQ(TimesAsked("/pic/jpeg/other/b.jpg") + TimesAsked("/pic/jpeg/TAOBAO/c.jpg"), 0u);
  const std::vector<std::string> messages = Messages();
  ASSERT_GE(messages.size(), 3u);
  // Skipped pictures keep their place in the count: the one that is downloaded is 2 of 3, not 1 of
  // 1.
  EXPECT_EQ(messages[0], " 线程：2  正在下载第:7/9 个宝贝 描述图片 1/3  非淘宝空间图片 已跳过\r\n");
  EXPECT_EQ(messages[1], " 线程：2  正在下载第:7/9 个宝贝 描述图片 2/3\r\n");
  EXPECT_EQ(messages[2], " 线程：2  正在下载第:7/9 个宝贝 描述图片 3/3  非淘宝空间图片 已跳过\r\n");
}

// A layout and a radio button state with the codes expected after the 32 digits of an entry's
// name.
struct EntryCase {
  int layout;
  bool radio_4x;
  std::string main_code;
  std::string property_code;
};

TEST_F(PictureDownloaderTest, PicturesFieldByLayoutAndRadioButton) {
  // The layout alone decides the main code, 4 giving ":0:" and 5 giving ":1:". The button alone
  // decides the property code, ":1:0:" when checked and ":2:0:" when not. The mixed rows show that
  // the two do not influence each other.
  const std::vector<EntryCase> cases = {
      {4, true, ":0:", ":1:0:"},
      {5, false, ":1:", ":2:0:"},
      {4, false, ":0:", ":2:0:"},  // the button is read now, the layout was fixed at load
      {5, true, ":1:", ":1:0:"},
  };
  const std::string answer =
      Answer({{"http://" + Host() + "/pic/jpeg/m1.jpg", ""},
              {"http://" + Host() + "/pic/png/m2.png", ""},
              {"http://" + Host() + "/pic/jpeg/m3.jpg", ""}},
             {{"http://" + Host() + "/pic/jpeg/p1.jpg", "1627207:28320;20509:28314"}});
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.layout) + (c.radio_4x ? " 4.x" : " 5.x"));
    LoadSettings(1, 3, c.layout);
    // Has to follow LoadSettings, which would put the button back to its loaded state.
    CheckRadioButton4x(c.radio_4x);
    ItemRecord record;
    record.title = "T";
    record.item_id = "520";
    // Old content must be replaced and not added to; otherwise the first entry would not begin
    // with 32 hex digits.
    record.pictures = "left over";

    const ItemRecord result = Run(record, answer);

    // Splits the field at "|;" and checks that nothing follows the last separator, so a missing
    // end mark shows up as a failure.
    const std::vector<std::string> entries = [&] {
      std::vector<std::string> parts;
      std::size_t start = 0;
      for (std::size_t end; (end = result.pictures.find("|;", start)) != std::string::npos;
           start = end + 2) {
        parts.push_back(result.pictures.substr(start, end - start));
      }
      EXPECT_EQ(start, result.pictures.size());
      return parts;
    }();
    ASSERT_EQ(entries.size(), 4u);
    std::set<std::string> names;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const std::string name = entries[i].substr(0, 32);
      EXPECT_TRUE(IsHexName(name)) << entries[i];
      names.insert(name);
      EXPECT_TRUE(fs::exists(picture_folder_ / (name + ".tbi")));
      const std::string rest = entries[i].substr(32);
      // Main pictures come first, numbered 0 to 2. The property picture follows with its whole
      // property list, semicolon included.
      if (i < 3) {
        EXPECT_EQ(rest, c.main_code + std::to_string(i) + ":");
      } else {
        EXPECT_EQ(rest, c.property_code + "1627207:28320;20509:28314");
      }
    }
    EXPECT_EQ(names.size(), 4u);
    // The second entry is the PNG. Files end in ".tbi" whatever they hold, so the type can be
    // checked only from the content.
    EXPECT_EQ(DetectPictureType(ReadFile(picture_folder_ / (entries[1].substr(0, 32) + ".tbi"))),
              "png");
  }
}

// The description is empty, so the log holds list lines alone. A listed placeholder is asked for
// from both clients, whereas in a description it is fetched once.
TEST_F(PictureDownloaderTest, ListLinesAndAFailedMainPicture) {
  ItemRecord record;
  record.title = "T";
  record.item_id = "520";
  const std::string answer = Answer({{"http://" + Host() + "/pic/jpeg/m1.jpg", ""},
                                     {"http://" + Host() + "/pic/placeholder/m2.jpg", ""},
                                     {"http://" + Host() + "/pic/jpeg/m3.jpg", ""}},
                                    {{"http://" + Host() + "/pic/missing/p1.jpg", "1:2"}});

  const ItemRecord result = Run(record, answer);

  const std::vector<std::string> expected = {
      "  开始下载 第：7/9  个宝贝   宝贝主图数据！\r\n",
      "  正在下载 第：1/3  张 宝贝主图数据... \r\n",
      "  正在下载 第：2/3  张 宝贝主图数据... \r\n",
      "  第：2/3  张 宝贝主图下载失败！\r\n",
      "  正在下载 第：3/3  张 宝贝主图数据... \r\n",
      "  下载完毕 第：7/9  个宝贝   宝贝主图数据！\r\n",
      "  开始下载 第：7/9  个宝贝   销售属性图片数据！\r\n",
      "  正在下载 第：1/1  张 销售属性图片数据... \r\n",
      "  第：1/1  张 销售属性图片下载失败！\r\n",
      "  下载完毕 第：7/9  个宝贝   销售属性图片数据！\r\n",
  };
  EXPECT_EQ(Messages(), expected);
  // The failed one was asked for by each client once; its position stays reserved.
  EXPECT_EQ(TimesAsked("/pic/placeholder/m2.jpg"), 2u);
  EXPECT_EQ(TimesAsked("/pic/missing/p1.jpg"), 2u);
  // An entry is 32 digits plus the 7 characters of ":1:0:|;", 39 in all, so two entries make 78.
  ASSERT_EQ(result.pictures.size(), 2 * (32 + 7));
  EXPECT_EQ(result.pictures.substr(32, 7), ":1:0:|;");
  // The second entry starts at 39 and its code at 39 + 32 = 71. It reads 2 and not 1, because the
  // failed picture keeps its number.
  EXPECT_EQ(result.pictures.substr(39 + 32), ":1:2:|;");
  EXPECT_EQ(std::distance(fs::directory_iterator(picture_folder_), fs::directory_iterator()), 2);
}

// The address names an existing local file. It must not end up in the picture folder, nor be given
// an entry in the record.
TEST_F(PictureDownloaderTest, ListedAddressIsNeverReadFromTheLocalDisk) {
  WriteFile(folder_ / "secret.txt", "not a picture for the package");
  ItemRecord record;
  record.title = "T";
  const ItemRecord result =
      Run(record, Answer({{testing::FileAddress(folder_ / "secret.txt"), ""}}, {}));
  EXPECT_TRUE(result.pictures.empty());
  // Also shows that an item without description pictures gets no item folder.
  EXPECT_TRUE(fs::is_empty(picture_folder_));
}

TEST_F(PictureDownloaderTest, HostileTitlesStayInsideThePictureFolder) {
  // Separators, dots, spaces, control characters and the listed punctuation are dropped, not
  // replaced: "a\\..\\b" becomes "ab". Of ".." nothing remains. The title with a zero byte needs
  // its length of 9 given, since the literal would otherwise end at that byte.
  const struct {
    std::string title;
    std::string folder;
  } cases[] = {
      {"../../escape", "escape"},
      {"..", ""},
      {"/etc/passwd", "etcpasswd"},
      {"a\\..\\b", "ab"},
      {"50% off: \"new\" <b>|?*#</b>\tnow", "50offnewbbnow"},
      {std::string("nul\0/../x", 9), "nulx"},
      {"line\r\nbreak", "linebreak"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    ItemRecord record;
    record.title = c.title;
    record.item_id = "520";
    const std::string part = Host() + "/pic/jpeg/h.jpg";
    record.desc = Src(part);

    const ItemRecord result =
        Run(record, Answer({{"http://" + Host() + "/pic/jpeg/m1.jpg", ""}}, {}));

    // With no folder name left, the picture goes straight into the picture folder.
    const fs::path file =
        (c.folder.empty() ? picture_folder_ : ItemFolder(c.folder)) / DescriptionName(part, "jpg");
    EXPECT_TRUE(fs::exists(file));
    const char separator = testing::ThisPlatform().separator;
    // The reference joins folder, separator, item folder, separator and name, so for an empty item
    // folder two separators stand side by side.
    EXPECT_NE(
        result.desc.find(std::string("\"\"") + testing::ThisPlatform().local_reference_prefix +
                         PathUtf8(picture_folder_) + separator + c.folder + separator +
                         DescriptionName(part, "jpg") + "\"\""),
        std::string::npos)
        << result.desc;
  }
  // Nothing was written anywhere but below the picture folder.
  for (const auto& entry : fs::recursive_directory_iterator(folder_.path())) {
    if (!entry.is_regular_file()) continue;
    const std::string path = PathUtf8(entry.path());
    // The options file is written by the fixture next to the output and is the one file allowed
    // outside the picture folder.
    if (path == PathUtf8(folder_ / "options.ini")) continue;
    // Searching backwards from position 0 matches at the very start only. The separator in the
    // prefix keeps a neighbour such as "package2" from passing as the picture folder.
    EXPECT_EQ(path.rfind(PathUtf8(picture_folder_) + testing::ThisPlatform().separator, 0), 0u)
        << path;
  }
}

TEST_F(PictureDownloaderTest, ATitleTooLongForAFolderNameGetsAShortenedFolderOfItsOwn) {
  std::string long_title;
  for (int i = 0; i < 100; ++i) long_title += "长";  // 300 bytes
  // Differs from the first title only after byte 300, well past any cut, so the shortened part of
  // both names is the same.
  const std::string other_title = long_title + "二";
  const std::string part = Host() + "/pic/jpeg/long.jpg";
  std::set<std::string> folders;
  for (const std::string& title : {long_title, other_title}) {
    ItemRecord record;
    record.title = title;
    record.desc = Src(part);
    const ItemRecord result = Run(record);
    const std::string folder = ItemFolderName(title);
    // 255 bytes is the limit for the name, counted in bytes and not in characters.
    EXPECT_LE(folder.size(), 255u);
    EXPECT_EQ(SanitizeUtf8(folder), folder) << "cut on a character boundary";
    EXPECT_TRUE(fs::exists(ItemFolder(folder) / DescriptionName(part, "jpg")));
    EXPECT_EQ(result.desc, SrcRef(Reference(ItemFolder(folder) / DescriptionName(part, "jpg"))));
    folders.insert(folder);
  }
  EXPECT_EQ(folders.size(), 2u) << "titles cut alike keep folders of their own";
  EXPECT_EQ(ItemFolderName("短 标题"), "短标题");
  // A name of exactly 255 bytes still fits and stays whole, without a digest.
  EXPECT_EQ(ItemFolderName(std::string(255, 'a')), std::string(255, 'a'));
}

// The limit of a folder name may fall inside a character: the name then ends before that
// character, never with part of it, and the description points at the folder so named.
TEST_F(PictureDownloaderTest, ALongTitleIsCutBeforeTheCharacterTheLimitFallsIn) {
  const auto times = [](int count, const std::string& text) {
    std::string repeated;
    for (int i = 0; i < count; ++i) repeated += text;
    return repeated;
  };
  // A name keeps at most 246 bytes of the title, then "_" and eight digits of the whole name's
  // digest; `limit` says where in the title that 246th byte ends.
  const struct {
    const char* limit;
    std::string title;
    std::string folder;
  } cases[] = {
      {"between two characters", times(100, "长"), times(82, "长") + "_32890d5e"},
      {"after two bytes of one", "a" + times(100, "长"), "a" + times(81, "长") + "_44724baf"},
      {"after one byte of one", "ab" + times(100, "长"), "ab" + times(81, "长") + "_3659659a"},
  };
  // Each 长 takes 3 bytes. 82 of them fill 246 bytes exactly. After "a", 81 end at byte 244 and the
  // next would take 245 to 247, so two of its bytes would fit. After "ab", 81 end at byte 245 and
  // one byte would fit. With the 9 bytes of "_" and digits the names are 255, 253 and 254 bytes
  // long.
  const std::string part = Host() + "/pic/jpeg/cut.jpg";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    EXPECT_EQ(ItemFolderName(c.title), c.folder);
    ItemRecord record;
    record.title = c.title;
    record.desc = Src(part);
    const fs::path stored = ItemFolder(c.folder) / DescriptionName(part, "jpg");
    // File and reference must both use the shortened name, or the package would point at a folder
    // that does not exist.
    EXPECT_EQ(Run(record).desc, SrcRef(Reference(stored)));
    EXPECT_TRUE(fs::exists(stored));
  }
}

// A picture that was downloaded but cannot be written is no failed download for the policy to
// hide: the downloads end and the item hears why.
TEST_F(PictureDownloaderTest, ADescriptionPictureThatCannotBeStoredEndsTheItemWithTheReason) {
  LoadSettings(1, 2, 5);
  // A plain file under the name of the item folder lets the download succeed and the storing fail.
  WriteFile(ItemFolder("T"), "a file where the item folder should go");
  ItemRecord record;
  record.title = "T";
  record.desc = Src(Host() + "/pic/jpeg/a.jpg");
  XmlDocument document;
  ASSERT_TRUE(document.Load(Answer({{"http://" + Host() + "/pic/jpeg/m1.jpg", ""}}, {})));
  PictureDownloader downloader(requester_, fetcher_, *settings_, *log_, namer_);

  // Called directly because Run drops this result, which carries the path and the reason.
  const std::optional<UnstoredPicture> unstored =
      downloader.DownloadPictures({2, 7, 9}, record, document, target_);

  ASSERT_TRUE(unstored);
  const std::string path =
      PathUtf8(ItemFolder("T") / DescriptionName(Host() + "/pic/jpeg/a.jpg", "jpg"));
  EXPECT_EQ(unstored->path, path);
  EXPECT_EQ(unstored->write.reason, testing::SystemErrorText(testing::SystemError::kFolderIsAFile));
  // Policy 2 empties the reference of a failed download. Here the address stays, which shows the
  // policy was not applied.
  EXPECT_EQ(record.desc, Src(Host() + "/pic/jpeg/a.jpg"));
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{
                " 线程：2  正在下载第:7/9 个宝贝 描述图片 1/1\r\n",
                " 线程：2  第:7/9 个宝贝 图片保存失败：文件夹不存在（" + path + "）\r\n"}));
  EXPECT_EQ(TimesAsked("/pic/jpeg/m1.jpg"), 0u) << "the downloads end there";
}

TEST_F(PictureDownloaderTest, AListedPictureThatCannotBeStoredTakesTheItemsOthersAway) {
  // A fixed clock makes the names predictable, so the test can block one of them before the
  // download.
  const TestClock clock(2015, 2, 1, 9, 5, 7);
  PictureNamer namer(clock);
  // Repeats the namer's rule: digest of the millisecond time followed by title and item number,
  // here "T520". As the clock stands still, each further name counts the time up by one, so
  // name(1) belongs to the second picture.
  const auto name = [&](int later) {
    return Md5Text(
        std::to_string(UnixTime(PiecesOf(clock.Now()), TimeUnit::kMilliseconds) + later) + "T520");
  };
  // A folder in the place of the file makes storing the second picture fail after the first has
  // been written.
  fs::create_directories(picture_folder_ / (name(1) + ".tbi"));  // in the second one's place
  ItemRecord record;
  record.title = "T";
  record.item_id = "520";
  XmlDocument document;
  ASSERT_TRUE(document.Load(Answer({{"http://" + Host() + "/pic/jpeg/m1.jpg", ""},
                                    {"http://" + Host() + "/pic/jpeg/m2.jpg", ""},
                                    {"http://" + Host() + "/pic/jpeg/m3.jpg", ""}},
                                   {})));
  PictureDownloader downloader(requester_, fetcher_, *settings_, *log_, namer);

  const std::optional<UnstoredPicture> unstored =
      downloader.DownloadPictures({2, 7, 9}, record, document, target_);

  ASSERT_TRUE(unstored);
  EXPECT_EQ(unstored->path, PathUtf8(picture_folder_ / (name(1) + ".tbi")));
  EXPECT_EQ(unstored->write.error_number, EEXIST);
  // The first picture was stored before the failure and has to be deleted again, as the item will
  // not name it.
  EXPECT_FALSE(fs::exists(picture_folder_ / (name(0) + ".tbi"))) << "named by no package row";
  // The third picture comes after the failure and is not even requested.
  EXPECT_EQ(TimesAsked("/pic/jpeg/m3.jpg"), 0u);
}

TEST_F(PictureDownloaderTest, BareSchemeIsNoPictureAndTouchesNothing) {
  LoadSettings(1, 2, 5);
  ItemRecord record;
  record.title = "T";
  const std::string part = Host() + "/pic/jpeg/a.jpg";
  const std::string link = "<a href=\"\"http://shop.example/\"\">shop</a>";
  record.desc = Src("") + link + Background(part);

  const ItemRecord result = Run(record);

  EXPECT_EQ(
      result.desc,
      Src("") + link + BackgroundRef(Reference(ItemFolder("T") / DescriptionName(part, "jpg"))));
  // The first line already comes from the background pass: the bare scheme is neither counted nor
  // logged.
  EXPECT_EQ(Messages()[0], " 线程：2  正在下载第:7/9 个宝贝 描述图片 1/1\r\n");  // pass 3
  EXPECT_EQ(sandbox_->RequestCount("picture"), 1u);
}

// The stop is requested before the call, so even the start and end lines of the picture lists are
// missing.
TEST_F(PictureDownloaderTest, StoppedBeforeTheFirstPictureFetchesNothing) {
  std::stop_source stop;
  stop.request_stop();
  ItemRecord record;
  record.title = "T";
  record.desc = Src(Host() + "/pic/jpeg/a.jpg");

  const ItemRecord result =
      Run(record, Answer({{"http://" + Host() + "/pic/jpeg/m1.jpg", ""}}, {}), stop.get_token());

  EXPECT_EQ(result.desc, record.desc);
  EXPECT_EQ(sandbox_->RequestCount("picture"), 0u);
  EXPECT_TRUE(log_->Lines().empty());
}

TEST_F(PictureDownloaderTest, StopCancelsTheDownloadInFlightAndReportsNoFailure) {
  LoadSettings(1, 3, 5);
  SandboxFaults slow;
  // Slow enough that the first request is still waiting for its answer when the stop arrives.
  slow.latency_ms = 2000;
  sandbox_->SetFaults(slow);
  ItemRecord record;
  record.title = "T";
  record.desc = Src(Host() + "/pic/jpeg/a.jpg") + Src(Host() + "/pic/jpeg/b.jpg");
  std::stop_source stop;
  // Run blocks this thread, so the stop has to come from another. It waits until the sandbox has
  // counted a picture request, which puts the stop during the download and not before it. The
  // jthread joins when the test ends.
  std::jthread stopper([&] {
    while (sandbox_->RequestCount("picture") == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    stop.request_stop();
  });

  const ItemRecord result =
      Run(record, Answer({{"http://" + Host() + "/pic/jpeg/m1.jpg", ""}}, {}), stop.get_token());

  EXPECT_EQ(result.desc, record.desc);
  // Neither the second client, a retry, the second picture nor the main picture is requested after
  // the stop.
  EXPECT_EQ(sandbox_->RequestCount("picture"), 1u);
  // Just the line from the start of the download. A cancelled picture is not treated as failed, so
  // policy 3 logs no retry and empties nothing.
  EXPECT_EQ(Messages(),
            std::vector<std::string>{" 线程：2  正在下载第:7/9 个宝贝 描述图片 1/2\r\n"});
}

TEST_F(PictureDownloaderTest, NamesGivenOutAreNeverGivenAgain) {
  // Many pictures of one item within a few milliseconds: the time stamp repeats, the names must
  // not.
  std::vector<ListPicture> main_pictures;
  for (int i = 1; i <= 40; ++i) {
    main_pictures.push_back({"http://" + Host() + "/pic/jpeg/m" + std::to_string(i) + ".jpg", ""});
  }
  ItemRecord record;
  record.title = "T";
  record.item_id = "520";
  const ItemRecord result = Run(record, Answer(main_pictures, {}));

  std::set<std::string> names;
  // Steps from entry to entry. Each one ends in "|;", so after the last the position equals the
  // size and the loop ends.
  for (std::size_t at = 0; at < result.pictures.size(); at = result.pictures.find("|;", at) + 2) {
    names.insert(result.pictures.substr(at, 32));
  }
  EXPECT_EQ(names.size(), 40u);
  // 40 files for 40 names: none was overwritten by a later picture.
  EXPECT_EQ(std::distance(fs::directory_iterator(picture_folder_), fs::directory_iterator()), 40);
}

TEST_F(PictureDownloaderTest, FiveWorkersShareOneDownloader) {
  // The same title and item number on every worker: one item folder, one description picture
  // written by all five, and main pictures that never take each other's names.
  const std::string part = Host() + "/pic/png/shared.png";
  std::vector<ListPicture> main_pictures;
  for (int i = 1; i <= 8; ++i) {
    main_pictures.push_back({"http://" + Host() + "/pic/jpeg/w" + std::to_string(i) + ".jpg", ""});
  }
  const std::string answer = Answer(main_pictures, {});
  // One downloader, and through it one log, one namer and one pair of clients, used by five
  // threads at once.
  PictureDownloader downloader(requester_, fetcher_, *settings_, *log_, namer_);
  // Given its full size before the threads start, so each worker writes to an element of its own
  // and the vector does not move.
  std::vector<ItemRecord> results(5);
  {
    // The jthreads join at the end of this block, so the results are complete when they are read
    // below.
    std::vector<std::jthread> workers;
    for (int n = 1; n <= 5; ++n) {
      // The worker number is captured by value because the loop goes on changing it; the rest is
      // shared by reference and outlives the threads.
      workers.emplace_back([&, n] {
        XmlDocument document;
        document.Load(answer);
        ItemRecord& record = results[n - 1];
        record.title = "同款";
        record.item_id = "520";
        record.desc = Src(part);
        downloader.DownloadPictures({n, n, 5}, record, document, target_);
      });
    }
  }

  std::set<std::string> names;
  for (const ItemRecord& record : results) {
    EXPECT_EQ(record.desc, SrcRef(Reference(ItemFolder("同款") / DescriptionName(part, "png"))));
    for (std::size_t at = 0; at < record.pictures.size(); at = record.pictures.find("|;", at) + 2) {
      names.insert(record.pictures.substr(at, 32));
    }
  }
  // 5 workers with 8 main pictures each, and no name given out twice although title and item
  // number are the same.
  EXPECT_EQ(names.size(), 40u);
  // Five writers replace the same file; whichever comes last, a complete PNG must remain.
  EXPECT_EQ(DetectPictureType(ReadFile(ItemFolder("同款") / DescriptionName(part, "png"))), "png");
  // Every file is whole: no temporary part is left behind.
  std::size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(picture_folder_)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    EXPECT_EQ(PathUtf8(entry.path()).find(".part"), std::string::npos) << entry.path();
  }
  // The 40 main pictures and the one description picture the workers share.
  EXPECT_EQ(files, 41u);
  // For each worker one description line, start and end of the main list, 8 main pictures, and
  // start and end of the empty property list: 13 lines, 65 in all.
  EXPECT_EQ(log_->Lines().size(), 5u * (1 + 2 + 8 + 2));
}

}  // namespace
}  // namespace pelmora
