#pragma once

#include <array>
#include <cstring>
#include <span>
#include <type_traits>

#include "host/api/ids.h"

// Identifies one preflight object: its type, the number of its document, and instance data that only the maker of
// that type understands. Identifiers compare as bytes.
class PreflightObjectID {
 public:
  static constexpr size_t kMaxBytes = 36;

  PreflightObjectID() = default;
  // More than kMaxBytes give a nil identifier.
  PreflightObjectID(ObjectTypeID type, uint32_t document_number, std::span<const std::byte> bytes);

  // The instance data as a record, which must be free of padding.
  template <class Record>
  requires(std::has_unique_object_representations_v<Record> && sizeof(Record) <= kMaxBytes) static PreflightObjectID
      Of(ObjectTypeID type, uint32_t document_number, const Record& record) {
    return {type, document_number, std::as_bytes(std::span(&record, 1))};
  }

  // Whatever lies beyond the bytes in use reads as 0.
  template <class Record>
  requires(std::is_trivially_copyable_v<Record> && sizeof(Record) <= kMaxBytes) Record As()
  const {
    Record record;
    std::memcpy(static_cast<void*>(&record), bytes_.data(), sizeof record);
    return record;
  }

  ObjectTypeID ObjectType() const { return type_; }
  uint32_t DocumentNumber() const { return document_number_; }
  std::span<const std::byte> Bytes() const { return {bytes_.data(), byte_count_}; }
  size_t ByteCount() const { return byte_count_; }
  bool IsNil() const { return type_ == kInvalidObjectType; }
  uint32_t Hash() const;

  // Equal identifiers give identical bytes.
  size_t GetSerializedSize() const;
  void SerializeTo(std::byte* buffer) const;
  // Bytes that are no identifier leave it nil.
  void SerializeFrom(std::span<const std::byte> serialized);

  bool operator==(const PreflightObjectID&) const = default;
  auto operator<=>(const PreflightObjectID&) const = default;

 private:
  ObjectTypeID type_;
  uint32_t document_number_ = 0;
  uint32_t byte_count_ = 0;
  std::array<std::byte, kMaxBytes> bytes_{};
};

template <>
struct std::hash<PreflightObjectID> {
  size_t operator()(const PreflightObjectID& id) const noexcept { return id.Hash(); }
};
