/*
 * Keeps the time as one atomic count of milliseconds, which Set replaces, Advance shifts and Now
 * wraps as a LocalTime.
 */
#pragma once

#include <atomic>
#include <chrono>

#include "base/clock.h"

namespace pelmora {

// A clock that stands still until the test moves it. Safe from any thread.
class TestClock final : public Clock {
 public:
  TestClock(int year, unsigned month, unsigned day, int hour = 0, int minute = 0, int second = 0,
            int millisecond = 0) {
    Set(year, month, day, hour, minute, second, millisecond);
  }

  LocalTime Now() const override {
    return LocalTime{std::chrono::milliseconds{milliseconds_.load()}};
  }

  void Set(int year, unsigned month, unsigned day, int hour = 0, int minute = 0, int second = 0,
           int millisecond = 0) {
    using namespace std::chrono;
    // A local date carries no time zone, so the fields are counted as written. Adding milliseconds
    // makes the sum's unit milliseconds: 1970-01-02 00:00:01.500 is stored as 86401500.
    const local_days date{std::chrono::year{year} / month / std::chrono::day{day}};
    const auto time =
        date + hours{hour} + minutes{minute} + seconds{second} + milliseconds{millisecond};
    milliseconds_ = time.time_since_epoch().count();
  }

  void Advance(std::chrono::milliseconds by) { milliseconds_ += by.count(); }

 private:
  std::atomic<std::chrono::milliseconds::rep> milliseconds_{0};
};

}  // namespace pelmora
