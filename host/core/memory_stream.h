/*
 * Keeps a stream's bytes in a string and works in one direction at a time: ReadFrom switches it to
 * reading, and without that it collects what is written for TakeBytes. A call in the wrong
 * direction, a negative count or a short read sets failed_, which nothing here clears, so later
 * reads and writes do nothing and return 0, and a caller can check Failed once at the end.
 */
#pragma once

#include <string>

#include "host/api/stream.h"

namespace host {

// Reads the bytes that it is given, or else collects what is written. `Base` decides where it lives.
template <class Base>
class BasicMemoryStream : public Base {
 public:
  using Base::Base;

  void ReadFrom(std::string bytes) {
    bytes_ = std::move(bytes);
    loading_ = true;
  }
  std::string TakeBytes() { return std::move(bytes_); }

  bool IsLoading() const override { return loading_; }
  size_t BytesLeft() const override { return loading_ ? bytes_.size() - position_ : 0; }
  void Rewind() override { position_ = 0; }
  void Flush() override {}
  void Close() override {}
  bool Failed() const override { return failed_; }
  void MarkFailed() override { failed_ = true; }

  int32_t ReadBytes(void* buffer, int32_t count) override {
    if (!loading_ || count < 0) failed_ = true;
    if (failed_) return 0;
    // With 3 bytes left and 4 asked for, the 3 are copied and counted, but the stream fails.
    const size_t copied = bytes_.copy(static_cast<char*>(buffer), count, position_);
    position_ += copied;
    failed_ = copied < static_cast<size_t>(count);
    return static_cast<int32_t>(copied);
  }

  int32_t WriteBytes(const void* bytes, int32_t count) override {
    if (loading_ || count < 0) failed_ = true;
    if (failed_) return 0;
    bytes_.append(static_cast<const char*>(bytes), count);
    return count;
  }

 private:
  std::string bytes_;
  size_t position_ = 0;
  bool loading_ = false;
  bool failed_ = false;
};

class MemoryStream final : public BasicMemoryStream<CStandaloneUnknown<IVXStream>> {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::string bytes) { ReadFrom(std::move(bytes)); }
};

// A length and that many bytes.
void TransferBytes(IVXStream& stream, std::string& bytes);

}  // namespace host
