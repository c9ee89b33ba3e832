// The object-model service of the artwork types: it draws a spread into a capture port, keeps the tree of what was
// drawn under a context index, and adds the tree's nodes as objects.
#include <algorithm>
#include <map>

#include "api/engine_ids.h"
#include "api/options.h"
#include "api/plug_in_ids.h"
#include "api/preflight_manager.h"
#include "api/preflight_utils.h"
#include "api/process.h"
#include "api/process_manager.h"
#include "artwork/artwork_ids.h"
#include "artwork/artwork_tree.h"
#include "host/api/class_table.h"
#include "host/api/documents.h"
#include "host/api/drawing.h"
#include "host/api/idle.h"
#include "host/api/inventory_views.h"
#include "host/api/layout_views.h"
#include "host/api/port.h"
#include "objectmodel/object_ids.h"

namespace {

using namespace ZOL_NT_MT;

// What the spread drawing sets on its port, in this order. The host's keys are its drawing options; the last two are
// this system's own.
constexpr std::pair<uint32_t, int32_t> kPortAttributes[] = {
    {71937, 72}, {71938, 1}, {71939, 0}, {71940, 1}, {71941, 1}, {71942, 0}, {71950, 0},
    {71951, 0},  {71952, 1}, {71947, 0}, {71948, 0}, {71949, 0}, {80385, 1},
};
constexpr uint32_t kDrawFlags = kWithoutScreenAids;
// The wait before ExpandSpread tries a spread again whose drawing gave no tree.
constexpr uint32_t kRetryMilliseconds = 1000;
constexpr int32_t kCheckInterval = 60;

// Stops a drawing for the user's pending click or key, when the host lets it.
class MyRedrawInterrupter final : public DrawInterrupter {
 public:
  // A pending click is looked for first, so it sets the reason even when a key is waiting too.
  // With neither pending the drawing goes on without asking the context, and without a context
  // nothing stops it.
  bool CheckForInterrupt() override {
    InterruptReason reason = InterruptReason::kMouseDown;
    if (!PeekUserEvent(UserEvent::Kind::kLeftMouseDown)) {
      const auto key = PeekUserEvent(UserEvent::Kind::kKeyDown);
      if (!key) return false;
      reason = ReasonOf(*key);
    }
    const auto judge = QueryInterruptContext();
    return judge && judge->WantsStop(reason);
  }

 private:
  // The low 16 bits of the modifiers are masked off, and the rest must equal the command modifier
  // alone. Command with a second modifier held is thus reported as another key.
  static InterruptReason ReasonOf(const UserEvent& key) {
    if ((key.Modifiers() & ~0xFFFFU) != UserEvent::kCommandModifier) return InterruptReason::kOtherKey;
    if (!key.HasCharacters()) return InterruptReason::kCommandWithoutCharacters;
    // Find gives a position, so a period at index 0 counts as found.
    return key.PlainCharacters().Find(WideString(".")) >= 0 ? InterruptReason::kCommandPeriod
                                                            : InterruptReason::kOtherKey;
  }
};

// Draws the spread; none when nothing was captured.
ArtworkTreeRef BuildSpreadArtwork(const PreflightObjectID& spread_id, const IPreflightOptions& options) {
  // The ID is resolved step by step to the spread's UIDRef, and nothing is created for the drawing
  // until a page spread has been found there.
  const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
  const auto model = utils ? utils->QueryObjectModel() : nullptr;
  const auto object = model ? model->QueryObject(spread_id) : nullptr;
  const UIDRef spread = object ? object->GetUIDRef() : UIDRef();
  const auto page_spread = Query<IPageSpread>(spread.GetDataBase(), spread.GetUID());
  if (!page_spread) return {};

  // Three engine objects are chained: the capture port is made over the group, and the graphics
  // state port over the capture port. The drawing goes into the last one and its result is read
  // from the first. As locals they are let go in reverse order, so each port ends before the
  // object it was made over.
  const auto captured = ZOLCreate<TZOLContainerBase<RNDGraphicGroupProcs>>(&RNDNewGraphicGroupProcs::NewGroup, nullptr);
  const auto capture =
      ZOLCreate<TZOLContainerBase<RNDGraphixPortProcs>>(&RNDNewGraphixCapturePortProcs::NewPort, captured.get());
  const auto gstate =
      ZOLCreate<ZOLContainerBaseGeneric>(&RNDNewGStateToGraphixPortProcs::NewPort, capture.get(), int32_t{0});
  if (!captured || !capture || !gstate) return {};

  const auto driver = CreateObject<IDrawDriver>(kPreflightGraphicsPortClass);
  const auto port = Query<IPortOptions>(driver);
  if (!driver || !port) return {};
  // Reset comes before the options, so that it cannot undo what is set below.
  port->Reset();
  for (const auto& [key, value] : kPortAttributes) port->SetOption(key, value);
  port->SetOption(kCapturePortOption, 1);
  const auto scope = options.GetLayerScope();
  // Only these three scopes are passed on, each as its enum value plus one: a scope numbered 1 is
  // set as 2. Any other scope sets nothing here.
  if (scope == LayerScope::kAllLayers || scope == LayerScope::kVisibleLayers ||
      scope == LayerScope::kVisiblePrintableLayers)
    port->SetOption(kLayerScopeOption, static_cast<int32_t>(scope) + 1);
  // The port option has the opposite sense of the preflight option: including non-printing items
  // gives 0, leaving them out gives 1.
  port->SetOption(kLeaveOutNonPrintingOption, options.GetIncludeNonPrinting() ? 0 : 1);

  const auto document = QueryRoot<IHostDocument>(spread.GetDataBase());
  // The colour setup is optional. When the driver has none or the document has no root, the
  // drawing goes on without inks.
  if (const auto colors = Query<IPortColorSetup>(driver); colors && document) {
    colors->SetDocument(document.get());
    colors->SetInks(Query<IInkTable>(document->WorkspaceRef().GetDataBase(), document->WorkspaceRef().GetUID()));
    colors->SetOptions(0, 1, 1);
  }
  const auto holder = Query<IEnginePortHolder>(driver);
  const auto target = Query<IPaintTarget>(driver);
  const auto paint_state = Query<IPortPaintState>(driver);
  // The port holder and the paint target are required, while the paint state is used only when the
  // driver has one.
  if (!holder || !target) return {};
  // The holder is given a raw pointer to a port that this function owns, so it has to be cleared
  // again before the function returns.
  holder->SetEnginePort(gstate.get());
  target->Prepare();
  if (paint_state) paint_state->Prepare();
  target->BeginOutput();
  const ShellGraphicsContext context(Query<IPortView>(driver).get(), VXMatrix());

  N4Vector<VXRect> areas;
  N4Vector<VXMatrix> matrices;
  // The areas and matrices belong together by position: areas[i] is drawn with matrices[i].
  GetSpreadPageAreas(options, *page_spread, true, areas, matrices);

  auto* interrupter = new MyRedrawInterrupter;
  interrupter->SetCheckInterval(kCheckInterval);
  driver->SetInterrupter(interrupter);
  // This gives up the reference from creation once the driver has been handed the object. The
  // local pointer must not be used after it.
  interrupter->Release();
  // One area, or none, needs no preparation.
  if (areas.size() >= 2) {
    if (const auto several = UtilsBoss::QueryUtils<IPageAreaDrawUtils>()) several->PrepareForSeveralAreas(gstate.get());
  }
  bool drawn = true;
  // No areas means that the whole spread is drawn once without a restriction.
  if (areas.empty()) {
    drawn = driver->DrawSpread(context, spread, kDrawFlags);
  } else {
    // The loop ends at the first failed drawing, but that area's restriction is still lifted. With
    // three areas and a failure in the second, the third is not drawn and no restriction is left
    // on the driver.
    for (size_t i = 0; i < areas.size() && drawn; ++i) {
      driver->RestrictToArea(areas[i], matrices[i]);
      drawn = driver->DrawSpread(context, spread, kDrawFlags);
      driver->LiftRestriction();
    }
  }
  // The closing steps run for a failed drawing as well, because the early return comes only after
  // the port has been cleared. A drawing that reported success but was interrupted counts as
  // failed.
  driver->Finish();
  drawn = drawn && !driver->WasInterrupted();
  target->EndOutput();
  holder->SetEnginePort(nullptr);
  // A partial capture is thrown away, since its tree could not be told from that of a complete
  // spread.
  if (!drawn) return {};

  auto tree = ArtworkTreeRef::Adopt(PreflightArtworkTree::Create(spread));
  // The tree is filled while the captured group is still held here; this function lets go of the
  // group on return.
  tree->WalkCapturedGroup(captured.get());
  return tree;
}

// One tree for each spread and process, so that processes on one document do not take each other's trees.
struct TreeKey {
  // The order of the members matters: the defaulted comparison goes by spread first, which keeps
  // the keys of one spread side by side for DropOfSpread.
  PreflightObjectID spread;
  uint32_t process = 0;
  auto operator<=>(const TreeKey&) const = default;
};

// Each artwork object ID carries a context index and a node number. The service finds the tree by
// the index, and the tree finds the node by the number. A tree lives from the expansion of its
// spread until its document is released, the spread is invalidated or a later expansion finds it
// stale.
class PreflightRNDObjectModelService final : public CVXUnknown<IPreflightObjectModelService> {
 public:
  using CVXUnknown::CVXUnknown;

  N4Vector<ObjectTypeID> GetObjectTypes() const override {
    return {kOTArtworkMark, kOTArtworkGroup, kOTArtworkContext};
  }

  // An ID is valid as long as its tree is kept. The node number is not checked against the tree.
  bool IsObjectValid(const PreflightObjectID& id) const override { return TreeOf(id) != nullptr; }

  InterfacePtr<IPreflightObject> CreateObjectInfo(const PreflightObjectID& id) const override {
    PreflightArtworkTree* tree = TreeOf(id);
    if (!tree) return nullptr;
    // TreeOf has already turned away every type but these three, so the last branch can only be a
    // context.
    const ClassID object_class = id.ObjectType() == kOTArtworkMark    ? kArtworkMarkClass
                                 : id.ObjectType() == kOTArtworkGroup ? kArtworkGroupClass
                                                                      : kArtworkContextClass;
    auto object = CreateArtworkObject(object_class, {tree, id.As<ArtworkInstanceData>().node});
    if (object) object->SetObjectID(id);
    return object;
  }

  WideString GetTypeName(const ObjectTypeID& type) const override {
    if (type == kOTArtworkMark) return WideString("OTArtworkMark");
    if (type == kOTArtworkGroup) return WideString("OTArtworkGroup");
    if (type == kOTArtworkContext) return WideString("OTArtworkContext");
    return {};
  }
  // Marks are left out because they have no children. Spreads are listed although they are not
  // among GetObjectTypes, since the artwork hangs below them.
  N4Vector<ObjectTypeID> GetRelationTypes() const override { return {kOTSpread, kOTArtworkGroup, kOTArtworkContext}; }
  N4Vector<ObjectTypeID> GetChildTypes(const ObjectTypeID& type) const override {
    if (type == kOTArtworkGroup || type == kOTArtworkContext)
      return {kOTArtworkGroup, kOTArtworkMark, kOTArtworkContext};
    // A spread gets a single kind of child, the group that stands for the root of its tree.
    if (type == kOTSpread) return {kOTArtworkGroup};
    return {};
  }
  N4Vector<ObjectTypeID> GetParentTypes(const ObjectTypeID& /*type*/) const override { return {}; }
  N4Vector<ObjectTypeID> GetExpandableTypes() const override { return GetRelationTypes(); }
  N4Vector<ObjectTypeID> GetExpansionChildTypes(const ObjectTypeID& type) const override { return GetChildTypes(type); }

  void ExpandNode(IPreflightExpansionHelper& helper) override {
    const PreflightObjectID& id = helper.GetObjectID();
    if (id.ObjectType() == kOTSpread) {
      ExpandSpread(helper);
    } else if (id.ObjectType() == kOTArtworkGroup || id.ObjectType() == kOTArtworkContext) {
      ExpandArtwork(helper);
    }
  }

  void ReleaseDocumentData(AnyInterface document) override {
    const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
    const auto manager = utils ? utils->QueryPreflightManager() : nullptr;
    if (!manager) return;
    const uint32_t number = manager->GetDocumentIDOfObject(document);
    // Trees of every process go, since only the document number is compared.
    DropWhere([&](const TreeKey& key) { return key.spread.DocumentNumber() == number; });
  }

  void ObjectInvalidated(const PreflightObjectID& id) override {
    if (id.ObjectType() != kOTSpread) return;
    // The drawing is out of date for every process, so no tree of this spread is kept. The next
    // expansion draws it anew.
    DropOfSpread(id, [](const TreeKey& /*key*/) { return true; });
  }

  // A mark's path and paints are read only by the rules that visit it; a long document keeps every spread's tree
  // while the check runs, and its marks' texts, paths and paints are most of it.
  void ObjectVisited(const PreflightObjectID& id) override {
    if (id.ObjectType() != kOTArtworkMark) return;
    // The tree may be gone by the time of the visit, and then there is nothing to release.
    if (PreflightArtworkTree* tree = TreeOf(id)) tree->ReleaseMarkPayload(id.As<ArtworkInstanceData>().node);
  }

  VXString GetObjectDescription(const PreflightObjectID& /*id*/) const override {
    return VXString("kPreflightOD_Artwork");
  }
  VXString GetObjectKey(const PreflightObjectID& /*id*/) const override { return {}; }
  bool CheckObject(const PreflightObjectID& /*id*/) const override { return false; }
  bool CheckObjectStrict(const PreflightObjectID& /*id*/) const override { return false; }
  VXString GetObjectName(const PreflightObjectID& /*id*/) const override { return {}; }
  VXString GetSubpartName(const uint32_t& subpart) const override {
    return subpart == SubpartNumber(Subpart::kContentMark) ? VXString("kSubpartContentMark") : VXString();
  }

 private:
  static uint32_t ProcessIDOf(const IPreflightExpansionHelper& helper) {
    const auto process = helper.QueryProcess();
    // Expansions without a process share the number 0, and so share one tree for each spread.
    return process ? process->GetProcessID() : 0;
  }

  // The trees of the expanding process and of processes that are gone.
  bool IsStale(const TreeKey& key, uint32_t expanding) const {
    if (key.process == expanding) return true;
    const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
    const auto processes = utils ? utils->QueryProcessManager() : nullptr;
    // With process 7 expanding, a key of process 7 is stale, and one of process 5 only when the
    // manager no longer finds it. Number 0 is never looked up, and without a manager the trees of
    // other processes are kept.
    return key.process != 0 && processes && !processes->QueryProcessByID(key.process);
  }

  void ExpandSpread(IPreflightExpansionHelper& helper) {
    const PreflightObjectID spread = helper.GetObjectID();
    // This test comes before the drawing, so that a spread is not drawn when no one needs its
    // groups.
    if (!helper.IsTypeRelevant(kOTArtworkGroup)) return;
    const uint32_t process = ProcessIDOf(helper);
    // The old tree of this process must go before the new index is stored. Otherwise the
    // assignment to spreads_ would overwrite its index and leave a tree in trees_ that no drop
    // could reach.
    DropOfSpread(spread, [&](const TreeKey& key) { return IsStale(key, process); });
    const auto options = helper.QueryOptions();
    if (!options) return;
    ArtworkTreeRef tree = BuildSpreadArtwork(spread, *options);
    // The spread is looked up again after the drawing. If it has left the object tree, the new
    // artwork is discarded and no retry is asked for.
    if (!helper.IsObjectInTree(spread)) return;
    if (!tree) {
      // An empty result does not tell an interrupted drawing from a missing host interface, so
      // either is tried again later.
      helper.PostponeExpansion(this, kRetryMilliseconds);
      return;
    }
    // An index is not given back when its tree is dropped. If a spread's tree had index 4 and is
    // redrawn as 5, old IDs with 4 find nothing rather than a node of the new tree.
    const auto index = static_cast<int32_t>(next_index_++);
    // The root is read before the tree is moved into the map.
    const uint32_t root = tree->GetRootNode();
    spreads_[{spread, process}] = index;
    trees_.emplace(index, std::move(tree));
    // Both maps are filled by now, so TreeOf can already resolve the new ID when the helper
    // receives it.
    helper.AddChildObject(
        PreflightObjectID::Of(kOTArtworkGroup, spread.DocumentNumber(), ArtworkInstanceData{index, root}));
  }

  void ExpandArtwork(IPreflightExpansionHelper& helper) {
    const PreflightObjectID& id = helper.GetObjectID();
    PreflightArtworkTree* tree = TreeOf(id);
    if (!tree) return;
    const auto data = id.As<ArtworkInstanceData>();
    // Node number 0 ends the list of siblings. Only direct children are added; deeper levels
    // follow when those objects are expanded in turn.
    for (uint32_t child = tree->GetFirstChildNode(data.node); child; child = tree->GetNextSiblingNode(child)) {
      const ArtworkNodeKind kind = tree->GetNodeKind(child);
      ObjectTypeID type = kInvalidObjectType;
      if (kind == ArtworkNodeKind::kGroup) {
        type = kOTArtworkGroup;
      } else if (kind == ArtworkNodeKind::kMark) {
        type = kOTArtworkMark;
      } else if (kind >= ArtworkNodeKind::kShapeContext && kind <= ArtworkNodeKind::kTableContext) {
        // The range test depends on the enum keeping all context kinds between the shape and the
        // table context.
        type = kOTArtworkContext;
      } else {
        // A node of another kind gets no object, so whatever lies below it is not reached either.
        continue;
      }
      helper.AddChildObject(PreflightObjectID::Of(type, id.DocumentNumber(), ArtworkInstanceData{data.context, child}));
    }
  }

  PreflightArtworkTree* TreeOf(const PreflightObjectID& id) const {
    if (id.ObjectType() != kOTArtworkMark && id.ObjectType() != kOTArtworkGroup && id.ObjectType() != kOTArtworkContext)
      return nullptr;
    // The size is checked before the data is read as ArtworkInstanceData. The pointer returned is
    // borrowed, and callers must be ready for null.
    if (id.ByteCount() != sizeof(ArtworkInstanceData)) return nullptr;
    const auto found = trees_.find(id.As<ArtworkInstanceData>().context);
    return found == trees_.end() ? nullptr : found->second.get();
  }

  template <class Predicate>
  void DropWhere(Predicate drop) {
    for (auto entry = spreads_.begin(); entry != spreads_.end();) {
      if (drop(entry->first)) {
        // The tree is erased first, because its index is read from the entry that goes next.
        trees_.erase(entry->second);
        entry = spreads_.erase(entry);
      } else {
        ++entry;
      }
    }
  }

  // The same for the trees of one spread, which lie together in the map.
  template <class Predicate>
  void DropOfSpread(const PreflightObjectID& spread, Predicate drop) {
    // Process 0 sorts first, so the search starts at the spread's first key. With keys (A, 0), (A,
    // 3) and (B, 0), a drop for A visits the first two and stops at B.
    for (auto entry = spreads_.lower_bound({spread, 0}); entry != spreads_.end() && entry->first.spread == spread;) {
      if (drop(entry->first)) {
        trees_.erase(entry->second);
        entry = spreads_.erase(entry);
      } else {
        ++entry;
      }
    }
  }

  uint32_t next_index_ = 1;
  // Holds the index into trees_ for each key. The two maps must change together.
  std::map<TreeKey, int32_t> spreads_;
  std::map<int32_t, ArtworkTreeRef> trees_;
};

const Implementation<PreflightRNDObjectModelService> kServiceFactory{kPreflightRNDObjectModelServiceImpl};

const ClassTable kArtworkServiceClasses{
    {ClassID::Named("artwork object model"), {kPreflightObjectModelSPImpl, kPreflightRNDObjectModelServiceImpl}},
};

}  // namespace
