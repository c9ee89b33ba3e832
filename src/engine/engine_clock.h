// The engine's clock, and the idle timer that callers outside the idle loop hand to processes.
#pragma once

#include "host/api/clock.h"
#include "host/api/idle.h"

// Seconds on the host's monotonic counter. Every time stamp, hold-back, deadline and timing of the engine is on it.
inline double GetCurrentSeconds() { return static_cast<double>(Microseconds()) / 1e6; }

// An idle timer that runs out a number of seconds after it was made, and then stays run out.
class CountdownTimer final : public IdleTimer {
 public:
  // The seconds pass through single precision.
  explicit CountdownTimer(const double& seconds);

  // Within 0 .. INT32_MAX, whatever the limit; a limit that is no number leaves no time.
  int32_t GetMillisecondsLeft() const override;

 private:
  double deadline_;
  mutable bool expired_ = false;
};
