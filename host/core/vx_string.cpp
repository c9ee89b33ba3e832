#include "host/api/vx_string.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "host/api/stream.h"
#include "host/core/host.h"
#include "host/core/string_tables.h"

namespace {

constexpr UTF32TextChar kReplacementCharacter = 0xFFFD;

// Reads the code point at `offset`, and moves past it.
UTF32TextChar NextCodePoint(const std::u16string& units, size_t& offset) {
  UChar32 character = 0;
  U16_NEXT(units.data(), offset, units.size(), character);
  return character;
}

bool IsWhiteSpace(UTF32TextChar character) { return u_isUWhiteSpace(static_cast<UChar32>(character)); }

template <class Number>
std::optional<Number> Parse(const std::string& text) {
  Number number{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  if (error != std::errc() || stop != end) return std::nullopt;
  return number;
}

}  // namespace

WideString::WideString(std::string_view utf8) {
  // Keys and names are mostly ASCII, whose bytes are their units. Both loops run without an early exit, which lets the
  // compiler widen them.
  unsigned char high_bits = 0;
  for (const char byte : utf8) high_bits |= static_cast<unsigned char>(byte);
  if (high_bits < 0x80) {
    units_.resize(utf8.size());
    std::ranges::transform(utf8, units_.begin(), [](char byte) { return static_cast<char16_t>(byte); });
    return;
  }
  units_.reserve(utf8.size());
  for (size_t offset = 0; offset < utf8.size();) {
    UChar32 character = 0;
    U8_NEXT_OR_FFFD(utf8.data(), offset, utf8.size(), character);
    Append(character);
  }
}

WideString::WideString(std::u16string units)
    : units_(std::move(units)),
      may_hold_surrogates_(std::ranges::any_of(units_, [](char16_t unit) { return U16_IS_SURROGATE(unit); })) {}

WideString::WideString(const VXString& text) : WideString(text.Wide()) {}

std::string WideString::Utf8() const {
  std::string utf8;
  utf8.reserve(units_.size());
  for (size_t offset = 0; offset < units_.size();) {
    const UTF32TextChar character = NextCodePoint(units_, offset);
    char bytes[U8_MAX_LENGTH];
    size_t length = 0;
    U8_APPEND_UNSAFE(bytes, length, U_IS_SURROGATE(character) ? kReplacementCharacter : character);
    utf8.append(bytes, length);
  }
  return utf8;
}

size_t WideString::UnitOffset(int32_t index) const {
  if (index <= 0) return 0;
  if (!may_hold_surrogates_) return std::min<size_t>(index, units_.size());
  size_t offset = 0;
  for (; index > 0 && offset < units_.size(); --index) NextCodePoint(units_, offset);
  return offset;
}

int32_t WideString::CodePointCount() const {
  if (!may_hold_surrogates_) return Utf16Length();
  int32_t count = 0;
  for (size_t offset = 0; offset < units_.size(); ++count) NextCodePoint(units_, offset);
  return count;
}

UTF32TextChar WideString::CodePointAt(int32_t index) const {
  size_t offset = UnitOffset(index);
  return index >= 0 && offset < units_.size() ? NextCodePoint(units_, offset) : 0;
}

std::u32string WideString::CodePoints() const {
  std::u32string characters;
  for (size_t offset = 0; offset < units_.size();) characters += NextCodePoint(units_, offset);
  return characters;
}

int32_t WideString::Find(const WideString& text) const {
  const size_t position = may_hold_surrogates_ ? CodePoints().find(text.CodePoints()) : units_.find(text.units_);
  return position == std::string::npos ? -1 : static_cast<int32_t>(position);
}

WideString WideString::Substring(int32_t index, int32_t count) const {
  const size_t first = UnitOffset(index);
  const size_t end =
      UnitOffset(static_cast<int32_t>(std::min<int64_t>(int64_t{index} + std::max(count, 0), INT32_MAX)));
  return WideString(units_.substr(first, end - first));
}

WideString& WideString::operator+=(const WideString& text) {
  units_ += text.units_;
  may_hold_surrogates_ |= text.may_hold_surrogates_;
  return *this;
}

void WideString::Append(UTF32TextChar character) {
  if (character > UCHAR_MAX_VALUE) character = kReplacementCharacter;
  if (U_IS_BMP(character)) {
    units_ += static_cast<char16_t>(character);
  } else {
    units_ += {U16_LEAD(character), U16_TRAIL(character)};
  }
  may_hold_surrogates_ |= U16_IS_SURROGATE(units_.back());
}

void WideString::Append(std::u32string_view characters) {
  // Characters below the surrogates are each one unit of their own value.
  constexpr UTF32TextChar kFirstSurrogate = 0xD800;
  const auto one_unit = std::ranges::find_if(characters, [](UTF32TextChar c) { return c >= kFirstSurrogate; });
  const auto plain = static_cast<size_t>(one_unit - characters.begin());
  const size_t start = units_.size();
  units_.resize(start + plain);
  std::transform(characters.begin(), one_unit, units_.begin() + static_cast<std::ptrdiff_t>(start),
                 [](UTF32TextChar c) { return static_cast<char16_t>(c); });
  for (const UTF32TextChar character : characters.substr(plain)) Append(character);
}

void WideString::Insert(int32_t index, const WideString& text) {
  units_.insert(UnitOffset(index), text.units_);
  may_hold_surrogates_ |= text.may_hold_surrogates_;
}

void WideString::SetChar(int32_t index, UTF32TextChar character) {
  if (index < 0 || index >= CodePointCount()) return;
  WideString replacement;
  replacement.Append(character);
  RemoveCodePoints(index, 1);
  Insert(index, replacement);
}

void WideString::RemoveCodePoints(int32_t index, int32_t count) {
  units_.erase(UnitOffset(index), Substring(index, count).units_.size());
}

void WideString::ReadWrite(IVXStream& stream) {
  const size_t count = stream.TransferCount(units_.size());
  const auto byte_count = static_cast<int32_t>(count * sizeof(char16_t));
  if (!stream.IsLoading()) {
    stream.WriteBytes(units_.data(), byte_count);
    return;
  }
  std::u16string units(count, u'\0');
  stream.ReadBytes(units.data(), byte_count);
  *this = stream.Failed() ? WideString() : WideString(std::move(units));
}

void VXString::SetKey(std::string_view key, TranslateMode mode) {
  clear();
  text_ = WideString(key);
  if (mode == kTranslateDuringCall) Translate();
}

VXString& VXString::Translate() {
  if (!translatable_ || translated_ || !host::Host::IsRunning()) return *this;
  if (const WideString* text = host::Host::Current().Strings().Find(text_)) {
    text_ = *text;
    translated_ = true;
  }
  return *this;
}

VXString& VXString::SetTranslatable(bool translatable) {
  translatable_ = translatable;
  return *this;
}

VXString& VXString::Append(const WideString& text) {
  text_ += text;
  return *this;
}

VXString& VXString::AppendW(UTF32TextChar character) {
  text_.Append(character);
  return *this;
}

VXString& VXString::AppendNumber(int64_t number) { return Append(WideString(std::to_string(number))); }

VXString& VXString::AppendNumber(VXReal number, int precision) {
  constexpr int kMostDecimals = 15;
  precision = std::clamp(precision, 0, kMostDecimals);
  const VXReal scale = std::pow(10.0, precision);
  // Adding 0 turns a negative zero into a plain one.
  const VXReal rounded = std::round(number * scale) / scale + 0.0;
  char digits[400];
  const auto result = std::to_chars(std::begin(digits), std::end(digits), std::isfinite(rounded) ? rounded : number,
                                    std::chars_format::fixed, precision);
  return Append(WideString(std::string_view(digits, result.ptr)));
}

VXString& VXString::AppendHex(uint32_t number) {
  char digits[8];
  const auto result = std::to_chars(std::begin(digits), std::end(digits), number, 16);
  return Append(WideString(std::string_view(digits, result.ptr)));
}

void VXString::AsNumber(int64_t number) { *this = NumberText(number); }

void VXString::AsNumber(VXReal number, int precision) { *this = NumberText(number, precision); }

std::optional<int32_t> VXString::GetAsNumber() const { return Parse<int32_t>(Utf8()); }

std::optional<VXReal> VXString::GetAsDouble() const { return Parse<VXReal>(Utf8()); }

bool VXString::IsBlank() const { return std::ranges::all_of(text_.CodePoints(), IsWhiteSpace); }

void VXString::ToLower() {
  for (const UTF32TextChar character : std::exchange(text_, {}).CodePoints()) {
    text_.Append(u_tolower(static_cast<UChar32>(character)));
  }
}

void VXString::StripBlanks() {
  const std::u32string characters = text_.CodePoints();
  const auto first = std::ranges::find_if_not(characters, IsWhiteSpace);
  const auto end = std::find_if_not(characters.rbegin(), characters.rend(), IsWhiteSpace).base();
  text_ = text_.Substring(static_cast<int32_t>(first - characters.begin()), static_cast<int32_t>(end - first));
}

void VXString::ReadWrite(IVXStream& stream) {
  text_.ReadWrite(stream);
  stream.TransferBool16(translatable_);
  stream.TransferBool16(translated_);
}

void StringUtils::ReplaceStringParameters(VXString& text, std::initializer_list<VXString> values) {
  const std::u16string& units = text.Utf16Units();
  std::u16string result;
  for (size_t i = 0; i < units.size(); ++i) {
    const size_t value = units[i] == u'^' ? static_cast<size_t>(units[i + 1] - u'1') : values.size();
    if (value < values.size()) {
      result += values.begin()[value].Utf16Units();
      ++i;
    } else {
      result += units[i];
    }
  }
  VXString replaced{WideString(std::move(result))};
  replaced.SetTranslatable(text.MayTranslate()).MarkTranslated(text.WasTranslated());
  text = std::move(replaced);
}

VXString Translated(VXString key, std::initializer_list<VXString> values) {
  key.Translate().SetTranslatable(false);
  if (values.size() > 0) StringUtils::ReplaceStringParameters(key, values);
  return key;
}

VXString NumberText(int64_t number) { return VXString(WideString()).AppendNumber(number); }

VXString NumberText(VXReal number, int precision) { return VXString(WideString()).AppendNumber(number, precision); }
