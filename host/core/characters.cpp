/*
 * Answers questions about single characters with ICU's tables: what a character is called, and
 * whether it counts as ignored. The names are offered as an interface of kUtilsClass, the tests as
 * static functions.
 */
#include "host/api/characters.h"

#include <unicode/uchar.h>

#include "host/api/host_ids.h"
#include "host/core/boss.h"

namespace {

constexpr UTF32TextChar kObjectReplacementCharacter = 0xFFFC;

class CharacterNames final : public CVXUnknown<ICharacterNames> {
 public:
  using CVXUnknown::CVXUnknown;

  VXString NameOf(UTF32TextChar character) const override {
    char name[128];
    UErrorCode error = U_ZERO_ERROR;
    // The extended names also cover characters without a name of their own, such as <control-0009>
    // for the tab.
    const int32_t length = u_charName(static_cast<UChar32>(character), U_EXTENDED_CHAR_NAME, name, sizeof name, &error);
    // On failure, a name too long for the buffer included, `length` is not used and the name is
    // empty.
    return VXString::FromUtf8(U_SUCCESS(error) ? std::string_view(name, length) : "");
  }
};

const ClassTable kCharacterClasses{{kUtilsClass, {host::Bind<CharacterNames>()}}};

}  // namespace

bool TextChar::IsN4SpecificChar(UTF32TextChar character) {
  // Of the codes below the blank, tab, line feed and carriage return are ordinary text.
  return character < U' ' && character != U'\t' && character != U'\n' && character != U'\r';
}

bool UnicodeClass::IsIgnoredCharacter(UTF32TextChar character) {
  return character == kObjectReplacementCharacter || TextChar::IsN4SpecificChar(character) ||
         u_hasBinaryProperty(static_cast<UChar32>(character), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}
