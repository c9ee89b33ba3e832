/*
 * Supplies microsecond readings, wall time and their texts. Readings follow the machine's steady
 * clock until Simulate makes them advance by a fixed tick; the free functions and time classes
 * reach the clock through the current host.
 */
#include "host/core/clock.h"

#include <ctime>

#include "host/api/clock.h"
#include "host/core/host.h"

namespace host {

uint64_t Clock::MachineMicroseconds() const {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_).count();
}

// When simulated, reading is what moves the time: with ahead_ at 100 and a tick of 5, two calls
// give 105 and 110.
uint64_t Clock::NowMicroseconds() { return tick_ ? ahead_ += *tick_ : ahead_ + MachineMicroseconds(); }

void Clock::Simulate(std::chrono::microseconds tick) {
  // Carries over the time already passed, so readings do not jump back. A further call only
  // changes the tick.
  if (!tick_) ahead_ += MachineMicroseconds();
  tick_ = tick.count();
}

int64_t Clock::WallSeconds() const { return wall_seconds_.value_or(std::time(nullptr)); }

}  // namespace host

namespace {

constexpr const char* kDateFormat = "%Y-%m-%d";
constexpr const char* kTimeFormat = "%H:%M";

WideString Format(std::optional<int64_t> seconds, const char* format) {
  if (!seconds) return {};
  const std::optional<int> offset = host::Host::Current().GetSettings().utc_offset_minutes;
  // A set offset is added here and gmtime_r then applies no zone: 90 minutes add 5400 seconds.
  // Without one, localtime_r uses the system's zone.
  const std::time_t moment = *seconds + int64_t{offset.value_or(0)} * 60;
  std::tm parts{};
  if (!(offset ? gmtime_r(&moment, &parts) : localtime_r(&moment, &parts))) return {};
  char text[64];
  return WideString(std::string_view(text, std::strftime(text, sizeof text, format, &parts)));
}

}  // namespace

uint64_t Microseconds() { return host::Host::Current().GetClock().NowMicroseconds(); }

void GlobalTime::CurrentTime() { seconds_ = host::Host::Current().GetClock().WallSeconds(); }

VXString GlobalTime::DateToString() const { return VXString(Format(seconds_, kDateFormat)); }

VXString GlobalTime::TimeToString() const { return VXString(Format(seconds_, kTimeFormat)); }

WideString TRTime::DateToString() const { return Format(seconds_, kDateFormat); }

WideString TRTime::TimeToString() const { return Format(seconds_, kTimeFormat); }
