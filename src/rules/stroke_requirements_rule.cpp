// Reports strokes, of paths and of text, that are thinner on the page than a minimum weight, after the transformations
// of their groups: hairlines break up or vanish in print, unless they are drawn in one solid ink.
#include <cmath>

#include "api/artwork.h"
#include "api/rules_ids.h"
#include "host/api/class_table.h"
#include "host/api/errors.h"
#include "rules/rule_frame.h"

namespace {

using namespace RuleParams;

constexpr char kMinWidth[] = "min_width";
constexpr char kTrapSafeOnly[] = "min_width_trap_safe_only";
constexpr VXReal kThinnestWidth = 0.001;
constexpr VXReal kWidestWidth = 100.0;
// A single ink above this share, with no other ink, neither misregisters nor needs trapping.
constexpr double kSolidInk = 0.9;

// The parts of a text whose strokes have their own settings, and the fix that points to them.
constexpr struct {
  Subpart subpart;
  const char* fix;
} kStrokeSubparts[] = {
    {Subpart::kRuleAbove, "kStrokeRuleFix_Rules"},
    {Subpart::kRuleBelow, "kStrokeRuleFix_Rules"},
    {Subpart::kTextUnderline, "kStrokeRuleFix_UnderStrike"},
    {Subpart::kTextStrikethrough, "kStrokeRuleFix_UnderStrike"},
};

// What a visit reads of the rule's data.
struct StrokeParams {
  VXReal minimum;
  bool trap_safe_only;

  explicit StrokeParams(const InterfacePtr<IPreflightRuleData>& data)
      : minimum(GetRealParam(data, kMinWidth, 0.0)), trap_safe_only(GetBoolParam(data, kTrapSafeOnly, false)) {}
};

class StrokeRequirementsRule final : public BuiltInRule {
 public:
  using BuiltInRule::BuiltInRule;

  N4Vector<ObjectTypeID> GetInterestClasses() const override { return {kOTArtworkMark}; }

  void Visit(IPreflightVisitInfo& visit) override {
    const auto mark = Query<IPreflightArtworkMarkInfo>(visit.QueryObject());
    if (!mark || mark->GetPaintOperation() != IPreflightArtworkMarkInfo::kStroke) return;
    const VXReal width = mark->GetStrokeWidth();
    if (std::abs(width) < kRealTolerance) return;
    const auto paint = mark->GetColorPaint();
    if (!paint || !paint->GetColorSpaceInfo()) return;
    const bool solid = paint->IsSingleColorant(kSolidInk);
    const StrokeParams& params = params_.Get(*this);
    const VXReal minimum = params.minimum;
    if (solid && params.trap_safe_only) return;
    // The groups scale the stroke; the mark's own matrix places its path, not its pen.
    VXMatrix parent;
    mark->GetParentMatrix(parent);
    const VXReal horizontal = std::abs(parent.GetXScale()) * width;
    const VXReal vertical = std::abs(parent.GetYScale()) * width;
    const VXReal weight = horizontal > vertical + kRealTolerance ? vertical : horizontal;
    if (minimum - kRealTolerance <= weight) return;
    const auto record = visit.NewResultRecord();
    record->SetKind(RecordKind::kGenericProblem);
    record->AddReal(weight);
  }

  void AggregateResults(IPreflightProcess& process, const N4Vector<uint32_t>& result_nodes,
                        IPreflightAggregatedResults& tree, uint32_t parent) override {
    RuleResults results(*this, process, result_nodes, tree, parent);
    if (!results) return;
    const auto grouped = results.Grouped();
    const VXString required =
        Translated("Minimum stroke weight: ^1",
                   {results.Utils().FormatMeasureUnits3(process, GetRealParam(RuleData(), kMinWidth, 0.0))});
    const uint32_t criteria = results.AddCriteria("kStrokeRule_Criteria");
    ForEachRecord(grouped.get(), [&](const IPreflightResultRecord& record) {
      results.AddObject(criteria, record, [&](IPreflightResultNodeData& details) {
        VXString actual = results.Utils().FormatMeasureUnits3(process, record.GetMinReal());
        if (!record.GetSingleReal(nullptr)) actual.Append(VXString(" (smallest)").Translate());
        details.AddDetail(ResultDetailKind::kRequired, required);
        details.AddDetailPair(VXString("Effective stroke weight").Translate(), actual);
        details.AddDetail(ResultDetailKind::kFix, FixOf(results, record));
      });
    });
  }

  void UpdateRuleData() override {
    const auto data = RuleData();
    EnsureRealParam(data, kMinWidth, 0.125);
    EnsureBoolParam(data, kTrapSafeOnly, false);
    for (const char* obsolete : {"min_width_enabled", "min_width_trap_safe_enabled", "min_width_trap_safe"})
      RemoveParam(data, obsolete);
  }

  ErrorCode ValidateRuleData(const VXString& key, const ScriptData& value) const override {
    static constexpr TypedParam kValidated[] = {
        {.key = kMinWidth, .type = ScriptData::Type::kReal, .min = kThinnestWidth, .max = kWidestWidth}};
    return ValidateTypedParam(RuleData(), key, value, kValidated);
  }

 private:
  // Placed content is fixed in its own file; paragraph rules, underlines and strikethroughs in their text's settings.
  static VXString FixOf(const RuleResults& results, const IPreflightResultRecord& record) {
    if (results.Utils().TestObjectPageItem(&record)) return "kStrokeRuleFix_PlacedContent";
    for (const auto& [subpart, fix] : kStrokeSubparts) {
      if (record.HasInt(SubpartNumber(subpart))) return fix;
    }
    return "kStrokeRuleFix_NativeStrokes";
  }

  KeptParams<StrokeParams> params_;
};

const Implementation<StrokeRequirementsRule> kStrokeRequirementsRuleFactory{kStrokeRequirementsRuleImpl};

}  // namespace
