// The in-memory graph of one process: numbered nodes joined by numbered links. It holds the root, the process's work
// lists, one node for each object of the target's tree, one for each rule's results on an object and one for each
// postponed expansion. A node that loses its last owning link is discarded with all that it alone owns.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "api/process.h"
#include "host/api/preflight_object_id.h"

class IPreflightResultRecordTable;

enum class DatabaseNodeKind : uint32_t {
  kFree = 0,
  kRoot = 1,
  kObject = 2,
  kResult = 4,
  kDeferredExpansion = 5,
  kPendingQueue = 7,
  kVisitQueue = 8,
  kTargetList = 9,
  kResultsRoot = 10,
  kDeferredQueue = 11,
};

// Elements by index, in blocks that stay where they are: growing copies no more than the first block, and a large
// store keeps no spare room beyond its last block. The first block grows as it is used, so that a small store stays
// small.
template <class T, uint32_t kBlockShift>
class BlockStore {
 public:
  static constexpr size_t kBlockSize = size_t{1} << kBlockShift;

  T& operator[](size_t index) { return blocks_[index >> kBlockShift][index & (kBlockSize - 1)]; }
  const T& operator[](size_t index) const { return blocks_[index >> kBlockShift][index & (kBlockSize - 1)]; }
  size_t size() const { return size_; }
  void clear() {
    blocks_ = {};
    size_ = 0;
  }
  // Makes room for `needed` elements, the new ones value-initialised; throws std::bad_alloc, leaving the store whole.
  void GrowTo(size_t needed) {
    if (needed <= size_) return;
    if (blocks_.empty()) blocks_.emplace_back();
    if (size_ < kBlockSize) {
      std::vector<T>& first = blocks_.front();
      if (first.capacity() < std::min(needed, kBlockSize))
        first.reserve(std::min(std::max(needed, 2 * first.capacity()), kBlockSize));
      first.resize(std::min(needed, kBlockSize));
      size_ = first.size();
    }
    while (size_ < needed) {
      blocks_.emplace_back(kBlockSize);
      size_ += kBlockSize;
    }
  }

 private:
  std::vector<std::vector<T>> blocks_;
  size_t size_ = 0;
};

// Nodes live in one byte heap and are reached through a table of stable indexes; object nodes are also found through
// a hash table of their serialised identifiers. The heap is compacted once more than half of it is garbage. Node and
// link 0 are none, and every query on 0, an index out of range or a discarded node answers 0. An identifier has at
// most one object node.
class ProcessDatabase {
 public:
  ProcessDatabase();

  // Discards everything and starts again with a new root.
  void ClearDatabase();

  // 0 when memory runs out. The hash is not kept: nothing reads it.
  ProcessNode AllocDatabaseNode(DatabaseNodeKind kind, uint32_t hash, uint32_t length, const void* payload);
  // A payload-less node that the root owns.
  ProcessNode AddListNode(DatabaseNodeKind kind);
  ProcessNode FindObjectNode(const PreflightObjectID& id);
  ProcessNode FindOrCreateObjectNode(const PreflightObjectID& id);
  void ReadObjectID(ProcessNode node, PreflightObjectID& id) const;
  ProcessNode AddResultNode(const WideString& rule_id, const IPreflightResultRecordTable* records);
  // False, leaving the outputs alone, for any node that is no result.
  bool ReadResultNode(ProcessNode node, WideString& rule_id, InterfacePtr<IPreflightResultRecordTable>& records) const;
  ProcessNode AddDeferredExpansion(ClassID service_class, double due);
  bool ReadDeferredExpansion(ProcessNode node, ClassID& service_class, double& due) const;
  bool IsNodeLive(ProcessNode node) const;
  DatabaseNodeKind GetDatabaseNodeKind(ProcessNode node) const;

  // 0 when memory runs out.
  ProcessLink AddDatabaseLink(ProcessNode parent, ProcessNode child, ProcessLinkKind kind);
  // With `cascade`, a child left without an owning link is discarded, with all that it alone owns.
  void RemoveDatabaseLink(ProcessLink link, bool cascade);
  void RemoveChildLinks(ProcessNode node, bool cascade);
  // kNone: any kind.
  bool IsLinked(ProcessNode parent, ProcessNode child, ProcessLinkKind kind) const;
  ProcessLink GetFirstChildLink(ProcessNode node, ProcessLinkKind kind = ProcessLinkKind::kNone) const;
  ProcessLink GetNextChildLink(ProcessLink link, ProcessLinkKind kind = ProcessLinkKind::kNone) const;
  ProcessLink GetFirstParentLink(ProcessNode node, ProcessLinkKind kind = ProcessLinkKind::kNone) const;
  ProcessLink GetNextParentLink(ProcessLink link, ProcessLinkKind kind = ProcessLinkKind::kNone) const;
  ProcessNode GetLinkParent(ProcessLink link) const;
  ProcessNode GetLinkChild(ProcessLink link) const;
  ProcessLinkKind GetLinkKind(ProcessLink link) const;

  ProcessNode GetRootNode() const { return root_; }
  uint32_t GetNodeCount() const { return node_count_; }
  uint32_t GetLinkCount() const { return link_count_; }
  // What the stores have claimed, as the status text shows it.
  uint32_t DatabaseByteSize() const;
  // Packs the heap once its garbage exceeds 128 KB and a quarter of it; the stated figures count a compaction only
  // when the garbage exceeds 128 KB and the live bytes, as the status text always has. Nodes keep their indexes.
  void CompactDatabase();
  void FreeDatabaseNode(ProcessNode node);

 private:
  // The stated capacity counts each node as though its header also held its index, a hash, a bucket chain and the
  // end of its parent links, which nothing needs (the index table knows where a node is, the object index finds
  // nodes, and a node has few parents); the heap keeps only these fields.
  struct NodeHeader {
    uint32_t payload_length;
    uint32_t first_child_link;
    uint32_t last_child_link;
    uint32_t first_parent_link;
  };
  // A node's kind and where it lies in the heap, or of a free entry the next free index.
  class IndexEntry {
   public:
    IndexEntry() = default;
    // `value` is the offset of a live node and the next free index of a free entry.
    IndexEntry(DatabaseNodeKind kind, uint32_t value) : value_(value), kind_(static_cast<uint8_t>(kind)) {}

    DatabaseNodeKind Kind() const { return static_cast<DatabaseNodeKind>(kind_); }
    uint32_t Offset() const { return value_; }
    uint32_t NextFree() const { return value_; }

   private:
    uint32_t value_ = 0;
    uint8_t kind_ = 0;
  };
  static constexpr uint64_t kHeapBytes = UINT32_MAX;
  // The object index keeps bits of a node's hash above these.
  static constexpr uint32_t kMostNodes = uint32_t{1} << 28;
  // Node indexes stay below this, so that a link keeps its kind in the top bits of its child's index: a long
  // document's database has hundreds of thousands of links. A link is found among its parent's children, which may
  // be many, in both directions; among its child's parents, which are few (an owner and the queues), forward only.
  static constexpr uint32_t kNodeIndexBits = 30;
  struct LinkRecord {
    uint32_t parent;  // 0 for a free record.
    uint32_t child_and_kind;
    uint32_t next_sibling;
    uint32_t prev_sibling;
    uint32_t next_parent_link;  // Of a free record: the next free index.

    ProcessNode Child() const { return child_and_kind & ((uint32_t{1} << kNodeIndexBits) - 1); }
    ProcessLinkKind Kind() const { return static_cast<ProcessLinkKind>(child_and_kind >> kNodeIndexBits); }
    static uint32_t Pack(ProcessNode child, ProcessLinkKind kind) {
      return child | (static_cast<uint32_t>(kind) << kNodeIndexBits);
    }
  };

  // Of a node with this payload, in the heap.
  static uint32_t HeapNodeSize(uint32_t payload_length);
  NodeHeader* Header(ProcessNode node);
  const NodeHeader* Header(ProcessNode node) const;
  NodeHeader* HeaderAt(uint32_t offset) { return reinterpret_cast<NodeHeader*>(heap_.At(offset)); }
  const NodeHeader* HeaderAt(uint32_t offset) const { return reinterpret_cast<const NodeHeader*>(heap_.At(offset)); }
  const std::byte* Payload(const NodeHeader& header) const { return reinterpret_cast<const std::byte*>(&header + 1); }
  const LinkRecord* Link(ProcessLink link) const;
  bool GrowHeap(uint32_t needed);

  // The bytes of the nodes, in blocks that stay where they are, so that a long document's heap is never copied, and
  // never held twice for the moment, as it grows. A node never straddles two blocks: one that does not fit in what is
  // left of a block starts the next, and one larger than a block has blocks of its own, in one piece. The first
  // block grows as it is used, so that a small heap stays small.
  class NodeHeap {
   public:
    static constexpr uint32_t kBlockShift = 20;
    static constexpr uint32_t kBlockSize = uint32_t{1} << kBlockShift;

    std::byte* At(uint32_t offset) { return Block(offset >> kBlockShift) + (offset & (kBlockSize - 1)); }
    const std::byte* At(uint32_t offset) const {
      return const_cast<NodeHeap*>(this)->At(offset);  // NOLINT(cppcoreguidelines-pro-type-const-cast)
    }
    // Where a node of `size` bytes goes that may start no sooner than `from`.
    static uint64_t Place(uint64_t from, uint32_t size);
    // Room for a node of `size` bytes at `offset`, as Place answered it; throws std::bad_alloc, leaving the heap whole.
    void MakeRoom(uint32_t offset, uint32_t size);
    void Clear() {
      first_ = {};
      chunks_ = std::vector<Chunk>();
      blocks_ = std::vector<std::byte*>();
    }

   private:
    std::byte* Block(size_t block) { return block == 0 ? first_.data() : blocks_[block]; }

    // One block but the first, or the blocks of one large node, from `block` on.
    struct Chunk {
      size_t block;
      size_t blocks;
      std::unique_ptr<std::byte[]> bytes;
    };

    std::vector<std::byte> first_;
    std::vector<Chunk> chunks_;       // In the order of their blocks.
    std::vector<std::byte*> blocks_;  // Where each block but the first begins.
  };
  // The next free index or link, made room for; 0 when memory runs out.
  uint32_t TakeIndex();
  uint32_t TakeLink();
  // The serialised identifier in the scratch buffer.
  void Serialise(const PreflightObjectID& id);
  // The object node whose payload is the scratch buffer, whose hash is `hash`, or 0.
  ProcessNode FindScratchObject(uint32_t hash) const;
  // AllocDatabaseNode, filing an object node under `object_hash`, the hash of its payload.
  ProcessNode AllocNode(DatabaseNodeKind kind, uint32_t length, const void* payload, uint32_t object_hash);

  // The object nodes by their payload bytes, so that a lookup costs the same in a long document as in a short one.
  // It claims none of the bytes that the status text counts, which still names a fixed bucket table. A slot holds
  // its node and, in the bits that a node index leaves free, the top of the node's hash, so that a probe reads the
  // heap only for a node that may match: a long document files hundreds of thousands, and a node's full hash is had
  // again from its payload.
  class ObjectIndex {
   public:
    static uint32_t HashOf(const std::byte* bytes, uint32_t length);
    void Clear() {
      slots_ = {};
      count_ = 0;
    }
    // Whether one more entry fits without growing.
    bool HasRoom() const { return 2 * (count_ + 1) <= slots_.size(); }
    // Empty and at least twice as large; false, leaving the index as it was, when memory runs out.
    bool Regrow();
    void Insert(uint32_t hash, ProcessNode node);
    template <class HashOfNode>
    void Erase(uint32_t hash, ProcessNode node, const HashOfNode& hash_of);
    // Calls `matches` with each node filed where `hash` leads, under the same top bits, until it answers true; that
    // node, or 0.
    template <class Matches>
    ProcessNode Find(uint32_t hash, const Matches& matches) const {
      if (slots_.empty()) return 0;
      const uint32_t tag = Tag(hash);
      for (size_t at = hash & Mask(); slots_[at] != 0; at = (at + 1) & Mask()) {
        if ((slots_[at] & ~kNodeMask) == tag && matches(slots_[at] & kNodeMask)) return slots_[at] & kNodeMask;
      }
      return 0;
    }

   private:
    static constexpr uint32_t kNodeMask = kMostNodes - 1;
    static uint32_t Tag(uint32_t hash) { return hash & ~kNodeMask; }
    size_t Mask() const { return slots_.size() - 1; }

    std::vector<uint32_t> slots_;  // Open addressing, 0 for an empty slot; a power of two, at most half full.
    size_t count_ = 0;
  };
  // Makes room in the object index for one more node; false when memory runs out. A larger index is filled again in
  // the order of the node indexes, which is about the order of the heap, so that the nodes' payloads are read in
  // passing rather than at random.
  bool ReserveObjectSlot();
  // The hash that the object index files an object node under.
  uint32_t ObjectHash(ProcessNode node) const;
  ProcessLink SkipTo(ProcessLink link, ProcessLinkKind kind, bool along_parents) const;

  // The stated capacities are what the status text shows and grow in its steps. The stores hold only what has been
  // used, so that a small database is small: many processes are kept at once, one for each chapter of a book. The
  // heap, the index and the links grow in blocks, so that a long document's database is not copied, twice its size
  // for the moment, as it grows.
  NodeHeap heap_;
  uint32_t used_ = 0;          // Of the heap, to the end of its last node.
  uint32_t stated_used_ = 0;   // As the stated capacity counts nodes, packed end to end.
  uint32_t garbage_ = 0;       // Counted likewise.
  uint32_t heap_garbage_ = 0;  // Of the heap, as it holds nodes.
  uint32_t heap_capacity_ = 0;
  BlockStore<IndexEntry, 12> index_;
  uint32_t index_capacity_ = 0;
  uint32_t free_index_ = 0;  // Indexes given back, the last first; then those never used, from fresh_index_ on.
  uint32_t fresh_index_ = 1;
  uint32_t node_count_ = 0;
  ObjectIndex objects_;
  std::vector<std::byte> scratch_;
  uint32_t scratch_length_ = 0;
  BlockStore<LinkRecord, 12> links_;
  uint32_t link_capacity_ = 0;
  uint32_t link_count_ = 0;
  uint32_t free_link_ = 0;  // As the indexes.
  uint32_t fresh_link_ = 1;
  ProcessNode root_ = 0;
};
