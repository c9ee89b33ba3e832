#include "host/layout/json_text_writer.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>

namespace host {
namespace {

constexpr size_t kIndentStep = 2;
constexpr char kIndentChar = ' ';
// Enough for any integer or for the tree's form of a double.
constexpr size_t kNumberSpace = 64;
constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kFirstNonAscii = 0x80;

// Whether the text is well-formed UTF-8 (no overlong form, surrogate or code point beyond U+10FFFF), and whether it
// goes between the quotes as it is. The tree's serializer copies well-formed text byte for byte but for the escapes
// of ASCII, and passes all else through its decoder and replacement, which the writer leaves to it.
struct TextScan {
  bool well_formed = true;
  bool as_is = true;
};

// Whether a byte is to be escaped: a control character, a quote or a backslash.
bool IsEscaped(unsigned char byte) { return byte < kFirstPrintable || byte == '"' || byte == '\\'; }

// Eight bytes at a time, for the long runs of ASCII that texts are mostly made of.
using Word = uint64_t;
constexpr Word kEveryByte = 0x0101010101010101;
constexpr Word kHighBits = 0x8080808080808080;

// Whether one of the bytes of a word of ASCII is zero.
constexpr bool HasZeroByte(Word word) { return ((word - kEveryByte) & ~word & kHighBits) != 0; }

// Whether one of the bytes of a word of ASCII is to be escaped.
constexpr bool HasEscapedByte(Word word) {
  return ((word - kEveryByte * kFirstPrintable) & ~word & kHighBits) != 0 || HasZeroByte(word ^ (kEveryByte * '"')) ||
         HasZeroByte(word ^ (kEveryByte * '\\'));
}

TextScan Scan(std::string_view text) {
  static constexpr unsigned char kContinuation = 0xC0;
  static constexpr unsigned char kContinuationBits = 0x80;
  TextScan scan;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  for (size_t i = 0; i < size;) {
    if (size - i >= sizeof(Word)) {
      Word word = 0;
      std::memcpy(&word, bytes + i, sizeof word);
      if ((word & kHighBits) == 0) {
        if (scan.as_is && HasEscapedByte(word)) scan.as_is = false;
        i += sizeof word;
        continue;
      }
    }
    const unsigned char lead = bytes[i];
    if (lead < kFirstNonAscii) {
      if (IsEscaped(lead)) scan.as_is = false;
      ++i;
      continue;
    }
    // The range that the byte after the lead may take, and how many bytes follow the lead.
    unsigned char low = kContinuationBits;
    unsigned char high = 0xBF;
    size_t following = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      following = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      following = 2;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      following = 3;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      scan.well_formed = false;
      return scan;
    }
    if (size - i <= following || bytes[i + 1] < low || bytes[i + 1] > high) {
      scan.well_formed = false;
      return scan;
    }
    for (size_t k = 2; k <= following; ++k) {
      if ((bytes[i + k] & kContinuation) != kContinuationBits) {
        scan.well_formed = false;
        return scan;
      }
    }
    i += following + 1;
  }
  return scan;
}

// As the tree's serializer escapes ASCII: the short escapes where JSON has them, other control characters in
// lower-case hexadecimal; the bytes of other characters stay as they are.
void AppendEscaped(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  static constexpr unsigned char kHexBase = 16;
  size_t kept = 0;  // Where the bytes that go as they are begin.
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (!IsEscaped(byte)) continue;
    out.append(text.substr(kept, i - kept));
    kept = i + 1;
    switch (byte) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += kHex[byte / kHexBase];
        out += kHex[byte % kHexBase];
    }
  }
  out.append(text.substr(kept));
}

}  // namespace

JsonTextWriter::JsonTextWriter()
    : serializer_(nlohmann::detail::output_adapter<char>(text_), kIndentChar,
                  nlohmann::json::error_handler_t::replace) {}

void JsonTextWriter::Indent(size_t depth) { text_.append(depth * kIndentStep, kIndentChar); }

void JsonTextWriter::BeforeValue() {
  if (open_.empty()) return;
  Container& parent = open_.back();
  if (parent.is_object) {
    assert(has_key_);
    has_key_ = false;
    return;
  }
  text_ += parent.count == 0 ? "\n" : ",\n";
  Indent(open_.size());
  ++parent.count;
}

void JsonTextWriter::AfterValue() {
  if (!open_.empty() && open_.back().is_object) members_.back().end = text_.size();
}

JsonTextWriter& JsonTextWriter::Key(std::string_view key) {
  assert(!open_.empty() && open_.back().is_object && !has_key_ && Scan(key).as_is);
  Container& object = open_.back();
  text_ += object.count == 0 ? "\n" : ",\n";
  ++object.count;
  MemberSpan member;
  member.begin = text_.size();
  Indent(open_.size());
  text_ += '"';
  member.key_begin = text_.size();
  member.key_length = key.size();
  text_ += key;
  text_ += "\": ";
  members_.push_back(member);
  has_key_ = true;
  return *this;
}

void JsonTextWriter::BeginObject() {
  BeforeValue();
  text_ += '{';
  open_.push_back({.is_object = true, .count = 0, .first_member = members_.size()});
}

void JsonTextWriter::BeginArray() {
  BeforeValue();
  text_ += '[';
  open_.push_back({.is_object = false, .count = 0, .first_member = members_.size()});
}

void JsonTextWriter::EndObject() {
  const Container object = open_.back();
  if (object.count > 0) {
    SortMembers(object);
    text_ += '\n';
    Indent(open_.size() - 1);
  }
  text_ += '}';
  members_.resize(object.first_member);
  open_.pop_back();
  AfterValue();
}

void JsonTextWriter::EndArray() {
  if (open_.back().count > 0) {
    text_ += '\n';
    Indent(open_.size() - 1);
  }
  text_ += ']';
  open_.pop_back();
  AfterValue();
}

std::string_view JsonTextWriter::KeyOf(const MemberSpan& member) const {
  return std::string_view(text_).substr(member.key_begin, member.key_length);
}

void JsonTextWriter::SortMembers(const Container& object) {
  const auto first = members_.begin() + static_cast<std::ptrdiff_t>(object.first_member);
  const auto in_order = std::adjacent_find(first, members_.end(), [this](const MemberSpan& a, const MemberSpan& b) {
                          return !(KeyOf(a) < KeyOf(b));
                        }) == members_.end();
  if (in_order) return;
  std::vector<MemberSpan> sorted(first, members_.end());
  std::stable_sort(sorted.begin(), sorted.end(),
                   [this](const MemberSpan& a, const MemberSpan& b) { return KeyOf(a) < KeyOf(b); });
  scratch_.clear();
  for (size_t i = 0; i < sorted.size(); ++i) {
    // Of members with one key, the last written is the one that stays.
    if (i + 1 < sorted.size() && KeyOf(sorted[i]) == KeyOf(sorted[i + 1])) continue;
    if (!scratch_.empty()) scratch_ += ",\n";
    scratch_.append(text_, sorted[i].begin, sorted[i].end - sorted[i].begin);
  }
  text_.resize(first->begin);
  text_ += scratch_;
}

void JsonTextWriter::String(std::string_view text) {
  const TextScan scan = Scan(text);
  if (!scan.well_formed) {
    Tree(nlohmann::json(std::string(text)));
    return;
  }
  BeforeValue();
  text_ += '"';
  if (scan.as_is) {
    text_ += text;
  } else {
    AppendEscaped(text_, text);
  }
  text_ += '"';
  AfterValue();
}

void JsonTextWriter::Null() {
  BeforeValue();
  text_ += "null";
  AfterValue();
}

void JsonTextWriter::Boolean(bool value) {
  BeforeValue();
  text_ += value ? "true" : "false";
  AfterValue();
}

template <class T>
void JsonTextWriter::Number(T value) {
  BeforeValue();
  std::array<char, kNumberSpace> digits{};
  const char* end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  text_.append(digits.data(), static_cast<size_t>(end - digits.data()));
  AfterValue();
}

void JsonTextWriter::Integer(int64_t value) { Number(value); }
void JsonTextWriter::Integer(uint64_t value) { Number(value); }

void JsonTextWriter::Real(double value) {
  // The tree's own shortest form, which std::to_chars need not match; what is no number is null.
  if (!std::isfinite(value)) {
    Null();
    return;
  }
  BeforeValue();
  std::array<char, kNumberSpace> digits{};
  const char* end = nullptr;
  // A whole number of at most fifteen digits is written by the tree as its digits and ".0", which need no search for
  // the shortest form.
  constexpr double kFirstWithExponent = 1e15;
  if (value == std::trunc(value) && std::abs(value) < kFirstWithExponent) {
    char* out = digits.data();
    if (std::signbit(value)) *out++ = '-';
    out = std::to_chars(out, digits.data() + digits.size(), static_cast<int64_t>(std::abs(value))).ptr;
    *out++ = '.';
    *out++ = '0';
    end = out;
  } else {
    end = nlohmann::detail::to_chars(digits.data(), digits.data() + digits.size(), value);
  }
  text_.append(digits.data(), static_cast<size_t>(end - digits.data()));
  AfterValue();
}

void JsonTextWriter::Tree(const nlohmann::json& value) {
  BeforeValue();
  serializer_.dump(value, true, false, kIndentStep, static_cast<unsigned int>(open_.size() * kIndentStep));
  AfterValue();
}

std::string JsonTextWriter::Finish() && {
  text_ += '\n';
  return std::move(text_);
}

}  // namespace host
