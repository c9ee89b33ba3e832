/*
 * Holds a type, a document number and a short run of bytes as one ID, hashes it, and copies it to
 * and from a flat buffer: the Header, then the bytes, in the machine's own byte order.
 */
#include "host/api/preflight_object_id.h"

#include <algorithm>

namespace {

struct Header {
  ObjectTypeID type;
  uint32_t document_number;
};

}  // namespace

PreflightObjectID::PreflightObjectID(ObjectTypeID type, uint32_t document_number, std::span<const std::byte> bytes) {
  // Too many bytes leave the ID in its default state rather than cut short, also when it is read
  // by SerializeFrom.
  if (bytes.size() > kMaxBytes) return;
  type_ = type;
  document_number_ = document_number;
  byte_count_ = bytes.size();
  std::ranges::copy(bytes, bytes_.begin());
}

uint32_t PreflightObjectID::Hash() const {
  uint32_t hash = 0;
  const auto mix = [&hash](uint32_t word) {
    hash = (hash ^ word) * 0x9E3779B1U;
    hash ^= hash >> 15;
  };
  mix(type_.value);
  mix(document_number_);
  for (size_t offset = 0; offset < byte_count_; offset += sizeof(uint32_t)) {
    // With 5 bytes, the second word also takes in bytes 5 to 7 of the array, so these count in the
    // hash too.
    uint32_t word = 0;
    std::memcpy(&word, bytes_.data() + offset, sizeof word);
    mix(word);
  }
  return hash;
}

size_t PreflightObjectID::GetSerializedSize() const { return sizeof(Header) + byte_count_; }

void PreflightObjectID::SerializeTo(std::byte* buffer) const {
  const Header header{type_, document_number_};
  std::memcpy(buffer, &header, sizeof header);
  std::memcpy(buffer + sizeof header, bytes_.data(), byte_count_);
}

void PreflightObjectID::SerializeFrom(std::span<const std::byte> serialized) {
  *this = {};
  if (serialized.size() < sizeof(Header)) return;
  Header header{};
  std::memcpy(static_cast<void*>(&header), serialized.data(), sizeof header);
  *this = {header.type, header.document_number, serialized.subspan(sizeof header)};
}
