/*
 * Parses JSON text into a tree and hands out values that know their place in it, so that a failed
 * check can name the file and the spot. JsonFile reads the file, or takes over what the last peek
 * left in the host's state, and runs StrictParser, which builds the tree and throws at the first
 * fault. From Root, callers go down through JsonObject, AsArray and AsMap, which extend the place,
 * as in pages[2].name. JsonObject notes the keys that were asked for, and ReadObject refuses the
 * rest. Values point into the tree and to the file's TRFile; they hold no copies.
 */
#include "host/core/json.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>

#include "host/core/file_system.h"
#include "host/core/host.h"

namespace host {
namespace {

using nlohmann::json;

constexpr size_t kDeepestNesting = 100;
constexpr std::string_view kBase64Digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Quoted so that the complaint stays one line.
std::string Quoted(const std::string& text) { return json(text).dump(-1, ' ', false, json::error_handler_t::replace); }

// Builds the tree as the library would, but stops at what the library lets pass.
class StrictParser final : public nlohmann::json_sax<json> {
 public:
  StrictParser(json& root, const TRFile& file) : root_(root), file_(file) {}

  bool null() override { return Put(nullptr); }
  bool boolean(bool value) override { return Put(value); }
  bool number_integer(number_integer_t value) override { return Put(value); }
  bool number_unsigned(number_unsigned_t value) override { return Put(value); }
  bool number_float(number_float_t value, const string_t&) override { return Put(value); }
  bool string(string_t& value) override { return Put(std::move(value)); }
  bool binary(binary_t&) override { return false; }
  bool start_object(size_t) override { return Open(json::object()); }
  bool start_array(size_t) override { return Open(json::array()); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }

  bool key(string_t& name) override {
    // Checked before the second value arrives, which would otherwise overwrite the first one in
    // Place.
    if (open_.back().value->contains(name)) Fail("the key " + Quoted(name) + " is given twice");
    open_.back().key = std::move(name);
    return true;
  }

  // The library words it as "[json.exception.parse_error.101] parse error at line 2, column 1: syntax error while
  // parsing value - unexpected end of input; last read: ..."; the user needs the place and what was wrong there.
  bool parse_error(size_t, const std::string&, const json::exception& error) override {
    std::string reason = error.what();
    reason.erase(0, reason.find("] ") + 2);
    // find gives npos when the text has no such ending, and erase throws for a position past the
    // end, hence the limit.
    reason.erase(std::min(reason.find("; last read"), reason.size()));
    std::string place;
    constexpr std::string_view kPlaceStart = "parse error at ";
    if (const size_t colon = reason.find(": "); reason.starts_with(kPlaceStart) && colon != std::string::npos) {
      place = " at " + reason.substr(kPlaceStart.size(), colon - kPlaceStart.size());
      reason.erase(0, colon + 2);
    }
    if (const size_t dash = reason.find(" - "); reason.starts_with("syntax error") && dash != std::string::npos) {
      reason.erase(0, dash + 3);
    }
    throw HostError(file_.Path() + " is not valid JSON" + place + ": " + reason + ".");
  }

 private:
  struct Container {
    json* value;
    std::string key;
  };

  // Puts a value where the parser stands: as the root, at the end of the open array, or under the
  // key last read. The pointers in open_ stay valid because only the innermost container grows,
  // and its earlier children are closed by then.
  json& Place(json value) {
    if (open_.empty()) return root_ = std::move(value);
    const Container& parent = open_.back();
    if (parent.value->is_array()) return parent.value->emplace_back(std::move(value));
    return (*parent.value)[parent.key] = std::move(value);
  }

  bool Put(json value) {
    Place(std::move(value));
    return true;
  }

  bool Open(json container) {
    // 100 containers may be open at once; the 101st is refused.
    if (open_.size() >= kDeepestNesting) Fail("nested too deeply");
    // Place runs before the push, while the back of open_ is still the parent.
    open_.push_back({&Place(std::move(container)), {}});
    return true;
  }

  bool Close() {
    open_.pop_back();
    return true;
  }

  [[noreturn]] void Fail(const std::string& complaint) const {
    constexpr size_t kLevelsShown = 8;
    std::string place;
    // Leaves out the innermost container, since each level names the step to the next one. In
    // {"a": [1, {"b": 1, "b": 2}]} the steps are "a" and "[1]", so the place is a[1]: the array's
    // size is already 2, as the open object was added when it began.
    for (size_t i = 0; i + 1 < open_.size() && i < kLevelsShown; ++i) {
      const Container& level = open_[i];
      place += level.value->is_array() ? "[" + std::to_string(level.value->size() - 1) + "]"
                                       : (place.empty() ? "" : ".") + level.key;
    }
    JsonValue(root_, file_, place).Fail(complaint);
  }

  json& root_;
  const TRFile& file_;
  std::vector<Container> open_;
};

}  // namespace

// What the last peek read, until the next file is read: its tree, or its text when it is no JSON.
struct PeekedFile {
  std::string path;
  std::optional<FileFacts> facts;
  std::string text;
  std::shared_ptr<const json> root;
};

JsonFile::JsonFile(TRFile file) : JsonFile(std::move(file), false) {}

JsonFile JsonFile::Peek(TRFile file) { return JsonFile(std::move(file), true); }

namespace {

// The facts by which a file still holds what a peek read: the same file, of the same size, unchanged since.
bool IsUnchanged(const std::optional<FileFacts>& before, const std::optional<FileFacts>& now) {
  // Missing facts on either side count as a change, so the file is read again.
  return before && now && before->identity == now->identity && before->size == now->size &&
         before->changed == now->changed;
}

}  // namespace

JsonFile::JsonFile(TRFile file, bool keep) : file_(std::move(file)) {
  PeekedFile& peeked = Host::Current().State<PeekedFile>();
  // Taken out whichever file is asked for, so what a peek kept serves the next JsonFile or none.
  PeekedFile last = std::exchange(peeked, {});
  // Asked before the read: if the file changes while it is being read, the stored facts are the
  // older ones, and the next JsonFile reads it again.
  std::optional<FileFacts> facts = FileSystem::Inspect(file_);
  std::string text;
  if (last.path == file_.Path() && IsUnchanged(last.facts, facts)) {
    text = std::move(last.text);
    root_ = std::move(last.root);
  } else {
    FileSystem& files = Host::Current().Files();
    auto read = files.Read(file_);
    if (!read) throw HostError("Cannot read " + file_.Path() + ": " + files.LastFailure() + ".");
    text = std::move(*read);
  }
  // Also reached with the text of a peek that failed to parse: parsing it again raises the same
  // complaint without reading the file.
  if (!root_) {
    auto root = std::make_shared<json>();
    try {
      StrictParser parser(*root, file_);
      json::sax_parse(text, &parser);
    } catch (const HostError&) {
      // Kept, so that the file is not read again to tell what is wrong with it.
      if (keep) peeked = {.path = file_.Path(), .facts = std::move(facts), .text = std::move(text), .root = nullptr};
      throw;
    }
    root_ = root;
  }
  if (keep) peeked = {.path = file_.Path(), .facts = std::move(facts), .text = {}, .root = root_};
}

JsonFile::~JsonFile() = default;

void JsonValue::Fail(const std::string& complaint) const {
  throw HostError(file_->Path() + (place_.empty() ? ", at the top" : ", at " + place_) + ": " + complaint + ".");
}

JsonValue JsonValue::Member(const std::string& key, const json& value) const {
  return {value, *file_, place_.empty() ? key : place_ + "." + key};
}

bool JsonValue::IsNull() const { return value_->is_null(); }
bool JsonValue::IsBool() const { return value_->is_boolean(); }
bool JsonValue::IsNumber() const { return value_->is_number(); }
bool JsonValue::IsString() const { return value_->is_string(); }
bool JsonValue::IsArray() const { return value_->is_array(); }
bool JsonValue::IsObject() const { return value_->is_object(); }

bool JsonValue::AsBool() const {
  if (!IsBool()) Fail("expected true or false");
  return value_->get<bool>();
}

int64_t JsonValue::AsInteger(int64_t least, int64_t most) const {
  // An unsigned value above INT64_MAX is refused before the conversion, in which
  // 9223372036854775808 would turn negative. A number written as 5.0 is stored as a real and is
  // refused too.
  const bool fits =
      value_->is_number_integer() && !(value_->is_number_unsigned() && value_->get<uint64_t>() > uint64_t{INT64_MAX});
  if (!fits || value_->get<int64_t>() < least || value_->get<int64_t>() > most) {
    Fail("expected a whole number from " + std::to_string(least) + " to " + std::to_string(most));
  }
  return value_->get<int64_t>();
}

double JsonValue::AsReal(double least, double most) const {
  if (!IsNumber()) Fail("expected a number");
  const auto number = value_->get<double>();
  if (number < least || number > most) {
    std::ostringstream range;
    range << "expected a number from " << least << " to " << most;
    Fail(range.str());
  }
  return number;
}

const std::string& JsonValue::AsString() const {
  if (!IsString()) Fail("expected a text");
  return value_->get_ref<const std::string&>();
}

std::vector<JsonValue> JsonValue::AsArray() const {
  if (!IsArray()) Fail("expected a list");
  std::vector<JsonValue> elements;
  elements.reserve(value_->size());
  for (const json& element : *value_) {
    elements.emplace_back(element, *file_, place_ + "[" + std::to_string(elements.size()) + "]");
  }
  return elements;
}

std::vector<std::pair<std::string, JsonValue>> JsonValue::AsMap() const {
  if (!IsObject()) Fail("expected an object");
  std::vector<std::pair<std::string, JsonValue>> members;
  for (const auto& member : value_->items()) members.emplace_back(member.key(), Member(member.key(), member.value()));
  return members;
}

// The padding is cut off first, so a '=' inside the text counts as an unknown digit and fails.
// Each digit adds 6 bits, and a byte is taken as soon as 8 are there: "QUI=" gives the digits 16,
// 20 and 8, from which come the bytes 0x41 and 0x42, and the 2 bits left over are dropped.
std::string JsonValue::AsBytes() const {
  const std::string& text = AsString();
  std::string bytes;
  uint32_t bits = 0;
  int bit_count = 0;
  for (const char c : text.substr(0, text.find_last_not_of('=') + 1)) {
    const size_t digit = kBase64Digits.find(c);
    if (digit == std::string_view::npos) Fail("expected Base64 text");
    bits = bits << 6 | digit;
    if ((bit_count += 6) >= 8) bytes += static_cast<char>(bits >> (bit_count -= 8));
  }
  return bytes;
}

// The bytes 0x41 and 0x42 give the digits 16 and 20 and leave 4 bits, which are shifted left by 2
// to make the last digit, 8. The text "QUI" is then filled up to a multiple of four characters,
// "QUI=". Bytes are taken as unsigned, so that one above 0x7F does not spread its sign over the
// bits before it.
std::string ToBase64(std::string_view bytes) {
  std::string text;
  uint32_t bits = 0;
  int bit_count = 0;
  for (const unsigned char byte : bytes) {
    bits = bits << 8 | byte;
    for (bit_count += 8; bit_count >= 6;) text += kBase64Digits[bits >> (bit_count -= 6) & 0x3F];
  }
  if (bit_count > 0) text += kBase64Digits[bits << (6 - bit_count) & 0x3F];
  text.resize((text.size() + 3) / 4 * 4, '=');
  return text;
}

void JsonValue::ReadObject(const std::function<void(JsonObject&)>& read) const {
  if (!IsObject()) Fail("expected an object");
  JsonObject object(*this);
  read(object);
  for (const auto& member : value_->items()) {
    // Compares addresses in the tree, as Find recorded them, so a key counts as known once `read`
    // has looked it up, whatever it did with the value.
    if (std::ranges::find(object.taken_, &member.value()) == object.taken_.end()) {
      Fail("unknown key " + Quoted(member.key()));
    }
  }
}

// A key that holds null is found and gives a value whose IsNull is true; only a key that is left
// out gives nullopt.
std::optional<JsonValue> JsonObject::Find(const char* key) {
  const auto found = whole_.value_->find(key);
  if (found == whole_.value_->end()) return std::nullopt;
  taken_.push_back(&*found);
  return whole_.Member(key, *found);
}

JsonValue JsonObject::Require(const char* key) {
  auto value = Find(key);
  if (!value) Fail("the key " + Quoted(key) + " is missing");
  return std::move(*value);
}

std::vector<JsonValue> JsonObject::Elements(const char* key) {
  const auto value = Find(key);
  return value ? value->AsArray() : std::vector<JsonValue>();
}

void JsonObject::Read(const char* key, bool& out) {
  if (const auto value = Find(key)) out = value->AsBool();
}

void JsonObject::Read(const char* key, double& out) {
  if (const auto value = Find(key)) out = value->AsReal();
}

void JsonObject::Read(const char* key, std::string& out) {
  if (const auto value = Find(key)) out = value->AsString();
}

}  // namespace host
