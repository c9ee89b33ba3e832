// Reports type that is drawn wider or narrower than its design, after every transformation down to the page: scaled
// type looks distorted in print.
#include <cmath>

#include "api/artwork.h"
#include "api/rules_ids.h"
#include "artwork/mark_runs.h"
#include "host/api/class_table.h"
#include "host/api/errors.h"
#include "rules/rule_frame.h"

namespace {

using namespace RuleParams;

constexpr char kMaxScale[] = "max_scale";
constexpr char kIgnoreJustification[] = "ignore_justification";
// Ratios of 1 or less are recorded as such, with a little room: the type is then wider than designed.
// Recorded distortions are rounded to four decimal places.
constexpr VXReal kRecordedStep = 0.0001;

// How far the type is distorted, at least 1, and along which axis it is the longer.
struct Distortion {
  VXReal factor;
  bool vertical;
};

Distortion DistortionOf(VXReal ratio) {
  if (ratio > kAboveOne) return {ratio, true};
  return {1 / ratio, false};
}

// The ratio as recorded. Type wider than designed is rounded through the reciprocal, the factor that the results
// show: rounded itself, a ratio of 1 to 20,000 would come to 0.
VXReal RecordedRatio(VXReal ratio) {
  const auto rounded = [](VXReal value) { return std::floor(value / kRecordedStep + 0.5) * kRecordedStep; };
  return ratio > kAboveOne ? rounded(ratio) : 1 / rounded(1 / ratio);
}

// What a visit reads of the rule's data.
struct ScaledTypeParams {
  bool ignore_justification;
  VXReal max_scale;

  explicit ScaledTypeParams(const InterfacePtr<IPreflightRuleData>& data)
      : ignore_justification(GetBoolParam(data, kIgnoreJustification, false)),
        max_scale(GetRealParam(data, kMaxScale, 100.0)) {}
};

class ScaledTypeRule final : public BuiltInRule {
 public:
  using BuiltInRule::BuiltInRule;

  N4Vector<ObjectTypeID> GetInterestClasses() const override { return {kOTArtworkMark}; }

  void Visit(IPreflightVisitInfo& visit) override {
    const auto object = visit.QueryObject();
    const auto mark = Query<IPreflightArtworkMarkInfo>(object);
    const auto text = mark ? mark->QueryTextInfo() : nullptr;
    if (!text) return;
    const ScaledTypeParams& params = params_.Get(*this);
    VXMatrix parent;
    mark->GetParentMatrix(parent);
    VXMatrix own;
    mark->GetMarkMatrix(own);
    VXMatrix characters = text->GetCharMatrix();
    // Justification's glyph scaling is the composer's doing, not the designer's.
    if (params.ignore_justification) {
      const auto font = Query<IRunFont>(QueryNearestTextRun(object.get()));
      const VXReal glyph_scale = font ? font->JustificationScale() : 1;
      if (glyph_scale > kRealTolerance) characters.Scale(1 / glyph_scale, 1);
    }
    const VXMatrix full = characters * text->GetTextMatrix() * own * parent;
    const VXReal x = std::abs(full.GetXScale());
    const VXReal y = std::abs(full.GetYScale());
    // A mark squashed flat has no proportion to speak of.
    if (x < kRealTolerance || y < kRealTolerance) return;
    const VXReal ratio = x > y + kRealTolerance ? x / y : y / x;
    if (ratio <= params.max_scale / 100 + kRealTolerance) return;
    const auto record = visit.NewResultRecord();
    record->SetKind(RecordKind::kGenericProblem);
    record->AddReal(RecordedRatio(y / x));
  }

  void AggregateResults(IPreflightProcess& process, const N4Vector<uint32_t>& result_nodes,
                        IPreflightAggregatedResults& tree, uint32_t parent) override {
    RuleResults results(*this, process, result_nodes, tree, parent);
    if (!results) return;
    const auto grouped = results.Grouped();
    const uint32_t criteria = results.AddCriteria("Non-proportional type scaling");
    const VXString problem = VXString("kScaledTypeRule_Problem").Translate();
    ForEachRecord(grouped.get(), [&](const IPreflightResultRecord& record) {
      results.AddObject(criteria, record, [&](IPreflightResultNodeData& details) {
        details.AddDetail(ResultDetailKind::kProblem, problem);
        details.AddDetailPair(VXString("kScaledTypeRule_Actual").Translate(), ActualText(record));
        details.AddDetail(ResultDetailKind::kFix, results.Utils().TestObjectPageItem(&record)
                                                      ? "kScaledTypeRuleFix_PlacedContent"
                                                      : "kScaledTypeRuleFix_NativeContent");
      });
    });
  }

  void UpdateRuleData() override {
    const auto data = RuleData();
    EnsureRealParam(data, kMaxScale, 100.5);
    EnsureBoolParam(data, kIgnoreJustification, true);
  }

  ErrorCode ValidateRuleData(const VXString& key, const ScriptData&) const override {
    const auto data = RuleData();
    return data && data->HasKey(key) ? kSuccess : kScriptInvalidParameterError;
  }

 private:
  // The distortion in percent and its direction; for several marks the largest, on a tie that of the smallest ratio.
  static VXString ActualText(const IPreflightResultRecord& record) {
    VXReal single = 0;
    Distortion shown{};
    const bool several = !record.GetSingleReal(&single);
    if (several) {
      const Distortion smallest = DistortionOf(record.GetMinReal());
      const Distortion largest = DistortionOf(record.GetMaxReal());
      shown = largest.factor > smallest.factor + kRealTolerance ? largest : smallest;
    } else {
      shown = DistortionOf(single);
    }
    VXString text;
    text.AppendNumber(shown.factor * 100, 1);
    text.Append(VXString(shown.vertical ? " percent (vertically)" : " percent (horizontally)").Translate());
    if (several) text.Append(VXString(" (largest)").Translate());
    text.SetTranslatable(false);
    return text;
  }
  KeptParams<ScaledTypeParams> params_;
};

const Implementation<ScaledTypeRule> kScaledTypeRuleFactory{kScaledTypeRuleImpl};

}  // namespace
