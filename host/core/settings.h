#pragma once

#include <optional>
#include <string>

#include "host/api/characters.h"
#include "host/api/units.h"
#include "host/core/json.h"

namespace host {

struct UnitSettings {
  void Read(const JsonValue& value);
  bool operator==(const UnitSettings&) const = default;

  UnitCode page = UnitCode::kPoints;
  UnitCode type_size = UnitCode::kPoints;
  UnitCode stroke = UnitCode::kPoints;
};

inline constexpr JsonName<UnitCode> kUnitNames[] = {{"pt", UnitCode::kPoints},
                                                    {"pc", UnitCode::kPicas},
                                                    {"in", UnitCode::kInches},
                                                    {"mm", UnitCode::kMillimeters},
                                                    {"cm", UnitCode::kCentimeters}};

// Which pending input stops a drawing in idle time, by its reason; every reason stops it unless the settings say
// otherwise.
struct InterruptSettings {
  void Read(const JsonValue& value);
  bool operator==(const InterruptSettings&) const = default;

  bool command_period = true;
  bool command_without_characters = true;
  bool other_key = true;
  bool mouse_down = true;
};

// The application's own preferences: settings.json in the workspace folder, which the host reads and never writes.
struct Settings {
  void Read(const JsonValue& value);

  VXLocaleId locale;
  std::string decimal_separator = ".";
  std::optional<int> utc_offset_minutes;  // The machine's time zone when left out.
  std::optional<int64_t> wall_clock;      // Seconds since 1970 at which the clock stands; the machine's when left out.
  UnitSettings units;
  InterruptSettings interrupts;
  bool pages_count_from_start = false;
  bool checks_spelling_while_typing = true;
  bool marks_misspellings = true;
  bool color_management = true;
  bool copy_restricted_fonts = true;  // Whether a font of a restricted technology may go into a package.
  // What replaces the default profile's name for a document that is not made for print.
  std::string alternate_profile_name = "kDefaultProfileName";
};

}  // namespace host
