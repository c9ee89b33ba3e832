#include "objectmodel/object_ids.h"

#include <algorithm>

#include "api/options.h"
#include "api/preflight_manager.h"
#include "api/preflight_utils.h"
#include "host/api/documents.h"
#include "host/api/layout_views.h"

namespace {

InterfacePtr<IPreflightManager> QueryManager() {
  const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
  return utils ? utils->QueryPreflightManager() : nullptr;
}

bool IsValidRef(const UIDRef& ref) { return ref.GetDataBase() && ref.GetUID() != kInvalidUID; }

}  // namespace

uint32_t DocumentNumberOf(IDataBase* database) {
  const auto manager = QueryManager();
  return manager && database ? manager->GetDocumentID(database) : 0;
}

IDataBase* DataBaseOfNumber(uint32_t document_number) {
  const auto manager = QueryManager();
  return manager ? manager->GetDataBase(document_number) : nullptr;
}

PreflightObjectID MakeUIDObjectID(ObjectTypeID type, uint32_t document_number, UID uid) {
  return PreflightObjectID::Of(type, document_number, uid.value);
}

PreflightObjectID MakeObjectIDFromUIDRef(ObjectTypeID type, const UIDRef& ref) {
  return MakeUIDObjectID(type, DocumentNumberOf(ref.GetDataBase()), ref.GetUID());
}

PreflightObjectID MakeObjectIDFromObject(ObjectTypeID type, AnyInterface object) {
  return MakeObjectIDFromUIDRef(type, GetUIDRef(object));
}

PreflightObjectID MakeTableObjectID(const UIDRef& table_model, const UIDRef& table_frame,
                                    const std::array<int32_t, 4>& area) {
  if (!IsValidRef(table_model) && !IsValidRef(table_frame)) return {};
  const bool whole_table = std::ranges::all_of(area, [](int32_t value) { return value == kBadCoord; });
  // A whole table without frame is named by its model, under the frame's type.
  if (whole_table) return MakeObjectIDFromUIDRef(kOTTableFrame, IsValidRef(table_frame) ? table_frame : table_model);
  TablePositionRecord record;
  record.frame = table_frame.GetUID().value;
  record.model = table_model.GetUID().value;
  std::ranges::copy(area, record.area);
  return PreflightObjectID::Of(record.frame != 0 ? kOTTableFrameArea : kOTTableArea,
                               DocumentNumberOf(table_model.GetDataBase()), record);
}

UIDList SpreadPageUIDs(const IPageSpread& spread) {
  UIDList pages(GetDataBase(spread));
  for (int32_t index = 0; index < spread.PageCount(); ++index) pages.Append(spread.PageAt(index));
  return pages;
}

UIDList DocumentPageUIDs(const IPreflightOptions& options, IDataBase* database) {
  UIDList pages(database);
  const auto page_list = QueryRoot<IPageSequence>(database);
  if (!QueryRoot<IHostDocument>(database) || !page_list) return pages;
  if (options.GetPageScope() == PageScope::kAllPages) {
    for (int32_t index = 0; index < page_list->Count(); ++index) pages.Append(page_list->At(index));
  } else if (page_list->ReadRange(options.GetPageRange(), pages, IPageSequence::Numbering::kDisplayed) != 0) {
    pages.Clear();
  }
  return pages;
}

UIDList DocumentSpreadUIDs(const IPreflightOptions& options, IDataBase* database) {
  UIDList spreads(database);
  const auto spread_list = QueryRoot<ISpreadSequence>(database);
  if (!QueryRoot<IHostDocument>(database) || !spread_list) return spreads;
  if (options.GetPageScope() == PageScope::kAllPages) {
    for (int32_t index = 0; index < spread_list->Count(); ++index) spreads.Append(spread_list->At(index));
    return spreads;
  }
  for (const UID page : DocumentPageUIDs(options, database)) {
    const auto tree = Query<IItemTree>(database, page);
    const UID spread = tree ? tree->HoldingSpread() : kInvalidUID;
    if (spread != kInvalidUID && !spreads.Holds(spread)) spreads.Append(spread);
  }
  return spreads;
}

UIDList SpreadPageUIDsInRange(const IPreflightOptions& options, const IPageSpread& spread) {
  if (options.GetPageScope() == PageScope::kAllPages) return SpreadPageUIDs(spread);
  const UIDList in_range = DocumentPageUIDs(options, GetDataBase(spread));
  if (in_range.IsEmpty()) return in_range;
  return UIDList::Join(SpreadPageUIDs(spread), in_range);
}

void GetSpreadPageAreas(const IPreflightOptions& options, const IPageSpread& spread, bool with_bleed,
                        N4Vector<VXRect>& areas, N4Vector<VXMatrix>& matrices) {
  areas.clear();
  matrices.clear();
  IDataBase* database = GetDataBase(spread);
  VXRect bleed;
  if (with_bleed) {
    const auto document = QueryRoot<IHostDocument>(database);
    if (const auto setup = document ? Query<IDocumentSetup>(document->WorkspaceRef()) : nullptr) {
      bleed = setup->Bleed();
    }
  }
  const UIDList pages = SpreadPageUIDsInRange(options, spread);
  if (pages.Count() == spread.PageCount() && options.GetIncludePasteboard()) return;
  for (const UID page : pages) {
    const auto bounds = Query<IItemBounds>(database, page);
    const auto placement = Query<IItemPlacement>(database, page);
    if (!bounds || !placement) continue;
    // The page's outline: the bounds that the host's preferred kind resolves to.
    const VXRect outline = bounds->Outline();
    areas.push_back({outline.left - bleed.left, outline.top - bleed.top, outline.right + bleed.right,
                     outline.bottom + bleed.bottom});
    matrices.push_back(placement->ToContainer());
  }
}
