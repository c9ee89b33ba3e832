#pragma once

#include <type_traits>

#include "host/api/unknown.h"

// A file, or an object's persistent data. The transfers read or write, so one routine serves both directions.
// A failure sticks; after it every read gives zeros. A loop over a count that was read must stop at Failed().
class IVXStream : public IVXUnknown {
 public:
  static constexpr auto kIID = VXIID::Named("IVXStream");

  virtual bool IsLoading() const = 0;
  // Both answer the number of bytes moved. Reading past the end fails the stream.
  virtual int32_t ReadBytes(void* buffer, int32_t count) = 0;
  virtual int32_t WriteBytes(const void* bytes, int32_t count) = 0;
  // What is left to read: the bound for any length that comes out of the stream.
  virtual size_t BytesLeft() const = 0;
  virtual void Rewind() = 0;
  virtual void Flush() = 0;
  // Releasing the stream closes it too, but then nobody learns of a failure.
  virtual void Close() = 0;

  // Whether any read, write, flush or close failed; still answers after Close.
  virtual bool Failed() const = 0;
  // For a reader that finds impossible data.
  virtual void MarkFailed() = 0;

  void TransferBool16(bool& value);
  void TransferInt32(int32_t& value);
  void TransferReal(VXReal& value);
  void TransferUID(UID& uid);

  // As a 32-bit number. A stored value outside first..last fails the stream and reads as `first`.
  template <class Enum>
  requires std::is_enum_v<Enum>
  void TransferEnum(Enum& value, Enum first, Enum last) {
    auto number = static_cast<int32_t>(value);
    TransferInt32(number);
    const bool known = number >= static_cast<int32_t>(first) && number <= static_cast<int32_t>(last);
    if (!known) MarkFailed();
    value = known ? static_cast<Enum>(number) : first;
  }

  // The number of elements that follow, each of at least one byte. A stored count that cannot be true fails the
  // stream and reads as 0.
  size_t TransferCount(size_t count);
};
