/*
 * Stores a graph of nodes and links in which a node's number stays the same while its bytes may
 * move. A node's header and payload lie in a block heap, its kind and offset in an index, and
 * links lie in an array of their own, chained by number through each parent's children and each
 * child's parents. Object nodes are also filed in a hash table by their serialised bytes, so that
 * equal objects can share one node. Removing a link with cascade frees a child that has no owner
 * left; its bytes count as garbage until CompactDatabase closes the gaps. Beside the real sizes
 * runs a second set of stated figures, kept for the status text.
 */
#include "engine/process_database.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "api/engine_ids.h"
#include "api/results.h"
#include "engine/xfer_stream.h"

namespace {

// Counts only in the size that DatabaseByteSize states. The object lookup probes the slots of
// ObjectIndex, whose number grows.
constexpr uint32_t kBucketCount = 16384;
// The header size for the stated figures; HeapNodeSize uses the real sizeof(NodeHeader). A payload
// of 5 bytes is stated as (5 + 36 + 3) & ~3 = 44 bytes.
constexpr uint32_t kHeaderSize = 36;
constexpr uint32_t kIndexGrowth = 4096;
constexpr uint32_t kLinkGrowth = 4096;
// No node lies at offset 0, so that a used size of 0 can mean an empty heap. Node sizes are
// rounded up to four, so offsets stay multiples of four.
constexpr uint32_t kFirstOffset = 4;
constexpr uint32_t kCompactionThreshold = 0x20000;
// The heap is compacted once its garbage is more than this share of it.
constexpr uint32_t kHeapGarbageShare = 4;
constexpr uint32_t kResultTag = 0x70767268;  // 'pvrh'
// A link as the status text counts it: with its kind in a field of its own.
constexpr uint32_t kStatedLinkBytes = 28;
// An index entry as the status text counts it: with its kind and offset in words of their own.
constexpr uint32_t kStatedIndexBytes = 8;
static_assert(static_cast<uint32_t>(ProcessLinkKind::kFallback) < 4, "a link's kind takes two bits");
static_assert(static_cast<uint32_t>(DatabaseNodeKind::kDeferredQueue) < 16, "a node's kind takes four bits");
// The bytes of the stores beside their arrays, as the status text counts them.
constexpr uint32_t kFixedBytes = 72;

// As the stated capacity counts a node.
uint32_t NodeSize(uint32_t payload_length) { return (payload_length + kHeaderSize + 3) & ~3U; }

// Copied into a node byte for byte. `zero` fills the four bytes before the double, so the payload
// has no padding with undefined contents.
struct DeferredPayload {
  uint32_t service_class;
  uint32_t zero;
  double due;
};
static_assert(sizeof(DeferredPayload) == 16);

// The two kinds that keep a child alive. Links of other kinds, such as those from a queue, do not
// stop a cascade from freeing it.
bool IsOwning(ProcessLinkKind kind) { return kind == ProcessLinkKind::kOwning || kind == ProcessLinkKind::kFallback; }

// Has to be a power of two, because probing wraps with a mask; Regrow only doubles it, which keeps
// it one.
constexpr size_t kFirstIndexSlots = 1024;

}  // namespace

// Hashes eight bytes at a time, with the rest filled up with zeros: 12 bytes give one full word
// and one with four bytes of payload. Starting from the length keeps a payload apart from the same
// one with zero bytes added, whose last word could be equal.
uint32_t ProcessDatabase::ObjectIndex::HashOf(const std::byte* bytes, uint32_t length) {
  uint64_t hash = length;
  const auto mix = [&hash](uint64_t word) {
    hash = (hash ^ word) * 0x9E3779B97F4A7C15ULL;
    hash ^= hash >> 29;
  };
  uint32_t offset = 0;
  for (; offset + sizeof(uint64_t) <= length; offset += sizeof(uint64_t)) {
    uint64_t word = 0;
    // Copied, not read through a cast pointer, since a payload need not be aligned for a 64-bit
    // word.
    std::memcpy(&word, bytes + offset, sizeof word);
    mix(word);
  }
  if (offset < length) {
    uint64_t word = 0;
    std::memcpy(&word, bytes + offset, length - offset);
    mix(word);
  }
  // Folds the upper half in, because the slot is chosen from the low bits of the result.
  return static_cast<uint32_t>(hash ^ (hash >> 32));
}

// Replaces the table with an empty one of twice the size, 1024 slots at first, so the caller has
// to file every object again. When memory runs out the old table is still whole, since the new one
// is built before it is assigned.
bool ProcessDatabase::ObjectIndex::Regrow() {
  try {
    slots_ = std::vector<uint32_t>(std::max(kFirstIndexSlots, 2 * slots_.size()));
  } catch (const std::bad_alloc&) {
    return false;
  }
  count_ = 0;
  return true;
}

// Linear probing that ends only at an empty slot, so room must have been made with
// ReserveObjectSlot first. Duplicates are not looked for; FindOrCreateObjectNode does that
// beforehand.
void ProcessDatabase::ObjectIndex::Insert(uint32_t hash, ProcessNode node) {
  size_t at = hash & Mask();
  while (slots_[at] != 0) at = (at + 1) & Mask();
  // The slot holds the node's number and a tag from its hash in one word. An empty slot is 0,
  // which works because 0 is not a node's number.
  slots_[at] = node | Tag(hash);
  ++count_;
}

// Shifts the entries after the gap back where their probe allows, so that no later lookup stops short.
template <class HashOfNode>
void ProcessDatabase::ObjectIndex::Erase(uint32_t hash, ProcessNode node, const HashOfNode& hash_of) {
  if (slots_.empty()) return;
  size_t gap = hash & Mask();
  while ((slots_[gap] & kNodeMask) != node) {
    // An empty slot ends the probe, so the node was not filed and nothing changes.
    if (slots_[gap] == 0) return;
    gap = (gap + 1) & Mask();
  }
  // Example: A, B and D have home 5 and lie in slots 5, 6 and 8, and C has home 7 and lies in 7.
  // Erasing A moves B to 5, as 1 >= 1. C stays, as 0 < 1. D moves to 6, as 3 >= 2, and slot 8 is
  // emptied.
  for (size_t at = (gap + 1) & Mask(); slots_[at] != 0; at = (at + 1) & Mask()) {
    // The slot does not hold the whole hash, so it is computed again from the payload. The nodes
    // still filed must therefore be live with their bytes unchanged.
    const size_t home = hash_of(slots_[at] & kNodeMask) & Mask();
    // The entry may fill the gap unless its home lies cyclically after the gap and up to the entry itself.
    if (((at - home) & Mask()) >= ((at - gap) & Mask())) {
      slots_[gap] = slots_[at];
      gap = at;
    }
  }
  slots_[gap] = 0;
  --count_;
}

uint32_t ProcessDatabase::ObjectHash(ProcessNode node) const {
  const NodeHeader* header = Header(node);
  return header ? ObjectIndex::HashOf(Payload(*header), header->payload_length) : 0;
}

// Growing empties the table, so every object node is filed again from the index. AllocNode calls
// this before its new node is in the index, otherwise that node would be filed twice.
bool ProcessDatabase::ReserveObjectSlot() {
  if (objects_.HasRoom()) return true;
  if (!objects_.Regrow()) return false;
  for (ProcessNode node = 1; node < index_.size(); ++node) {
    if (index_[node].Kind() == DatabaseNodeKind::kObject) objects_.Insert(ObjectHash(node), node);
  }
  return true;
}

uint32_t ProcessDatabase::HeapNodeSize(uint32_t payload_length) {
  return (payload_length + static_cast<uint32_t>(sizeof(NodeHeader)) + 3) & ~3U;
}

// Keeps a node of up to one block from crossing a block's end: with 100 bytes left, a node of 120
// starts the next block. A larger node has to start at a block's beginning. The sum is made in 64
// bits, so it cannot wrap, and AllocNode tests it against the heap's limit.
uint64_t ProcessDatabase::NodeHeap::Place(uint64_t from, uint32_t size) {
  const uint64_t within = from & (kBlockSize - 1);
  const uint64_t next_block = from - within + kBlockSize;
  if (size <= kBlockSize) return within + size <= kBlockSize ? from : next_block;
  return within == 0 ? from : next_block;
}

// Block 0 is a vector that grows by doubling, so that a small database does not take a whole
// block. Its growth may move the nodes in it, so a header pointer must not be kept across an
// allocation, and a payload handed to AllocNode must not lie in the heap.
void ProcessDatabase::NodeHeap::MakeRoom(uint32_t offset, uint32_t size) {
  const size_t block = offset >> kBlockShift;
  if (block == 0) {
    const size_t needed = size_t{offset} + size;
    if (needed <= first_.size()) return;
    if (needed > first_.capacity())
      first_.reserve(std::min<size_t>(std::max(needed, 2 * first_.capacity()), kBlockSize));
    first_.resize(needed);
    return;
  }
  // Block 0 lives in `first_`; a null entry takes its place here so that block numbers serve as
  // indices.
  if (blocks_.empty()) blocks_.push_back(nullptr);
  if (block < blocks_.size()) return;
  const size_t count = (size_t{size} + kBlockSize - 1) >> kBlockShift;
  // Both lists get their room before the bytes are allocated, so nothing after the allocation can
  // throw and leave a block listed in one but not in the other.
  blocks_.reserve(block + count);
  chunks_.reserve(chunks_.size() + 1);
  // Blocks are written as nodes are, so that the pages of what no node has reached yet are never touched.
  auto bytes = std::make_unique_for_overwrite<std::byte[]>(count * kBlockSize);
  blocks_.resize(block, nullptr);
  for (size_t i = 0; i < count; ++i) blocks_.push_back(bytes.get() + i * kBlockSize);
  chunks_.push_back({block, count, std::move(bytes)});
}

ProcessDatabase::ProcessDatabase() { ClearDatabase(); }

// Every node and link number handed out before is void afterwards, and the same numbers are given
// out again. Numbering starts at 1 for both, as 0 means none, so the root made at the end is node
// 1.
void ProcessDatabase::ClearDatabase() {
  heap_.Clear();
  used_ = stated_used_ = garbage_ = heap_garbage_ = heap_capacity_ = 0;
  index_.clear();
  index_capacity_ = free_index_ = node_count_ = 0;
  fresh_index_ = 1;
  objects_.Clear();
  links_.clear();
  link_capacity_ = link_count_ = free_link_ = 0;
  fresh_link_ = 1;
  root_ = AllocDatabaseNode(DatabaseNodeKind::kRoot, 0, 0, nullptr);
}

// Raises only the stated capacity and allocates nothing. Steps are 64 KB up to 256 KB, then 256 KB
// up to 1 MB, then 1 MB: from 0x40000, a need of 0x50000 leads to 0x80000.
bool ProcessDatabase::GrowHeap(uint32_t needed) {
  uint64_t capacity = heap_capacity_;
  while (capacity < needed) {
    if (capacity < 0x40000) {
      capacity += 0x10000;
    } else if (capacity < 0x100000) {
      capacity += 0x40000;
    } else {
      capacity += 0x100000;
    }
  }
  if (capacity > UINT32_MAX) return false;
  heap_capacity_ = static_cast<uint32_t>(capacity);
  return true;
}

// Makes sure that the free list has an entry and answers its head without taking it off; AllocNode
// does that once nothing can fail any more. 0 means that there is no number left or no memory.
uint32_t ProcessDatabase::TakeIndex() {
  static_assert(decltype(index_)::kBlockSize == kIndexGrowth);
  if (free_index_ != 0) return free_index_;
  if (fresh_index_ >= index_capacity_) {
    if (index_capacity_ >= kMostNodes - kIndexGrowth) return 0;
    index_capacity_ += kIndexGrowth;
  }
  try {
    // The count of used entries moves on only after the array has grown, so a failed attempt can
    // simply be repeated.
    index_.GrowTo(size_t{fresh_index_} + 1);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  index_[fresh_index_] = {DatabaseNodeKind::kFree, 0};
  free_index_ = fresh_index_++;
  return free_index_;
}

// Works as TakeIndex does, with the free links chained through next_parent_link. AddDatabaseLink
// takes the head off the list.
uint32_t ProcessDatabase::TakeLink() {
  static_assert(decltype(links_)::kBlockSize == kLinkGrowth);
  if (free_link_ != 0) return free_link_;
  if (fresh_link_ >= link_capacity_) {
    if (link_capacity_ > UINT32_MAX - kLinkGrowth) return 0;
    link_capacity_ += kLinkGrowth;
  }
  try {
    links_.GrowTo(size_t{fresh_link_} + 1);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  links_[fresh_link_] = {};
  free_link_ = fresh_link_++;
  return free_link_;
}

// The hash passed in is ignored. Objects are hashed here with the function that ObjectHash applies
// to stored payloads, as lookup and erasure would otherwise miss the node.
ProcessNode ProcessDatabase::AllocDatabaseNode(DatabaseNodeKind kind, uint32_t /*hash*/, uint32_t length,
                                               const void* payload) {
  const uint32_t object_hash = kind == DatabaseNodeKind::kObject && payload
                                   ? ObjectIndex::HashOf(static_cast<const std::byte*>(payload), length)
                                   : 0;
  return AllocNode(kind, length, payload, object_hash);
}

// The heap and the index grow before the node is filled in, so that a failure leaves no trace.
ProcessNode ProcessDatabase::AllocNode(DatabaseNodeKind kind, uint32_t length, const void* payload,
                                       uint32_t object_hash) {
  // Leaves 40 bytes below the 32-bit limit, so that adding the header's 36 and 3 for rounding in
  // NodeSize cannot wrap.
  if (length > UINT32_MAX - kHeaderSize - kFirstOffset) return 0;
  const uint32_t stated_offset = stated_used_ == 0 ? kFirstOffset : stated_used_;
  const uint32_t stated_size = NodeSize(length);
  if (uint64_t{stated_offset} + stated_size > UINT32_MAX) return 0;
  if (stated_offset + stated_size > heap_capacity_ && !GrowHeap(stated_offset + stated_size)) return 0;
  const uint32_t size = HeapNodeSize(length);
  const uint64_t at = NodeHeap::Place(used_ == 0 ? kFirstOffset : used_, size);
  if (at + size > kHeapBytes) return 0;
  const auto offset = static_cast<uint32_t>(at);
  try {
    heap_.MakeRoom(offset, size);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  // Room made in the heap before a failure here is not lost: `used_` has not moved, so the next
  // node is placed there.
  if (TakeIndex() == 0) return 0;
  if (kind == DatabaseNodeKind::kObject && !ReserveObjectSlot()) return 0;

  // TakeIndex left this number at the head of the free list, and filing objects again does not
  // change that.
  const ProcessNode node = free_index_;
  NodeHeader* header = HeaderAt(offset);
  *header = {length, 0, 0, 0};
  if (payload) {
    std::memcpy(header + 1, payload, length);
  } else if (kind == DatabaseNodeKind::kObject) {
    object_hash = ObjectIndex::HashOf(Payload(*header), length);
  }
  used_ = offset + size;
  stated_used_ = stated_offset + stated_size;

  // The next free number is stored in the very entry that the following line overwrites, so it has
  // to be read first.
  free_index_ = index_[node].NextFree();
  index_[node] = {kind, offset};
  ++node_count_;
  // Cannot fail, since the slot was reserved before the node was filled in.
  if (kind == DatabaseNodeKind::kObject) objects_.Insert(object_hash, node);
  return node;
}

ProcessNode ProcessDatabase::AddListNode(DatabaseNodeKind kind) {
  const ProcessNode node = AllocDatabaseNode(kind, 0, 0, nullptr);
  if (node) AddDatabaseLink(root_, node, ProcessLinkKind::kOwning);
  return node;
}

// The buffer only grows, so the valid part is given by `scratch_length_`, not by its size. Each
// call overwrites the object before it.
void ProcessDatabase::Serialise(const PreflightObjectID& id) {
  const auto size = static_cast<uint32_t>(id.GetSerializedSize());
  if (scratch_.size() < size) scratch_.resize(size + 256);
  id.SerializeTo(scratch_.data());
  scratch_length_ = size;
}

// Compares with the object that Serialise wrote last, so that must come first. The hash only
// narrows the search; length and bytes decide.
ProcessNode ProcessDatabase::FindScratchObject(uint32_t hash) const {
  return objects_.Find(hash, [this](ProcessNode node) {
    const NodeHeader* header = Header(node);
    return header->payload_length == scratch_length_ &&
           std::memcmp(Payload(*header), scratch_.data(), scratch_length_) == 0;
  });
}

ProcessNode ProcessDatabase::FindObjectNode(const PreflightObjectID& id) {
  Serialise(id);
  return FindScratchObject(ObjectIndex::HashOf(scratch_.data(), scratch_length_));
}

// The payload is hashed once, for the lookup and for filing the node that it makes.
ProcessNode ProcessDatabase::FindOrCreateObjectNode(const PreflightObjectID& id) {
  Serialise(id);
  const uint32_t hash = ObjectIndex::HashOf(scratch_.data(), scratch_length_);
  if (const ProcessNode node = FindScratchObject(hash)) return node;
  // The new node has no links yet. The caller has to link it, since a cascade reaches nodes only
  // through links. 0 means that it could not be made.
  return AllocNode(DatabaseNodeKind::kObject, scratch_length_, scratch_.data(), hash);
}

// A node that is not live leaves `id` as it was.
void ProcessDatabase::ReadObjectID(ProcessNode node, PreflightObjectID& id) const {
  const NodeHeader* header = Header(node);
  if (!header) return;
  id.SerializeFrom({Payload(*header), header->payload_length});
}

// The payload is a tag, the rule's id, a word that tells whether records follow, and then the
// records. ReadResultNode reads in this order, so a change has to be made in both.
ProcessNode ProcessDatabase::AddResultNode(const WideString& rule_id, const IPreflightResultRecordTable* records) {
  PreflightXferStream_MemoryWrite stream(PreflightXferStream_MemoryWrite::kOwnBuffer, nullptr, 0);
  stream.XferTag(kResultTag);
  stream.WriteWideString(rule_id);
  const uint32_t present = records ? 1 : 0;
  stream.WriteU32(&present);
  if (records) records->Write(stream);
  return AllocDatabaseNode(DatabaseNodeKind::kResult, stream.ComputeHash(), stream.GetDataLength(), stream.GetData());
}

// For a node of another kind the outputs stay untouched. On success `records` is null when none
// were written, and also when the table object could not be created.
bool ProcessDatabase::ReadResultNode(ProcessNode node, WideString& rule_id,
                                     InterfacePtr<IPreflightResultRecordTable>& records) const {
  if (GetDatabaseNodeKind(node) != DatabaseNodeKind::kResult) return false;
  const NodeHeader* header = Header(node);
  PreflightXferStream_MemoryRead stream(Payload(*header), header->payload_length);
  stream.XferTag(kResultTag);
  WideString id;
  stream.XferWideString(&id);
  uint32_t present = 0;
  stream.XferU32(&present);
  InterfacePtr<IPreflightResultRecordTable> table;
  if (present != 0) {
    table = CreateObject<IPreflightResultRecordTable>(kPreflightResultRecordTableClass);
    if (table) table->Read(stream);
  }
  rule_id = std::move(id);
  records = std::move(table);
  return true;
}

ProcessNode ProcessDatabase::AddDeferredExpansion(ClassID service_class, double due) {
  const DeferredPayload payload{service_class.value, 0, due};
  return AllocDatabaseNode(DatabaseNodeKind::kDeferredExpansion, 0, sizeof payload, &payload);
}

// Unlike ReadResultNode this resets its outputs first, so after a false answer they hold the
// invalid class and 0.
bool ProcessDatabase::ReadDeferredExpansion(ProcessNode node, ClassID& service_class, double& due) const {
  service_class = kInvalidClass;
  due = 0.0;
  if (GetDatabaseNodeKind(node) != DatabaseNodeKind::kDeferredExpansion) return false;
  DeferredPayload payload;
  // Copied out because nodes are placed at multiples of four only, which may not be enough for the
  // double.
  std::memcpy(&payload, Payload(*Header(node)), sizeof payload);
  service_class = ClassID(payload.service_class);
  due = payload.due;
  return true;
}

// Tells only whether the number is in use now. A number that was freed and given to a new node
// counts as live again, so a stale number is not noticed.
bool ProcessDatabase::IsNodeLive(ProcessNode node) const {
  return node != 0 && node < index_.size() && index_[node].Kind() != DatabaseNodeKind::kFree;
}

DatabaseNodeKind ProcessDatabase::GetDatabaseNodeKind(ProcessNode node) const {
  return IsNodeLive(node) ? index_[node].Kind() : DatabaseNodeKind::kFree;
}

// The pointer holds until the next allocation or compaction, either of which may move the node.
ProcessDatabase::NodeHeader* ProcessDatabase::Header(ProcessNode node) {
  return IsNodeLive(node) ? HeaderAt(index_[node].Offset()) : nullptr;
}

const ProcessDatabase::NodeHeader* ProcessDatabase::Header(ProcessNode node) const {
  return IsNodeLive(node) ? HeaderAt(index_[node].Offset()) : nullptr;
}

const ProcessDatabase::LinkRecord* ProcessDatabase::Link(ProcessLink link) const {
  // A removed link is cleared to zeros, and 0 is not a node, so an empty parent marks a link that
  // is not in use.
  if (link == 0 || link >= links_.size() || links_[link].parent == 0) return nullptr;
  return &links_[link];
}

// Appends the link at the end of both the parent's children and the child's parents, so walks meet
// links in the order they were added. A second link between the same nodes is not refused; callers
// can ask IsLinked. The header pointers survive TakeLink because links lie outside the heap.
ProcessLink ProcessDatabase::AddDatabaseLink(ProcessNode parent, ProcessNode child, ProcessLinkKind kind) {
  NodeHeader* parent_header = Header(parent);
  NodeHeader* child_header = Header(child);
  if (!parent_header || !child_header) return 0;
  if (TakeLink() == 0) return 0;
  const ProcessLink link = free_link_;
  LinkRecord& record = links_[link];
  // Takes the link off the free list before the record, which holds the next free number, is
  // overwritten.
  free_link_ = record.next_parent_link;
  ++link_count_;
  record = {parent, LinkRecord::Pack(child, kind), 0, parent_header->last_child_link, 0};
  if (record.prev_sibling) {
    links_[record.prev_sibling].next_sibling = link;
  } else {
    parent_header->first_child_link = link;
  }
  parent_header->last_child_link = link;
  // The parents' chain has no pointer to its end, so adding costs a walk over the parents the
  // child already has. Walking by the address of each field treats an empty chain like any other.
  uint32_t* end = &child_header->first_parent_link;
  while (*end != 0) end = &links_[*end].next_parent_link;
  *end = link;
  return link;
}

void ProcessDatabase::RemoveDatabaseLink(ProcessLink link, bool cascade) {
  if (!Link(link)) return;
  // A copy, because the slot is cleared and back on the free list before the cascade needs the
  // child's number.
  const LinkRecord record = links_[link];
  NodeHeader* parent = Header(record.parent);
  NodeHeader* child = Header(record.Child());
  if (record.prev_sibling) {
    links_[record.prev_sibling].next_sibling = record.next_sibling;
  } else if (parent) {
    parent->first_child_link = record.next_sibling;
  }
  if (record.next_sibling) {
    links_[record.next_sibling].prev_sibling = record.prev_sibling;
  } else if (parent) {
    parent->last_child_link = record.prev_sibling;
  }
  if (child) {
    uint32_t* at = &child->first_parent_link;
    while (*at != 0 && *at != link) at = &links_[*at].next_parent_link;
    if (*at == link) *at = record.next_parent_link;
  }
  // Clearing the record first makes Link refuse this number; only then does next_parent_link serve
  // as the free list's chain.
  links_[link] = {};
  links_[link].next_parent_link = free_link_;
  free_link_ = link;
  --link_count_;

  // The kind of the removed link does not matter here: with cascade, even removing a queue link
  // frees a child that nothing owns, while without it a child stays even with no parents at all.
  if (!cascade || !child) return;
  for (ProcessLink parent_link = child->first_parent_link; parent_link;
       parent_link = links_[parent_link].next_parent_link) {
    // One owning or fallback link left is enough. A child with two owners survives the removal of
    // the first and goes with the second.
    if (IsOwning(links_[parent_link].Kind())) return;
  }
  const ProcessNode orphan = record.Child();
  // The children go first, with cascade, so each level of ownership takes a level of recursion.
  // The parent links still left are not owning and are removed without cascade, so that they do
  // not lead back to freeing this same node.
  RemoveChildLinks(orphan, true);
  while (const ProcessLink queue_link = GetFirstParentLink(orphan)) RemoveDatabaseLink(queue_link, false);
  FreeDatabaseNode(orphan);
}

void ProcessDatabase::RemoveChildLinks(ProcessNode node, bool cascade) {
  while (const ProcessLink link = GetFirstChildLink(node)) RemoveDatabaseLink(link, cascade);
}

// Walks the parents of the child, not the children of the parent, so the cost depends on how many
// parents the child has.
bool ProcessDatabase::IsLinked(ProcessNode parent, ProcessNode child, ProcessLinkKind kind) const {
  for (ProcessLink link = GetFirstParentLink(child, kind); link; link = GetNextParentLink(link, kind)) {
    if (links_[link].parent == parent) return true;
  }
  return false;
}

// The given link itself may be the answer. With kNone every kind matches, so the walks then pass
// over nothing.
ProcessLink ProcessDatabase::SkipTo(ProcessLink link, ProcessLinkKind kind, bool along_parents) const {
  while (link && kind != ProcessLinkKind::kNone && links_[link].Kind() != kind) {
    link = along_parents ? links_[link].next_parent_link : links_[link].next_sibling;
  }
  return link;
}

ProcessLink ProcessDatabase::GetFirstChildLink(ProcessNode node, ProcessLinkKind kind) const {
  const NodeHeader* header = Header(node);
  return header ? SkipTo(header->first_child_link, kind, false) : 0;
}

// A removed link answers 0, which looks like the end of the chain. A loop that removes links has
// to fetch the next one before it removes the present one.
ProcessLink ProcessDatabase::GetNextChildLink(ProcessLink link, ProcessLinkKind kind) const {
  const LinkRecord* record = Link(link);
  return record ? SkipTo(record->next_sibling, kind, false) : 0;
}

ProcessLink ProcessDatabase::GetFirstParentLink(ProcessNode node, ProcessLinkKind kind) const {
  const NodeHeader* header = Header(node);
  return header ? SkipTo(header->first_parent_link, kind, true) : 0;
}

ProcessLink ProcessDatabase::GetNextParentLink(ProcessLink link, ProcessLinkKind kind) const {
  const LinkRecord* record = Link(link);
  return record ? SkipTo(record->next_parent_link, kind, true) : 0;
}

ProcessNode ProcessDatabase::GetLinkParent(ProcessLink link) const {
  const LinkRecord* record = Link(link);
  return record ? record->parent : 0;
}

ProcessNode ProcessDatabase::GetLinkChild(ProcessLink link) const {
  const LinkRecord* record = Link(link);
  return record ? record->Child() : 0;
}

ProcessLinkKind ProcessDatabase::GetLinkKind(ProcessLink link) const {
  const LinkRecord* record = Link(link);
  return record ? record->Kind() : ProcessLinkKind::kNone;
}

// Adds up stated figures, not allocated memory. With the root alone: no links, 4096 * 8 = 32768
// for the index, 65536 for the heap, 16384 * 4 = 65536 for the buckets and 72, together 163912.
uint32_t ProcessDatabase::DatabaseByteSize() const {
  return static_cast<uint32_t>(link_capacity_ * kStatedLinkBytes + index_capacity_ * kStatedIndexBytes) +
         heap_capacity_ + kBucketCount * sizeof(uint32_t) + kFixedBytes;
}

void ProcessDatabase::CompactDatabase() {
  // The stated figures follow the compaction that the status text counts; the heap itself is compacted sooner, so
  // that its garbage never grows to the size of what lives in it.
  const bool stated = garbage_ > kCompactionThreshold && garbage_ > stated_used_ - garbage_;
  // Example: 150000 bytes of garbage pass the threshold of 131072, and four times that is 600000,
  // so a heap of 500000 is compacted and one of 700000 is not.
  const bool heap = heap_garbage_ > kCompactionThreshold && kHeapGarbageShare * heap_garbage_ > used_;
  if (!stated && !heap) return;
  // The live nodes in the order that they lie in the heap; the index knows where each is.
  std::vector<std::pair<uint32_t, ProcessNode>> live;
  try {
    live.reserve(node_count_);
  } catch (const std::bad_alloc&) {
    // Without memory for the list nothing has changed yet, and a later call can try again.
    return;
  }
  for (ProcessNode node = 1; node < index_.size(); ++node) {
    if (index_[node].Kind() != DatabaseNodeKind::kFree) live.emplace_back(index_[node].Offset(), node);
  }
  // Changes counters only and moves no bytes. The sum does not depend on the order, so the list
  // need not be sorted yet.
  if (stated) {
    uint32_t stated_to = kFirstOffset;
    for (const auto& [from, node] : live) stated_to += NodeSize(HeaderAt(from)->payload_length);
    stated_used_ = stated_to;
    garbage_ = 0;
  }
  if (!heap) return;
  // Sorted by offset, so that nodes move from the lowest up and none is written over one that has
  // still to move.
  std::ranges::sort(live);
  // Each node moves no later than it lay, since it was placed by the same rule after no less; a node larger than a
  // block stays where it is, in blocks of its own. The blocks stay, as a heap in one piece would keep its room: the
  // nodes that come next fill them again.
  uint32_t to = kFirstOffset;
  for (const auto& [from, node] : live) {
    const uint32_t size = HeapNodeSize(HeaderAt(from)->payload_length);
    auto at = static_cast<uint32_t>(NodeHeap::Place(to, size));
    if (size > NodeHeap::kBlockSize) at = from;
    // The old and the new place may overlap when the gap is smaller than the node, hence memmove.
    if (at != from) std::memmove(heap_.At(at), heap_.At(from), size);
    // Only the offset changes. Links and the object table refer to nodes by number, so they need
    // no update.
    index_[node] = {index_[node].Kind(), at};
    to = at + size;
  }
  used_ = to;
  heap_garbage_ = 0;
}

// Does not touch links, so they have to be gone already, as RemoveDatabaseLink sees to; a link
// left behind would later lead to whichever node gets the number next. The bytes stay in the heap
// as garbage.
void ProcessDatabase::FreeDatabaseNode(ProcessNode node) {
  NodeHeader* header = Header(node);
  if (!header) return;
  if (index_[node].Kind() == DatabaseNodeKind::kObject) {
    // Takes the object out of the table while its entry is still live. A slot left behind would
    // lead FindScratchObject to a node without a header.
    objects_.Erase(ObjectIndex::HashOf(Payload(*header), header->payload_length), node,
                   [this](ProcessNode filed) { return ObjectHash(filed); });
  }
  garbage_ += NodeSize(header->payload_length);
  heap_garbage_ += HeapNodeSize(header->payload_length);
  // The freed number becomes the head of the list and is the next one given out: after node 7 is
  // freed, the next new node is 7.
  index_[node] = {DatabaseNodeKind::kFree, free_index_};
  free_index_ = node;
  --node_count_;
}
