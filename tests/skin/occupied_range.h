#pragma once

#include <cstddef>
#include <cstdint>

#include "skin/system_skin_platform.h"

namespace pelmora::testing {

// Holds a range of the address space, so that an image preferring it has to go elsewhere.
class OccupiedRange {
 public:
  explicit OccupiedRange(std::uintptr_t address, std::size_t size = 0x1000)
      : address_(address), size_(size), base_(platform_.Reserve(address, size)) {}
  ~OccupiedRange() {
    if (base_ != 0) platform_.Release(base_, size_);
  }
  OccupiedRange(const OccupiedRange&) = delete;
  OccupiedRange& operator=(const OccupiedRange&) = delete;

  // Whether the range was free and is held now.
  bool Holds() const { return base_ != 0 && base_ == address_; }

 private:
  SystemSkinPlatform platform_;
  std::uintptr_t address_;
  std::size_t size_;
  std::uintptr_t base_;
};

}  // namespace pelmora::testing
