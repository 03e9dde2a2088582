#include "package/picture_downloader.h"

#include <array>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/file_writer.h"
#include "base/make_folder.h"
#include "base/path_rules.h"
#include "base/thread_owned.h"
#include "base/utf8_path.h"
#include "base/write_failure_text.h"
#include "package/messages.h"
#include "text/md5_text.h"
#include "text/regex_helper.h"
#include "text/text_cuts.h"
#include "text/web_address.h"

namespace pelmora {
namespace {

constexpr std::string_view kMainPictureList = "item_get_response/item/item_imgs";
constexpr std::string_view kPropertyPictureList = "item_get_response/item/prop_imgs";

// A three-letter type gives names of this length; a longer one asks for a second download.
constexpr std::size_t kRecognisedNameLength = 20;

struct DescriptionPass {
  std::string ItemRecord::*text;
  const char* pattern;
  bool file_reference;  // the local path is written as a file:/// reference, or as it is
  bool reports_failed_retry;
};

// The quotes in the patterns are the doubled quotes the record builder left in `desc`.
const std::array<DescriptionPass, 3> kDescriptionPasses = {{
    {&ItemRecord::desc, R"re(c=""http://(.*?)""(?=[>\s]))re", true, false},
    {&ItemRecord::wireless_desc, R"re(\<img\>http://(.*?)\<\/img\>)re", false, false},
    {&ItemRecord::desc, R"re(background=""http://(.*?)"")re", true, true},
}};

// Compiling a pass's pattern, machine code included, costs more than running it over a
// description, so each thread compiles every pass once and keeps it.
RegexHelper& PassExpression(std::size_t pass) {
  struct Compiled {
    Compiled() {
      for (std::size_t i = 0; i < kDescriptionPasses.size(); ++i) {
        helpers[i].Compile(kDescriptionPasses[i].pattern);
      }
    }
    std::array<RegexHelper, kDescriptionPasses.size()> helpers;
  };
  return ThreadOwned<Compiled>().helpers[pass];
}

// Removed from a title to make the item folder. The first seven are the folder rule of the
// package format; with "/" and "." gone no title can leave the picture folder. The rest would
// break the reference written into the description: a quote ends the attribute and the CSV
// field, "#" and "?" end a file URL's path, and Windows, where the package is imported, refuses
// "<", ">", "|", "*" and control characters in names.
constexpr std::string_view kRemovedFromFolder = "/\\.% :\t\"<>|?*#";

// What a file name may hold: 255 bytes on the file systems Linux keeps files on (ext4, XFS,
// Btrfs, tmpfs), 255 UTF-16 units on Windows, which never hold fewer characters than that.
constexpr std::size_t kLongestFileName = 255;
constexpr std::size_t kFolderDigestLength = 8;

bool ContinuesACharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::string PictureFolder(const SaveTarget& target) {
  std::string folder = target.picture_folder();
  if (Utf8Path(folder).is_absolute()) return folder;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(Utf8Path(folder), error);
  return error ? folder : PathUtf8(absolute);
}

// Pictures are written straight into their final name: a part file and a rename cost about as
// much again as the write itself (bench/pictures_bench, BM_StorePictures), and they protect
// nothing that a new name needs. A half-written picture under a new name is never seen: no
// package names it unless the job wrote its package, and a failed write removes it.
//
// A description picture's name comes from its address, so an item of the same title, or an
// earlier job whose package names that file, may have written it already: that one is replaced
// through a part file and a rename, so nobody sees half a picture. It is not flushed to the disk:
// a picture that did not survive a crash is fetched again by the next job.
WriteResult WriteDescriptionPicture(const std::string& path, const Bytes& data) {
  const WriteResult written = WriteNewFile(Utf8Path(path), data);
  if (written.ok || written.error_number != EEXIST) return written;
  return WriteFileAtomically(Utf8Path(path), data, {.sync = false, .keep_permissions = false});
}

// A main or property picture's name is handed out once per job and holds the time it was made,
// so it is never in use.
WriteResult WriteListedPicture(const std::string& path, const Bytes& data) {
  return WriteNewFile(Utf8Path(path), data);
}

// The picture folder is there as a rule, so one call makes the item folder; its parents are made
// only when they are missing.
WriteResult MakeItemFolder(const std::string& folder) {
  const std::filesystem::path path = Utf8Path(folder);
  if (MakeFolder(path)) return {true, "", 0};
  std::error_code error;
  std::filesystem::create_directories(path, error);
  if (!error) return {true, "", 0};
  // A file where a folder of the path should be is "File exists" to the library; to the user
  // the folder is missing.
  if (error == std::errc::file_exists) error = std::make_error_code(std::errc::not_a_directory);
  return {false, error.message(), error.value()};
}

// An answer is a picture only when it arrived whole with a 2xx status: an error page or a broken
// transfer gives no bytes, so it fails the picture test and takes the failure path.
Bytes PictureBytes(FetchResult answer) { return answer.ok() ? std::move(answer.body) : Bytes{}; }

struct DescriptionPicture {
  Bytes data;
  std::string name;
};

// The requester first; the page fetcher when the requester's bytes did not give a three-letter
// type (unrecognised data, or TIFF). The name comes from the address as written, the download
// from the address with its HTML-escaped ampersands restored.
DescriptionPicture FetchDescriptionPicture(const std::string& address_part,
                                           const HttpRequester& requester,
                                           const PageFetcher& fetcher, std::stop_token stop) {
  const std::string address = "http://" + ReplaceAll(address_part, "amp;", "");
  const std::string stem = Md5Text(address_part, Md5Digits::kMiddle) + ".";
  DescriptionPicture picture;
  picture.data = PictureBytes(requester.Get(address, stop));
  picture.name = stem + DetectPictureType(picture.data);
  if (picture.name.size() > kRecognisedNameLength) {
    picture.data = PictureBytes(fetcher.Get(address, stop));
    picture.name = stem + DetectPictureType(picture.data);
  }
  return picture;
}

// What one item's downloads share, and what they leave for the item.
struct ItemDownload {
  const HttpRequester& requester;
  const PageFetcher& fetcher;
  ActivityLog& log;
  const ItemProgress& progress;
  std::stop_token stop;
  std::optional<UnstoredPicture> unstored;  // the picture that could not be stored
  std::vector<std::string> listed_files;    // the main and property pictures stored

  // Records the picture that could not be stored; false, so the downloads end.
  bool NotStored(const std::string& path, const WriteResult& write) {
    log.AppendRecord(package_text::PictureNotStoredLine(progress, WriteFailureText(write), path));
    unstored = UnstoredPicture{path, write};
    return false;
  }
};

// True when the picture was stored and the text points at it. A picture that was no download
// leaves the text as it is; one that was downloaded but cannot be stored is the item's failure.
bool StoreDescriptionPicture(ItemDownload& item, const std::string& address_part,
                             const std::string& item_folder, const DescriptionPass& pass,
                             std::string& text) {
  const DescriptionPicture picture =
      FetchDescriptionPicture(address_part, item.requester, item.fetcher, item.stop);
  if (IsFailedPicture(picture.data)) return false;
  const std::string local_path = item_folder + PathSeparator() + picture.name;
  if (const WriteResult written = WriteDescriptionPicture(local_path, picture.data); !written) {
    return item.NotStored(local_path, written);
  }
  text = ReplaceAllIgnoreCase(text, "http://" + address_part,
                              pass.file_reference ? LocalReference(local_path) : local_path);
  return true;
}

// Downloads the addresses the pass finds in the text as it stands now. False when stopped or a
// picture could not be stored.
bool RunDescriptionPass(ItemDownload& item, const DescriptionPass& pass, PictureMode picture_mode,
                        FailurePolicy failure_policy, RegexHelper& regex, const std::string& title,
                        const std::string& picture_folder, std::optional<std::string>& item_folder,
                        std::string& text) {
  const int count = regex.Execute(text);
  if (count > 0 && !item_folder) {
    item_folder = picture_folder + PathSeparator() + ItemFolderName(title);
    if (const WriteResult made = MakeItemFolder(*item_folder); !made) {
      return item.NotStored(*item_folder, made);
    }
  }
  for (int k = 1; k <= count; ++k) {
    if (item.stop.stop_requested()) return false;
    const std::string address_part = regex.SubMatch(k, 1);
    // A bare "http://" names no picture, and rewriting or removing it everywhere would take the
    // scheme off every other address in the text.
    if (address_part.empty()) continue;
    if (picture_mode == PictureMode::kSpaceOnly &&
        address_part.find("taobao") == std::string::npos) {
      item.log.AppendRecord(package_text::DescriptionSkipped(item.progress, k, count));
      continue;
    }
    item.log.AppendRecord(package_text::DescriptionDownloading(item.progress, k, count));
    if (StoreDescriptionPicture(item, address_part, *item_folder, pass, text)) continue;
    if (item.unstored || item.stop.stop_requested()) return false;  // not failed as a download

    const std::string remote = "http://" + address_part;
    if (failure_policy == FailurePolicy::kDelete) {
      text = ReplaceAllIgnoreCase(text, remote, "");
      item.log.AppendRecord(package_text::DescriptionDeleted(item.progress, k, count));
    } else if (failure_policy == FailurePolicy::kRetryThenDelete) {
      item.log.AppendRecord(package_text::DescriptionRetrying(item.progress, k, count));
      if (StoreDescriptionPicture(item, address_part, *item_folder, pass, text)) continue;
      if (item.unstored) return false;
      text = ReplaceAllIgnoreCase(text, remote, "");
      if (pass.reports_failed_retry) {
        item.log.AppendRecord(package_text::DescriptionRetryDeleted(item.progress, k, count));
      }
    }  // any other policy leaves the address as it is
  }
  return true;
}

// Main or property pictures: a failed answer is asked for once more with the other client; a
// picture that still fails gets no file and no entry. False when stopped or a picture could not
// be stored.
template <typename NewName, typename Entry>
bool DownloadListedPictures(ItemDownload& item, const XmlDocument& document, std::string_view list,
                            const char* kind, const std::string& picture_folder,
                            const NewName& new_name, const Entry& entry, std::string& pictures) {
  item.log.AppendRecord(package_text::ListStarted(item.progress, kind));
  const int count = document.ChildCount(std::string(list));
  for (int i = 1; i <= count; ++i) {
    if (item.stop.stop_requested()) return false;
    item.log.AppendRecord(package_text::ListDownloading(i, count, kind));
    const std::string name = new_name();
    const std::string address =
        document.GetText(std::string(list) + "/@" + std::to_string(i) + "/url");
    Bytes data = PictureBytes(item.fetcher.Get(address, item.stop));
    if (item.stop.stop_requested()) return false;  // cancelled, not failed
    // The requester also reads file:// addresses; an answer must not reach the local disk.
    if (IsFailedPicture(data) && IsWebAddress(address)) {
      data = PictureBytes(item.requester.Get(address, item.stop));
    }
    std::string path = picture_folder;
    path.append(1, PathSeparator()).append(name).append(".tbi");
    if (IsFailedPicture(data)) {
      item.log.AppendRecord(package_text::ListFailed(i, count, kind));
      continue;
    }
    if (const WriteResult written = WriteListedPicture(path, data); !written) {
      return item.NotStored(path, written);
    }
    item.listed_files.push_back(std::move(path));
    pictures += entry(name, i);
  }
  item.log.AppendRecord(package_text::ListFinished(item.progress, kind));
  return true;
}

// Every picture of the item, in the order of the rules. False when stopped or a picture could not
// be stored.
bool DownloadAll(ItemDownload& item, ItemRecord& record, const XmlDocument& document,
                 const std::string& picture_folder, const Settings& settings, PictureNamer& namer) {
  const PictureMode picture_mode = settings.picture_mode();
  if (picture_mode != PictureMode::kNone) {
    const FailurePolicy failure_policy = settings.failure_policy();
    std::optional<std::string> item_folder;  // made when a pass first finds an address
    for (std::size_t i = 0; i < kDescriptionPasses.size(); ++i) {
      const DescriptionPass& pass = kDescriptionPasses[i];
      if (!RunDescriptionPass(item, pass, picture_mode, failure_policy, PassExpression(i),
                              record.title, picture_folder, item_folder, record.*pass.text)) {
        return false;
      }
    }
  }

  record.pictures.clear();
  const auto new_name = [&] { return namer.NewName(record.title, record.item_id); };
  const auto main_entry = [&](const std::string& name, int i) {
    return name + (settings.package_format() == PackageFormat::k4x ? ":0:" : ":1:") +
           std::to_string(i - 1) + ":|;";
  };
  if (!DownloadListedPictures(item, document, kMainPictureList, package_text::kMainPictures,
                              picture_folder, new_name, main_entry, record.pictures)) {
    return false;
  }
  const auto property_entry = [&](const std::string& name, int i) {
    const std::string properties = document.GetText(std::string(kPropertyPictureList) + "/@" +
                                                    std::to_string(i) + "/properties");
    // The radio button as it is now, not the layout loaded at start.
    return name + (settings.Controls().package_4x ? ":1:0:" : ":2:0:") + properties + "|;";
  };
  return DownloadListedPictures(item, document, kPropertyPictureList,
                                package_text::kPropertyPictures, picture_folder, new_name,
                                property_entry, record.pictures);
}

}  // namespace

std::string ItemFolderName(std::string_view title) {
  std::string folder;
  for (const char c : title) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || kRemovedFromFolder.find(c) != std::string_view::npos) {
      continue;
    }
    folder += c;
  }
  // A device name is no folder on Windows; a mark after it makes it one.
  if (IsReservedFileName(folder)) folder += '_';
  if (folder.size() <= kLongestFileName) return folder;
  const std::string digest = Md5Text(folder).substr(0, kFolderDigestLength);
  std::size_t cut = kLongestFileName - kFolderDigestLength - 1;
  while (cut > 0 && ContinuesACharacter(folder[cut])) --cut;
  folder.resize(cut);
  return folder + "_" + digest;
}

PictureDownloader::PictureDownloader(const HttpRequester& requester, const PageFetcher& fetcher,
                                     const Settings& settings, ActivityLog& log,
                                     PictureNamer& namer)
    : requester_(requester), fetcher_(fetcher), settings_(settings), log_(log), namer_(namer) {}

std::optional<UnstoredPicture> PictureDownloader::DownloadPictures(const ItemProgress& progress,
                                                                   ItemRecord& record,
                                                                   const XmlDocument& document,
                                                                   const SaveTarget& target,
                                                                   std::stop_token stop) const {
  ItemDownload item{requester_, fetcher_, log_, progress, stop, {}, {}};
  if (!DownloadAll(item, record, document, PictureFolder(target), settings_, namer_) &&
      item.unstored) {
    // Named by no package row, as the item fails.
    for (const std::string& path : item.listed_files) {
      std::error_code ignored;
      std::filesystem::remove(Utf8Path(path), ignored);
    }
  }
  return std::move(item.unstored);
}

}  // namespace pelmora
