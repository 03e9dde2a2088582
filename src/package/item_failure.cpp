#include "package/item_failure.h"

#include <utility>

#include "itemdetail/item_detail_client.h"
#include "package/messages.h"

namespace pelmora {

ItemFailure DiagnoseFailure(int row, const ItemEntry& entry, const FetchResult& answer,
                            const XmlDocument& document) {
  ItemFailure failure;
  failure.row = row;
  failure.title = entry.title;
  failure.item_id = entry.item_id;
  // An error answer names its cause best, even one that came with a failing status.
  if (std::string message = ErrorAnswerMessage(document); !message.empty()) {
    failure.kind = FailureKind::kErrorAnswer;
    failure.message = std::move(message);
  } else if (!answer.ok()) {
    failure.kind = FailureKind::kTransport;
    failure.fetch_cause = answer.cause;
    failure.status = answer.status;
  } else {
    failure.kind = FailureKind::kEmptyTitle;
  }
  return failure;
}

ItemFailure PictureNotStoredFailure(int row, const ItemEntry& entry, std::string reason) {
  ItemFailure failure;
  failure.row = row;
  failure.title = entry.title;
  failure.item_id = entry.item_id;
  failure.kind = FailureKind::kPictureNotStored;
  failure.message = std::move(reason);
  return failure;
}

std::string FailureCauseText(const ItemFailure& failure) {
  switch (failure.kind) {
    case FailureKind::kErrorAnswer:
      return std::string(package_text::kCauseErrorAnswer) + failure.message;
    case FailureKind::kTransport:
      // An answer that came whole is named by its status ("HTTP 500"), a failed one by its cause.
      return std::string(package_text::kCauseTransport) +
             (failure.fetch_cause == FetchCause::kOk
                  ? "HTTP " + std::to_string(failure.status)
                  : std::string(FetchCauseText(failure.fetch_cause)));
    case FailureKind::kEmptyTitle:
      return package_text::kCauseEmptyTitle;
    case FailureKind::kPictureNotStored:
      return std::string(package_text::kCausePictureNotStored) + failure.message;
    case FailureKind::kStopped:
      break;
  }
  return package_text::kCauseStopped;
}

}  // namespace pelmora
