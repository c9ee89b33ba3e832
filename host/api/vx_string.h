// Text. Both kinds are UTF-16 and keep lone surrogates; positions and lengths count code points. 8-bit text is UTF-8.
#pragma once

#include <compare>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "host/api/ids.h"

class IVXStream;
class VXString;

using UTF32TextChar = char32_t;

// Plain Unicode text, never translated.
class WideString {
 public:
  WideString() = default;
  WideString(const char* utf8) : WideString(std::string_view(utf8)) {}
  explicit WideString(std::string_view utf8);
  explicit WideString(std::u16string units);
  explicit WideString(const VXString& text);

  const std::u16string& Utf16Units() const { return units_; }
  int32_t Utf16Length() const { return static_cast<int32_t>(units_.size()); }
  // For people and file names: a lone surrogate becomes U+FFFD.
  std::string Utf8() const;

  bool empty() const { return units_.empty(); }
  void clear() { *this = WideString(); }
  int32_t CodePointCount() const;
  // 0 outside the text.
  UTF32TextChar CodePointAt(int32_t index) const;
  std::u32string CodePoints() const;
  // The first position of `text`, or -1.
  int32_t Find(const WideString& text) const;
  // Ranges are clamped to the text.
  WideString Substring(int32_t index, int32_t count) const;

  WideString& operator+=(const WideString& text);
  friend WideString operator+(WideString left, const WideString& right) { return left += right; }
  void Append(UTF32TextChar character);
  // Each in turn, as the one above appends it.
  void Append(std::u32string_view characters);
  void Insert(int32_t index, const WideString& text);
  void SetChar(int32_t index, UTF32TextChar character);
  void RemoveCodePoints(int32_t index, int32_t count);

  int compare(const WideString& other) const { return units_.compare(other.units_); }
  bool operator==(const WideString& other) const { return units_ == other.units_; }
  std::strong_ordering operator<=>(const WideString& other) const { return compare(other) <=> 0; }

  void ReadWrite(IVXStream& stream);

 private:
  size_t UnitOffset(int32_t index) const;

  std::u16string units_;
  bool may_hold_surrogates_ = false;  // While false, a position is a unit offset.
};

// Text that may be a key of the string tables. Only Translate translates; comparisons see the stored text.
class VXString {
 public:
  enum TranslateMode { kKeepKey, kTranslateDuringCall };

  VXString() = default;
  VXString(const char* key, TranslateMode mode = kKeepKey) { SetKey(key, mode); }
  // These two make text that is not translatable.
  explicit VXString(WideString text) : text_(std::move(text)), translatable_(false) {}
  static VXString FromUtf8(std::string_view text) { return VXString(WideString(text)); }

  void SetKey(std::string_view key, TranslateMode mode = kKeepKey);
  // Replaces a key by its text. Unknown keys, translated and untranslatable strings stay as they are.
  VXString& Translate();
  VXString& SetTranslatable(bool translatable);
  bool MayTranslate() const { return translatable_; }
  void MarkTranslated(bool translated) { translated_ = translated; }
  bool WasTranslated() const { return translated_; }

  const WideString& Wide() const { return text_; }
  const std::u16string& Utf16Units() const { return text_.Utf16Units(); }
  std::string Utf8() const { return text_.Utf8(); }

  VXString& Append(const VXString& text) { return Append(text.text_); }
  VXString& Append(const char* literal) { return Append(WideString(literal)); }
  VXString& Append(const WideString& text);
  VXString& AppendW(UTF32TextChar character);
  VXString& AppendNumber(int64_t number);
  // Rounds half away from zero and writes exactly `precision` decimals, with "." in every locale.
  VXString& AppendNumber(VXReal number, int precision);
  VXString& AppendHex(uint32_t number);
  void AsNumber(int64_t number);
  void AsNumber(VXReal number, int precision);
  // A real needs its precision.
  VXString& AppendNumber(std::floating_point auto) = delete;
  void AsNumber(std::floating_point auto) = delete;

  // None unless the whole text is such a number.
  std::optional<int32_t> GetAsNumber() const;
  std::optional<VXReal> GetAsDouble() const;

  void clear() { *this = VXString(); }
  bool IsNull() const { return text_.empty(); }
  bool IsBlank() const;
  int32_t WCharLength() const { return text_.CodePointCount(); }
  UTF32TextChar GetWChar(int32_t index) const { return text_.CodePointAt(index); }
  int32_t Find(const VXString& text) const { return text_.Find(text.text_); }
  int32_t Find(UTF32TextChar character) const { return Find(VXString().AppendW(character)); }
  bool Holds(const VXString& text) const { return Find(text) >= 0; }

  void EraseAt(int32_t position, int32_t count) { text_.RemoveCodePoints(position, count); }
  void InsertAt(int32_t position, const VXString& text) { text_.Insert(position, text.text_); }
  void DropLast() { EraseAt(WCharLength() - 1, 1); }
  void ToLower();
  // Removes white space from both ends.
  void StripBlanks();

  int Compare(const VXString& other) const { return text_.compare(other.text_); }
  bool operator==(const VXString& other) const { return text_ == other.text_; }
  std::strong_ordering operator<=>(const VXString& other) const { return text_ <=> other.text_; }

  void ReadWrite(IVXStream& stream);

 private:
  WideString text_;
  bool translatable_ = true;
  bool translated_ = false;
};

template <>
struct std::hash<WideString> {
  size_t operator()(const WideString& text) const noexcept { return std::hash<std::u16string>()(text.Utf16Units()); }
};

template <>
struct std::hash<VXString> {
  size_t operator()(const VXString& text) const noexcept { return std::hash<WideString>()(text.Wide()); }
};

namespace StringUtils {

// Replaces "^1", "^2" and so on in one pass, so inserted text is not scanned again. Markers without a value stay.
void ReplaceStringParameters(VXString& text, std::initializer_list<VXString> values);

}  // namespace StringUtils

// The text of a key with its parameters filled in, ready to show: Translated("kPagesFound", {count}).
VXString Translated(VXString key, std::initializer_list<VXString> values = {});

// A number as text that is not translatable.
VXString NumberText(int64_t number);
VXString NumberText(VXReal number, int precision);
VXString NumberText(std::floating_point auto) = delete;
