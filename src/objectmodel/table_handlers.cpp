// Tables: the part of a table that one frame shows, the cells it shows, and the areas of cells that rules name.
#include "api/engine_ids.h"
#include "api/text_objects.h"
#include "host/api/class_table.h"
#include "host/api/layout_views.h"
#include "host/api/text_views.h"
#include "objectmodel/handlers.h"
#include "objectmodel/object_ids.h"
#include "objectmodel/shared_operations.h"

namespace {

class PreflightTableCellInfo final : public CVXUnknown<IPreflightTableCellInfo> {
 public:
  using CVXUnknown::CVXUnknown;

  UIDRef GetTableModelRef() const override { return {database_, UID(record_.model)}; }
  std::array<int32_t, 4> GetGridArea() const override {
    return {record_.area[0], record_.area[1], record_.area[2], record_.area[3]};
  }
  UIDRef GetTableFrameRef() const override { return {database_, UID(record_.frame)}; }
  void Init() override {
    const auto object = Query<IPreflightObject>(this);
    if (!object) return;
    const PreflightObjectID id = object->GetObjectID();
    database_ = DataBaseOfNumber(id.DocumentNumber());
    record_ = id.As<TablePositionRecord>();
  }

 private:
  IDataBase* database_ = nullptr;
  TablePositionRecord record_{0, 0, {kBadCoord, kBadCoord, kBadCoord, kBadCoord}};
};

InterfacePtr<IPreflightTableCellInfo> CellsOf(IPreflightObject* object) {
  return Query<IPreflightTableCellInfo>(object);
}

bool IsOneCell(const std::array<int32_t, 4>& area) { return area[2] - area[0] == 1 && area[3] - area[1] == 1; }

}  // namespace

VXString GetTableFramePageName(IDataBase* database, UID table_frame) {
  const auto frame = Query<ITableFrame>(database, table_frame);
  const auto text_frame = frame ? Query<IItemTree>(database, frame->TextFrameUID()) : nullptr;
  return text_frame ? GetItemPageName(text_frame) : VXString();
}

bool SelectTableCells(const UIDRef& table, const std::array<int32_t, 4>& area) {
  if (!table.GetDataBase()) return false;
  const auto selection = QueryClearedSelection(table.GetDataBase());
  if (!selection) return false;
  const auto access = UtilsBoss::QueryUtils<ISelectionAccess>();
  if (const auto cells = access->QueryCellSelector(selection)) cells->SelectArea(table, area);
  return true;
}

VXString NativeObjectHandler_TableCellBase::GetObjectKey(const PreflightObjectID& id) const {
  VXString key = GetKeyPrefix(id);
  const auto object = CreateObjectInfo(id);
  if (const auto cells = CellsOf(object.get())) {
    const auto area = cells->GetGridArea();
    key.Append(":").AppendNumber(int64_t{cells->GetTableModelRef().GetUID().value});
    for (const int word : {1, 0, 3, 2}) key.Append(":").AppendNumber(int64_t{area[word]});
  }
  return key;
}

VXString NativeObjectHandler_TableCellBase::GetObjectName(const PreflightObjectID& id) const {
  const auto object = CreateObjectInfo(id);
  const auto cells = CellsOf(object.get());
  if (!cells) return {};
  const UIDRef frame = cells->GetTableFrameRef();
  return GetTableFramePageName(frame.GetDataBase(), frame.GetUID());
}

VXString NativeObjectHandler_TableCellBase::GetObjectTypeDescription(IPreflightObject* object) const {
  const auto cells = CellsOf(object);
  const auto area = cells ? cells->GetGridArea() : std::array<int32_t, 4>{0, 0, 1, 1};
  if (IsOneCell(area)) return VXString("kPreflightOD_TableCell");
  // A whole-table area counts 0 cells.
  return Translated("kPreflightOD_TableCells ^1", {NumberText(int64_t{(area[3] - area[1]) * (area[2] - area[0])})});
}

bool NativeObjectHandler_TableCellBase::CheckObjectStrict(const PreflightObjectID& id) const {
  const auto object = CreateObjectInfo(id);
  const auto cells = CellsOf(object.get());
  return cells && SelectTableCells(cells->GetTableModelRef(), cells->GetGridArea());
}

InterfacePtr<IPreflightObject> NativeObjectHandler_TableCellBase::CreateObjectInfo(const PreflightObjectID& id) const {
  auto object = CreateObject<IPreflightObject>(kPreflightTableObjectClass);
  if (!object) return nullptr;
  object->SetObjectID(id);
  if (const auto cells = CellsOf(object.get())) cells->Init();
  return object;
}

VXString NativeObjectHandler_TableFrame::GetObjectName(const PreflightObjectID& id) const {
  const UIDRef frame = ResolveObjectUIDRef(id);
  return GetTableFramePageName(frame.GetDataBase(), frame.GetUID());
}

bool NativeObjectHandler_TableFrame::CheckObjectStrict(const PreflightObjectID& id) const {
  const auto frame = Query<ITableFrame>(ResolveObjectUIDRef(id));
  const UIDRef table = frame ? frame->TableRef() : UIDRef();
  const auto grid = Query<ITableGrid>(table);
  if (!grid) return false;
  const GridArea whole = grid->WholeArea();
  return SelectTableCells(table, {whole.start_row, whole.start_column, whole.end_row, whole.end_column});
}

// One frame cell for each cell that the frame shows, at the cell's own address.
void NativeObjectHandler_TableFrame::ExpandNode(IPreflightExpansionHelper& helper) const {
  const UIDRef ref = NodeUIDRef(helper);
  const auto frame = Query<ITableFrame>(ref);
  if (!frame || !frame->ShowsRows()) return;
  const UIDRef table = frame->TableRef();
  for (const GridAddress& cell : frame->CellsShown()) {
    const TablePositionRecord record{
        ref.GetUID().value, table.GetUID().value, {cell.row, cell.column, cell.row + 1, cell.column + 1}};
    helper.AddChildObject(PreflightObjectID::Of(kOTTableFrameCell, helper.GetObjectID().DocumentNumber(), record));
  }
}

// The cell's text, in the parcel that this frame shows of it.
void NativeObjectHandler_TableFrameCell::ExpandNode(IPreflightExpansionHelper& helper) const {
  const auto record = helper.GetObjectID().As<TablePositionRecord>();
  IDataBase* database = DataBaseOfNumber(helper.GetObjectID().DocumentNumber());
  const auto frame = Query<ITableFrame>(database, UID(record.frame));
  const auto grid = Query<ITableGrid>(database, UID(record.model));
  if (!frame || !grid) return;
  const GridAddress start{record.area[0], record.area[1]};
  const ParcelKey key = frame->KeyAt(start);
  const auto holder = key != 0 ? Query<IParcelChain>(database, grid->CellContentAt(start)) : nullptr;
  if (holder) helper.AddChildObject(MakeTextParcelID(holder, key, helper.GetObjectID().DocumentNumber()));
}

namespace {

const Implementation<PreflightTableCellInfo> kCellInfoFactory{kPreflightTableCellInfoImpl};

const ClassTable kTableObjectClasses{
    {kPreflightTableObjectClass, {kPreflightObjectImpl, kPreflightTableCellInfoImpl}},
};

}  // namespace
