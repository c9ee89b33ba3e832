// The artwork objects: each names one node of a tree, and answers what the rules ask of the node and of the contexts
// it was drawn in.
#include <optional>

#include "api/engine_ids.h"
#include "artwork/artwork_ids.h"
#include "artwork/artwork_tree.h"
#include "artwork/mark_runs.h"
#include "host/api/class_table.h"
#include "host/api/text_views.h"
#include "objectmodel/shared_operations.h"
#include "objectmodel/wax_run_lookup.h"

namespace {

using namespace ZOL_NT_MT;

// Turns nodes of an artwork tree into objects that rules can query. This class holds the tree and
// node number; the other facets of the same object keep no node of their own and fetch it through
// NodeOf. Questions about surroundings walk from the node's parent up to the root, and a match
// comes back as a new object made by CreateArtworkObject. That function has to set the node before
// anything is asked, because some facets keep their first answer and SetNode does not clear it.
class PreflightArtworkNodeInfo final : public CVXUnknown<IPreflightArtworkNodeInfo> {
 public:
  using CVXUnknown::CVXUnknown;

  void SetNode(const ArtworkNodeRef& node) override {
    tree_ = ArtworkTreeRef(node.tree);
    node_ = node.node;
  }
  ArtworkNodeRef GetNode() const override { return {tree_.get(), node_}; }
  // An object whose node was never set, or was set with a nil tree, reports kInvalid.
  ArtworkNodeKind GetKind() const override { return tree_ ? tree_->GetNodeKind(node_) : ArtworkNodeKind::kInvalid; }

 private:
  ArtworkTreeRef tree_;
  uint32_t node_ = 0;
};

// Adds no methods: being able to query this interface is what tells a group object from a mark or
// a context, since the class table below binds it to kArtworkGroupClass alone.
class PreflightArtworkGroupInfo final : public CVXUnknown<IPreflightArtworkGroupInfo> {
 public:
  using CVXUnknown::CVXUnknown;
};

// Accepts whichever interface of the object the caller has, so a facet can pass `this`. Without
// node info the result has a nil tree, which callers must test before they use it.
ArtworkNodeRef NodeOf(AnyInterface object) {
  const auto info = Query<IPreflightArtworkNodeInfo>(object);
  return info ? info->GetNode() : ArtworkNodeRef{};
}

// Relies on the order of the enumeration: a new context kind must be declared between
// kShapeContext and kTableContext, or searches for any context will pass over it.
bool IsContextKind(ArtworkNodeKind kind) {
  return kind >= ArtworkNodeKind::kShapeContext && kind <= ArtworkNodeKind::kTableContext;
}

// The context ancestors of a node that match, the nearest first. Kind kInvalid matches every context.
struct AncestorSearch {
  ArtworkNodeKind kind = ArtworkNodeKind::kInvalid;
  Subpart subpart{};  // For shape contexts; Subpart{} matches any.

  bool Matches(const PreflightArtworkTree& tree, uint32_t node) const {
    const ArtworkNodeKind found = tree.GetNodeKind(node);
    // The wildcard matches context kinds only, so marks and groups among the ancestors are passed
    // over.
    if (kind == ArtworkNodeKind::kInvalid) return IsContextKind(found);
    if (found != kind) return false;
    // The subpart is compared for shape contexts only. As Subpart{} means any, a search cannot ask
    // for shapes whose subpart is exactly Subpart{}.
    return kind != ArtworkNodeKind::kShapeContext || subpart == Subpart{} || tree.GetShapeNodeSubpart(node) == subpart;
  }

  // Counts every match, or stops at the first when `first_only`.
  uint32_t Count(const ArtworkNodeRef& from, bool first_only) const {
    uint32_t count = 0;
    if (!from.tree) return 0;
    // Starts at the parent, so the node itself is never counted; parent 0 ends the walk.
    for (uint32_t node = from.tree->GetParentNode(from.node); node; node = from.tree->GetParentNode(node)) {
      if (!Matches(*from.tree, node)) continue;
      ++count;
      // With `first_only` the result is therefore 0 or 1, which serves as a cheap test for
      // presence.
      if (first_only) break;
    }
    return count;
  }

  // Match number n, counting from 0 at the nearest; 0 when there are not so many.
  uint32_t Nth(const ArtworkNodeRef& from, uint32_t n) const {
    if (!from.tree) return 0;
    for (uint32_t node = from.tree->GetParentNode(from.node); node; node = from.tree->GetParentNode(node)) {
      // The order of the two operands matters: n must go down on matches only. With n = 1 and the
      // ancestors text, shape, text, a text search compares 1 at the first text and leaves 0,
      // skips the shape without touching n, and returns the second text.
      if (Matches(*from.tree, node) && n-- == 0) return node;
    }
    return 0;
  }

  // Makes a new object at each call, so whatever that object keeps is lost with it unless the
  // caller holds on to it. Nil when there is no such ancestor.
  template <class T>
  InterfacePtr<T> Fetch(const ArtworkNodeRef& from, uint32_t n) const {
    const uint32_t node = Nth(from, n);
    return node ? Query<T>(CreateArtworkObject({from.tree, node})) : nullptr;
  }
};

// Bound to marks and contexts alike. All its counts and indexes concern the ancestors of the
// object's own node; a context does not count itself here.
class PreflightArtworkContext final : public CVXUnknown<IPreflightArtworkContext> {
 public:
  using CVXUnknown::CVXUnknown;

  uint32_t CountContexts(bool first_only) const override { return AncestorSearch{}.Count(Node(), first_only); }
  uint32_t CountShapeContexts(Subpart subpart, bool first_only) const override {
    return AncestorSearch{ArtworkNodeKind::kShapeContext, subpart}.Count(Node(), first_only);
  }
  uint32_t CountTextContexts(bool first_only) const override {
    return AncestorSearch{ArtworkNodeKind::kTextRunContext}.Count(Node(), first_only);
  }
  uint32_t CountTableContexts(bool first_only) const override {
    return AncestorSearch{ArtworkNodeKind::kTableContext}.Count(Node(), first_only);
  }
  uint32_t CountOPIContexts(bool first_only) const override {
    return AncestorSearch{ArtworkNodeKind::kMetadataContext}.Count(Node(), first_only);
  }
  InterfacePtr<IPreflightArtworkContext> GetNthContext(uint32_t n) const override {
    return AncestorSearch{}.Fetch<IPreflightArtworkContext>(Node(), n);
  }
  InterfacePtr<IPreflightArtworkShapeContext> GetNthShapeContext(uint32_t n) const override {
    return GetNthShapeContextWithSubpart(Subpart{}, n);
  }
  InterfacePtr<IPreflightArtworkShapeContext> GetNthShapeContextWithSubpart(Subpart subpart,
                                                                            uint32_t n) const override {
    return AncestorSearch{ArtworkNodeKind::kShapeContext, subpart}.Fetch<IPreflightArtworkShapeContext>(Node(), n);
  }
  // The nearest is kept: the text rules each ask a text mark for its run.
  InterfacePtr<IPreflightArtworkTextContext> GetNthTextContext(uint32_t n) const override {
    if (n != 0) return AncestorSearch{ArtworkNodeKind::kTextRunContext}.Fetch<IPreflightArtworkTextContext>(Node(), n);
    // The optional separates "not looked up yet" from "looked up, none found": a nil result is
    // kept too, so a mark outside any text does not repeat the walk.
    if (!nearest_text_) {
      nearest_text_ = AncestorSearch{ArtworkNodeKind::kTextRunContext}.Fetch<IPreflightArtworkTextContext>(Node(), 0);
    }
    return *nearest_text_;
  }
  InterfacePtr<IPreflightArtworkTableContext> GetNthTableContext(uint32_t n) const override {
    return AncestorSearch{ArtworkNodeKind::kTableContext}.Fetch<IPreflightArtworkTableContext>(Node(), n);
  }
  InterfacePtr<IPreflightArtworkOPIContext> GetNthOPIContext(uint32_t n) const override {
    return AncestorSearch{ArtworkNodeKind::kMetadataContext}.Fetch<IPreflightArtworkOPIContext>(Node(), n);
  }

  InterfacePtr<IComposedRun> QueryNearestRun() const {
    // Kept in the same way as the nearest text context, nil included, so the story is searched for
    // the run at most once for each object.
    if (!nearest_run_) nearest_run_ = RunOf(GetNthTextContext(0).get());
    return *nearest_run_;
  }

  // Static, so that QueryNearestTextRun can also use it for a context object of another
  // implementation. The run is found by story and story index, not by the node.
  static InterfacePtr<IComposedRun> RunOf(const IPreflightArtworkTextContext* text) {
    if (!text) return nullptr;
    const UIDRef story = text->GetStoryRef();
    WaxRunLookup lookup{nullptr, story.GetDataBase(), story.GetUID(), text->GetTextIndex()};
    return QueryWaxRun(lookup);
  }

 private:
  ArtworkNodeRef Node() const { return NodeOf(this); }

  mutable std::optional<InterfacePtr<IPreflightArtworkTextContext>> nearest_text_;
  mutable std::optional<InterfacePtr<IComposedRun>> nearest_run_;
};

// The class table gives every context object the shape, text, table and OPI facets together, so a
// successful query does not tell the kind of context. IsValid does: it needs a tree, a shape node
// and an item with a valid UID.
class PreflightArtworkShapeContext final : public CVXUnknown<IPreflightArtworkShapeContext> {
 public:
  using CVXUnknown::CVXUnknown;

  bool IsValid() const override {
    const ArtworkNodeRef node = NodeOf(this);
    return node.tree && node.tree->GetNodeKind(node.node) == ArtworkNodeKind::kShapeContext &&
           node.tree->GetShapeNodeItemRef(node.node).GetUID() != kInvalidUID;
  }
  UIDRef GetItemRef() const override {
    const ArtworkNodeRef node = NodeOf(this);
    // IsValid has already established that the tree is not nil, so it is used here without another
    // test.
    return IsValid() ? node.tree->GetShapeNodeItemRef(node.node) : UIDRef();
  }
  Subpart GetSubpart() const override {
    const ArtworkNodeRef node = NodeOf(this);
    return IsValid() ? node.tree->GetShapeNodeSubpart(node.node) : Subpart{};
  }
  // Needs a tree but no valid shape: the spread belongs to the whole tree, so text and table
  // contexts answer this too.
  UIDRef GetSpreadRef() const override {
    const ArtworkNodeRef node = NodeOf(this);
    return node.tree ? node.tree->GetTreeSpreadRef() : UIDRef();
  }
};

class PreflightArtworkTextContext final : public CVXUnknown<IPreflightArtworkTextContext> {
 public:
  using CVXUnknown::CVXUnknown;

  bool IsValid() const override { return Read().has_value(); }
  UIDRef GetStoryRef() const override {
    const auto& run = Read();
    // The record holds bare numbers; they become a reference only together with the tree's
    // database. A successful Read implies a tree, so NodeOf needs no test here.
    return run ? UIDRef(NodeOf(this).tree->GetTreeDatabase(), UID{run->record.position.story}) : UIDRef();
  }
  UID GetFrameUID() const override {
    const auto& run = Read();
    return run ? UID{run->record.position.frame} : kInvalidUID;
  }
  // Like the other plain fields, 0 when the node has no text record; ask IsValid to tell that from
  // a stored 0.
  uint32_t GetFrameValue() const override { return Field(&TextPositionRecord::frame_value); }
  uint32_t GetParcelKey() const override { return Field(&TextPositionRecord::parcel_key); }
  int32_t GetParcelOffset() const override { return Field(&TextPositionRecord::parcel_offset); }
  int32_t GetTextIndex() const override {
    if (text_index_) return *text_index_;
    const auto& run = Read();
    const auto parcels = run ? QueryParcelList(run->record.position, NodeOf(this).tree->GetTreeDatabase()) : nullptr;
    // The parcel's start in the story plus the offset within the parcel: a start of 120 and an
    // offset of 7 give 127. The result is 0 when there is no record or no parcel list, which looks
    // the same as the story's first index.
    text_index_ = parcels ? parcels->StartOf(run->record.position.parcel_key) + run->record.position.parcel_offset : 0;
    return *text_index_;
  }
  int32_t GetLength() const override { return Field(&TextPositionRecord::length); }
  uint32_t GetRunValue() const override {
    const auto& run = Read();
    return run ? run->run_value : 0;
  }
  ClassID GetAdornmentClass() const override {
    const auto& run = Read();
    return run ? run->adornment : kInvalidClass;
  }

 private:
  struct Run {
    WaxRunRecord record;
    uint32_t run_value = 0;
    ClassID adornment;
  };

  // The node's record, read once: an object lives for one visit of its mark, while neither its tree nor the
  // composition that the tree was drawn from changes.
  const std::optional<Run>& Read() const {
    if (read_) return run_;
    // Set before the attempt, so a node without a text record is not read again; `run_` then stays
    // empty for good.
    read_ = true;
    const ArtworkNodeRef node = NodeOf(this);
    Run run;
    // Reads into a local and copies it on success only, so a failed read cannot leave a
    // half-filled record behind.
    if (node.tree && node.tree->GetTextRunNodeRecord(node.node, &run.record, &run.run_value, &run.adornment)) {
      run_ = run;
    }
    return run_;
  }

  mutable bool read_ = false;
  mutable std::optional<Run> run_;
  mutable std::optional<int32_t> text_index_;

  // Takes a pointer to a member of the position record, so one body serves signed and unsigned
  // fields alike; the return type follows the field.
  template <class Value>
  Value Field(Value TextPositionRecord::*field) const {
    const auto& run = Read();
    return run ? run->record.position.*field : Value{};
  }
};

// Unlike the text context, this keeps nothing: each getter reads the node's table record again.
class PreflightArtworkTableContext final : public CVXUnknown<IPreflightArtworkTableContext> {
 public:
  using CVXUnknown::CVXUnknown;

  bool IsValid() const override { return Read().has_value(); }
  // Counts the object's own node as well, unlike the method of the same name in
  // PreflightArtworkContext. For a table inside another table the inner context gives 2, or 1 with
  // `first_only`.
  uint32_t CountTableContexts(bool first_only) const override {
    const uint32_t own = IsValid() ? 1 : 0;
    if (first_only && own) return 1;
    return own + AncestorSearch{ArtworkNodeKind::kTableContext}.Count(NodeOf(this), first_only && !own);
  }
  // The search starts above the own node, so this is the nearest enclosing table, and nil for an
  // outermost one.
  InterfacePtr<IPreflightArtworkTableContext> GetParentTableContext() const override {
    return AncestorSearch{ArtworkNodeKind::kTableContext}.Fetch<IPreflightArtworkTableContext>(NodeOf(this), 0);
  }
  UIDRef GetTableModelRef() const override {
    const auto table = Read();
    return table ? UIDRef(NodeOf(this).tree->GetTreeDatabase(), UID{table->model}) : UIDRef();
  }
  UIDRef GetTableFrameRef() const override {
    const auto table = Read();
    return table ? UIDRef(NodeOf(this).tree->GetTreeDatabase(), UID{table->frame}) : UIDRef();
  }
  std::array<int32_t, 4> GetGridArea() const override {
    const auto table = Read();
    // Without a record all four values are kBadCoord, where the text getters would give 0.
    if (!table) return {kBadCoord, kBadCoord, kBadCoord, kBadCoord};
    return {table->area[0], table->area[1], table->area[2], table->area[3]};
  }

 private:
  std::optional<TablePositionRecord> Read() const {
    const ArtworkNodeRef node = NodeOf(this);
    TablePositionRecord table;
    if (!node.tree || !node.tree->GetTableNodeRecord(node.node, &table)) return std::nullopt;
    return table;
  }
};

class PreflightArtworkOPIContext final : public CVXUnknown<IPreflightArtworkOPIContext> {
 public:
  using CVXUnknown::CVXUnknown;

  // The own node counts as one level if it is a metadata node, and each metadata ancestor adds
  // another: a metadata node below two others has depth 3, and a shape context below the same two
  // has depth 2.
  uint32_t GetOPIDepth() const override {
    const ArtworkNodeRef node = NodeOf(this);
    return (IsOPIContext() ? 1 : 0) + AncestorSearch{ArtworkNodeKind::kMetadataContext}.Count(node, false);
  }
  bool IsOPIContext() const override {
    const ArtworkNodeRef node = NodeOf(this);
    return node.tree && node.tree->IsMetadataNode(node.node);
  }
};

// Each of these ties a class above to its implementation number. The class table names facets by
// number only, so a new facet needs both an entry here and its number in the table.
const Implementation<PreflightArtworkNodeInfo> kNodeInfoFactory{kPreflightArtworkNodeInfoImpl};
const Implementation<PreflightArtworkGroupInfo> kGroupInfoFactory{kPreflightArtworkGroupInfoImpl};
const Implementation<PreflightArtworkContext> kContextFactory{kPreflightArtworkContextImpl};
const Implementation<PreflightArtworkShapeContext> kShapeContextFactory{kPreflightArtworkShapeContextImpl};
const Implementation<PreflightArtworkOPIContext> kOPIContextFactory{kPreflightArtworkOPIContextImpl};
const Implementation<PreflightArtworkTextContext> kTextContextFactory{kPreflightArtworkTextContextImpl};
const Implementation<PreflightArtworkTableContext> kTableContextFactory{kPreflightArtworkTableContextImpl};

// Decides which interfaces an object answers to. Facets that call NodeOf need
// kPreflightArtworkNodeInfoImpl in the same entry; without it they would see a nil tree and give
// empty answers. The paint, colour space and image classes have no node.
const ClassTable kArtworkObjectClasses{
    {kArtworkMarkClass,
     {kPreflightObjectImpl, kPreflightArtworkNodeInfoImpl, kPreflightArtworkMarkInfoImpl, kPreflightArtworkTextInfoImpl,
      kPreflightArtworkContextImpl}},
    {kArtworkGroupClass, {kPreflightObjectImpl, kPreflightArtworkNodeInfoImpl, kPreflightArtworkGroupInfoImpl}},
    {kArtworkContextClass,
     {kPreflightObjectImpl, kPreflightArtworkNodeInfoImpl, kPreflightArtworkContextImpl,
      kPreflightArtworkShapeContextImpl, kPreflightArtworkTextContextImpl, kPreflightArtworkTableContextImpl,
      kPreflightArtworkOPIContextImpl}},
    {kArtworkPaintClass, {kPreflightArtworkPaintInfoImpl}},
    {kArtworkCSClass, {kPreflightArtworkCSInfoImpl}},
    {kArtworkImageClass, {kPreflightArtworkImageImpl}},
};

}  // namespace

// Nil for a class without node info, such as kArtworkPaintClass. The node is set before the object
// is handed out, so no facet can keep an answer taken from an unset node.
InterfacePtr<IPreflightObject> CreateArtworkObject(ClassID object_class, const ArtworkNodeRef& node) {
  auto object = CreateObject<IPreflightObject>(object_class);
  const auto info = Query<IPreflightArtworkNodeInfo>(object);
  if (!info) return nullptr;
  info->SetNode(node);
  return object;
}

InterfacePtr<IPreflightObject> CreateArtworkObject(const ArtworkNodeRef& node) {
  const ArtworkNodeKind kind = node.tree ? node.tree->GetNodeKind(node.node) : ArtworkNodeKind::kInvalid;
  // Every kind other than a mark or a group becomes a context object, kInvalid and a nil tree
  // included. The caller then still gets an object, but its facets report themselves as not valid.
  const ClassID object_class = kind == ArtworkNodeKind::kMark    ? kArtworkMarkClass
                               : kind == ArtworkNodeKind::kGroup ? kArtworkGroupClass
                                                                 : kArtworkContextClass;
  return CreateArtworkObject(object_class, node);
}

InterfacePtr<IComposedRun> QueryNearestTextRun(const IVXUnknown* mark) {
  const auto contexts = Query<IPreflightArtworkContext>(mark);
  // QueryNearestRun is not part of the interface, so the cast reaches the concrete class to use
  // its kept run. Any other implementation takes the route below, which looks the run up at each
  // call.
  if (const auto* kept = dynamic_cast<const PreflightArtworkContext*>(contexts.get())) return kept->QueryNearestRun();
  return contexts ? PreflightArtworkContext::RunOf(contexts->GetNthTextContext(0).get()) : nullptr;
}
