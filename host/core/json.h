// Strict reading of the files that people write by hand. Every complaint is a HostError that names the file and the
// place in it.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <span>

#include "host/api/files.h"

namespace host {

class JsonObject;

// One spelling of an enumeration's value in a file.
template <class Enum>
struct JsonName {
  const char* name;
  Enum value;
};

// A value and its place. It is valid while its JsonFile lives.
class JsonValue {
 public:
  JsonValue(const nlohmann::json& value, const TRFile& file, std::string place)
      : value_(&value), file_(&file), place_(std::move(place)) {}

  [[noreturn]] void Fail(const std::string& complaint) const;

  bool IsNull() const;
  bool IsBool() const;
  bool IsNumber() const;
  bool IsString() const;
  bool IsArray() const;
  bool IsObject() const;

  bool AsBool() const;
  int64_t AsInteger(int64_t least, int64_t most) const;
  double AsReal(double least = -kLargestReal, double most = kLargestReal) const;
  const std::string& AsString() const;
  std::vector<JsonValue> AsArray() const;
  // An object whose keys are data, in key order.
  std::vector<std::pair<std::string, JsonValue>> AsMap() const;
  // Text in Base64.
  std::string AsBytes() const;

  template <class Enum, size_t N>
  Enum AsEnum(const JsonName<Enum> (&names)[N]) const {
    std::string choices;
    for (const JsonName<Enum>& entry : names) {
      if (AsString() == entry.name) return entry.value;
      choices += (choices.empty() ? "\"" : ", \"") + std::string(entry.name) + '"';
    }
    Fail("expected one of " + choices);
  }

  // Hands an object to `read`, and then complains of any key that it did not ask for.
  void ReadObject(const std::function<void(JsonObject&)>& read) const;

  static constexpr double kLargestReal = 1e9;

 private:
  friend class JsonObject;

  JsonValue Member(const std::string& key, const nlohmann::json& value) const;

  const nlohmann::json* value_;
  const TRFile* file_;
  std::string place_;
};

class JsonObject {
 public:
  [[noreturn]] void Fail(const std::string& complaint) const { whole_.Fail(complaint); }
  const JsonValue& Whole() const { return whole_; }

  std::optional<JsonValue> Find(const char* key);
  JsonValue Require(const char* key);
  // The elements of an array that may be left out.
  std::vector<JsonValue> Elements(const char* key);

  // Each leaves its variable alone when the key is left out.
  void Read(const char* key, bool& out);
  void Read(const char* key, double& out);
  void Read(const char* key, std::string& out);
  template <std::integral Integer>
  void Read(const char* key, Integer& out, int64_t least, int64_t most) {
    if (const auto value = Find(key)) out = static_cast<Integer>(value->AsInteger(least, most));
  }
  template <class Enum, size_t N>
  void Read(const char* key, Enum& out, const JsonName<Enum> (&names)[N]) {
    if (const auto value = Find(key)) out = value->AsEnum(names);
  }

 private:
  friend class JsonValue;

  explicit JsonObject(const JsonValue& whole) : whole_(whole) {}

  const JsonValue& whole_;
  std::vector<const nlohmann::json*> taken_;
};

class JsonFile {
 public:
  // Refuses a file that cannot be read, is no JSON, repeats a key, or is nested absurdly deep.
  explicit JsonFile(TRFile file);
  ~JsonFile();

  // The same, for a look into a file that is about to be read in full: the next JsonFile of the same file in the
  // session takes what this one read and parsed, or what it found wrong, rather than read the file again, unless the
  // file has changed since in any way.
  static JsonFile Peek(TRFile file);

  JsonValue Root() const { return {*root_, file_, ""}; }

 private:
  JsonFile(TRFile file, bool keep);

  TRFile file_;
  std::shared_ptr<const nlohmann::json> root_;
};

// The counterparts, for writing, of AsBytes and AsEnum.
std::string ToBase64(std::string_view bytes);

template <class Enum, size_t N>
const char* JsonNameOf(Enum value, const JsonName<Enum> (&names)[N]) {
  for (const JsonName<Enum>& entry : names) {
    if (entry.value == value) return entry.name;
  }
  return names[0].name;
}

}  // namespace host
