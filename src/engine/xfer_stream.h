// The two in-memory transfer streams: one that writes into a buffer, and one that reads a buffer back.
#pragma once

#include <memory>

#include "api/xfer_stream.h"

class PreflightXferStream_MemoryWrite final : public PreflightXferStream {
 public:
  // Store nothing; only count the bytes.
  static constexpr uint32_t kCountOnly = 1;
  // Ignore the given buffer and grow one of the stream's own.
  static constexpr uint32_t kOwnBuffer = 2;

  // A fixed buffer drops a write that does not fit, and keeps its length.
  PreflightXferStream_MemoryWrite(uint32_t flags, void* buffer, uint32_t capacity);

  bool IsReading() const override { return false; }
  bool IsWriting() const override { return true; }
  void XferTag(uint32_t tag) override { WriteU32(&tag); }
  void XferBytes(void* bytes, uint32_t count) override { WriteBytes(bytes, count); }
  void XferU32(uint32_t* value) override { WriteU32(value); }
  void XferReal(double* value) override { WriteReal(value); }
  void XferVXString(VXString* text) override { WriteVXString(*text); }
  void XferWideString(WideString* text) override { WriteWideString(*text); }
  void WriteBytes(const void* bytes, uint32_t count) override;
  void WriteU32(const uint32_t* value) override { WriteBytes(value, sizeof *value); }
  void WriteReal(const double* value) override;
  void WriteVXString(const VXString& text) override;
  void WriteWideString(const WideString& text) override;

  uint32_t GetDataLength() const { return length_; }
  const std::byte* GetData() const { return buffer_; }
  uint32_t GetCapacity() const { return capacity_; }
  // h := h * 123 + byte over the bytes written; 0 for none.
  uint32_t ComputeHash() const;

 private:
  std::unique_ptr<std::byte[]> own_;
  std::byte* buffer_;
  uint32_t capacity_;
  uint32_t length_ = 0;
  uint32_t flags_;
};

class PreflightXferStream_MemoryRead final : public PreflightXferStream {
 public:
  // Borrows the bytes.
  PreflightXferStream_MemoryRead(const void* buffer, uint32_t size)
      : buffer_(static_cast<const std::byte*>(buffer)), size_(size) {}

  bool IsReading() const override { return true; }
  bool IsWriting() const override { return false; }
  void XferTag(uint32_t) override { XferBytes(nullptr, sizeof(uint32_t)); }
  void XferBytes(void* bytes, uint32_t count) override;
  void XferU32(uint32_t* value) override { XferBytes(value, sizeof *value); }
  void XferReal(double* value) override { XferBytes(value, sizeof *value); }
  void XferVXString(VXString* text) override;
  void XferWideString(WideString* text) override;
  void WriteBytes(const void*, uint32_t) override {}
  void WriteU32(const uint32_t*) override {}
  void WriteReal(const double*) override {}
  void WriteVXString(const VXString&) override {}
  void WriteWideString(const WideString&) override {}

  // What is left to read: the bound of any count that comes out of the stream.
  uint32_t BytesLeft() const { return size_ - position_; }

 private:
  // The units of a string whose count was read; nothing when they are not all there.
  bool ReadUnits(uint32_t count, std::u16string& units);

  const std::byte* buffer_;
  uint32_t size_;
  uint32_t position_ = 0;
};
