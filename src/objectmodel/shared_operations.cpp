#include "objectmodel/shared_operations.h"

#include "api/preflight_utils.h"
#include "host/api/layout_views.h"

VXString GetItemPageName(AnyInterface object) {
  if (!object.get()) return {};
  const auto locator = UtilsBoss::QueryUtils<IPageLocator>();
  const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
  IDataBase* database = GetDataBase(object);
  const UID holder = locator ? locator->PageOrSpreadOf(object) : kInvalidUID;
  if (holder == kInvalidUID || !database || !utils) return {};
  // Spreads answer the page-item interface too, so the spread test comes first.
  if (const auto spread = Query<IPageSpread>(database, holder)) return utils->GetPageRangeString(spread);
  if (const auto page = Query<ILayoutItem>(database, holder)) return utils->GetPageName(page);
  return {};
}

VXString GetGraphicDescription(IPreflightObject* object) {
  const UIDRef ref = object ? object->GetUIDRef() : UIDRef();
  VXString description;
  if (const auto links = UtilsBoss::QueryUtils<ILinkLookup>()) {
    TRFile file;
    if (links->IsStored(ref)) {
      description = VXString("kPreflightOD_EmbeddedGraphic");
    } else if (links->FileOfItem(ref, file)) {
      description = VXString(FileUtils::GetFileName(file).Wide());
    }
  }
  if (description.IsNull()) description = VXString("kPreflightOD_Graphic");
  return description;
}

VXString GetPageItemDescription(AnyInterface item) {
  const auto names = UtilsBoss::QueryUtils<IItemNames>();
  VXString description = names ? names->Describe(item) : VXString();
  if (description.IsNull()) description = VXString("kPreflightOD_OtherPageItem", VXString::kTranslateDuringCall);
  return description;
}

bool GetTOPFrameUID(AnyInterface item, UID* frame) {
  const auto path_text = Query<IPathText>(item);
  const UID uid = path_text ? path_text->FrameUID() : kInvalidUID;
  if (frame) *frame = uid;
  return uid != kInvalidUID;
}
