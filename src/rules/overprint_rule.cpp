// Reports what a document's own settings make overprint: the fill, stroke and gap of page items; the fill and stroke of
// text, its paragraph rules, underlines and strikethroughs; the lines and fills of table cells and whole tables; and
// the marks drawn with text. Overprinting ink does not knock out what lies below it, which on press changes colours.
#include <algorithm>
#include <map>
#include <vector>

#include "api/artwork.h"
#include "api/objectmodel_ids.h"
#include "api/rules_ids.h"
#include "api/text_objects.h"
#include "host/api/class_table.h"
#include "host/api/layout_views.h"
#include "host/api/text_attributes.h"
#include "host/api/text_views.h"
#include "rules/rule_frame.h"
#include "rules/wax_adornment.h"

namespace {

// Which paint of a part overprints; a record carries it as a real.
enum class Paint : uint32_t { kFill = 0, kTableFill = 1, kStroke = 2, kGap = 3 };

// The parts of an object that overprint, as this rule names them; a record carries the part as its integer.
constexpr Subpart kWholeObject = Subpart::kNone;
// Table fills are recorded with Paint::kTableFill, for which WhatText has no word, so their entry
// is the part's name alone.
constexpr Subpart kTableFills = Subpart::kFill;
constexpr Subpart kUnderline = Subpart::kTextUnderline;
constexpr Subpart kStrikethrough = Subpart::kTextStrikethrough;

// One yes/no setting that overprints a paint of a part. A row with a condition is read only while that attribute is on.
struct OverprintSetting {
  Subpart part;
  ClassID attribute;
  Paint paint;
  // The default means that the row is read unconditionally. Only VisitTextRun looks at this field,
  // so a condition in the cell or table settings would have no effect.
  ClassID condition = kInvalidClass;
};

// Each class used here, as attribute or as condition, must also stand in kTextClasses, because
// VisitTextRun asks only for the classes of that list. The paints of a part are recorded in the
// order of the rows.
constexpr OverprintSetting kTextSettings[] = {
    {kWholeObject, kOverprintFillAttribute, Paint::kFill},
    {kWholeObject, kOverprintStrokeAttribute, Paint::kStroke},
    {Subpart::kRuleAbove, kRuleAboveOverprintStrokeAttribute, Paint::kStroke, kRuleAboveAttribute},
    {Subpart::kRuleAbove, kRuleAboveOverprintGapAttribute, Paint::kGap, kRuleAboveAttribute},
    {Subpart::kRuleBelow, kRuleBelowOverprintStrokeAttribute, Paint::kStroke, kRuleBelowAttribute},
    {Subpart::kRuleBelow, kRuleBelowOverprintGapAttribute, Paint::kGap, kRuleBelowAttribute},
    {kUnderline, kUnderlineOverprintStrokeAttribute, Paint::kStroke},
    {kUnderline, kUnderlineOverprintGapAttribute, Paint::kGap},
    {kStrikethrough, kStrikethroughOverprintStrokeAttribute, Paint::kStroke},
    {kStrikethrough, kStrikethroughOverprintGapAttribute, Paint::kGap},
};

// The attributes that a run's test reads, the two conditions among them.
const std::vector<ClassID> kTextClasses = {kOverprintFillAttribute,
                                           kOverprintStrokeAttribute,
                                           kRuleAboveAttribute,
                                           kRuleAboveOverprintStrokeAttribute,
                                           kRuleBelowAttribute,
                                           kRuleBelowOverprintStrokeAttribute,
                                           kRuleAboveOverprintGapAttribute,
                                           kRuleBelowOverprintGapAttribute,
                                           kUnderlineOverprintStrokeAttribute,
                                           kUnderlineOverprintGapAttribute,
                                           kStrikethroughOverprintStrokeAttribute,
                                           kStrikethroughOverprintGapAttribute};

// The stroke and the gap of a line go under the same part, so a line with both settings on ends up
// as one record with two paints.
void AddLine(std::vector<OverprintSetting>& settings, Subpart part, const LineOverprintAttributes& line) {
  settings.push_back({part, line.stroke, Paint::kStroke});
  settings.push_back({part, line.gap, Paint::kGap});
}

// All edges of the cell share Subpart::kBorder. Their paints therefore gather in one record, and
// the report does not tell which edge overprints.
const std::vector<OverprintSetting> kCellSettings = [] {
  std::vector<OverprintSetting> settings = {{kWholeObject, kCellFillOverprintAttribute, Paint::kFill}};
  for (const LineOverprintAttributes& edge : kCellEdgeOverprintAttributes) AddLine(settings, Subpart::kBorder, edge);
  AddLine(settings, Subpart::kCellDiagonal, kCellDiagonalOverprintAttributes);
  AddLine(settings, Subpart::kCellInnerRow, kCellInnerRowOverprintAttributes);
  AddLine(settings, Subpart::kCellInnerColumn, kCellInnerColumnOverprintAttributes);
  return settings;
}();

// The table's own strokes also count as border. These attributes are read with QueryTableFlag and
// those of kCellSettings with QueryCellFlag, so the two lists cannot be exchanged.
const std::vector<OverprintSetting> kTableSettings = [] {
  std::vector<OverprintSetting> settings;
  for (const LineOverprintAttributes& stroke : kTableStrokeOverprintAttributes)
    AddLine(settings, Subpart::kBorder, stroke);
  for (const ClassID fill : kTableFillOverprintAttributes) settings.push_back({kTableFills, fill, Paint::kTableFill});
  return settings;
}();

// The record of one part, made when the first of its settings is found on.
class PartRecords {
 public:
  // Only a reference to the visit is kept, so this object must not outlive it; the visitors below
  // make one as a local for each object.
  explicit PartRecords(IPreflightVisitInfo& visit) : visit_(visit) {}

  // Gathers the paints of a part in a single record. An underline whose stroke and gap both
  // overprint gives one record with the underline's subpart as integer and the reals 2 and 3.
  void Record(Subpart part, Paint paint) {
    // The reference into the map matters: looking up a new part inserts an empty pointer, and the
    // assignment below fills that entry, so that the next paint of the part finds it.
    InterfacePtr<IPreflightResultRecord>& record = records_[part];
    if (!record) {
      // Records are made only on this path, so an object with none of its settings on leaves no
      // record and is not reported.
      record = visit_.NewResultRecord();
      record->AddInt(SubpartNumber(part));
    }
    // The paint's number is what AggregateResults reads back, so Paint and WhatText have to stay
    // in step.
    record->AddReal(static_cast<VXReal>(paint));
  }

 private:
  IPreflightVisitInfo& visit_;
  std::map<Subpart, InterfacePtr<IPreflightResultRecord>> records_;
};

// An attribute that is absent from the list counts as off.
bool IsAttributeOn(const AttributeBossList& list, ClassID attribute) {
  const auto flag = list.QueryByClassID<IFlagAttribute>(attribute);
  return flag && flag->IsOn() != 0;
}

// Turns a recorded real back into its paint; the values are small whole numbers, so the cast loses
// nothing. Any other value, Paint::kTableFill included, gives an empty text, and the caller then
// leaves out the blank as well.
VXString WhatText(VXReal paint) {
  switch (static_cast<int32_t>(paint)) {
    case static_cast<int32_t>(Paint::kFill): return Translated("kOverprintRule_What_Fill");
    case static_cast<int32_t>(Paint::kStroke): return Translated("kOverprintRule_What_Stroke");
    case static_cast<int32_t>(Paint::kGap): return Translated("kOverprintRule_What_Gap");
    default: return {};
  }
}

// The visitors and AggregateResults agree on one record form: the integer names the part and the
// reals list its overprinting paints. A visitor for a further kind of object has to fill its
// records in the same way, and its type has to be added both to GetInterestClasses and to the
// choice in Visit.
class OverprintRule final : public BuiltInRule {
 public:
  using BuiltInRule::BuiltInRule;

  N4Vector<ObjectTypeID> GetInterestClasses() const override {
    return {kOTPageItem, kOTWaxRun, kOTWaxRunAdornment, kOTTableFrameCell, kOTTableFrame};
  }

  void Visit(IPreflightVisitInfo& visit) override {
    const auto object = visit.QueryObject();
    if (!object) return;
    const ObjectTypeID type = visit.GetObjectID().ObjectType();
    if (type == kOTPageItem) return VisitPageItem(visit, *object);
    if (type == kOTWaxRun) return VisitTextRun(visit, *object);
    if (type == kOTTableFrame) return VisitTable(visit, *object);
    if (type == kOTTableFrameCell) return VisitCell(visit, *object);
    if (type == kOTWaxRunAdornment) return VisitAdornment(visit, *object);
  }

  void AggregateResults(IPreflightProcess& process, const N4Vector<uint32_t>& result_nodes,
                        IPreflightAggregatedResults& tree, uint32_t parent) override {
    RuleResults results(*this, process, result_nodes, tree, parent);
    if (!results) return;
    const auto grouped = results.Grouped();
    const uint32_t criteria = results.AddCriteria("kOverprintRule_Criteria");
    N4Vector<RuleResults::Records> objects;
    // A text run, table or cell can have several records, one for each part. Partitioning them by
    // object gives each object one node with all its parts in a single list.
    results.Utils().PartitionByObject(grouped.get(), objects);
    for (const auto& records : objects) {
      VXString list;
      ForEachRecord(records.get(), [&](const IPreflightResultRecord& record) {
        // The part's name is taken once for each record and repeated before each of its paints: an
        // underline with the reals 2 and 3 gives the underline's name with the word for stroke,
        // then "; ", then the name again with the word for gap.
        const VXString part = results.Utils().JoinNames(&record, true);
        N4Vector<VXReal> paints;
        record.GetReals(paints);
        for (const VXReal paint : paints) {
          // The list is null only until its first entry, so the separator stands between entries
          // and never in front.
          if (!list.IsNull()) list.Append("; ");
          list.Append(part);
          const VXString what = WhatText(paint);
          if (!what.IsNull()) list.Append(" ").Append(what);
        }
      });
      // The list is put together from texts that are already translated, so it must not be taken
      // for a key and looked up again.
      list.SetTranslatable(false);
      // Any record of the object could stand for the node, since all in this group belong to the
      // same object; the first one is used.
      results.AddObject(criteria, *records->QueryNth(0), Translated("kOverprintRule_Problem ^1", {list}),
                        "kOverprintRule_Fix");
    }
  }

 private:
  // A page item's record names no part, and its entries start with a blank.
  static void VisitPageItem(IPreflightVisitInfo& visit, const IPreflightObject& object) {
    const UIDRef ref = object.GetUIDRef();
    const auto style = ref.GetDataBase() ? Query<IItemAppearance>(ref) : nullptr;
    const auto queries = UtilsBoss::QueryUtils<IAppearanceQueries>();
    if (!style || !queries) return;
    // Takes the query as a pointer to a member function, so that the three questions share one
    // test. A query that fails counts as off, the same as an answer of 0.
    const auto on = [&](ErrorCode (IAppearanceQueries::*query)(const IItemAppearance&, int16_t&) const) {
      int16_t answer = 0;
      return ((*queries).*query)(*style, answer) == kSuccess && answer != 0;
    };
    const bool fill = on(&IAppearanceQueries::OverprintsFill);
    const bool stroke = on(&IAppearanceQueries::OverprintsStroke);
    const bool gap = on(&IAppearanceQueries::OverprintsGap);
    // This test has to come before the record is made, as a record without paints would still give
    // its object a node.
    if (!fill && !stroke && !gap) return;
    const auto record = visit.NewResultRecord();
    if (fill) record->AddReal(static_cast<VXReal>(Paint::kFill));
    if (stroke) record->AddReal(static_cast<VXReal>(Paint::kStroke));
    if (gap) record->AddReal(static_cast<VXReal>(Paint::kGap));
  }

  // A paragraph rule's settings count only while the rule is on; those of underlines and strikethroughs always do.
  static void VisitTextRun(IPreflightVisitInfo& visit, const IPreflightObject& object) {
    const auto range = Query<IPreflightTextRangeInfo>(&object);
    const auto text = range ? Query<IStoryFormatting>(range->GetStoryRef()) : nullptr;
    if (!text) return;
    AttributeBossList attributes;
    const int32_t start = range->GetTextIndex();
    // The range runs from the start of the run to its start plus length: a run of 12 characters at
    // index 40 is read from 40 to 52.
    text->FillAttributesOver(start, start + range->GetLength(), kTextClasses, attributes);
    PartRecords records(visit);
    for (const OverprintSetting& setting : kTextSettings) {
      // The condition is looked up in the same list as the setting. A gap setting left on for a
      // rule above that is switched off is skipped here.
      if (setting.condition != kInvalidClass && !IsAttributeOn(attributes, setting.condition)) continue;
      if (IsAttributeOn(attributes, setting.attribute)) records.Record(setting.part, setting.paint);
    }
  }

  static void VisitTable(IPreflightVisitInfo& visit, const IPreflightObject& object) {
    const UIDRef ref = object.GetUIDRef();
    const auto frame = ref.GetDataBase() ? Query<ITableFrame>(ref) : nullptr;
    // The settings belong to the table and not to the frame, so two frames that show the same
    // table give the same answer.
    const auto table = frame ? Query<ITableFormatting>(frame->TableRef()) : nullptr;
    if (!table) return;
    PartRecords records(visit);
    for (const OverprintSetting& setting : kTableSettings) {
      // The table may have no flag for an attribute, which counts as off.
      const auto flag = table->QueryTableFlag(setting.attribute);
      if (flag && flag->IsOn() != 0) records.Record(setting.part, setting.paint);
    }
  }

  static void VisitCell(IPreflightVisitInfo& visit, const IPreflightObject& object) {
    const auto cell = Query<IPreflightTableCellInfo>(&object);
    const auto table = cell ? Query<ITableFormatting>(cell->GetTableModelRef()) : nullptr;
    if (!table) return;
    const auto area = cell->GetGridArea();
    // The first two numbers of the area form the address at which all the flags are read; the rest
    // of the area is not used.
    const GridAddress start{area[0], area[1]};
    PartRecords records(visit);
    for (const OverprintSetting& setting : kCellSettings) {
      const auto flag = table->QueryCellFlag(start, setting.attribute);
      if (flag && flag->IsOn() != 0) records.Record(setting.part, setting.paint);
    }
  }

  // Kenten, ruby and list markers, as long as their run still draws them.
  static void VisitAdornment(IPreflightVisitInfo& visit, IPreflightObject& object) {
    bool fill = false;
    bool stroke = false;
    // Both ways to have nothing to report end here: the helper cannot tell the flags, or it tells
    // them and neither is on.
    if (!WaxAdornmentHelper(&object).GetOverprintFlags(&fill, &stroke) || (!fill && !stroke)) return;
    const auto record = visit.NewResultRecord();
    if (fill) record->AddReal(static_cast<VXReal>(Paint::kFill));
    if (stroke) record->AddReal(static_cast<VXReal>(Paint::kStroke));
    // Unlike a page item's record, this one carries a subpart integer, that of the whole object.
    record->AddInt(SubpartNumber(kWholeObject));
  }
};

const Implementation<OverprintRule> kOverprintRuleFactory{kOverprintRuleImpl};

}  // namespace
