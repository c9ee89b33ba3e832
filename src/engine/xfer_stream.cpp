/*
 * Turns values into bytes in memory and back. A string is a 32-bit count and its UTF-16 units, and
 * a VXString adds two 32-bit flags. Writes end in WriteBytes and reads in XferBytes. The bytes
 * carry no types, so a reader must ask for values in the order they were written.
 */
#include "engine/xfer_stream.h"

#include <cstring>

#include "host/api/vx_string.h"

namespace {

constexpr uint32_t kGrowth = 1024;

}  // namespace

PreflightXferStream_MemoryWrite::PreflightXferStream_MemoryWrite(uint32_t flags, void* buffer, uint32_t capacity)
    : buffer_(static_cast<std::byte*>(buffer)), capacity_(capacity), flags_(flags) {
  if (flags_ & kOwnBuffer) {
    own_ = std::make_unique<std::byte[]>(kGrowth);
    buffer_ = own_.get();
    capacity_ = kGrowth;
  }
}

void PreflightXferStream_MemoryWrite::WriteBytes(const void* bytes, uint32_t count) {
  if (flags_ & kCountOnly) {
    length_ += count;
    return;
  }
  // The sum is taken in 64 bits, because in 32 bits it could wrap and pass for a fit.
  if (uint64_t{length_} + count > capacity_) {
    if (!(flags_ & kOwnBuffer) || uint64_t{capacity_} + count + kGrowth > UINT32_MAX) return;
    // With 1000 of 1024 bytes used, a write of 100 grows the buffer to 1024 + 100 + 1024 = 2148
    // bytes.
    const uint32_t capacity = capacity_ + count + kGrowth;
    auto grown = std::make_unique<std::byte[]>(capacity);
    // The copy must precede the move into own_, which frees the block that buffer_ points to.
    std::memcpy(grown.get(), buffer_, length_);
    own_ = std::move(grown);
    buffer_ = own_.get();
    capacity_ = capacity;
  }
  // Null bytes stand for count zeros.
  if (bytes) {
    std::memcpy(buffer_ + length_, bytes, count);
  } else {
    std::memset(buffer_ + length_, 0, count);
  }
  length_ += count;
}

void PreflightXferStream_MemoryWrite::WriteReal(const double* value) {
  // Doubles that differ only beyond float precision are written, and so hashed, alike.
  const double rounded = static_cast<float>(*value);
  WriteBytes(&rounded, sizeof rounded);
}

void PreflightXferStream_MemoryWrite::WriteVXString(const VXString& text) {
  WriteWideString(text.Wide());
  const uint32_t translatable = text.MayTranslate() ? 1 : 0;
  const uint32_t translated = text.WasTranslated() ? 1 : 0;
  WriteU32(&translatable);
  WriteU32(&translated);
}

void PreflightXferStream_MemoryWrite::WriteWideString(const WideString& text) {
  const auto& units = text.Utf16Units();
  const auto count = static_cast<uint32_t>(units.size());
  WriteU32(&count);
  WriteBytes(units.data(), count * sizeof(char16_t));
}

uint32_t PreflightXferStream_MemoryWrite::ComputeHash() const {
  uint32_t hash = 0;
  if (!buffer_ || (flags_ & kCountOnly)) return hash;
  // The bytes 1 and 2 give 1 * 123 + 2 = 125; larger values wrap at 32 bits.
  for (uint32_t i = 0; i < length_; ++i) hash = hash * 123 + static_cast<uint8_t>(buffer_[i]);
  return hash;
}

void PreflightXferStream_MemoryRead::XferBytes(void* bytes, uint32_t count) {
  // A read that does not fit changes neither target nor position, so callers preset their
  // variables.
  if (count > BytesLeft()) return;
  if (bytes) std::memcpy(bytes, buffer_ + position_, count);
  position_ += count;
}

bool PreflightXferStream_MemoryRead::ReadUnits(uint32_t count, std::u16string& units) {
  // Dividing avoids an overflow of count * 2 and bounds the resize: 7 bytes left allow 3 units.
  if (count > BytesLeft() / sizeof(char16_t)) return false;
  units.resize(count);
  XferBytes(units.data(), count * sizeof(char16_t));
  return true;
}

void PreflightXferStream_MemoryRead::XferVXString(VXString* text) {
  uint32_t count = 0;
  XferU32(&count);
  std::u16string units;
  if (!ReadUnits(count, units)) return;
  uint32_t translatable = text->MayTranslate() ? 1 : 0;
  uint32_t translated = 0;
  XferU32(&translatable);
  XferU32(&translated);
  *text = VXString(WideString(std::move(units)));
  // The flags follow the assignment, which replaces the whole string.
  text->SetTranslatable(translatable != 0);
  if (translated != 0) text->MarkTranslated(true);
}

void PreflightXferStream_MemoryRead::XferWideString(WideString* text) {
  uint32_t count = 0;
  XferU32(&count);
  std::u16string units;
  if (ReadUnits(count, units)) *text = WideString(std::move(units));
}
