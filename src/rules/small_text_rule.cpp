// Reports text that is smaller on the page than a minimum size, after every transformation down to the page: small
// type fills in or breaks up in print, unless it is set in one solid ink.
#include <cmath>

#include "api/artwork.h"
#include "api/rules_ids.h"
#include "host/api/class_table.h"
#include "host/api/errors.h"
#include "rules/rule_frame.h"

namespace {

using namespace RuleParams;

constexpr char kMinSize[] = "minSize";
constexpr char kTrapSafeOnly[] = "minSize_trap_safe_only";
// These two bound the minimum size in ValidateRuleData; Visit does not clamp to them.
constexpr VXReal kSmallestSize = 0.1;
constexpr VXReal kLargestSize = 1296.0;
// A single ink above this share, with no other ink, neither misregisters nor needs trapping.
constexpr double kSolidInk = 0.9;

// What a visit reads of the rule's data.
struct SmallTextParams {
  VXReal minimum;
  bool trap_safe_only;

  // Without a stored size the minimum is 0, and no size falls below that, so Visit records
  // nothing.
  explicit SmallTextParams(const InterfacePtr<IPreflightRuleData>& data)
      : minimum(GetRealParam(data, kMinSize, 0.0)), trap_safe_only(GetBoolParam(data, kTrapSafeOnly, false)) {}
};

class SmallTextRule final : public BuiltInRule {
 public:
  using BuiltInRule::BuiltInRule;

  N4Vector<ObjectTypeID> GetInterestClasses() const override { return {kOTArtworkMark}; }

  // The size on the page is the height in the character matrix times the vertical scale of the
  // matrices around it. Marks without text, height or a paint with a color space leave no record.
  void Visit(IPreflightVisitInfo& visit) override {
    const auto mark = Query<IPreflightArtworkMarkInfo>(visit.QueryObject());
    const auto text = mark ? mark->QueryTextInfo() : nullptr;
    if (!text) return;
    // Mirrored type has a negative scale, so only the magnitude counts.
    const VXReal character_size = std::abs(text->GetCharMatrix().GetYScale());
    if (character_size < kRealTolerance) return;
    const SmallTextParams& params = params_.Get(*this);
    const VXReal minimum = params.minimum;
    const auto paint = mark->GetColorPaint();
    if (!paint || !paint->GetColorSpaceInfo()) return;
    // The ink matters only with the option on: then a solid single ink passes at any size,
    // otherwise it is measured like other type.
    if (paint->IsSingleColorant(kSolidInk) && params.trap_safe_only) return;
    VXMatrix own;
    mark->GetMarkMatrix(own);
    VXMatrix parent;
    mark->GetParentMatrix(parent);
    // Type of 12 in a graphic placed at 25 percent comes to 12 * 0.25 = 3, which is below a
    // minimum of 4.
    const VXReal size = character_size * std::abs((text->GetTextMatrix() * own * parent).GetYScale());
    // The tolerance lets type set exactly at the minimum pass despite rounding in the matrix
    // product.
    if (minimum - kRealTolerance <= size) return;
    const auto record = visit.NewResultRecord();
    record->SetKind(RecordKind::kGenericProblem);
    record->AddReal(size);
  }

  void AggregateResults(IPreflightProcess& process, const N4Vector<uint32_t>& result_nodes,
                        IPreflightAggregatedResults& tree, uint32_t parent) override {
    RuleResults results(*this, process, result_nodes, tree, parent);
    if (!results) return;
    const auto grouped = results.Grouped();
    // The minimum is the same for every record, so it is formatted once, ahead of the loop.
    const VXString required = results.Utils().FormatMeasureUnits4(process, GetRealParam(RuleData(), kMinSize, 0.0));
    const uint32_t criteria = results.AddCriteria("kSmallTextRule_Criteria");
    ForEachRecord(grouped.get(), [&](const IPreflightResultRecord& record) {
      results.AddObject(criteria, record, [&](IPreflightResultNodeData& details) {
        // A grouped record can hold the sizes of several marks. With 3 and 3.5 the result shows 3,
        // the worst case, and says that it is the smallest.
        VXString actual = results.Utils().FormatMeasureUnits4(process, record.GetMinReal());
        if (!record.GetSingleReal(nullptr)) actual.Append(VXString(" (smallest)").Translate());
        details.AddDetailPair(VXString("kSmallTextRule_Required").Translate(), required);
        details.AddDetailPair(VXString("kSmallTextRule_Actual").Translate(), actual);
        details.AddDetail(ResultDetailKind::kFix, results.Utils().TestObjectPageItem(&record)
                                                      ? "kSmallTextRule_Fix_Placed"
                                                      : "kSmallTextRule_Fix_Native");
      });
    });
  }

  void UpdateRuleData() override {
    const auto data = RuleData();
    EnsureRealParam(data, kMinSize, 4.0);
    EnsureBoolParam(data, kTrapSafeOnly, false);
    RemoveParam(data, "min_size_trap_safe");
  }

  ErrorCode ValidateRuleData(const VXString& key, const ScriptData& value) const override {
    // Only the minimum size has an entry here: a real number from 0.1 to 1296.
    static constexpr TypedParam kValidated[] = {
        {.key = kMinSize, .type = ScriptData::Type::kReal, .min = kSmallestSize, .max = kLargestSize}};
    return ValidateTypedParam(RuleData(), key, value, kValidated);
  }

 private:
  KeptParams<SmallTextParams> params_;
};

const Implementation<SmallTextRule> kSmallTextRuleFactory{kSmallTextRuleImpl};

}  // namespace
