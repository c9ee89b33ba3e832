// Page items, the placed content inside them, and the text containers that hold items.
#include "host/api/documents.h"
#include "host/api/layout_ids.h"
#include "host/api/layout_views.h"
#include "objectmodel/handlers.h"
#include "objectmodel/shared_operations.h"

namespace {

struct NodeItem {
  UIDRef ref;
  InterfacePtr<ILayoutItem> item;
};

NodeItem ItemOfNode(IPreflightExpansionHelper& helper) {
  const UIDRef ref = NodeUIDRef(helper);
  return {ref, Query<ILayoutItem>(ref)};
}

bool HasFileLink(const UIDRef& item) {
  const auto links = UtilsBoss::QueryUtils<ILinkLookup>();
  const auto kinds = UtilsBoss::QueryUtils<ILinkKindTest>();
  const UID link_uid = links ? links->LinkOf(item) : kInvalidUID;
  const auto link = link_uid != kInvalidUID ? Query<IFileLink>(item.GetDataBase(), link_uid) : nullptr;
  return link && kinds && kinds->IsSharedContentLink(*link);
}

}  // namespace

void NativeObjectHandler_PageItem::ExpandNode(IPreflightExpansionHelper& helper) const {
  const auto [ref, item] = ItemOfNode(helper);
  const auto kinds = UtilsBoss::QueryUtils<IItemKinds>();
  if (!item || !kinds) return;
  const UID uid = ref.GetUID();
  if (HasFileLink(ref)) AddUIDChild(helper, kOTPageItemWithLink, uid);
  if (kinds->IsPlacedContent(item)) {
    AddUIDChild(helper, kOTGraphic, uid);
  } else if (kinds->IsMediaItem(item)) {
    AddUIDChild(helper, kOTMedia, uid);
  } else if (Query<IAnchoredItem>(item)) {
    AddUIDChild(helper, kOTTextInline, uid);
  } else if (kinds->IsItemGroup(item)) {
    AddUIDChild(helper, kOTGroup, uid);
  } else if (kinds->IsFrameOfText(item)) {
    AddUIDChild(helper, kOTTextFrame, uid);
  } else if (kinds->IsShapeFrame(item)) {
    AddUIDChild(helper, kOTGraphicFrame, uid);
  } else {
    if (Query<ITextContent>(item)) AddUIDChild(helper, kOTTextContent, uid);
    if (Query<IEPSText>(item)) AddUIDChild(helper, kOTEPSTextItem, uid);
  }
  if (GetTOPFrameUID(item, nullptr)) AddUIDChild(helper, kOTTOPFrame, uid);
}

VXString NativeObjectHandler_PageItem::GetObjectTypeDescription(IPreflightObject* object) const {
  const auto item = object ? Query<ILayoutItem>(object->GetUIDRef()) : nullptr;
  const auto kinds = UtilsBoss::QueryUtils<IItemKinds>();
  if (!item || !kinds) return {};
  if (kinds->IsPlacedContent(item)) return GetGraphicDescription(object);
  if (kinds->IsMediaItem(item)) {
    const VXString description = GetGraphicDescription(object);
    return description == VXString("kPreflightOD_Graphic") ? GetPageItemDescription(item) : description;
  }
  if (Query<IAnchoredItem>(item)) return VXString("kPreflightOD_Inline");
  if (kinds->IsItemGroup(item)) {
    const VXString description = GetPageItemDescription(item);
    return description == VXString("kPreflightOD_OtherPageItem", VXString::kTranslateDuringCall)
               ? VXString("kPreflightOD_Group")
               : description;
  }
  if (kinds->IsFrameOfText(item)) return VXString("kPreflightOD_TextFrame");
  if (kinds->IsShapeFrame(item) && !kinds->HasOwnKindName(item)) return VXString("kPreflightOD_GraphicFrame");
  return GetPageItemDescription(item);
}

VXString NativeObjectHandler_GraphicFrame::GetObjectTypeDescription(IPreflightObject* object) const {
  return GetGraphicDescription(object);
}

VXString NativeObjectHandler_Graphic::GetObjectTypeDescription(IPreflightObject* object) const {
  return GetGraphicDescription(object);
}

void NativeObjectHandler_Graphic::ExpandNode(IPreflightExpansionHelper& helper) const {
  const auto [ref, item] = ItemOfNode(helper);
  if (!item) return;
  static constexpr struct {
    ClassID host_class;
    ObjectTypeID type;
  } kPlacedKinds[] = {{kImageClass, kOTImage},
                      {kPlacedPDFClass, kOTPDF},
                      {kPlacedEPSClass, kOTEPS},
                      {kPlacedNativeDocumentClass, kOTTRMD}};
  for (const auto& [host_class, type] : kPlacedKinds) {
    if (GetClass(item) == host_class) AddUIDChild(helper, type, ref.GetUID());
  }
}

VXString NativeObjectHandler_PlacedContent::GetObjectTypeDescription(IPreflightObject* object) const {
  return GetGraphicDescription(object);
}

VXString NativeObjectHandler_TextFrameWithLink::GetObjectTypeDescription(IPreflightObject* object) const {
  const UIDRef ref = object ? object->GetUIDRef() : UIDRef();
  const auto links = UtilsBoss::QueryUtils<ILinkLookup>();
  VXString description;
  if (links && links->IsStored(ref)) {
    description = VXString("kPreflightOD_EmbeddedGraphic");
  } else if (const auto resource = links ? Query<ILinkedFile>(ref.GetDataBase(), links->ResourceOf(ref)) : nullptr) {
    description = VXString(resource->DisplayName());
  }
  return description.IsNull() ? VXString("kPreflightOD_TextFrame") : description;
}

// The link test works the other way round here than for page items: a shared-content link makes no linked-text object.
void NativeObjectHandler_TextFrame::ExpandNode(IPreflightExpansionHelper& helper) const {
  ExpandHostHierarchy(helper);
  const auto [ref, item] = ItemOfNode(helper);
  const auto links = UtilsBoss::QueryUtils<ILinkLookup>();
  if (!links || links->TextLinkOf(ref) == kInvalidUID) return;
  const auto link = Query<IFileLink>(ref.GetDataBase(), links->LinkOf(ref));
  const auto kinds = UtilsBoss::QueryUtils<ILinkKindTest>();
  if (!ref.GetDataBase() || !link || !kinds || !kinds->IsSharedContentLink(*link)) {
    AddUIDChild(helper, kOTTextFrameWithLink, ref.GetUID());
  }
}

void NativeObjectHandler_TOPFrame::ExpandNode(IPreflightExpansionHelper& helper) const {
  const auto [ref, item] = ItemOfNode(helper);
  UID frame;
  if (item && GetTOPFrameUID(item, &frame)) AddUIDChild(helper, kOTPageItem, frame);
}

void NativeObjectHandler_TextInline::ExpandNode(IPreflightExpansionHelper& helper) const {
  const auto [ref, item] = ItemOfNode(helper);
  if (ref.GetUID() != kInvalidUID) AddUIDChild(helper, kOTGroup, ref.GetUID());
}

void NativeObjectHandler_SwatchList::ExpandNode(IPreflightExpansionHelper& helper) const {
  if (!helper.IsTypeRelevant(kOTSwatch)) return;
  const auto document = Query<IHostDocument>(NodeUIDRef(helper));
  const auto swatches = document ? Query<ISwatchTable>(document->WorkspaceRef()) : nullptr;
  for (int32_t index = 0; swatches && index < swatches->Count(); ++index) {
    AddUIDChild(helper, kOTSwatch, swatches->At(index).GetUID());
  }
}
