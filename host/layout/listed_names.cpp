#include "host/layout/listed_names.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace host {
namespace {

// Compiled bitmap fonts.

// The file starts with "\1fcp" and its count of tables, in this order of bytes whatever the tables use.
constexpr uint32_t kMagic = 0x70636601;
constexpr uint32_t kPropertiesTable = 1;
// The format word of a table: its kind in the upper bytes, which the properties have only in one form, and the order
// of its bytes among the lower bits.
constexpr uint32_t kFormatKindMask = 0xffffff00;
constexpr uint32_t kDefaultFormat = 0;
constexpr uint32_t kMostSignificantFirst = 1 << 2;
// More tables than a file has kinds of them means that it is not such a file.
constexpr uint32_t kMostTables = 64;
// Each property: the offsets of its name and value, and whether the value is a string.
constexpr uint32_t kPropertyBytes = 9;
constexpr uint32_t kAlignment = 4;
// A font's properties take a few kilobytes; a file that claims more is left to FreeType's own checks.
constexpr uint32_t kMostProperties = 4096;
constexpr uint32_t kMostStringBytes = 1 << 20;

// A gzipped or plain file, read forward.
class Input {
 public:
  explicit Input(const std::string& path) : file_(gzopen(path.c_str(), "rb")) {}
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;
  ~Input() {
    if (file_) gzclose(file_);
  }

  explicit operator bool() const { return file_ != nullptr; }

  bool Read(void* bytes, uint32_t count) {
    return count == 0 || gzread(file_, bytes, count) == static_cast<int>(count);
  }
  bool MoveTo(uint32_t offset) {
    const auto at = static_cast<z_off_t>(offset);
    return gzseek(file_, at, SEEK_SET) == at;
  }

  std::optional<uint32_t> Word(bool most_significant_first) {
    std::array<unsigned char, 4> bytes{};
    if (!Read(bytes.data(), bytes.size())) return std::nullopt;
    uint32_t word = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
      const unsigned char byte = most_significant_first ? bytes[i] : bytes[bytes.size() - 1 - i];
      word = word << CHAR_BIT | byte;
    }
    return word;
  }

 private:
  gzFile file_;
};

// By name, the first property of each name, as FreeType looks them up; none for a value that is not a string.
using Properties = std::map<std::string, std::optional<std::string>, std::less<>>;

std::optional<Properties> ReadProperties(Input& input) {
  const auto magic = input.Word(false);
  const auto tables = input.Word(false);
  if (magic != kMagic || !tables || *tables > kMostTables) return std::nullopt;
  std::optional<uint32_t> offset;
  uint32_t size = 0;
  for (uint32_t i = 0; i < *tables; ++i) {
    const auto type = input.Word(false);
    const auto format = input.Word(false);
    const auto table_size = input.Word(false);
    const auto table_offset = input.Word(false);
    if (!type || !format || !table_size || !table_offset) return std::nullopt;
    if (*type == kPropertiesTable && !offset) std::tie(offset, size) = std::pair(*table_offset, *table_size);
  }
  if (!offset || !input.MoveTo(*offset)) return std::nullopt;
  const auto format = input.Word(false);
  if (!format || (*format & kFormatKindMask) != kDefaultFormat) return std::nullopt;
  const bool most_significant_first = (*format & kMostSignificantFirst) != 0;
  const auto count = input.Word(most_significant_first);
  if (!count || *count == 0 || *count > size / kPropertyBytes || *count > kMostProperties) return std::nullopt;

  struct Entry {
    uint32_t name;
    bool is_string;
    uint32_t value;
  };
  std::vector<Entry> entries;
  for (uint32_t i = 0; i < *count; ++i) {
    const auto name = input.Word(most_significant_first);
    unsigned char is_string = 0;
    if (!name || !input.Read(&is_string, 1)) return std::nullopt;
    const auto value = input.Word(most_significant_first);
    if (!value) return std::nullopt;
    entries.push_back({*name, is_string != 0, *value});
  }
  std::array<char, kAlignment> padding{};
  if (*count % kAlignment != 0 && !input.Read(padding.data(), kAlignment - *count % kAlignment)) return std::nullopt;
  const auto strings_size = input.Word(most_significant_first);
  if (!strings_size || *strings_size > size || *strings_size > kMostStringBytes) return std::nullopt;
  std::string strings(*strings_size, '\0');
  if (!input.Read(strings.data(), *strings_size)) return std::nullopt;

  const auto string_at = [&](uint32_t at) -> std::optional<std::string> {
    if (at >= strings.size()) return std::nullopt;
    return std::string(strings.c_str() + at);
  };
  Properties properties;
  for (const Entry& entry : entries) {
    const auto name = string_at(entry.name);
    if (!name) return std::nullopt;
    properties.try_emplace(*name, entry.is_string ? string_at(entry.value) : std::nullopt);
  }
  return properties;
}

// The property's string when it starts with none of the letters, or with one of them when `starting` is true.
std::optional<std::string_view> StringOf(const Properties& properties, std::string_view name, std::string_view letters,
                                         bool starting) {
  const auto found = properties.find(name);
  if (found == properties.end() || !found->second || found->second->empty()) return std::nullopt;
  const bool starts = letters.find(found->second->front()) != std::string_view::npos;
  if (starts != starting) return std::nullopt;
  return *found->second;
}

// FreeType's style of the face: its added style and set width with blanks as hyphens, "Bold" and the slant among
// them, or "Regular" when it has none of them.
std::string StyleOf(const Properties& properties) {
  std::vector<std::string> words;
  const auto hyphenated = [](std::string_view text) {
    std::string word(text);
    std::ranges::replace(word, ' ', '-');
    return word;
  };
  if (const auto added = StringOf(properties, "ADD_STYLE_NAME", "Nn", false)) words.push_back(hyphenated(*added));
  if (StringOf(properties, "WEIGHT_NAME", "Bb", true)) words.emplace_back("Bold");
  if (const auto slant = StringOf(properties, "SLANT", "OoIi", true)) {
    words.emplace_back(slant->front() == 'O' || slant->front() == 'o' ? "Oblique" : "Italic");
  }
  if (const auto width = StringOf(properties, "SETWIDTH_NAME", "Nn", false)) words.push_back(hyphenated(*width));
  if (words.empty()) return "Regular";
  std::string style = words.front();
  for (size_t i = 1; i < words.size(); ++i) style += " " + words[i];
  return style;
}

// Type 1 fonts.

// The names are in the clear text of the font's dictionary, before the encrypted part.
constexpr size_t kMostClearText = 1 << 16;
constexpr std::string_view kEncryptedStart = "eexec";
// Headers of a Type 1 font in text form; a CID-keyed font or any other PostScript resource is left to FreeType.
constexpr std::string_view kType1Headers[] = {"%!PS-AdobeFont", "%!FontType"};
// A font in binary form starts with a segment header: a marker, the segment's kind and its length, least
// significant byte first.
constexpr unsigned char kSegmentMarker = 0x80;
constexpr char kTextSegment = 1;
constexpr size_t kSegmentLengthAt = 2;
constexpr size_t kSegmentHeaderBytes = 6;
constexpr int kType1FontType = 1;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0'; }
bool IsDelimiter(char c) { return IsBlank(c) || std::strchr("()<>[]{}/%", c) != nullptr; }

std::optional<std::string> ReadClearText(const std::string& path) {
  std::ifstream input(path, std::ios::binary);
  if (!input) return std::nullopt;
  std::string bytes(kMostClearText, '\0');
  input.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(input.gcount()));
  std::string_view text(bytes);
  if (text.size() >= kSegmentHeaderBytes && static_cast<unsigned char>(text[0]) == kSegmentMarker &&
      text[1] == kTextSegment) {
    uint32_t length = 0;
    for (size_t i = kSegmentHeaderBytes; i-- > kSegmentLengthAt;) {
      length = length << CHAR_BIT | static_cast<unsigned char>(text[i]);
    }
    text.remove_prefix(kSegmentHeaderBytes);
    text = text.substr(0, length);
  }
  if (std::ranges::none_of(kType1Headers, [&](std::string_view header) { return text.starts_with(header); })) {
    return std::nullopt;
  }
  const size_t end = text.find(kEncryptedStart);
  if (end == std::string_view::npos) return std::nullopt;
  return std::string(text.substr(0, end));
}

// The keys of the clear text that name the font, each as the last definition of it sets it, as FreeType reads them:
// a string as it is written between its outer parentheses, or a name without its slash.
class ClearTextReader {
 public:
  explicit ClearTextReader(std::string_view text) : text_(text) {}

  bool Read() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '%') {
        while (at_ < text_.size() && text_[at_] != '\n' && text_[at_] != '\r') ++at_;
      } else if (c == '(') {
        if (!SkipString()) return false;
      } else if (c == '<') {
        const size_t end = text_.find('>', at_);
        if (end == std::string_view::npos) return false;
        at_ = end + 1;
      } else if (c == '/') {
        const std::string_view key = Name();
        if (key == "FamilyName") family_ = Value();
        if (key == "FullName") full_name_ = Value();
        if (key == "Weight") weight_ = Value();
        if (key == "FontName") font_name_ = Value();
        if (key == "FSType") embedding_flags_ = Number();
        if (key == "FontType") font_type_ = Number();
      } else {
        ++at_;
      }
    }
    return true;
  }

  std::optional<std::string> family_, full_name_, weight_, font_name_;
  std::optional<long> embedding_flags_, font_type_;

 private:
  // At a slash.
  std::string_view Name() {
    const size_t start = ++at_;
    while (at_ < text_.size() && !IsDelimiter(text_[at_])) ++at_;
    return text_.substr(start, at_ - start);
  }

  // At an opening parenthesis: past the string, whose parentheses nest and may be escaped.
  bool SkipString() {
    int depth = 0;
    for (; at_ < text_.size(); ++at_) {
      if (text_[at_] == '\\') {
        ++at_;
      } else if (text_[at_] == '(') {
        ++depth;
      } else if (text_[at_] == ')' && --depth == 0) {
        ++at_;
        return true;
      }
    }
    return false;
  }

  void SkipBlanks() {
    while (at_ < text_.size() && IsBlank(text_[at_])) ++at_;
  }

  std::optional<std::string> Value() {
    SkipBlanks();
    if (at_ >= text_.size()) return std::nullopt;
    if (text_[at_] == '/') return std::string(Name());
    if (text_[at_] != '(') return std::nullopt;
    const size_t start = at_;
    if (!SkipString()) return std::nullopt;
    return std::string(text_.substr(start + 1, at_ - start - 2));
  }

  std::optional<long> Number() {
    SkipBlanks();
    const std::string digits(text_.substr(at_, std::min<size_t>(text_.size() - at_, kMostDigits)));
    char* end = nullptr;
    const long number = std::strtol(digits.c_str(), &end, kDecimal);
    if (end == digits.c_str()) return std::nullopt;
    at_ += static_cast<size_t>(end - digits.c_str());
    return number;
  }

  static constexpr size_t kMostDigits = 16;
  static constexpr int kDecimal = 10;

  std::string_view text_;
  size_t at_ = 0;
};

// FreeType's style of a Type 1 face: what the full name adds to the family name, blanks and hyphens aside; else the
// weight; else "Regular".
std::string Type1StyleOf(const ClearTextReader& font) {
  if (font.family_ && font.full_name_) {
    const char* full = font.full_name_->c_str();
    const char* family = font.family_->c_str();
    while (*full != '\0') {
      if (*full == *family) {
        ++full;
        ++family;
      } else if (*full == ' ' || *full == '-') {
        ++full;
      } else if (*family == ' ' || *family == '-') {
        ++family;
      } else {
        if (*family == '\0') return full;
        break;
      }
    }
    if (*full == '\0') return "Regular";
  }
  return font.weight_.value_or("Regular");
}

}  // namespace

std::optional<ListedNames> ReadCompiledBitmapNames(const std::string& path) {
  Input input(path);
  if (!input) return std::nullopt;
  const std::optional<Properties> properties = ReadProperties(input);
  if (!properties) return std::nullopt;
  ListedNames names;
  if (const auto family = properties->find("FAMILY_NAME"); family != properties->end() && family->second) {
    names.family = *family->second;
  }
  names.style = StyleOf(*properties);
  return names;
}

std::optional<ListedNames> ReadType1Names(const std::string& path) {
  const std::optional<std::string> text = ReadClearText(path);
  if (!text) return std::nullopt;
  ClearTextReader font(*text);
  if (!font.Read() || font.font_type_ != kType1FontType) return std::nullopt;
  ListedNames names;
  names.family = font.family_.value_or(font.font_name_.value_or(""));
  names.style = Type1StyleOf(font);
  names.embedding_flags = static_cast<uint16_t>(font.embedding_flags_.value_or(0));
  return names;
}

}  // namespace host
