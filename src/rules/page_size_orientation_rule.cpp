// Reports a document whose page size is not the one asked for, telling a page that is only turned from one of the
// wrong size: the press sheet and the finishing are set up for one size.
#include "api/objectmodel_ids.h"
#include "api/rules_ids.h"
#include "host/api/class_table.h"
#include "host/api/errors.h"
#include "rules/document_setup.h"
#include "rules/rule_frame.h"

namespace {

using namespace RuleParams;

// Smallest and largest width or height that ValidateRuleData accepts, in the same unit as the
// stored parameters.
constexpr VXReal kSmallestPage = 1;
constexpr VXReal kLargestPage = 15552;
constexpr char kTolerance[] = "tolerance";
constexpr char kWidth[] = "width";
constexpr char kHeight[] = "height";
constexpr char kIgnoreOrientation[] = "ignore_orientation";

// The setup's page size; 0 by 0, unscaled, when it cannot be read.
PageSizeRecord GetPageSize(const PreflightObjectID& object) {
  const auto setup = QueryDocumentSetup(object);
  return setup ? setup->PageSize() : PageSizeRecord{};
}

// Both ends count as inside, and kRealTolerance widens them so that a rounding error does not fail
// a page that sits on the limit. With 612 wanted and a tolerance of 0.01, values from 611.99 to
// 612.01 pass.
bool Within(VXReal value, VXReal wanted, VXReal tolerance) {
  return wanted - tolerance - kRealTolerance <= value && value <= wanted + tolerance + kRealTolerance;
}

// Visit stores only the kind of mismatch. AggregateResults lets that kind choose which of the size
// and the orientation to show, and reads the measurements again from the document setup and the
// rule data.
class PageSizeOrientationRule final : public BuiltInRule {
 public:
  using BuiltInRule::BuiltInRule;

  N4Vector<ObjectTypeID> GetInterestClasses() const override { return {kOTDocument}; }

  void Visit(IPreflightVisitInfo& visit) override {
    const auto data = RuleData();
    const PageSizeRecord page = GetPageSize(visit.GetObjectID());
    const VXReal tolerance = GetRealParam(data, kTolerance, 0);
    const VXReal width = GetRealParam(data, kWidth, 0);
    const VXReal height = GetRealParam(data, kHeight, 0);
    // The upright match must come first. A square page that fits a square requirement also fits it
    // with the sides swapped, and would otherwise be reported as turned.
    if (Within(page.width, width, tolerance) && Within(page.height, height, tolerance)) return;
    RecordKind kind{};
    // The sides match once swapped: 792 by 612 where 612 by 792 is wanted.
    if (Within(page.width, height, tolerance) && Within(page.height, width, tolerance)) {
      // Ignoring the orientation excuses only a page of the right size that is turned; a page of
      // the wrong size is still reported below.
      if (GetBoolParam(data, kIgnoreOrientation, false)) return;
      kind = RecordKind::kWrongOrientation;
    } else {
      // A square requirement counts as upright, as its name says.
      const bool page_portrait = !IsLandscape(page.width * page.first_factor, page.height * page.second_factor);
      // The requirement is compared as stored, while the page's orientation comes from its sides
      // multiplied by their factors. A requirement of 612 by 792 is upright, so a page of another
      // size judged landscape gets kWrongSizeAndOrientation, and an upright one kWrongSize.
      const bool required_portrait = !(width > height + kRealTolerance);
      kind = page_portrait == required_portrait ? RecordKind::kWrongSize : RecordKind::kWrongSizeAndOrientation;
    }
    visit.NewResultRecord()->SetKind(kind);
  }

  void AggregateResults(IPreflightProcess& process, const N4Vector<uint32_t>& result_nodes,
                        IPreflightAggregatedResults& tree, uint32_t parent) override {
    RuleResults results(*this, process, result_nodes, tree, parent);
    const auto& records = results.Collected();
    if (!results || !records || records->GetCount() == 0) return;
    // Only the first record is used: the result is about the document as a whole.
    const auto first = records->QueryNth(0);
    // The current values are those of the setup at the time the results are built.
    const PageSizeRecord page = GetPageSize(first->GetObjectID());
    const auto data = RuleData();
    const VXReal width = GetRealParam(data, kWidth, 0);
    const VXReal height = GetRealParam(data, kHeight, 0);
    const VXString required_size = FormatPageSize(results, process, width, height);
    const VXString current_size = FormatPageSize(results, process, page.width, page.height);
    const VXString required_orientation = OrientationName(width, height);
    const VXString current_orientation =
        OrientationName(page.width * page.first_factor, page.height * page.second_factor);
    VXString required;
    VXString current;
    // Every case that goes on to build the node sets this, and the default case returns, so the
    // null never reaches AddDetail.
    const char* fix = nullptr;
    switch (first->GetKind()) {
      case RecordKind::kWrongOrientation:
        required = required_orientation;
        current = current_orientation;
        fix = "kPageSizeRuleFix_OrientationMismatch";
        break;
      case RecordKind::kWrongSize:
        required = required_size;
        current = current_size;
        fix = "kPageSizeRuleFix_SizeMismatch";
        break;
      case RecordKind::kWrongSizeAndOrientation:
        // Appending to a copy leaves the size text, which is const, as it was. The result is the
        // size, a comma and the orientation.
        required = VXString(required_size).Append(", ").Append(required_orientation);
        current = VXString(current_size).Append(", ").Append(current_orientation);
        fix = "kPageSizeRuleFix_SizeAndOrientationMismatch";
        break;
      default: return;
    }
    results.AddObjectWithText(first->GetObjectID(), "Incorrect page size or orientation",
                              [&](IPreflightResultNodeData& node) {
                                node.AddDetail(ResultDetailKind::kRequired, required);
                                node.AddDetailPair("Current", current);
                                node.AddDetail(ResultDetailKind::kFix, fix);
                              });
  }

  void UpdateRuleData() override {
    const auto data = RuleData();
    // With these defaults a 612 by 792 page passes, and one of 792 by 612 is reported as turned
    // because the orientation is not ignored.
    EnsureRealParam(data, kTolerance, 0.01);
    EnsureRealParam(data, kWidth, 612);
    EnsureRealParam(data, kHeight, 792);
    EnsureBoolParam(data, kIgnoreOrientation, false);
  }

  // Checks the known names only, whatever the rule's data holds, and the width and the height as lengths.
  ErrorCode ValidateRuleData(const VXString& key, const ScriptData& value) const override {
    static constexpr const char* kNames[] = {kTolerance, kWidth, kHeight, kIgnoreOrientation};
    // Serves the height as well, since CheckTypedValue never looks at the key. Other types do not
    // pass here: a real 612 is accepted, but an integer 612 is an invalid parameter.
    static constexpr TypedParam kLength{
        .key = kWidth, .type = ScriptData::Type::kReal, .min = kSmallestPage, .max = kLargestPage};
    if (const ErrorCode known = ValidateKnownName(key, kNames); known != kSuccess) return known;
    if (key != VXString::FromUtf8(kWidth) && key != VXString::FromUtf8(kHeight)) return kSuccess;
    // No rule data is needed, because kLength names no other key to compare with.
    return CheckTypedValue(nullptr, value, kLength);
  }

  // Both sides are formatted by the results utilities for the process being reported, the width as
  // ^1 and the height as ^2.
  virtual VXString FormatPageSize(const RuleResults& results, const IPreflightProcess& process, VXReal width,
                                  VXReal height) const {
    const IPreflightAggregatedResultsUtils& utils = results.Utils();
    return Translated("^1 by ^2",
                      {utils.FormatMeasureUnits1(process, width), utils.FormatMeasureUnits1(process, height)});
  }

  // Uses the same test as the required orientation in Visit, so a square is called portrait in
  // both places. Changing one alone would let the text contradict the recorded kind.
  virtual VXString OrientationName(VXReal width, VXReal height) const {
    return Translated(width > height + kRealTolerance ? "Landscape orientation" : "Portrait orientation");
  }
};

const Implementation<PageSizeOrientationRule> kPageSizeOrientationRuleFactory{kPageSizeOrientationRuleImpl};

}  // namespace
