#pragma once

#include <variant>

#include "host/api/errors.h"
#include "host/api/files.h"

class IScript;
class IScriptCoreFunctor;

// A four-character code, first character in the most significant byte.
using ScriptID = IDType<struct ScriptID_tag>;

consteval ScriptID ScriptCode(const char (&code)[5]) {
  uint32_t number = 0;
  for (int i = 0; i < 4; ++i) number = number << 8 | static_cast<uint8_t>(code[i]);
  return ScriptID(number);
}

// A typed value of a script; also the value of a rule's parameter.
class ScriptData {
 public:
  enum class Type : int32_t {
    kEmpty = 0,
    kBoolean = 1,
    kString = 2,
    kSmallInteger = 3,
    kInteger = 4,
    kReal = 6,
    kObject = 7,
    kList = 9,
    kEnumeration = 12,
    kFile = 20,
    kFunction = 21,
  };
  using List = std::vector<ScriptData>;

  ScriptData() = default;
  // A template, so that no pointer or number turns into a boolean.
  explicit ScriptData(std::same_as<bool> auto value) : type_(Type::kBoolean), value_(int32_t{value}) {}
  explicit ScriptData(int32_t value) : type_(Type::kInteger), value_(value) {}
  explicit ScriptData(VXReal value) : type_(Type::kReal), value_(value) {}
  explicit ScriptData(VXString value) : type_(Type::kString), value_(std::move(value)) {}
  explicit ScriptData(WideString value) : ScriptData(VXString(std::move(value))) {}
  explicit ScriptData(ScriptID value) : type_(Type::kEnumeration), value_(static_cast<int32_t>(value.value)) {}
  explicit ScriptData(TRFile value) : type_(Type::kFile), value_(std::move(value)) {}
  explicit ScriptData(List value) : type_(Type::kList), value_(std::move(value)) {}
  static ScriptData SmallInteger(int16_t value) { return {Type::kSmallInteger, int32_t{value}}; }
  // An IScript and an IScriptCoreFunctor; either may be nil.
  static ScriptData Object(InterfacePtr<IVXUnknown> script) { return {Type::kObject, std::move(script)}; }
  static ScriptData Function(InterfacePtr<IVXUnknown> functor) { return {Type::kFunction, std::move(functor)}; }

  Type GetType() const { return type_; }

  // Each answers kSuccess, or kScriptInvalidParameterError and leaves `out` alone.
  ErrorCode GetBoolean(bool& out) const;   // Also of a small integer.
  ErrorCode GetInt32(int32_t& out) const;  // Also of a small integer.
  ErrorCode GetVXReal(VXReal& out) const;
  ErrorCode GetVXString(VXString& out) const;
  ErrorCode GetWideString(WideString& out) const;
  ErrorCode GetEnumeration(ScriptID& out) const;  // Also of an integer.
  ErrorCode GetFile(TRFile& out) const;           // Also of a string, as a path.
  ErrorCode GetList(List& out) const;
  ErrorCode GetObjectList(List& out) const;  // Of one object, or of a list that holds only objects.

  // Nil for another type.
  template <class T = IScript>
  InterfacePtr<T> QueryObject() const {
    return Held(Type::kObject).template DownCast<T>();
  }
  template <class T = IScriptCoreFunctor>
  InterfacePtr<T> QueryFunction() const {
    return Held(Type::kFunction).template DownCast<T>();
  }

  VXString GetValueAsString() const;
  bool operator==(const ScriptData& other) const;

  // Objects and functions live for one session only, and come back as nil ones.
  void ReadWrite(IVXStream& stream) { Transfer(stream, 0); }

 private:
  using Value = std::variant<int32_t, VXReal, VXString, TRFile, List, InterfacePtr<IVXUnknown>>;

  ScriptData(Type type, Value value) : type_(type), value_(std::move(value)) {}

  InterfacePtr<IVXUnknown> Held(Type type) const;
  void Transfer(IVXStream& stream, int depth);

  Type type_ = Type::kEmpty;
  Value value_;
};
