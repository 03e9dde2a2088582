#pragma once

#include <string>

#include "model/item_entry.h"
#include "net/fetch_result.h"
#include "text/xml_document.h"

namespace pelmora {

// Why an item of a job added no row to the package.
enum class FailureKind {
  kErrorAnswer,  // the item-detail service answered with an error, whichever pair asked
  kTransport,    // the last request did not bring an answer whole, or one with a failing status
  kEmptyTitle,   // an answer came, but it held no title (broken, empty, of another shape)
  kStopped,      // the job was stopped before the item was done
  kPictureNotStored,  // a picture was downloaded but could not be written
};

// One failed item as the front ends list it.
struct ItemFailure {
  int row = 0;  // the job's row number, 1-based
  std::string title;
  std::string item_id;
  FailureKind kind = FailureKind::kEmptyTitle;
  std::string message;  // kErrorAnswer: the answer's own message; kPictureNotStored: why
  FetchCause fetch_cause = FetchCause::kOk;  // kTransport
  int status = 0;                            // kTransport: the answer's HTTP status, 0 for none
  friend bool operator==(const ItemFailure&, const ItemFailure&) = default;
};

// Why the item of list row `row` ended without a title: `answer` is the last item-detail request
// (its status and cause) and `document` holds that answer's body.
ItemFailure DiagnoseFailure(int row, const ItemEntry& entry, const FetchResult& answer,
                            const XmlDocument& document);

// The item of list row `row` downloaded a picture that could not be written, for `reason` (as
// users read it).
ItemFailure PictureNotStoredFailure(int row, const ItemEntry& entry, std::string reason);

// The cause as users read it: "接口返回错误：" and the service's message, and so on.
std::string FailureCauseText(const ItemFailure& failure);

}  // namespace pelmora
