// Reports text that does not fit its frame, footnote or table cell: it would silently not print.
#include "api/objectmodel_ids.h"
#include "api/rules_ids.h"
#include "api/text_objects.h"
#include "host/api/class_table.h"
#include "host/api/layout_views.h"
#include "host/api/text_views.h"
#include "rules/rule_frame.h"

namespace {

// How many characters the container hides. The span's closing character is not counted, and a container that
// reports no first hidden index counts 0.
int32_t CountOversetCharacters(const IParcelRanges& container) {
  // The result is the index of the closing character minus the first hidden index. With a span
  // starting at 100 with length 51 and a first hidden index of 120, the closing character is at
  // 150 and the count is 100 + 51 - 1 - 120 = 30, for indexes 120 to 149.
  const int32_t first_hidden = container.FirstOversetIndex();
  if (first_hidden < 0) return 0;
  int32_t first = 0;
  int32_t length = 0;
  container.GetSpan(first, length);
  return first + length - 1 - first_hidden;
}

// The text container of a table cell that a table frame shows.
InterfacePtr<IParcelRanges> QueryCellContainer(const IPreflightObject& object) {
  const auto cell = Query<IPreflightTableCellInfo>(&object);
  const auto table_frame = cell ? Query<ITableFrame>(cell->GetTableFrameRef()) : nullptr;
  const auto grid = table_frame ? Query<ITableGrid>(table_frame->TableRef()) : nullptr;
  // The grid is non-null only if the cell info and the table frame were found too, so this one
  // test covers every dereference below.
  if (!grid) return nullptr;
  const auto area = cell->GetGridArea();
  const UID content = grid->CellContentAt({area[0], area[1]});
  return Query<IParcelRanges>(table_frame->TableRef().GetDataBase(), content);
}

// Visit turns each container that hides text into one record: its kind says which container it
// was, its real how many characters are hidden. AggregateResults needs nothing else to word the
// problem and the fix.
class OversetTextRule final : public BuiltInRule {
 public:
  using BuiltInRule::BuiltInRule;

  // These types must match the cases in Visit: a type added only here would reach the default case
  // and leave no record.
  N4Vector<ObjectTypeID> GetInterestClasses() const override {
    return {kOTTextContent, kOTTextFootnote, kOTTableFrameCell};
  }

  void Visit(IPreflightVisitInfo& visit) override {
    const auto object = visit.QueryObject();
    if (!object) return;
    InterfacePtr<IParcelRanges> container;
    RecordKind kind{};
    switch (visit.GetObjectID().ObjectType().value) {
      case kOTTextContent.value: {
        const auto frame = Query<ITextContent>(object->GetUIDRef());
        // For a frame the overset flag decides, and the container is queried only for the count.
        if (!frame || !frame->IsOverset()) return;
        container = Query<IParcelRanges>(frame->QueryTextContainer());
        kind = RecordKind::kTextFrameOverset;
        break;
      }
      case kOTTextFootnote.value:
        container = Query<IParcelRanges>(object->GetUIDRef());
        // A footnote has no flag to ask, so a negative first hidden index means that everything
        // fits. The table cell below is tested the same way.
        if (!container || container->FirstOversetIndex() < 0) return;
        kind = RecordKind::kFootnoteOverset;
        break;
      case kOTTableFrameCell.value:
        container = QueryCellContainer(*object);
        if (!container || container->FirstOversetIndex() < 0) return;
        kind = RecordKind::kTableCellOverset;
        break;
      default: return;
    }
    const auto record = visit.NewResultRecord();
    record->SetKind(kind);
    // Only a text frame can arrive here without a container. It is still reported, with a count of
    // 0.
    record->AddReal(container ? CountOversetCharacters(*container) : 0);
  }

  void AggregateResults(IPreflightProcess& process, const N4Vector<uint32_t>& result_nodes,
                        IPreflightAggregatedResults& tree, uint32_t parent) override {
    RuleResults results(*this, process, result_nodes, tree, parent);
    if (!results) return;
    const uint32_t criteria = results.AddCriteria("kOversetTextRule_Criteria");
    // The grouped table is a temporary that lives until this whole call ends, so the raw pointer
    // holds throughout the loop.
    ForEachRecord(results.Grouped().get(), [&](const IPreflightResultRecord& record) {
      results.AddObject(criteria, record, ProblemOf(results, record.GetMinReal()), FixOf(record.GetKind()));
    });
  }

 private:
  // One hidden character is told in the singular.
  static VXString ProblemOf(const RuleResults& results, VXReal hidden) {
    if (hidden == 1) return Translated("kOversetTextRule_Problem1");
    return Translated("kOversetTextRule_Problem ^1", {results.Utils().FormatNumber(hidden)});
  }

  static VXString FixOf(RecordKind kind) {
    switch (kind) {
      case RecordKind::kTextFrameOverset: return "kOversetTextRule_Fix_TextFrame";
      case RecordKind::kFootnoteOverset: return "kOversetTextRule_Fix_Footnote";
      case RecordKind::kTableCellOverset: return "kOversetTextRule_Fix_TableCell";
      // An empty text makes AddObject leave the fix detail out.
      default: return {};
    }
  }
};

const Implementation<OversetTextRule> kOversetTextRuleFactory{kOversetTextRuleImpl};

}  // namespace
