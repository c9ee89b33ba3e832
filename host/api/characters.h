// What the host knows of characters and of the user's locale.
#pragma once

#include "host/api/unknown.h"
#include "host/api/vx_string.h"

// The host's own special characters in a story.
inline constexpr UTF32TextChar kTextCharFootnote = 0x04;
inline constexpr UTF32TextChar kTextCharTable = 0x16;
inline constexpr UTF32TextChar kTextCharTableContinued = 0x17;
inline constexpr UTF32TextChar kTextCharVariable = 0x18;

namespace TextChar {

// Whether it is a special character below 0x20; tabs and line and paragraph ends are ordinary ones.
bool IsN4SpecificChar(UTF32TextChar character);

}  // namespace TextChar

namespace UnicodeClass {

// True for what is dropped from quoted text: zero-width characters, soft hyphens and invisible markers.
bool IsIgnoredCharacter(UTF32TextChar character);

}  // namespace UnicodeClass

// A utility.
class ICharacterNames : public IVXUnknown {
 public:
  static constexpr VXIID kIID{749};

  virtual VXString NameOf(UTF32TextChar character) const = 0;
};

// On the session.
class INumberStyle : public IVXUnknown {
 public:
  static constexpr VXIID kIID{269};

  virtual VXString DecimalSeparator() const = 0;
};

class VXLocaleId {
 public:
  constexpr VXLocaleId() = default;
  constexpr VXLocaleId(uint16_t features, uint16_t language) : features_(features), language_(language) {}

  // The high byte names the product, the low byte its feature set.
  constexpr uint16_t Features() const { return features_; }
  constexpr uint16_t Language() const { return language_; }
  // The script of the user interface; the string tables are all in the Latin one.
  static constexpr int32_t GetUIScript() { return 0; }

 private:
  uint16_t features_ = 0;
  uint16_t language_ = 1;
};

namespace MLocaleSetting {

VXLocaleId GetLocale();

}  // namespace MLocaleSetting
