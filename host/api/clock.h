#pragma once

#include "host/api/vx_string.h"

// A monotonic counter: the one clock for pauses, deadlines and timings.
uint64_t Microseconds();

// A moment, shown in the user's time zone.
class GlobalTime {
 public:
  void CurrentTime();
  // Seconds since 1970, as MFileUtility gives them.
  void SetTime(uint32_t file_date) { seconds_ = file_date; }

  VXString DateToString() const;
  VXString TimeToString() const;

 private:
  int64_t seconds_ = 0;
};

// A file's time. The default is unset, and shows as empty text.
class TRTime {
 public:
  TRTime() = default;
  explicit TRTime(int64_t seconds_since_1970) : seconds_(seconds_since_1970) {}

  std::optional<int64_t> Seconds() const { return seconds_; }
  WideString DateToString() const;
  WideString TimeToString() const;

  bool operator==(const TRTime&) const = default;

 private:
  std::optional<int64_t> seconds_;
};
