#include "engine/engine_clock.h"

#include <cmath>
#include <limits>

namespace {

// Single precision as the timer keeps it, without the undefined conversion of a double beyond float's range.
double ToSingle(double seconds) {
  if (std::isnan(seconds)) return seconds;
  if (std::fabs(seconds) > std::numeric_limits<float>::max()) return std::copysign(HUGE_VAL, seconds);
  return static_cast<float>(seconds);
}

}  // namespace

CountdownTimer::CountdownTimer(const double& seconds) : deadline_(GetCurrentSeconds() + ToSingle(seconds)) {}

int32_t CountdownTimer::GetMillisecondsLeft() const {
  if (expired_) return 0;
  const double now = GetCurrentSeconds();
  if (std::isnan(deadline_) || now > deadline_) {
    expired_ = true;
    return 0;
  }
  const double left = std::trunc((deadline_ - now) * 1000);
  constexpr double kMost = std::numeric_limits<int32_t>::max();
  return left >= kMost ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(left);
}
