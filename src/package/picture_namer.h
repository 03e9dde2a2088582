#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/clock.h"

namespace pelmora {

// Names main and property pictures: Md5Text of the time stamp in milliseconds (13 digits), the
// title and the item number. No name is handed out twice: a picture of the same title and item
// number within the same millisecond takes the next millisecond's stamp, without waiting for the
// clock to get there. Safe from any thread; what it keeps stays small however many it names.
class PictureNamer {
 public:
  explicit PictureNamer(const Clock& clock) : clock_(clock) {}

  std::string NewName(std::string_view title, std::string_view item_id);

 private:
  const Clock& clock_;
  std::mutex mutex_;
  // Title and item number -> the last stamp given to them. Only stamps not behind the clock can
  // meet a new one; the rest are dropped now and then.
  std::unordered_map<std::string, std::int64_t> last_stamps_;
};

}  // namespace pelmora
