// Reports a document whose bleed or slug is not the one asked for, side by side: too little bleed leaves a white
// edge where the sheet is trimmed, and the press may need room in the slug for its marks.
#include <array>
#include <functional>

#include "api/objectmodel_ids.h"
#include "api/rules_ids.h"
#include "host/api/class_table.h"
#include "host/api/errors.h"
#include "rules/document_setup.h"
#include "rules/rule_frame.h"

namespace {

using namespace RuleParams;

// Compares the document's bleed and slug with limits held in the rule data and reports the sides
// that miss them. A visit reads the document setup, runs the chosen comparison for the bleed and
// then the slug, and stores just a problem kind and side numbers in each record. Aggregation reads
// the setup and the rule data again to turn those numbers into required and current lengths. The
// two key tables let the same code serve both offsets, and the side order of Sides ties together
// limits, records and side names.
enum Comparison : int32_t { kEqual = 1, kAtMost, kAtLeast, kBetween };

// Upper end of the range given to validation for an offset. Neither ReadSides nor the comparison
// clamps to it.
constexpr VXReal kLargestOffset = 432;
constexpr char kTolerance[] = "tolerance";

// Left, top, right, bottom.
using Sides = std::array<VXReal, 4>;

Sides SidesOf(const VXRect& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

// The keys of the bleed or the slug.
struct OffsetKeys {
  // When this reads false, Visit skips the whole bleed or slug, whatever the other keys hold.
  const char* enabled;
  const char* comparison;
  // The limits for every comparison type, except that under kBetween they are the lower limits
  // only.
  std::array<const char*, 4> main;
  // The upper limits under kBetween; the other types ignore them.
  std::array<const char*, 4> aux;
  RecordKind too_small;
  RecordKind too_large;
};

constexpr OffsetKeys kBleed{"bleed_enabled",
                            "bleed_comparison_type",
                            {"bleed_l", "bleed_t", "bleed_r", "bleed_b"},
                            {"bleed_l_aux", "bleed_t_aux", "bleed_r_aux", "bleed_b_aux"},
                            RecordKind::kBleedTooSmall,
                            RecordKind::kBleedTooLarge};
constexpr OffsetKeys kSlug{"slug_enabled",
                           "slug_comparison_type",
                           {"slug_l", "slug_t", "slug_r", "slug_b"},
                           {"slug_l_aux", "slug_t_aux", "slug_r_aux", "slug_b_aux"},
                           RecordKind::kSlugTooSmall,
                           RecordKind::kSlugTooLarge};

// Fills the sides in the order of the key array, so that array must run left, top, right, bottom.
// A side without a value counts as 0: under kAtMost, a document bleed of 9 on such a side is then
// too large.
Sides ReadSides(const InterfacePtr<IPreflightRuleData>& data, const std::array<const char*, 4>& keys) {
  Sides sides{};
  for (size_t i = 0; i < keys.size(); ++i) sides[i] = GetRealParam(data, keys[i], 0);
  return sides;
}

// The document's bleed and slug, as the setup holds them now.
struct DocumentOffsets {
  Sides bleed;
  Sides slug;
};

// Returns false and leaves `offsets` unset when the object yields no document setup, so callers
// must test the result before they read it.
bool GetDocumentBleedAndSlug(const PreflightObjectID& object, DocumentOffsets& offsets) {
  const auto setup = QueryDocumentSetup(object);
  if (!setup) return false;
  offsets = {SidesOf(setup->Bleed()), SidesOf(setup->Slug())};
  return true;
}

// One record listing the sides on which `tested` exceeds `reference` by more than the tolerance.
void RecordFailingSides(const Sides& reference, const Sides& tested, VXReal tolerance, RecordKind kind,
                        IPreflightVisitInfo& visit) {
  N4Vector<VXReal> failing;
  for (size_t side = 0; side < reference.size(); ++side) {
    // Strictly greater, so a difference equal to the tolerance passes. With tolerance 0.01, a
    // required 9 against a document value of 8.995 gives about 8.99 > 8.995 and passes; against
    // 8.5 the side fails. The index is kept as a real because the record stores a list of reals.
    if (tested[side] - tolerance - kRealTolerance > reference[side]) failing.push_back(static_cast<VXReal>(side));
  }
  // Leave before a record is requested, so a comparison that holds on all four sides adds nothing
  // to the results.
  if (failing.empty()) return;
  const auto record = visit.NewResultRecord();
  record->SetKind(kind);
  record->AddReals(failing);
}

// Swapping the first two arguments of RecordFailingSides turns the test round: limits that exceed
// the document mean too small, a document that exceeds the limits means too large. kEqual runs
// both tests and can give two records: with main 9 all round and document sides 5, 9, 12, 9, side
// 0 is too small and side 2 too large. A type outside the enum, such as 0, records nothing.
void CompareByType(const Sides& document, int32_t type, const Sides& main, const Sides& aux, const OffsetKeys& keys,
                   VXReal tolerance, IPreflightVisitInfo& visit) {
  if (type == kEqual || type == kAtLeast || type == kBetween) {
    RecordFailingSides(document, main, tolerance, keys.too_small, visit);
  }
  if (type == kEqual || type == kAtMost) RecordFailingSides(main, document, tolerance, keys.too_large, visit);
  if (type == kBetween) RecordFailingSides(aux, document, tolerance, keys.too_large, visit);
}

constexpr int32_t kComparisons[] = {kEqual, kAtMost, kAtLeast, kBetween};

// Serves both the enabled and the comparison keys. UpdateRuleData supplies the enabled ones as
// booleans, not integers, hence other_types_pass.
constexpr TypedParam ChoiceParam(const char* key) {
  return {.key = key, .type = ScriptData::Type::kInteger, .allowed = kComparisons, .other_types_pass = true};
}
constexpr TypedParam OffsetParam(const char* key) {
  return {.key = key, .type = ScriptData::Type::kReal, .min = 0, .max = kLargestOffset};
}
// Holds each key of both tables; a key added to OffsetKeys needs an entry here as well to get its
// range or choices checked.
constexpr TypedParam kValidated[] = {
    ChoiceParam(kBleed.enabled), ChoiceParam(kBleed.comparison), OffsetParam(kBleed.main[0]),
    OffsetParam(kBleed.main[1]), OffsetParam(kBleed.main[2]),    OffsetParam(kBleed.main[3]),
    OffsetParam(kBleed.aux[0]),  OffsetParam(kBleed.aux[1]),     OffsetParam(kBleed.aux[2]),
    OffsetParam(kBleed.aux[3]),  ChoiceParam(kSlug.enabled),     ChoiceParam(kSlug.comparison),
    OffsetParam(kSlug.main[0]),  OffsetParam(kSlug.main[1]),     OffsetParam(kSlug.main[2]),
    OffsetParam(kSlug.main[3]),  OffsetParam(kSlug.aux[0]),      OffsetParam(kSlug.aux[1]),
    OffsetParam(kSlug.aux[2]),   OffsetParam(kSlug.aux[3]),
};

// The texts of one problem block.
struct BlockTexts {
  // In `required` and `current`, ^1 takes the side's name and ^2 the formatted length.
  const char* problem;
  const char* required;
  const char* current;
  const char* fix;
};

// Indexed by the side numbers in the records, so the order must match Sides.
constexpr const char* kSideNames[] = {"kBleedSlugLeftSide", "kBleedSlugTopSide", "kBleedSlugRightSide",
                                      "kBleedSlugBottomSide"};

// Each failing side's required and current value, joined with "; " and shown as built.
void AddSideValues(IPreflightResultNodeData& node, const N4Vector<VXReal>& sides, const BlockTexts& texts,
                   const Sides& required, const Sides& current, const std::function<VXString(VXReal)>& format_length) {
  if (sides.empty()) return;
  node.AddDetail(ResultDetailKind::kProblem, Translated(texts.problem));
  VXString required_text;
  VXString current_text;
  for (const VXReal number : sides) {
    const auto side = static_cast<size_t>(number);
    // The number comes out of a stored record, so it is checked before it indexes the limits and
    // the names.
    if (side >= required.size()) continue;
    // The separator goes in front of every entry but the first, so sides 0 and 2 give two phrases
    // with one "; " between them.
    if (!required_text.IsNull()) required_text.Append("; ");
    if (!current_text.IsNull()) current_text.Append("; ");
    const VXString name = Translated(kSideNames[side]);
    required_text.Append(Translated(texts.required, {name, format_length(required[side])}));
    current_text.Append(Translated(texts.current, {name, format_length(current[side])}));
  }
  node.AddDetail(ResultDetailKind::kRequired, required_text.SetTranslatable(false));
  node.AddDetailPair(Translated("Current values"), current_text.SetTranslatable(false));
  node.AddDetail(ResultDetailKind::kFix, texts.fix);
}

class BleedSlugRule final : public BuiltInRule {
 public:
  using BuiltInRule::BuiltInRule;

  N4Vector<ObjectTypeID> GetInterestClasses() const override { return {kOTDocument}; }

  void Visit(IPreflightVisitInfo& visit) override {
    DocumentOffsets offsets;
    if (!GetDocumentBleedAndSlug(visit.GetObjectID(), offsets)) return;
    const auto data = RuleData();
    const VXReal tolerance = GetRealParam(data, kTolerance, 0.01);
    for (const auto& [keys, document] : {std::pair(&kBleed, offsets.bleed), std::pair(&kSlug, offsets.slug)}) {
      if (!GetBoolParam(data, keys->enabled, false)) continue;
      // A missing comparison type reads as 0, which is no member of Comparison, so nothing is
      // reported for that offset.
      CompareByType(document, GetIntParam(data, keys->comparison, 0), ReadSides(data, keys->main),
                    ReadSides(data, keys->aux), *keys, tolerance, visit);
    }
  }

  void AggregateResults(IPreflightProcess& process, const N4Vector<uint32_t>& result_nodes,
                        IPreflightAggregatedResults& tree, uint32_t parent) override {
    RuleResults results(*this, process, result_nodes, tree, parent);
    const auto grouped = results ? results.Grouped() : nullptr;
    // The count check also protects the QueryNth(0) below, which needs at least one record.
    if (!grouped || grouped->GetCount() == 0) return;
    // The current values are the document's at the time the results are built.
    const PreflightObjectID document = grouped->QueryNth(0)->GetObjectID();
    DocumentOffsets offsets;
    if (!GetDocumentBleedAndSlug(document, offsets)) return;
    const auto data = RuleData();
    // All records go under one document entry, each adding its own problem block. The first
    // record's object can stand for them all because the rule visits documents only.
    results.AddObjectWithText(document, "Bleed and slug", [&](IPreflightResultNodeData& node) {
      ForEachRecord(grouped.get(), [&](const IPreflightResultRecord& record) {
        N4Vector<VXReal> sides;
        record.GetReals(sides);
        const RecordKind kind = record.GetKind();
        const bool bleed = kind == RecordKind::kBleedTooSmall || kind == RecordKind::kBleedTooLarge;
        // Any kind that is not one of the two bleed kinds is treated as slug, in line with the
        // default case of TextsOf.
        const OffsetKeys& keys = bleed ? kBleed : kSlug;
        const bool too_large = kind == RecordKind::kBleedTooLarge || kind == RecordKind::kSlugTooLarge;
        // Only "between" has limits of its own above.
        const bool upper_limits = too_large && GetIntParam(data, keys.comparison, 0) == kBetween;
        // Must pick the same limits that CompareByType tested. With main 9, aux 18 and a document
        // bleed of 20, "between" shows 18 as the maximum, while kAtMost would have tested and
        // shown 9.
        const Sides required = ReadSides(data, upper_limits ? keys.aux : keys.main);
        AddSideValues(node, sides, TextsOf(kind), required, bleed ? offsets.bleed : offsets.slug,
                      [&](VXReal length) { return results.Utils().FormatMeasureUnits1(process, length); });
      });
    });
  }

  // Supplies the settings the rule reads, with the slug check off at 18 and the bleed check on at
  // 9. The tolerance matches the fallback in Visit, so the rule behaves alike with or without the
  // stored value.
  void UpdateRuleData() override {
    const auto data = RuleData();
    EnsureOffsets(data, kSlug, false, 18);
    EnsureOffsets(data, kBleed, true, 9);
    EnsureRealParam(data, kTolerance, 0.01);
    for (const char* which : {"slug", "bleed"}) {
      for (const char* bound : {"min", "max"}) {
        for (const char* suffix : {"enabled", "l", "r", "t", "b"}) {
          // Builds names such as "slug_min_enabled" and "bleed_max_b", twenty in all. None of them
          // occurs in kBleed or kSlug, so no setting the rule reads is dropped. The temporary
          // string lives until the call returns, which keeps the c_str() pointer valid.
          RemoveParam(data, (std::string(which) + "_" + bound + "_" + suffix).c_str());
        }
      }
    }
  }

  // An integer under a switch or a comparison type must name a comparison; a value of another kind reads as off when
  // the rule runs. The tolerance takes any value.
  ErrorCode ValidateRuleData(const VXString& key, const ScriptData& value) const override {
    return ValidateTypedParam(RuleData(), key, value, kValidated);
  }

 private:
  // The fix depends only on bleed or slug, while the problem and required texts also depend on the
  // direction.
  static BlockTexts TextsOf(RecordKind kind) {
    switch (kind) {
      case RecordKind::kBleedTooSmall:
        return {"Bleed size too small", "^1 bleed minimum ^2", "^1 bleed ^2", "kBleedSlugRuleFix_Bleed"};
      case RecordKind::kBleedTooLarge:
        return {"Bleed size too large", "^1 bleed maximum ^2", "^1 bleed ^2", "kBleedSlugRuleFix_Bleed"};
      case RecordKind::kSlugTooSmall:
        return {"Slug size too small", "^1 slug minimum ^2", "^1 slug ^2", "kBleedSlugRuleFix_Slug"};
      default: return {"Slug size too large", "^1 slug maximum ^2", "^1 slug ^2", "kBleedSlugRuleFix_Slug"};
    }
  }

  // The stored order is left, right, top, bottom.
  static void EnsureOffsets(const InterfacePtr<IPreflightRuleData>& data, const OffsetKeys& keys, bool enabled,
                            VXReal offset) {
    EnsureBoolParam(data, keys.enabled, enabled);
    // Under kAtLeast only the main limits count; the aux limits get the same offset and matter
    // once the type becomes kBetween.
    EnsureIntParam(data, keys.comparison, kAtLeast);
    for (const auto* set : {&keys.main, &keys.aux}) {
      // In Sides order 2 is right and 1 is top, which is why the indexes run 0, 2, 1, 3.
      for (const size_t side : {0, 2, 1, 3}) EnsureRealParam(data, (*set)[side], offset);
    }
  }
};

const Implementation<BleedSlugRule> kBleedSlugRuleFactory{kBleedSlugRuleImpl};

}  // namespace
