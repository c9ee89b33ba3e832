#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace host {

// The one source of time. It runs with the machine's clock unless it is simulated, and can always be moved forward.
class Clock {
 public:
  uint64_t NowMicroseconds();
  void Advance(std::chrono::microseconds duration) { ahead_ += duration.count(); }
  // From here on time passes only by Advance, and by `tick` at each reading: a large tick cuts idle slices short.
  void Simulate(std::chrono::microseconds tick);

  // Seconds since 1970.
  int64_t WallSeconds() const;
  void SetWallSeconds(int64_t seconds) { wall_seconds_ = seconds; }

 private:
  uint64_t MachineMicroseconds() const;

  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  uint64_t ahead_ = 3'600'000'000;  // So that a time stamp of 0 lies well in the past.
  std::optional<uint64_t> tick_;
  std::optional<int64_t> wall_seconds_;
};

}  // namespace host
