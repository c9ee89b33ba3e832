// The records of what a rule found on an object, and the tables that keep one rule's records on one object.
#include <set>
#include <vector>

#include "api/engine_ids.h"
#include "api/results.h"
#include "engine/xfer_stream.h"
#include "host/api/class_table.h"

namespace {

// Collects the numbers, texts and object that a rule's finding consists of, and stores them as
// tagged binary records. Integers and reals are kept in sets, so repeated values collapse and the
// adding methods can tell whether something new came in. A table holds records in the order they
// were added and writes its count followed by each record. Read and Write must go through the
// fields in the same order. Counts and sizes that come from a stream are cut to what its remaining
// bytes can hold.
constexpr uint32_t kRecordTag = 0x70727272;       // 'prrr'
constexpr uint32_t kObjectTag = 0x706f626a;       // 'pobj'
constexpr uint32_t kRecordTableTag = 0x70727274;  // 'prrt'
// The fewest bytes that a stored record takes: its tags, counts, code, node and an empty text.
constexpr uint32_t kSmallestRecord = 44;

// Two reals closer than the tolerance are one value; the first one added stands for both.
struct RealBefore {
  bool operator()(VXReal a, VXReal b) const { return a < b - kRealTolerance; }
};

// How many more elements of at least `size` bytes a reading stream can still hold.
uint32_t Fit(const PreflightXferStream& stream, uint32_t count, uint32_t size) {
  // With 40 bytes left and elements of 4 bytes, a count of 1000 becomes 10. A stream of another
  // kind does not say how much is left, and the count passes unchanged.
  const auto* reader = dynamic_cast<const PreflightXferStream_MemoryRead*>(&stream);
  return reader ? std::min(count, reader->BytesLeft() / size) : count;
}

class PreflightResultRecord final : public CVXUnknown<IPreflightResultRecord> {
 public:
  using CVXUnknown::CVXUnknown;

  void SetObjectID(const PreflightObjectID& id) override { object_ = id; }
  const PreflightObjectID& GetObjectID() const override { return object_; }

  bool AddInt(const uint32_t& value) override { return ints_.insert(value).second; }
  bool AddInts(const N4Vector<uint32_t>& values) override {
    bool added = false;
    // The |= still calls AddInt for each value after one has been added; a short-circuiting ||
    // would stop adding there.
    for (const uint32_t value : values) added |= AddInt(value);
    return added;
  }
  bool AddIntsFrom(const IPreflightResultRecord* other) override {
    if (!other) return false;
    // The values are copied out first, so even a record that is added to itself does not change
    // its set while walking it.
    N4Vector<uint32_t> values;
    other->GetInts(values);
    return AddInts(values);
  }
  void GetInts(N4Vector<uint32_t>& values) const override { values.assign(ints_.begin(), ints_.end()); }
  bool HasInt(const uint32_t& value) const override { return ints_.contains(value); }
  bool GetSingleInt(uint32_t* value) const override {
    const bool single = ints_.size() == 1;
    // The caller gets 0 when there is no value or more than one, so only the returned flag tells
    // that apart from a single 0.
    if (value) *value = single ? *ints_.begin() : 0;
    return single;
  }

  bool AddReal(const VXReal& value) override {
    // Both bounds are updated before the insertion, because an empty set is what marks the first
    // value. Inserted first, a lone 5.0 would leave the smallest value at its initial 0.0. Later
    // values move a bound only when they pass it by more than the tolerance.
    if (reals_.empty() || smallest_ - kRealTolerance > value) smallest_ = value;
    if (reals_.empty() || value > largest_ + kRealTolerance) largest_ = value;
    return reals_.insert(value).second;
  }
  bool AddReals(const N4Vector<VXReal>& values) override {
    bool added = false;
    for (const VXReal value : values) added |= AddReal(value);
    return added;
  }
  bool AddRealsFrom(const IPreflightResultRecord* other) override {
    if (!other) return false;
    N4Vector<VXReal> values;
    other->GetReals(values);
    return AddReals(values);
  }
  void GetReals(N4Vector<VXReal>& values) const override { values.assign(reals_.begin(), reals_.end()); }
  // The bounds are 0.0 for a record that never received a real.
  VXReal GetMinReal() const override { return smallest_; }
  VXReal GetMaxReal() const override { return largest_; }
  bool GetSingleReal(VXReal* value) const override {
    const bool single = reals_.size() == 1;
    if (value) *value = single ? *reals_.begin() : 0.0;
    return single;
  }

  void SetKind(RecordKind kind) override { code_ = static_cast<uint32_t>(kind); }
  RecordKind GetKind() const override { return static_cast<RecordKind>(code_); }
  void SetString(const VXString& text) override { text_ = text; }
  VXString GetString() const override { return text_; }
  void SetObjectNode(uint32_t node) override { node_ = node; }
  uint32_t GetObjectNode() const override { return node_; }

  void Read(PreflightXferStream& stream) override {
    stream.XferTag(kRecordTag);
    stream.XferTag(kObjectTag);
    uint32_t size = 0;
    stream.XferU32(&size);
    // The size comes from the stream, so it is cut before it decides how much memory to take. The
    // object is read only if all of its bytes are there.
    std::vector<std::byte> bytes(Fit(stream, size, 1));
    if (bytes.size() == size) {
      stream.XferBytes(bytes.data(), size);
      object_.SerializeFrom(bytes);
    }
    ints_.clear();
    uint32_t count = 0;
    stream.XferU32(&count);
    // Fit is asked once, before the first value is read; the bytes left shrink with every pass, so
    // asking again would cut the count wrongly.
    for (uint32_t i = Fit(stream, count, sizeof(uint32_t)); i > 0; --i) {
      uint32_t value = 0;
      stream.XferU32(&value);
      AddInt(value);
    }
    // With the set empty, the first value read starts both bounds anew. The bounds are not stored
    // themselves but come back through AddReal.
    reals_.clear();
    count = 0;
    stream.XferU32(&count);
    for (uint32_t i = Fit(stream, count, sizeof(double)); i > 0; --i) {
      double value = 0.0;
      stream.XferReal(&value);
      AddReal(value);
    }
    stream.XferU32(&code_);
    stream.XferVXString(&text_);
    stream.XferU32(&node_);
  }

  void Write(PreflightXferStream& stream) const override {
    // This sequence of tags, sizes and fields is the one that Read expects, so a change here needs
    // the same change there.
    stream.XferTag(kRecordTag);
    stream.XferTag(kObjectTag);
    std::vector<std::byte> bytes(object_.GetSerializedSize());
    object_.SerializeTo(bytes.data());
    const auto size = static_cast<uint32_t>(bytes.size());
    stream.WriteU32(&size);
    stream.WriteBytes(bytes.data(), size);
    const auto int_count = static_cast<uint32_t>(ints_.size());
    stream.WriteU32(&int_count);
    for (const uint32_t value : ints_) stream.WriteU32(&value);
    const auto real_count = static_cast<uint32_t>(reals_.size());
    stream.WriteU32(&real_count);
    for (const double value : reals_) stream.WriteReal(&value);
    stream.WriteU32(&code_);
    stream.WriteVXString(text_);
    stream.WriteU32(&node_);
  }

 private:
  PreflightObjectID object_;
  // The kind is kept as a plain 32-bit number so that the stream can transfer it directly; SetKind
  // and GetKind convert.
  uint32_t code_ = 0;
  std::set<uint32_t> ints_;
  std::set<VXReal, RealBefore> reals_;
  VXReal smallest_ = 0.0;
  VXReal largest_ = 0.0;
  uint32_t node_ = 0;
  VXString text_;
};

class PreflightResultRecordTable final : public CVXUnknown<IPreflightResultRecordTable> {
 public:
  using CVXUnknown::CVXUnknown;

  int32_t GetCount() const override { return static_cast<int32_t>(records_.size()); }
  InterfacePtr<IPreflightResultRecord> QueryNth(int32_t index) const override {
    return index >= 0 && index < GetCount() ? records_[index] : nullptr;
  }
  void Add(IPreflightResultRecord* record) override {
    // Records are shared and not copied, and the same one can be in a table twice. Null is
    // ignored.
    if (record) records_.emplace_back(record);
  }
  void AddAll(const IPreflightResultRecordTable* other) override {
    if (!other) return;
    // The count is taken before the loop, so adding a table to itself ends: three records become
    // six instead of growing without limit.
    for (int32_t i = 0, count = other->GetCount(); i < count; ++i) Add(other->QueryNth(i).get());
  }

  void Read(PreflightXferStream& stream) override {
    stream.XferTag(kRecordTableTag);
    uint32_t count = 0;
    stream.XferU32(&count);
    records_.clear();
    // The smallest size of a record limits the passes: with 100 bytes left, no count leads to more
    // than two records.
    for (uint32_t i = Fit(stream, count, kSmallestRecord); i > 0; --i) {
      auto record = CreateObject<IPreflightResultRecord>(kPreflightResultRecordClass);
      // If a record cannot be created, the reading stops and the table keeps those it has read so
      // far.
      if (!record) return;
      record->Read(stream);
      records_.push_back(std::move(record));
    }
  }

  void Write(PreflightXferStream& stream) const override {
    stream.XferTag(kRecordTableTag);
    const auto count = static_cast<uint32_t>(records_.size());
    stream.WriteU32(&count);
    for (const auto& record : records_) record->Write(stream);
  }

 private:
  N4Vector<InterfacePtr<IPreflightResultRecord>> records_;
};

const Implementation<PreflightResultRecord> kRecordFactory{kPreflightResultRecordImpl};
const Implementation<PreflightResultRecordTable> kTableFactory{kPreflightResultRecordTableImpl};

}  // namespace
