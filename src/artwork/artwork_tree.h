// The artwork tree of one spread: everything that one drawing captured, as nodes in one byte arena addressed by offset.
// A tree is built once, never changed afterwards (but for the colour-space records it shares out), and lives while
// anything holds a reference to it.
#pragma once

#include <cstring>
#include <unordered_map>
#include <vector>

#include "api/artwork.h"
#include "api/object_model.h"
#include "artwork/zol_binding.h"

// Node offsets are byte offsets into the arena. 0 is never a node: every accessor answers 0, false, the identity or
// an empty value for 0 and for any offset at or beyond the bytes handed out.
class PreflightArtworkTree {
 public:
  // The arena grows by steps of this size.
  static constexpr uint32_t kArenaStep = 16384;

  // With the first reference, for the caller.
  static PreflightArtworkTree* Create(const UIDRef& spread);
  PreflightArtworkTree(const PreflightArtworkTree&) = delete;
  PreflightArtworkTree& operator=(const PreflightArtworkTree&) = delete;

  void AddRef() { ++references_; }
  // The last release lets go of every engine object the nodes hold.
  void Release();

  // Walks one captured group into the tree under the root. Engine errors are thrown.
  void WalkCapturedGroup(ZOLObject* group);

  uint32_t GetRootNode() const { return root_; }
  IDataBase* GetTreeDatabase() const { return spread_.GetDataBase(); }
  UIDRef GetTreeSpreadRef() const { return spread_; }

  ArtworkNodeKind GetNodeKind(uint32_t node) const;
  uint32_t GetParentNode(uint32_t node) const;
  uint32_t GetFirstChildNode(uint32_t node) const;
  uint32_t GetNextSiblingNode(uint32_t node) const;

  // The record of an engine colour space, made by `make` the first time it is asked for: the marks of one swatch
  // paint in one space, and each record holds its space, so the space cannot be freed and its address reused.
  InterfacePtr<IPreflightArtworkCSInfo> SharedSpaceInfo(
      ZOLObject* space, InterfacePtr<IPreflightArtworkCSInfo> (*make)(ZOLObject*)) const;

  // A mark's path or a group's clip path; borrowed, null for other kinds.
  ZOLObject* GetNodePath(uint32_t node) const;
  // A mark's path matrix, a group's group matrix, else the identity.
  VXMatrix GetNodeMatrix(uint32_t node) const;
  // Borrowed; null for other kinds or when the mark has none.
  ZOLObject* GetMarkColorPaint(uint32_t node, VXMatrix* matrix) const;
  ZOLObject* GetMarkAlphaPaint(uint32_t node, VXMatrix* matrix) const;
  bool GetMarkOverprint(uint32_t node) const;
  double GetMarkAlpha(uint32_t node) const;
  UIDRef GetShapeNodeItemRef(uint32_t node) const;
  Subpart GetShapeNodeSubpart(uint32_t node) const;
  // False for other kinds; each output is filled when given.
  bool GetTextRunNodeRecord(uint32_t node, WaxRunRecord* record, uint32_t* run_value, ClassID* adornment) const;
  bool GetTableNodeRecord(uint32_t node, TablePositionRecord* record) const;
  bool IsMetadataNode(uint32_t node) const { return GetNodeKind(node) == ArtworkNodeKind::kMetadataContext; }

  // What a text mark keeps of the text that it drew. A long document's check keeps every spread's tree until it has
  // visited the marks, and the engine's text objects and paths of its text were most of that; so the tree reads
  // what the rules ask of a text once, and keeps the text's path only where the mark may be rendered again (a paint
  // that is not a flat colour, or a soft mask).
  struct MarkText {
    ZOLObject* font = nullptr;  // Borrowed; null when the text has none.
    HLDCoordMatrix char_matrix;
    HLDCoordMatrix text_matrix;
    HLDCoordBox box;  // The text's oriented bounds under its text matrix, in the space of `box_matrix`.
    HLDCoordMatrix box_matrix;
    float stroke_width = 0;
    bool stroked = false;      // Else filled.
    uint32_t glyph_count = 0;  // As the engine counts them.
    uint32_t kept_glyphs = 0;  // As the engine gave them.
    uint32_t glyphs = 0;       // Offset of the kept glyphs.
    uint32_t id_bytes = 0;     // Of each glyph ID there; 0 for whole records.
  };
  // False for other marks and once the mark's payload is released.
  bool GetMarkText(uint32_t node, MarkText* text) const;
  // The nth kept glyph of a text that GetMarkText answered; a zero glyph beyond them. Rules read every glyph.
  FEGlyph GetMarkGlyph(const MarkText& text, uint32_t n) const {
    FEGlyph glyph{0, 0, 0};
    const uint64_t record = text.id_bytes == 0 ? sizeof(FEGlyph) : sizeof(float) + text.id_bytes;
    if (n >= text.kept_glyphs || text.glyphs == 0 || text.glyphs + record * text.kept_glyphs > used_) return glyph;
    const std::byte* glyphs = arena_.data() + text.glyphs;
    if (text.id_bytes == 0) {
      std::memcpy(&glyph, glyphs + static_cast<size_t>(n) * sizeof(FEGlyph), sizeof glyph);
      return glyph;
    }
    std::memcpy(&glyph.x, glyphs + static_cast<size_t>(n) * sizeof(float), sizeof(float));
    const std::byte* ids = glyphs + static_cast<size_t>(text.kept_glyphs) * sizeof(float);
    if (text.id_bytes == 1) {
      glyph.id = static_cast<int32_t>(ids[n]);
    } else {
      uint16_t id = 0;
      std::memcpy(&id, ids + static_cast<size_t>(n) * sizeof id, sizeof id);
      glyph.id = id;
    }
    return glyph;
  }

  // Lets go of a mark's path, text and paints, so that the mark answers none from then on; its matrices and flags
  // stay.
  void ReleaseMarkPayload(uint32_t node);

 private:
  struct StackEntry {
    uint32_t node;
    ArtworkNodeKind kind;
  };
  struct Walk;
  struct MarkNodeMatrices {
    HLDCoordMatrix path;
    HLDCoordMatrix color;
  };
  using NodeStack = std::vector<StackEntry>;

  explicit PreflightArtworkTree(const UIDRef& spread);
  ~PreflightArtworkTree();

  bool IsValid(uint32_t node) const { return node != 0 && node < used_; }
  // 0 when the arena cannot grow.
  uint32_t AllocNode(uint32_t size);
  // Copies a node image in and links it as the last child of `parent`, with room for `tail_size` bytes after it; 0
  // when it cannot be had.
  template <class Node>
  uint32_t AppendNode(Node node, uint32_t parent, uint32_t tail_size = 0);
  template <class Node>
  Node Read(uint32_t node) const;
  // What follows a mark, or `none` when the mark has nothing after it.
  template <class Node>
  Node ReadTail(uint32_t mark, const Node& none) const;
  template <class Node>
  void Write(uint32_t offset, const Node& node);

  // Walks a group's graphics under the top of the stack, which it leaves as it found it.
  void WalkGroup(ZOLObject* group, NodeStack& stack);
  static int32_t AddArtworkElement(int32_t type, ZOLObject* graphic, void* state);
  void AddGraphic(int32_t type, ZOLObject* graphic, NodeStack& stack, size_t walk_base);
  void AddMark(ZOLObject* graphic, NodeStack& stack);
  // The text of a text path, read into `text` with its font borrowed, and where its glyph records lie while the
  // path lives; false for any other path.
  static bool ReadMarkText(ZOLObject* path, MarkText& text, const std::byte*& glyphs);
  // The index of the style of the font and character matrix, made when new.
  uint32_t TextStyleOf(ZOLObject* font, const HLDCoordMatrix& char_matrix);
  void AddPattern(ZOLObject* paint, const MarkNodeMatrices& mark, NodeStack& stack);
  void AddGroup(ZOLObject* group, const VXMatrix& before_matrix, const VXMatrix& before_clip, NodeStack& stack);
  void AddMarker(ZOLObject* graphic, NodeStack& stack, size_t walk_base);
  void ReleaseNodeObjects(uint32_t node);

  // Nodes are 4-aligned; what they hold is copied in and out.
  std::vector<std::byte> arena_;
  uint32_t capacity_ = 0;
  uint32_t used_ = 0;
  uint32_t references_ = 0;
  uint32_t root_ = 0;
  UIDRef spread_;
  mutable std::unordered_map<const ZOLObject*, InterfacePtr<IPreflightArtworkCSInfo>> space_infos_;
  // A font and a character matrix, kept once for all the tree's texts that share them: the runs of a paragraph do.
  struct TextStyle {
    const ZOLObject* named;  // The font as the texts named it.
    ZOLObject* font;         // Retained; null when the engine counts no font there.
    HLDCoordMatrix char_matrix;
  };
  std::vector<TextStyle> text_styles_;
};

// A counted hold on a tree.
class ArtworkTreeRef {
 public:
  ArtworkTreeRef() = default;
  // Adds a reference.
  explicit ArtworkTreeRef(PreflightArtworkTree* tree) : tree_(tree) {
    if (tree_) tree_->AddRef();
  }
  // Takes over the reference that Create handed out.
  static ArtworkTreeRef Adopt(PreflightArtworkTree* tree) {
    ArtworkTreeRef ref;
    ref.tree_ = tree;
    return ref;
  }
  ArtworkTreeRef(const ArtworkTreeRef& other) : ArtworkTreeRef(other.tree_) {}
  ArtworkTreeRef(ArtworkTreeRef&& other) noexcept : tree_(std::exchange(other.tree_, nullptr)) {}
  ArtworkTreeRef& operator=(ArtworkTreeRef other) noexcept {
    std::swap(tree_, other.tree_);
    return *this;
  }
  ~ArtworkTreeRef() {
    if (tree_) tree_->Release();
  }

  PreflightArtworkTree* get() const { return tree_; }
  PreflightArtworkTree* operator->() const { return tree_; }
  explicit operator bool() const { return tree_ != nullptr; }

 private:
  PreflightArtworkTree* tree_ = nullptr;
};

// An artwork object for one node, of the class of its node kind; nil when it cannot be made.
InterfacePtr<IPreflightObject> CreateArtworkObject(const ArtworkNodeRef& node);
InterfacePtr<IPreflightObject> CreateArtworkObject(ClassID object_class, const ArtworkNodeRef& node);
