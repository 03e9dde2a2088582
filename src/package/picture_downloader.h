#pragma once

#include <optional>
#include <stop_token>
#include <string>

#include "base/bytes.h"
#include "base/file_writer.h"
#include "model/activity_log.h"
#include "model/run_paths.h"
#include "model/settings.h"
#include "net/http_requester.h"
#include "net/page_fetcher.h"
#include "package/item_progress.h"
#include "package/item_record.h"
#include "package/picture_namer.h"
#include "text/xml_document.h"

namespace pelmora {

// "jpg", "gif", ... from the first bytes; unknown data gives its first hex digits + ".JPG".
std::string DetectPictureType(const Bytes& data);

// No picture of the kinds a listing takes (JPEG, PNG, GIF, BMP, WebP, told by their signatures:
// an HTML page or empty data is none), the 1 x 1 placeholder GIF, or "404" in the text before
// the first zero byte.
bool IsFailedPicture(const Bytes& data);

// A picture that was downloaded but could not be stored, and why: the item cannot be copied as
// its listing shows it.
struct UnstoredPicture {
  std::string path;
  WriteResult write;
};

// The item folder for a title: the title without the characters that would break a folder name
// or the reference to it, with "_" after a name the system keeps for a device (CON on Windows),
// shortened on a character boundary to what a file name may hold, with a digest of the whole
// name after it so that titles cut alike keep folders of their own.
std::string ItemFolderName(std::string_view title);

// Downloads one item's description, main and property pictures into the package's picture
// folder. An answer that did not arrive whole with a 2xx status is a failed picture, whatever its
// bytes. Shared by the five workers; each passes its own document. Main and property pictures
// are named by `namer`: downloaders that write into the same folders share one.
class PictureDownloader {
 public:
  PictureDownloader(const HttpRequester& requester, const PageFetcher& fetcher,
                    const Settings& settings, ActivityLog& log, PictureNamer& namer);

  // Rewrites record.desc and record.wireless_desc to point at the local copies and fills
  // record.pictures. `document` still holds the item's answer. A stop cancels the download in
  // flight and returns before the next picture; the record is then unfinished. A picture that
  // cannot be stored ends the downloads at once: the main and property pictures already stored
  // for the item are removed again, and the result says which picture it was and why.
  std::optional<UnstoredPicture> DownloadPictures(const ItemProgress& progress, ItemRecord& record,
                                                  const XmlDocument& document,
                                                  const SaveTarget& target,
                                                  std::stop_token stop = {}) const;

 private:
  const HttpRequester& requester_;
  const PageFetcher& fetcher_;
  const Settings& settings_;
  ActivityLog& log_;
  PictureNamer& namer_;
};

}  // namespace pelmora
