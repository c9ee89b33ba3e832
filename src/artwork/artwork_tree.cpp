#include "artwork/artwork_tree.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <exception>
#include <string_view>
#include <type_traits>

namespace {

using namespace ZOL_NT_MT;

// How every node begins.
struct LeafHeader {
  ArtworkNodeKind kind = ArtworkNodeKind::kInvalid;
  uint32_t parent = 0;
  uint32_t next = 0;
};

// How a node begins that may have children: every kind but a mark, which a long document's trees hold tens of
// thousands of.
struct NodeHeader {
  ArtworkNodeKind kind = ArtworkNodeKind::kInvalid;
  uint32_t parent = 0;
  uint32_t next = 0;
  uint32_t first = 0;
  uint32_t last = 0;
};

struct RootNode {
  NodeHeader header{ArtworkNodeKind::kRoot};
};

struct GroupNode {
  NodeHeader header{ArtworkNodeKind::kGroup};
  ZOLObject* clip = nullptr;  // Retained, as are all handles in nodes.
  HLDCoordMatrix clip_matrix;
  ZOLObject* space = nullptr;
  HLDCoordMatrix matrix;
};

struct MarkNode {
  LeafHeader header{ArtworkNodeKind::kMark};
  ZOLObject* path = nullptr;
  HLDCoordMatrix path_matrix;
  ZOLObject* color_paint = nullptr;
  float alpha = 1;
  uint8_t overprint = 0;
  uint8_t has_paint_tail = 0;  // A MarkPaintTail follows.
  uint8_t has_text = 0;        // A StoredText and its glyphs follow, after the paint tail.
};

// What few marks have: a colour matrix, a soft mask. A long document's trees hold tens of thousands of marks, so a
// mark without them keeps no room for them, nor for what no reader asks of a mark (its blending, overprint mode and
// rendering intent).
struct MarkPaintTail {
  HLDCoordMatrix color_matrix;
  ZOLObject* alpha_paint = nullptr;
  HLDCoordMatrix alpha_matrix;

  bool IsPlain() const {
    constexpr HLDCoordMatrix kIdentity;
    return !alpha_paint && std::memcmp(&color_matrix, &kIdentity, sizeof kIdentity) == 0 &&
           std::memcmp(&alpha_matrix, &kIdentity, sizeof kIdentity) == 0;
  }
};

// What the arena holds of a text mark; its font and character matrix are those of one of the tree's text styles.
struct StoredText {
  uint32_t style = 0;
  HLDCoordMatrix text_matrix;
  HLDCoordBox box;
  HLDCoordMatrix box_matrix;
  float stroke_width = 0;
  uint32_t glyph_count = 0;
  uint32_t kept_glyphs = 0;
  uint8_t id_bytes = 0;
  uint8_t stroked = 0;
};

// A mark's text follows its paint tail.
uint32_t MarkTextOffset(uint32_t mark, bool has_paint_tail) {
  return mark + static_cast<uint32_t>(sizeof(MarkNode)) +
         (has_paint_tail ? static_cast<uint32_t>(sizeof(MarkPaintTail)) : 0);
}

struct ShapeNode {
  NodeHeader header{ArtworkNodeKind::kShapeContext};
  UID item;
  Subpart subpart{};
};

struct TextRunNode {
  NodeHeader header{ArtworkNodeKind::kTextRunContext};
  WaxRunRecord record;
  uint32_t run_value = 0;
  ClassID adornment;
};

struct MetadataNode {
  NodeHeader header{ArtworkNodeKind::kMetadataContext};
};

struct TableNode {
  NodeHeader header{ArtworkNodeKind::kTableContext};
  TablePositionRecord table;
};

// The sizes that the arena's step is measured against.
static_assert(std::is_trivially_copyable_v<StoredText> && sizeof(StoredText) == 84);
static_assert(sizeof(RootNode) == 20 && sizeof(GroupNode) == 88 && sizeof(MarkNode) == 64 &&
              sizeof(MarkPaintTail) == 56 && sizeof(ShapeNode) == 28 && sizeof(TextRunNode) == 64 &&
              sizeof(MetadataNode) == 20 && sizeof(TableNode) == 44);

constexpr uint32_t kReservedBytes = 4;

void Retain(ZOLObject* object) {
  if (const auto* container = ZOLGetProcs<ZOLContainerProcs>(); object && container) container->AddRef(object);
}

void ReleaseHandle(ZOLObject* object) {
  if (const auto* container = ZOLGetProcs<ZOLContainerProcs>(); object && container) container->Release(object);
}

// Fonts are counted through the font engine; null when the object is no font that it counts.
ZOLObject* RetainFont(ZOLObject* font) {
  const auto* base = ZOLGetProcs<FEBaseProcs>();
  return font && base && ZOLGetProcs<FEFontDictProcs>() && base->AddRef(font) != 0 ? font : nullptr;
}

void ReleaseFont(ZOLObject* font) {
  if (const auto* base = ZOLGetProcs<FEBaseProcs>(); font && base) base->Release(font);
}

// A mark that cannot be rendered otherwise than in one flat colour: a rule that rasterises marks never asks for one.
bool IsFlatlyPainted(ZOLObject* color_paint, ZOLObject* alpha_paint) {
  if (alpha_paint) return false;
  if (!color_paint) return true;
  const auto* paints = ZOLGetProcs<RNDPaintProcs>();
  int32_t type = -1;
  if (paints) ZOLCheck(paints->GetType(color_paint, &type));
  return type == static_cast<int32_t>(RNDPaintType::kConstant);
}

// Glyphs on the baseline with IDs below 65,536 keep their position in four bytes and their ID in two, or in one
// when every ID is below 256; others keep whole records.
uint32_t GlyphIDBytes(const std::byte* records, uint32_t count) {
  uint32_t bytes = 1;
  for (uint32_t i = 0; i < count; ++i) {
    FEGlyph glyph;
    std::memcpy(&glyph, records + static_cast<size_t>(i) * sizeof glyph, sizeof glyph);
    if (glyph.id < 0 || glyph.id > UINT16_MAX || std::bit_cast<uint32_t>(glyph.y) != 0) return 0;
    if (glyph.id > UINT8_MAX) bytes = 2;
  }
  return bytes;
}

uint32_t PackedGlyphSize(const PreflightArtworkTree::MarkText& text) {
  return text.kept_glyphs * (text.id_bytes == 0 ? static_cast<uint32_t>(sizeof(FEGlyph))
                                                : static_cast<uint32_t>(sizeof(float)) + text.id_bytes);
}

void PackGlyphs(const std::byte* records, const PreflightArtworkTree::MarkText& text, std::byte* out) {
  if (text.id_bytes == 0) {
    std::memcpy(out, records, PackedGlyphSize(text));
    return;
  }
  std::byte* ids = out + static_cast<size_t>(text.kept_glyphs) * sizeof(float);
  for (uint32_t i = 0; i < text.kept_glyphs; ++i) {
    FEGlyph glyph;
    std::memcpy(&glyph, records + static_cast<size_t>(i) * sizeof glyph, sizeof glyph);
    std::memcpy(out + static_cast<size_t>(i) * sizeof(float), &glyph.x, sizeof(float));
    const auto id = static_cast<uint16_t>(glyph.id);
    if (text.id_bytes == 1) {
      ids[i] = static_cast<std::byte>(id);
    } else {
      std::memcpy(ids + static_cast<size_t>(i) * sizeof id, &id, sizeof id);
    }
  }
}

// Fills a group node from the engine group; the handles are retained.
GroupNode GroupNodeOf(ZOLObject* group) {
  GroupNode node;
  const auto* groups = ZOLGetProcs<RNDGraphicGroupProcs>();
  const auto* graphics = ZOLGetProcs<RNDGraphicProcs>();
  if (!groups) return node;
  ZOLObject* own_graphic = nullptr;
  ZOLCheck(groups->GetGroupGraphic(group, &own_graphic));
  int32_t type = -1;
  if (own_graphic && graphics) ZOLCheck(graphics->GetType(own_graphic, &type));
  if (type == static_cast<int32_t>(RNDGraphicType::kLeaf)) {
    ZOLCheck(graphics->GetPath(own_graphic, &node.clip, &node.clip_matrix));
    Retain(node.clip);
  }
  ZOLCheck(groups->GetGroupMatrix(group, &node.matrix));
  ZOLCheck(groups->GetGroupColorSpace(group, &node.space));
  Retain(node.space);
  return node;
}

// The kind of context that a marker of this name opens; kInvalid for names the tree does not know.
ArtworkNodeKind MarkerKind(std::string_view name) {
  if (name == "PreflightShape") return ArtworkNodeKind::kShapeContext;
  if (name == "PreflightTextRun") return ArtworkNodeKind::kTextRunContext;
  if (name == "PreflightTable") return ArtworkNodeKind::kTableContext;
  if (name == "OPI_META" || name == "PDFR_MCMETA" || name == "OPI_13" || name == "OPI_20")
    return ArtworkNodeKind::kMetadataContext;
  return ArtworkNodeKind::kInvalid;
}

// The info object stored under `key`, borrowed from the dictionary; null when there is none.
template <class Info>
const Info* InfoOf(ZOLObject* dictionary, const char* key) {
  const auto* read = ZOLVTabListLookup<ConstKDXDictionaryTraitsProcs>(dictionary);
  if (!read) return nullptr;
  const ZOLStringAtom atom(key);
  void* value = nullptr;
  ZOLCheck(read->Get(dictionary, atom.get(), &value));
  return static_cast<const Info*>(value);
}

}  // namespace

struct PreflightArtworkTree::Walk {
  PreflightArtworkTree* tree;
  uint32_t calls = 0;
  NodeStack* stack;
  size_t base;  // Entries below were opened by enclosing walks.
  std::exception_ptr failure;
};

PreflightArtworkTree* PreflightArtworkTree::Create(const UIDRef& spread) {
  auto* tree = new PreflightArtworkTree(spread);
  tree->AddRef();
  return tree;
}

PreflightArtworkTree::PreflightArtworkTree(const UIDRef& spread) : spread_(spread) {
  AllocNode(kReservedBytes);
  root_ = AppendNode(RootNode{}, 0);
}

PreflightArtworkTree::~PreflightArtworkTree() {
  if (root_) ReleaseNodeObjects(root_);
  for (const TextStyle& style : text_styles_) ReleaseFont(style.font);
}

uint32_t PreflightArtworkTree::TextStyleOf(ZOLObject* font, const HLDCoordMatrix& char_matrix) {
  const auto found = std::ranges::find_if(text_styles_, [&](const TextStyle& style) {
    return style.named == font && std::memcmp(&style.char_matrix, &char_matrix, sizeof char_matrix) == 0;
  });
  if (found != text_styles_.end()) return static_cast<uint32_t>(found - text_styles_.begin());
  text_styles_.push_back({font, RetainFont(font), char_matrix});
  return static_cast<uint32_t>(text_styles_.size() - 1);
}

InterfacePtr<IPreflightArtworkCSInfo> PreflightArtworkTree::SharedSpaceInfo(
    ZOLObject* space, InterfacePtr<IPreflightArtworkCSInfo> (*make)(ZOLObject*)) const {
  auto [entry, added] = space_infos_.try_emplace(space);
  if (added) entry->second = make(space);
  return entry->second;
}

void PreflightArtworkTree::Release() {
  if (references_ == 0) return;
  if (--references_ == 0) delete this;
}

uint32_t PreflightArtworkTree::AllocNode(uint32_t size) {
  size = (size + 3) & ~3U;
  if (static_cast<uint64_t>(used_) + size > capacity_) {
    // A text mark with its glyphs may need more than one step.
    const uint64_t steps = (static_cast<uint64_t>(used_) + size - capacity_ + kArenaStep - 1) / kArenaStep;
    if (static_cast<uint64_t>(capacity_) + steps * kArenaStep > UINT32_MAX) return 0;
    capacity_ += static_cast<uint32_t>(steps * kArenaStep);
    // The arena's stated step stays, but memory is reserved in doubling amounts so that a large spread is not
    // copied at every step.
    if (arena_.capacity() < capacity_) arena_.reserve(std::max<size_t>(capacity_, 2 * arena_.capacity()));
    arena_.resize(capacity_);
  }
  const uint32_t offset = used_;
  used_ += size;
  return offset;
}

template <class Node>
Node PreflightArtworkTree::Read(uint32_t node) const {
  Node image{};
  if (IsValid(node) && static_cast<uint64_t>(node) + sizeof(Node) <= used_)
    std::memcpy(static_cast<void*>(&image), arena_.data() + node, sizeof(Node));
  return image;
}

template <class Node>
void PreflightArtworkTree::Write(uint32_t offset, const Node& node) {
  std::memcpy(arena_.data() + offset, static_cast<const void*>(&node), sizeof(Node));
}

template <class Node>
uint32_t PreflightArtworkTree::AppendNode(Node node, uint32_t parent, uint32_t tail_size) {
  const uint32_t offset = AllocNode(sizeof(Node) + tail_size);
  if (offset == 0) return 0;
  node.header.parent = parent;
  Write(offset, node);
  if (parent == 0 || !IsValid(parent)) return offset;
  // Only nodes of other kinds than marks are ever parents; a previous sibling may be a mark.
  auto parent_header = Read<NodeHeader>(parent);
  if (parent_header.last) {
    auto previous = Read<LeafHeader>(parent_header.last);
    previous.next = offset;
    Write(parent_header.last, previous);
  } else {
    parent_header.first = offset;
  }
  parent_header.last = offset;
  Write(parent, parent_header);
  return offset;
}

ArtworkNodeKind PreflightArtworkTree::GetNodeKind(uint32_t node) const { return Read<LeafHeader>(node).kind; }
uint32_t PreflightArtworkTree::GetParentNode(uint32_t node) const { return Read<LeafHeader>(node).parent; }
uint32_t PreflightArtworkTree::GetFirstChildNode(uint32_t node) const {
  return GetNodeKind(node) == ArtworkNodeKind::kMark ? 0 : Read<NodeHeader>(node).first;
}
uint32_t PreflightArtworkTree::GetNextSiblingNode(uint32_t node) const { return Read<LeafHeader>(node).next; }

ZOLObject* PreflightArtworkTree::GetNodePath(uint32_t node) const {
  switch (GetNodeKind(node)) {
    case ArtworkNodeKind::kMark: return Read<MarkNode>(node).path;
    case ArtworkNodeKind::kGroup: return Read<GroupNode>(node).clip;
    default: return nullptr;
  }
}

VXMatrix PreflightArtworkTree::GetNodeMatrix(uint32_t node) const {
  switch (GetNodeKind(node)) {
    case ArtworkNodeKind::kMark: return VXMatrix(Read<MarkNode>(node).path_matrix);
    case ArtworkNodeKind::kGroup: return VXMatrix(Read<GroupNode>(node).matrix);
    default: return {};
  }
}

template <class Node>
Node PreflightArtworkTree::ReadTail(uint32_t node, const Node& none) const {
  return Read<MarkNode>(node).has_paint_tail ? Read<Node>(node + sizeof(MarkNode)) : none;
}

ZOLObject* PreflightArtworkTree::GetMarkColorPaint(uint32_t node, VXMatrix* matrix) const {
  if (GetNodeKind(node) != ArtworkNodeKind::kMark) return nullptr;
  if (matrix) *matrix = VXMatrix(ReadTail(node, MarkPaintTail{}).color_matrix);
  return Read<MarkNode>(node).color_paint;
}

ZOLObject* PreflightArtworkTree::GetMarkAlphaPaint(uint32_t node, VXMatrix* matrix) const {
  if (GetNodeKind(node) != ArtworkNodeKind::kMark) return nullptr;
  const auto tail = ReadTail(node, MarkPaintTail{});
  if (matrix) *matrix = VXMatrix(tail.alpha_matrix);
  return tail.alpha_paint;
}

bool PreflightArtworkTree::GetMarkOverprint(uint32_t node) const {
  return GetNodeKind(node) == ArtworkNodeKind::kMark && Read<MarkNode>(node).overprint != 0;
}

double PreflightArtworkTree::GetMarkAlpha(uint32_t node) const {
  return GetNodeKind(node) == ArtworkNodeKind::kMark ? Read<MarkNode>(node).alpha : 1.0;
}

UIDRef PreflightArtworkTree::GetShapeNodeItemRef(uint32_t node) const {
  if (GetNodeKind(node) != ArtworkNodeKind::kShapeContext) return {};
  const UID item = Read<ShapeNode>(node).item;
  return item == kInvalidUID ? UIDRef() : UIDRef(GetTreeDatabase(), item);
}

bool PreflightArtworkTree::GetTextRunNodeRecord(uint32_t node, WaxRunRecord* record, uint32_t* run_value,
                                                ClassID* adornment) const {
  if (GetNodeKind(node) != ArtworkNodeKind::kTextRunContext) return false;
  const auto run = Read<TextRunNode>(node);
  if (record) *record = run.record;
  if (run_value) *run_value = run.run_value;
  if (adornment) *adornment = run.adornment;
  return true;
}

bool PreflightArtworkTree::GetTableNodeRecord(uint32_t node, TablePositionRecord* record) const {
  if (GetNodeKind(node) != ArtworkNodeKind::kTableContext) return false;
  if (record) *record = Read<TableNode>(node).table;
  return true;
}

Subpart PreflightArtworkTree::GetShapeNodeSubpart(uint32_t node) const {
  return GetNodeKind(node) == ArtworkNodeKind::kShapeContext ? Read<ShapeNode>(node).subpart : Subpart{};
}

bool PreflightArtworkTree::GetMarkText(uint32_t node, MarkText* text) const {
  if (GetNodeKind(node) != ArtworkNodeKind::kMark) return false;
  const auto mark = Read<MarkNode>(node);
  if (!mark.has_text) return false;
  if (!text) return true;
  const uint32_t at = MarkTextOffset(node, mark.has_paint_tail != 0);
  const auto stored = Read<StoredText>(at);
  if (stored.style >= text_styles_.size()) return false;
  const TextStyle& style = text_styles_[stored.style];
  *text = {.font = style.font,
           .char_matrix = style.char_matrix,
           .text_matrix = stored.text_matrix,
           .box = stored.box,
           .box_matrix = stored.box_matrix,
           .stroke_width = stored.stroke_width,
           .stroked = stored.stroked != 0,
           .glyph_count = stored.glyph_count,
           .kept_glyphs = stored.kept_glyphs,
           .glyphs = at + static_cast<uint32_t>(sizeof(StoredText)),
           .id_bytes = stored.id_bytes};
  return true;
}

void PreflightArtworkTree::ReleaseNodeObjects(uint32_t node) {
  for (uint32_t child = GetFirstChildNode(node); child; child = GetNextSiblingNode(child)) ReleaseNodeObjects(child);
  switch (GetNodeKind(node)) {
    case ArtworkNodeKind::kMark: {
      const auto mark = Read<MarkNode>(node);
      ReleaseHandle(mark.path);
      ReleaseHandle(mark.color_paint);
      ReleaseHandle(ReadTail(node, MarkPaintTail{}).alpha_paint);
      break;
    }
    case ArtworkNodeKind::kGroup: {
      const auto group = Read<GroupNode>(node);
      ReleaseHandle(group.clip);
      ReleaseHandle(group.space);
      break;
    }
    default: break;
  }
}

void PreflightArtworkTree::ReleaseMarkPayload(uint32_t node) {
  if (GetNodeKind(node) != ArtworkNodeKind::kMark) return;
  auto mark = Read<MarkNode>(node);
  ReleaseHandle(std::exchange(mark.path, nullptr));
  ReleaseHandle(std::exchange(mark.color_paint, nullptr));
  mark.has_text = 0;
  Write(node, mark);
  if (mark.has_paint_tail) {
    auto tail = ReadTail(node, MarkPaintTail{});
    ReleaseHandle(std::exchange(tail.alpha_paint, nullptr));
    Write(node + sizeof(MarkNode), tail);
  }
}

namespace {

// Where trees are built, kept from one walk to the next: a long document builds one for each spread, and an arena
// grown from nothing pays for fresh pages and a copy at every doubling. What a very large spread needed is not kept.
std::vector<std::byte>& BuildingArena() {
  static std::vector<std::byte> arena;
  return arena;
}
constexpr size_t kKeptBuildingBytes = size_t{4} << 20;

}  // namespace

void PreflightArtworkTree::WalkCapturedGroup(ZOLObject* group) {
  std::vector<std::byte>& building = BuildingArena();
  building.assign(arena_.begin(), arena_.end());
  arena_.swap(building);
  NodeStack stack;
  WalkGroup(group, stack);
  // A finished tree only grows again by another walk, so it keeps only its own bytes while the check keeps it.
  std::vector<std::byte> kept(arena_.begin(), arena_.begin() + used_);
  arena_.swap(kept);
  capacity_ = used_;
  building = kept.capacity() <= kKeptBuildingBytes ? std::move(kept) : std::vector<std::byte>();
}

void PreflightArtworkTree::WalkGroup(ZOLObject* group, NodeStack& stack) {
  const bool own_root = stack.empty();
  if (own_root) stack.push_back({root_, ArtworkNodeKind::kRoot});
  const size_t base = stack.size();
  const auto* groups = ZOLGetProcs<RNDGraphicGroupProcs>();
  const auto iterator =
      ZOLCreate<ZOLContainerBaseGeneric>(&RNDNewGraphicIteratorProcs::NewRNDGraphicIterator, group, 0, 0);
  Walk walk{this, 0, &stack, base, nullptr};
  if (groups) ZOLCheck(groups->IterateGraphics(group, iterator.get(), &AddArtworkElement, &walk));
  // Begin markers without their end close with the walk that opened them, so that nothing drawn later falls under
  // them.
  stack.resize(own_root ? 0 : base);
  if (walk.failure) std::rethrow_exception(walk.failure);
}

// The engine cannot carry the plug-in's exceptions, so they wait in the walk until it ends.
int32_t PreflightArtworkTree::AddArtworkElement(int32_t type, ZOLObject* graphic, void* state) {
  auto& walk = *static_cast<Walk*>(state);
  // The engine hands over the walked group itself first.
  if (walk.calls++ == 0) return static_cast<int32_t>(RNDIterateAnswer::kDescend);
  if (walk.failure) return static_cast<int32_t>(RNDIterateAnswer::kStop);
  try {
    walk.tree->AddGraphic(type, graphic, *walk.stack, walk.base);
  } catch (...) {
    walk.failure = std::current_exception();
    return static_cast<int32_t>(RNDIterateAnswer::kStop);
  }
  // The tree descends into groups itself.
  return static_cast<int32_t>(RNDIterateAnswer::kSkipChildren);
}

void PreflightArtworkTree::AddGraphic(int32_t type, ZOLObject* graphic, NodeStack& stack, size_t walk_base) {
  const auto* graphics = ZOLGetProcs<RNDGraphicProcs>();
  if (!graphics || !graphic) return;
  int32_t own_type = -1;
  ZOLCheck(graphics->GetType(graphic, &own_type));
  if (own_type != type) return;
  switch (static_cast<RNDGraphicType>(type)) {
    case RNDGraphicType::kLeaf: AddMark(graphic, stack); break;
    case RNDGraphicType::kGroup: AddGroup(graphic, {}, {}, stack); break;
    case RNDGraphicType::kMetadata: AddMarker(graphic, stack, walk_base); break;
  }
}

void PreflightArtworkTree::AddMark(ZOLObject* graphic, NodeStack& stack) {
  const auto& graphics = *ZOLGetProcs<RNDGraphicProcs>();
  MarkNode mark;
  MarkPaintTail tail;
  ZOLCheck(graphics.GetPath(graphic, &mark.path, &mark.path_matrix));
  ZOLCheck(graphics.GetColorServer(graphic, &mark.color_paint, &tail.color_matrix));
  ZOLCheck(graphics.GetAlphaServer(graphic, &tail.alpha_paint, &tail.alpha_matrix));
  ZOLCheck(graphics.GetAlpha(graphic, &mark.alpha));
  bool flag = false;
  ZOLCheck(graphics.GetOverPrint(graphic, &flag));
  mark.overprint = flag ? 1 : 0;
  mark.has_paint_tail = tail.IsPlain() ? 0 : 1;
  MarkText text;
  const std::byte* glyphs = nullptr;
  mark.has_text = ReadMarkText(mark.path, text, glyphs) ? 1 : 0;
  // The text's path goes with the drawing unless the mark may be rendered.
  if (mark.has_text && IsFlatlyPainted(mark.color_paint, tail.alpha_paint)) mark.path = nullptr;
  Retain(mark.path);
  Retain(mark.color_paint);
  Retain(tail.alpha_paint);
  const uint32_t paint_tail_size = mark.has_paint_tail ? sizeof tail : 0;
  const uint32_t text_size = mark.has_text ? static_cast<uint32_t>(sizeof(StoredText)) + PackedGlyphSize(text) : 0;
  const uint32_t offset = AppendNode(mark, stack.back().node, paint_tail_size + text_size);
  if (offset == 0) {
    // Not linked, so nobody else lets go of them.
    ReleaseHandle(mark.path);
    ReleaseHandle(mark.color_paint);
    ReleaseHandle(tail.alpha_paint);
    return;
  }
  if (mark.has_paint_tail) Write(offset + sizeof(MarkNode), tail);
  if (mark.has_text) {
    const uint32_t at = MarkTextOffset(offset, mark.has_paint_tail != 0);
    Write(at, StoredText{.style = TextStyleOf(text.font, text.char_matrix),
                         .text_matrix = text.text_matrix,
                         .box = text.box,
                         .box_matrix = text.box_matrix,
                         .stroke_width = text.stroke_width,
                         .glyph_count = text.glyph_count,
                         .kept_glyphs = text.kept_glyphs,
                         .id_bytes = static_cast<uint8_t>(text.id_bytes),
                         .stroked = static_cast<uint8_t>(text.stroked ? 1 : 0)});
    if (glyphs) PackGlyphs(glyphs, text, arena_.data() + at + sizeof(StoredText));
  }
  if (mark.color_paint) AddPattern(mark.color_paint, {mark.path_matrix, tail.color_matrix}, stack);
}

bool PreflightArtworkTree::ReadMarkText(ZOLObject* path_object, MarkText& text, const std::byte*& glyphs) {
  const TZOLContainerBase<RNDPathProcs> path(path_object);
  if (!path) return false;
  int32_t type = -1;
  ZOLCheck(path->GetPathType(path.get(), &type));
  if (type != static_cast<int32_t>(RNDPathType::kText)) return false;
  ZOLObject* text_object = nullptr;
  const HLDCoordMatrix* text_matrix = nullptr;
  uint32_t flags = 0;
  ZOLCheck(path->GetPathText(path.get(), &text_object, &text_matrix, &text.stroke_width, &flags));
  text.stroked = (flags & kRNDPathStroked) != 0;
  const TZOLContainerBase<FETextProcs> engine_text(text_object);
  if (!engine_text) return false;
  if (text_matrix) text.text_matrix = *text_matrix;
  ZOLCheck(engine_text->GetCharMatrix(engine_text.get(), &text.char_matrix));
  ZOLCheck(engine_text->GetOrientedBBox(engine_text.get(), text_matrix, &text.box, &text.box_matrix));
  int32_t count = 0;
  ZOLCheck(engine_text->GetNumGlyphs(engine_text.get(), &count));
  text.glyph_count = static_cast<uint32_t>(std::max(count, 0));
  ZOLObject* buffer = nullptr;
  ZOLObject* advances = nullptr;
  ZOLObject* clusters = nullptr;
  ZOLCheck(engine_text->GetGlyphs(engine_text.get(), &buffer, &advances, &clusters));
  ZOLObject* font = nullptr;
  ZOLCheck(engine_text->GetFont(engine_text.get(), &font));
  // The text shares its buffer for as long as it lives, and the mark's path holds the text while it is walked.
  if (const CZOLSharedBuffer records(buffer); records && records->GetBuffer(records.get())) {
    glyphs = records->GetBuffer(records.get());
    text.kept_glyphs =
        static_cast<uint32_t>(std::min<size_t>(text.glyph_count, records->GetSize(records.get()) / sizeof(FEGlyph)));
    text.id_bytes = GlyphIDBytes(glyphs, text.kept_glyphs);
  }
  text.font = font;
  return true;
}

// A pattern's marks follow the mark that it fills, as a group of their own.
void PreflightArtworkTree::AddPattern(ZOLObject* paint, const MarkNodeMatrices& mark, NodeStack& stack) {
  const auto* paints = ZOLGetProcs<RNDPaintProcs>();
  int32_t type = -1;
  if (!paints) return;
  ZOLCheck(paints->GetType(paint, &type));
  if (type != static_cast<int32_t>(RNDPaintType::kPattern)) return;
  bool has_graphics = false;
  ZOLCheck(paints->PatternHasGraphics(paint, &has_graphics));
  ZOLObject* parameters = nullptr;
  ZOLCheck(paints->GetPatternParameters2(paint, &parameters));
  if (!parameters) return;
  ZOLContainerBaseGeneric pattern_group(parameters);
  if (!has_graphics) {
    pattern_group = ZOLCreate<ZOLContainerBaseGeneric>(&RNDNewGraphicGroupProcs::NewGroup, nullptr);
    const auto capture =
        ZOLCreate<ZOLContainerBaseGeneric>(&RNDNewGraphixCapturePortProcs::NewPort, pattern_group.get());
    const auto port =
        ZOLCreate<ZOLContainerBaseGeneric>(&RNDNewGStateToGraphixPortProcs::NewPort, capture.get(), int32_t{0});
    const auto progress = ZOLCreate<CZOLProgress>(&ZOLProgressProcs::NewNullProgress);
    const auto* lists = ZOLGetProcs<RNDDisplayListProcs>();
    if (!pattern_group || !port || !lists) return;
    ZOLCheck(lists->PlayDisplayList(parameters, port.get(), progress.get(), 0));
  }
  AddGroup(pattern_group.get(), VXMatrix(mark.color), VXMatrix(mark.path), stack);
}

void PreflightArtworkTree::AddGroup(ZOLObject* group, const VXMatrix& before_matrix, const VXMatrix& before_clip,
                                    NodeStack& stack) {
  GroupNode node = GroupNodeOf(group);
  VXMatrix matrix(node.matrix);
  matrix.PreConcat(before_matrix);
  node.matrix = matrix.ToEngine();
  VXMatrix clip(node.clip_matrix);
  clip.PreConcat(before_clip);
  node.clip_matrix = clip.ToEngine();
  const uint32_t offset = AppendNode(node, stack.back().node);
  if (offset == 0) {
    ReleaseHandle(node.clip);
    ReleaseHandle(node.space);
  }
  stack.push_back({offset, ArtworkNodeKind::kGroup});
  WalkGroup(group, stack);
  stack.pop_back();
}

void PreflightArtworkTree::AddMarker(ZOLObject* graphic, NodeStack& stack, size_t walk_base) {
  const auto* metadata = ZOLGetProcs<RNDGraphicMetadataProcs>();
  if (!metadata) return;
  int32_t type = 0;
  ZOLCheck(metadata->GetMetadataType(graphic, &type));
  if (type != static_cast<int32_t>(RNDMetadataType::kMarkedGroup)) return;
  ZOLAtom* name_atom = nullptr;
  ZOLObject* dictionary = nullptr;
  ZOLCheck(metadata->GetMetadataDict(graphic, &name_atom, &dictionary));
  const ZOLStringAtom name(name_atom);
  const ArtworkNodeKind kind = MarkerKind(name.Text() ? name.Text() : "");
  if (kind == ArtworkNodeKind::kInvalid) return;

  if (!dictionary) {
    // Markers may come from placed files, so an end closes only what this walk opened of its kind, and a stray end
    // closes nothing.
    for (size_t i = stack.size(); i > walk_base; --i) {
      if (stack[i - 1].kind == kind) {
        stack.resize(i - 1);
        return;
      }
    }
    return;
  }

  const uint32_t parent = stack.back().node;
  uint32_t offset = 0;
  switch (kind) {
    case ArtworkNodeKind::kShapeContext: {
      ShapeNode node;
      if (const auto* info = InfoOf<PreflightShapeGroupInfo>(dictionary, "shape_info")) {
        node.item = info->item;
        node.subpart = info->subpart;
      }
      offset = AppendNode(node, parent);
      break;
    }
    case ArtworkNodeKind::kTextRunContext: {
      TextRunNode node;
      if (const auto* info = InfoOf<PreflightTextRunGroupInfo>(dictionary, "textrun_info")) {
        node.record = info->record;
        node.run_value = info->run_value;
        node.adornment = info->adornment;
      }
      offset = AppendNode(node, parent);
      break;
    }
    case ArtworkNodeKind::kTableContext: {
      TableNode node;
      if (const auto* info = InfoOf<PreflightTableGroupInfo>(dictionary, "table_info")) node.table = info->table;
      offset = AppendNode(node, parent);
      break;
    }
    default: offset = AppendNode(MetadataNode{}, parent); break;
  }
  stack.push_back({offset, kind});
}
