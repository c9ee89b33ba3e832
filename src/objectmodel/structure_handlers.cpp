// The upper levels of the tree: the document, its spreads, pages and layers, and the items on each spread layer in
// drawing order.
#include "api/options.h"
#include "api/preflight_utils.h"
#include "host/api/documents.h"
#include "host/api/layout_views.h"
#include "host/api/port.h"
#include "host/api/text_views.h"
#include "objectmodel/handlers.h"
#include "objectmodel/object_ids.h"
#include "objectmodel/shared_operations.h"

namespace {

// Every child of a node carries the node's document number.
uint32_t NumberOf(const IPreflightExpansionHelper& helper) { return helper.GetObjectID().DocumentNumber(); }

void AddEach(IPreflightExpansionHelper& helper, ObjectTypeID type, const UIDList& uids, bool without_owner = false) {
  for (const UID uid : uids) AddUIDChild(helper, type, uid, without_owner);
}

// Visits the items of one spread layer as the host walks them in drawing order.
class DrawIteratorClient final : public ICallback {
 public:
  DrawIteratorClient(IPreflightExpansionHelper& helper, InterfacePtr<ILayoutItem> layer_item)
      : helper_(helper), layer_item_(std::move(layer_item)), options_(helper.QueryOptions()) {}

  // Walks once, kept to the rectangle under the matrix unless the rectangle is degenerate.
  void WalkArea(const VXRect& rect, const VXMatrix& matrix) {
    if (!layer_item_) return;
    port_ = CreateObject<IPortOptions>(kPreflightGraphicsPortClass);
    if (!port_) return;
    port_->SetOption(kObjectModelWalkOption, 1);
    if (options_ && !options_->GetIncludeNonPrinting()) port_->SetOption(kLeaveOutNonPrintingOption, 1);
    const auto driver = Query<IDrawDriver>(port_);
    const bool restricted = driver && rect.Width() >= kRealTolerance && rect.Height() >= kRealTolerance;
    if (restricted) driver->RestrictToArea(rect, matrix);
    constexpr uint32_t kWalkFlags = 1024;
    layer_item_->Walk(VXMatrix(), *this, kWalkFlags);
    if (restricted) driver->LiftRestriction();
  }

  void OnItem(const VXMatrix& /*matrix*/, IVXUnknown* item) override {
    if (!item || Query<ILayerOnSpread>(item)) return;
    const UID uid = UIDOf(item);
    if (uid != kInvalidUID && Query<ILayoutItem>(item)) {
      const PreflightObjectID id = MakeUIDObjectID(kOTPageItem, NumberOf(helper_), uid);
      const auto tree = Query<IItemTree>(item);
      const auto parent = tree ? tree->QueryContainer() : nullptr;
      // Top-level items belong to the layer; deeper ones only until their container claims them.
      if (parent && Query<ILayerOnSpread>(parent)) {
        helper_.AddChildObject(id);
      } else {
        helper_.AddFallbackChildObject(id);
      }
    }
    if (const auto parcel = Query<IParcelBox>(item); parcel && helper_.IsTypeRelevant(kOTTextParcel)) {
      for (const PreflightObjectID& id : MakeParcelIDsOfBox(*parcel, NumberOf(helper_))) {
        helper_.AddFallbackChildObject(id);
      }
    }
  }

  IPortOptions* GetPort() override { return port_.get(); }

 private:
  IPreflightExpansionHelper& helper_;
  InterfacePtr<ILayoutItem> layer_item_;
  InterfacePtr<IPreflightOptions> options_;
  InterfacePtr<IPortOptions> port_;
};

}  // namespace

void NativeObjectHandler_Document::ExpandNode(IPreflightExpansionHelper& helper) const {
  const auto options = helper.QueryOptions();
  IDataBase* database = helper.GetDataBase();
  const UIDRef document_ref = NodeUIDRef(helper);
  if (options && helper.IsTypeRelevant(kOTSpread)) AddEach(helper, kOTSpread, DocumentSpreadUIDs(*options, database));
  if (helper.IsTypeRelevant(kOTDocumentLayer)) {
    if (const auto layers = Query<ILayerStack>(document_ref)) {
      for (int32_t index = 0; index < layers->Count(); ++index) {
        AddUIDChild(helper, kOTDocumentLayer, UIDOf(layers->QueryAt(index)));
      }
    }
  }
  // Pages are owned by their spreads; the document only queues them.
  if (options && helper.IsTypeRelevant(kOTPage)) AddEach(helper, kOTPage, DocumentPageUIDs(*options, database), true);
  const UID document = document_ref.GetUID();
  for (const ObjectTypeID type : {kOTSpelling, kOTTrackedChange}) {
    if (helper.IsTypeRelevant(type) && Query<IHostDocument>(document_ref)) {
      AddUIDChild(helper, type, document);
    }
  }
  // The helper itself drops the lists that the run does not need.
  for (const ObjectTypeID list : {kOTStoryList, kOTSwatchList, kOTCharStyleList, kOTParaStyleList, kOTObjectStyleList,
                                  kOTTableStyleList, kOTTableCellStyleList}) {
    AddUIDChild(helper, list, document);
  }
}

VXString NativeObjectHandler_Spread::GetObjectTypeDescription(IPreflightObject* object) const {
  // A spread without pages is described by itself; one that no longer exists, as once its document is closed and
  // the object is nil, with an empty range.
  const auto spread = object ? Query<IPageSpread>(object->GetUIDRef()) : nullptr;
  if (spread && spread->PageCount() == 0) return VXString("kPreflightOD_Spread", VXString::kTranslateDuringCall);
  const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
  return Translated("kPreflightOD_Spread ^1", {spread && utils ? utils->GetPageRangeString(spread) : VXString()});
}

void NativeObjectHandler_Spread::ExpandNode(IPreflightExpansionHelper& helper) const {
  const auto spread = Query<IPageSpread>(NodeUIDRef(helper));
  const auto options = helper.QueryOptions();
  if (!spread || !options) return;
  if (helper.IsTypeRelevant(kOTPage)) AddEach(helper, kOTPage, SpreadPageUIDsInRange(*options, *spread));
  if (!helper.IsTypeRelevant(kOTSpreadLayer)) return;
  const auto layers = QueryRoot<ILayerStack>(helper.GetDataBase());
  for (int32_t index = 0; layers && index < layers->Count(); ++index) {
    const auto layer = layers->QueryAt(index);
    if (!layer) continue;
    const LayerScope scope = options->GetLayerScope();
    const bool taken = scope == LayerScope::kVisibleLayers            ? layer->IsVisible()
                       : scope == LayerScope::kVisiblePrintableLayers ? layer->IsVisible() && layer->IsPrintable()
                                                                      : true;
    if (!taken) continue;
    if (const auto spread_layer = spread->QueryLayerFor(*layer)) {
      AddUIDChild(helper, kOTSpreadLayer, UIDOf(spread_layer));
    }
  }
}

VXString NativeObjectHandler_Page::GetObjectTypeDescription(IPreflightObject* object) const {
  const auto page = object ? Query<ILayoutItem>(object->GetUIDRef()) : nullptr;
  const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
  return Translated("kPreflightOD_Page ^1", {page && utils ? utils->GetPageName(page) : VXString()});
}

N4Vector<ObjectTypeID> NativeObjectHandler_SpreadLayer::GetExpansionChildTypes() const {
  return {kOTPageItem, kOTTableCell, kOTTextOtherWaxOwner, kOTTextFootnote, kOTTextParcel, kOTTableModel};
}

void NativeObjectHandler_SpreadLayer::ExpandNode(IPreflightExpansionHelper& helper) const {
  const UIDRef layer_ref = NodeUIDRef(helper);
  auto layer_item = Query<ILayoutItem>(layer_ref);
  const auto tree = Query<IItemTree>(layer_ref);
  const auto spread = tree ? Query<IPageSpread>(layer_ref.GetDataBase(), tree->HoldingSpread()) : nullptr;
  const auto options = helper.QueryOptions();
  if (!layer_item || !spread || !options) return;
  DrawIteratorClient client(helper, std::move(layer_item));
  N4Vector<VXRect> areas;
  N4Vector<VXMatrix> matrices;
  GetSpreadPageAreas(*options, *spread, true, areas, matrices);
  if (areas.empty()) {
    client.WalkArea(VXRect(), VXMatrix());
    return;
  }
  for (size_t index = 0; index < areas.size(); ++index) client.WalkArea(areas[index], matrices[index]);
}
