// Writes JSON text straight into one string, in the form that nlohmann's dump(2) gives a tree: members of every object
// in the order of their keys, two spaces of indentation, its number format and escaping, invalid UTF-8 replaced.
// A document of thousands of pages is written this way without building its tree first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace host {

class JsonTextWriter {
 public:
  JsonTextWriter();

  // Members may be written in any order; an object reorders its members by key when it ends, and a key given twice
  // keeps its last value, as assigning to a tree does. Writing them in key order spares that work.
  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  // The key of the next value; only inside an object.
  JsonTextWriter& Key(std::string_view key);

  void String(std::string_view text);
  void Null();
  // Numbers, booleans and whatever else converts to a tree value are written as that value would be.
  template <class T>
  void Value(const T& value) {
    if constexpr (std::is_same_v<T, nlohmann::json>) {
      Tree(value);
    } else if constexpr (std::is_same_v<T, bool>) {
      Boolean(value);
    } else if constexpr (std::is_integral_v<T>) {
      if constexpr (std::is_signed_v<T>) {
        Integer(static_cast<int64_t>(value));
      } else {
        Integer(static_cast<uint64_t>(value));
      }
    } else if constexpr (std::is_floating_point_v<T>) {
      Real(static_cast<double>(value));
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      String(value);
    } else if constexpr (IsVector<T>::value) {
      BeginArray();
      for (const auto& element : value) Value(element);
      EndArray();
    } else {
      Tree(nlohmann::json(value));
    }
  }
  void Tree(const nlohmann::json& value);
  void Boolean(bool value);
  void Integer(int64_t value);
  void Integer(uint64_t value);
  void Real(double value);

  template <class T>
  void Member(std::string_view key, const T& value) {
    Key(key).Value(value);
  }

  // The text written, with the closing newline of a file.
  std::string Finish() &&;

 private:
  template <class T>
  struct IsVector : std::false_type {};
  template <class E, class A>
  struct IsVector<std::vector<E, A>> : std::bool_constant<!std::is_same_v<E, bool>> {};

  struct Container {
    bool is_object = false;
    size_t count = 0;
    // Where this object's members start in `members_`.
    size_t first_member = 0;
  };
  // One member of an open object, by offsets into the text: its key and the whole member from its indentation to the
  // end of its value.
  struct MemberSpan {
    size_t key_begin = 0;
    size_t key_length = 0;
    size_t begin = 0;
    size_t end = 0;
  };

  template <class T>
  void Number(T value);
  void BeforeValue();
  void AfterValue();
  void Indent(size_t depth);
  void SortMembers(const Container& object);
  std::string_view KeyOf(const MemberSpan& member) const;

  std::string text_;
  std::vector<Container> open_;
  std::vector<MemberSpan> members_;
  bool has_key_ = false;
  std::string scratch_;
  // Kept for the run: it formats numbers and escapes what the fast path leaves to it.
  nlohmann::detail::serializer<nlohmann::json> serializer_;
};

}  // namespace host
