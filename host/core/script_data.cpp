/*
 * Reads, compares, prints and stores a script value, which is a type tag beside a variant. Several
 * tags share one alternative: Booleans, both kinds of integer and enumerations are all held as
 * int32_t, so the tag alone tells them apart. The getters check the tag before they touch the
 * variant and report a mismatch as an error code. Transfer serves loading and saving alike and
 * passes the tag first, because it decides what follows.
 */
#include "host/api/script_data.h"

#include <algorithm>
#include <charconv>

#include "host/core/memory_stream.h"

namespace {

using Type = ScriptData::Type;

constexpr int kDeepestStoredList = 64;

// Calls read only when the type was accepted, since std::get throws for the wrong alternative. On
// refusal, out keeps its former value.
template <class Out, class Read>
ErrorCode Give(bool accepted, Out& out, Read read) {
  if (!accepted) return kScriptInvalidParameterError;
  out = read();
  return kSuccess;
}

}  // namespace

ErrorCode ScriptData::GetBoolean(bool& out) const {
  // A small integer passes as a Boolean, so 2 gives true; a kInteger of 2 is refused.
  return Give(type_ == Type::kBoolean || type_ == Type::kSmallInteger, out,
              [this] { return std::get<int32_t>(value_) != 0; });
}

ErrorCode ScriptData::GetInt32(int32_t& out) const {
  return Give(type_ == Type::kInteger || type_ == Type::kSmallInteger, out,
              [this] { return std::get<int32_t>(value_); });
}

ErrorCode ScriptData::GetVXReal(VXReal& out) const {
  return Give(type_ == Type::kReal, out, [this] { return std::get<VXReal>(value_); });
}

ErrorCode ScriptData::GetVXString(VXString& out) const {
  return Give(type_ == Type::kString, out, [this] { return std::get<VXString>(value_); });
}

ErrorCode ScriptData::GetWideString(WideString& out) const {
  return Give(type_ == Type::kString, out, [this] { return std::get<VXString>(value_).Wide(); });
}

ErrorCode ScriptData::GetEnumeration(ScriptID& out) const {
  return Give(type_ == Type::kEnumeration || type_ == Type::kInteger, out,
              [this] { return ScriptID(static_cast<uint32_t>(std::get<int32_t>(value_))); });
}

ErrorCode ScriptData::GetFile(TRFile& out) const {
  return Give(type_ == Type::kFile || type_ == Type::kString, out, [this] {
    // A string is taken as a path in UTF-8.
    return type_ == Type::kFile ? std::get<TRFile>(value_) : TRFile(std::get<VXString>(value_).Utf8());
  });
}

ErrorCode ScriptData::GetList(List& out) const {
  return Give(type_ == Type::kList, out, [this] { return std::get<List>(value_); });
}

// A single object counts as a list of one. An empty list is accepted, and one element of another
// type refuses the whole list.
ErrorCode ScriptData::GetObjectList(List& out) const {
  const auto is_object = [](const ScriptData& value) { return value.type_ == Type::kObject; };
  if (is_object(*this)) return Give(true, out, [this] { return List{*this}; });
  return type_ == Type::kList && std::ranges::all_of(std::get<List>(value_), is_object) ? GetList(out)
                                                                                        : kScriptInvalidParameterError;
}

// Meant for kObject and kFunction, whose alternative is the interface pointer; any other type that
// matched would make std::get throw.
InterfacePtr<IVXUnknown> ScriptData::Held(Type type) const {
  return type_ == type ? std::get<InterfacePtr<IVXUnknown>>(value_) : nullptr;
}

// The tags are compared as well because Boolean true and integer 1 hold the same number.
bool ScriptData::operator==(const ScriptData& other) const { return type_ == other.type_ && value_ == other.value_; }

VXString ScriptData::GetValueAsString() const {
  switch (type_) {
    case Type::kBoolean: return VXString::FromUtf8(std::get<int32_t>(value_) ? "true" : "false");
    case Type::kString: return std::get<VXString>(value_);
    case Type::kSmallInteger:
    case Type::kInteger:
    case Type::kEnumeration: return NumberText(std::get<int32_t>(value_));
    case Type::kReal: {
      char digits[32];
      // The result of to_chars has no terminator, so its end comes from ptr.
      return VXString::FromUtf8(
          {digits, std::to_chars(std::begin(digits), std::end(digits), std::get<VXReal>(value_)).ptr});
    }
    case Type::kFile: return FileUtils::TRFileToVXString(std::get<TRFile>(value_));
    case Type::kList: {
      VXString text = VXString::FromUtf8("[");
      for (const ScriptData& element : std::get<List>(value_)) {
        // A length above 1 means that something follows the bracket: 1 and 2 grow from "[1" to
        // "[1, 2" and end as "[1, 2]".
        text.Append(text.WCharLength() > 1 ? ", " : "").Append(element.GetValueAsString());
      }
      return text.Append("]");
    }
    case Type::kEmpty:
    case Type::kObject:
    case Type::kFunction: break;
  }
  return {};
}

void ScriptData::Transfer(IVXStream& stream, int depth) {
  stream.TransferEnum(type_, Type::kEmpty, Type::kFunction);
  // While reading, the value is first made the alternative that goes with the type.
  const auto as = [&]<class T>(const T& fresh) -> T& {
    // Without this, std::get would throw on loading, as value_ still holds the alternative of the
    // former type. On saving the stored value is left alone.
    if (stream.IsLoading()) value_ = fresh;
    return std::get<T>(value_);
  };
  switch (type_) {
    case Type::kEmpty: as(int32_t{}); break;
    case Type::kBoolean:
    case Type::kSmallInteger:
    case Type::kInteger:
    case Type::kEnumeration: stream.TransferInt32(as(int32_t{})); break;
    case Type::kReal: stream.TransferReal(as(VXReal{})); break;
    case Type::kString: as(VXString()).ReadWrite(stream); break;
    case Type::kObject:
    // Only the tag is stored; once loaded, the pointer is null.
    case Type::kFunction: as(InterfacePtr<IVXUnknown>()); break;
    case Type::kFile: {
      TRFile& file = as(TRFile());
      std::string path = file.Path();
      host::TransferBytes(stream, path);
      file = TRFile(path);
      break;
    }
    case Type::kList: {
      List& list = as(List());
      // Limits the recursion that stored data can cause: a list at depth 63 still loads, one at 64
      // fails. The count below is then 0, so no element is read.
      if (stream.IsLoading() && depth >= kDeepestStoredList) stream.MarkFailed();
      const size_t count = stream.TransferCount(list.size());
      for (size_t i = 0; i < count && !stream.Failed(); ++i) {
        (stream.IsLoading() ? list.emplace_back() : list[i]).Transfer(stream, depth + 1);
      }
      break;
    }
    default: stream.MarkFailed();
  }
  // A failed load leaves an empty value rather than a partly filled one.
  if (stream.IsLoading() && stream.Failed()) *this = ScriptData();
}
