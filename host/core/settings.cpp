/*
 * Fills the settings structures from a JSON object, key by key, over the values that they already
 * hold. Settings::Read passes the nested objects for units and drawing interrupts to the
 * structures that own them.
 */
#include "host/core/settings.h"

namespace host {

void UnitSettings::Read(const JsonValue& value) {
  value.ReadObject([this](JsonObject& object) {
    // Units are given by the short names in kUnitNames, so "mm" selects kMillimeters.
    object.Read("page", page, kUnitNames);
    object.Read("typeSize", type_size, kUnitNames);
    object.Read("stroke", stroke, kUnitNames);
  });
}

void InterruptSettings::Read(const JsonValue& value) {
  value.ReadObject([this](JsonObject& object) {
    object.Read("commandPeriod", command_period);
    object.Read("commandWithoutCharacters", command_without_characters);
    object.Read("otherKey", other_key);
    object.Read("mouseDown", mouse_down);
  });
}

void Settings::Read(const JsonValue& value) {
  constexpr int kMinutesPerDay = 24 * 60;
  value.ReadObject([this](JsonObject& object) {
    // Both halves start from the present locale because it is rebuilt from them below, whichever
    // keys are given.
    uint16_t features = locale.Features();
    uint16_t language = locale.Language();
    object.Read("localeFeatures", features, 0, UINT16_MAX);
    object.Read("localeLanguage", language, 0, UINT16_MAX);
    locale = VXLocaleId(features, language);

    object.Read("decimalSeparator", decimal_separator);
    if (const auto offset = object.Find("utcOffsetMinutes")) {
      // Accepts -1440 to 1440. A missing key leaves the optional empty, which differs from an
      // offset of 0.
      utc_offset_minutes = offset->AsInteger(-kMinutesPerDay, kMinutesPerDay);
    }
    // The upper bound leaves room to add to the time without overflow.
    if (const auto clock = object.Find("wallClock")) wall_clock = clock->AsInteger(0, INT64_MAX / 2);
    if (const auto found = object.Find("units")) units.Read(*found);
    if (const auto found = object.Find("interruptsDrawing")) interrupts.Read(*found);
    object.Read("pagesCountFromStart", pages_count_from_start);
    object.Read("checksSpellingWhileTyping", checks_spelling_while_typing);
    object.Read("marksMisspellings", marks_misspellings);
    object.Read("colorManagement", color_management);
    object.Read("copyRestrictedFonts", copy_restricted_fonts);
    object.Read("alternateProfileName", alternate_profile_name);
  });
}

}  // namespace host
