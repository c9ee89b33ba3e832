// Turns the host's word of which text run or table it draws into marked groups in the capture, so that the artwork
// tree can give every mark its text run or table cell.
#include <algorithm>
#include <vector>

#include "api/artwork.h"
#include "api/dynamic_documents.h"
#include "api/objectmodel_ids.h"
#include "artwork/artwork_ids.h"
#include "artwork/markers.h"
#include "host/api/class_table.h"
#include "objectmodel/wax_run_lookup.h"

namespace {

// The host's calls open and close marked groups on the port that this object itself belongs to.
// Each text run or table that is opened goes onto a stack, and its end call pops that stack before
// it closes the group, so begins and ends must nest. Cell calls reuse the table path, with the
// table on top of the stack supplying frame and model.
constexpr const char* kTextRunMarkerName = "PreflightTextRun";
constexpr const char* kTableMarkerName = "PreflightTable";

class PreflightDynamicDocsContext final : public CVXUnknown<IDynamicDocumentsContext> {
 public:
  using CVXUnknown::CVXUnknown;

  void PushContextObject(const IVXUnknown* object) override { context_objects_.push_back(object); }
  void PopContextObject() override {
    if (!context_objects_.empty()) context_objects_.pop_back();
  }

  void BeginTextRun(const IComposedRun* run, uint32_t value, AnyInterface adornment) override {
    // Text runs count only while a context object is pushed. EndTextRun makes the same test, so a
    // run skipped here has no end marker either.
    if (context_objects_.empty() || !TakesMarkers(this)) return;
    const ClassID kind = adornment.get() ? GetClass(adornment) : kInvalidClass;
    // Asked before the push, so that an adornment's own run still opens a group. Example:
    // adornment run A opens one, run B within it does not; ending B leaves A on the stack and
    // closes nothing, ending A closes the group.
    const bool inside_adornment = InsideAdornment();
    runs_.push_back({run, value, kind});
    if (inside_adornment) return;
    PreflightTextRunGroupInfo info{.run_value = value, .adornment = kind};
    // The position stays invalid when the host names no run.
    info.record.position = {.story = kInvalidUID.value, .frame = kInvalidUID.value, .holder = kInvalidUID.value};
    if (run) FillTextRunRecordFromWax(info.record, *run, kind);
    BeginMarker(this, MarkerName<kTextRunMarkerName>(), "textrun_info", info);
  }

  void EndTextRun() override {
    if (context_objects_.empty() || !TakesMarkers(this) || runs_.empty()) return;
    runs_.pop_back();
    if (!InsideAdornment()) EndMarker(this, MarkerName<kTextRunMarkerName>());
  }

  void BeginTable(const UIDRef& model, const UID& frame) override {
    // A group for the whole table has no cell, hence four times kBadCoord.
    BeginTableGroup({frame.value, model.GetUID().value, {kBadCoord, kBadCoord, kBadCoord, kBadCoord}});
  }
  void EndTable() override {
    if (!TakesMarkers(this) || tables_.empty()) return;
    tables_.pop_back();
    EndMarker(this, MarkerName<kTableMarkerName>());
  }
  void BeginTableCells(const GridAddress& cell) override {
    if (tables_.empty()) return;
    const TablePositionRecord& table = tables_.back();
    // The ends are exclusive: the cell at row 2, column 3 gives 2, 3, 3, 4.
    BeginTableGroup({table.frame, table.model, {cell.row, cell.column, cell.row + 1, cell.column + 1}});
  }
  void EndTableCells() override {
    if (!tables_.empty()) EndTable();
  }

 private:
  struct OpenRun {
    const IComposedRun* run;
    uint32_t value;
    ClassID adornment;
  };

  // Runs drawn inside an adornment's run belong to its group.
  bool InsideAdornment() const {
    return std::ranges::any_of(runs_, [](const OpenRun& open) { return open.adornment != kInvalidClass; });
  }

  void BeginTableGroup(const TablePositionRecord& table) {
    if (!TakesMarkers(this)) return;
    BeginMarker(this, MarkerName<kTableMarkerName>(), "table_info", PreflightTableGroupInfo{.table = table});
    tables_.push_back(table);
  }

  std::vector<const IVXUnknown*> context_objects_;  // Not owned.
  std::vector<TablePositionRecord> tables_;
  std::vector<OpenRun> runs_;
};

const Implementation<PreflightDynamicDocsContext> kContextFactory{kPreflightDynamicDocsContextImpl};

const ClassTable kDynamicDocsClasses{
    {kPreflightGraphicsPortClass, {kPreflightDynamicDocsContextImpl}},
};

}  // namespace
