#pragma once

namespace pelmora {

// Which worker handles which list row of how many; the record lines name all three.
struct ItemProgress {
  int worker_number = 0;  // 1 to 5
  int row = 0;            // 1-based: list row row - 1
  int total = 0;
};

}  // namespace pelmora
