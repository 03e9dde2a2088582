#include "package/picture_namer.h"

#include <algorithm>

#include "text/md5_text.h"

namespace pelmora {
namespace {

// Past this many kept stamps, those behind the clock are dropped.
constexpr std::size_t kStampsBeforePruning = 64;

}  // namespace

std::string PictureNamer::NewName(std::string_view title, std::string_view item_id) {
  std::string owner;
  owner.reserve(title.size() + item_id.size());
  owner.append(title).append(item_id);
  const std::int64_t now = UnixTime(PiecesOf(clock_.Now()), TimeUnit::kMilliseconds);
  std::int64_t stamp = now;
  {
    std::lock_guard lock(mutex_);
    if (last_stamps_.size() >= kStampsBeforePruning) {
      std::erase_if(last_stamps_, [now](const auto& entry) { return entry.second < now; });
    }
    const auto [kept, added] = last_stamps_.try_emplace(owner, now);
    if (!added) kept->second = stamp = std::max(now, kept->second + 1);
  }
  return Md5Text(std::to_string(stamp) + owner);
}

}  // namespace pelmora
