// Reports marks painted in a colour space that the profile does not allow: RGB, CMYK, gray, Lab or spot colours,
// whatever the paint (a flat colour, an image, a gradient).
#include <algorithm>
#include <array>
#include <cmath>

#include "api/artwork.h"
#include "api/rules_ids.h"
#include "host/api/class_table.h"
#include "rules/mark_rules.h"

namespace {

using RuleParams::EnsureBoolParam;
using RuleParams::GetBoolParam;

// The values are positions in kSpaces and in ColorspaceParams::disallowed, and Visit writes them
// into the records as numbers. A code and its row must therefore move together: kGrayCode is 2, so
// the third row has to stay the gray one.
enum SpaceCode : int32_t { kRGBCode = 0, kCMYKCode = 1, kGrayCode = 2, kLabCode = 3, kSpotCode = 4 };

// The spaces by code: the parameter that disallows each, and its name.
struct SpaceRow {
  const char* parameter;
  const char* name;
};
constexpr SpaceRow kSpaces[] = {
    {"no_rgb", "kPreflightCS_RGB"}, {"no_cmyk", "kPreflightCS_CMYK"}, {"no_gray", "kPreflightCS_Gray"},
    {"no_lab", "kPreflightCS_LAB"}, {"no_spot", "kPreflightCS_Spot"},
};

// The names of the codes, in list order; a single blank for none when `blank_when_empty`.
VXString BuildColorSpaceList(const N4Vector<VXReal>& codes, bool blank_when_empty) {
  // Codes 0 and 2 give the translated names of RGB and gray with a comma between them. Both
  // callers in AggregateResults pass true for the blank.
  VXString list;
  for (size_t i = 0; i < codes.size(); ++i) {
    if (i > 0) list.Append(", ");
    // Records and the caller's list hold the codes as reals, so they are cut back to whole numbers
    // here. The signed type lets the range check below turn away a negative code before it is used
    // as an index.
    const auto code = static_cast<int64_t>(std::trunc(codes[i]));
    if (code >= 0 && code < static_cast<int64_t>(std::size(kSpaces)))
      list.Append(Translated(kSpaces[static_cast<size_t>(code)].name));
  }
  if (list.IsNull() && blank_when_empty) list = VXString(" ");
  // The names in the list are translated already, so the joined text must not be looked up as a
  // key itself.
  list.SetTranslatable(false);
  return list;
}

// What a visit reads of the rule's data: whether each space, by its code, is disallowed.
struct ColorspaceParams {
  // The size follows kSpaces, so a new row gets its flag without a change here.
  std::array<bool, std::size(kSpaces)> disallowed{};

  explicit ColorspaceParams(const InterfacePtr<IPreflightRuleData>& data) {
    for (size_t code = 0; code < disallowed.size(); ++code) {
      disallowed[code] = GetBoolParam(data, kSpaces[code].parameter, false);
    }
  }
};

// Visit leaves a record for each disallowed space that it finds in a mark, with the space's code
// as the record's number. AggregateResults turns those codes back into names, so both depend on
// the order of kSpaces.
class ColorspaceRule final : public BuiltInRule {
 public:
  using BuiltInRule::BuiltInRule;

  N4Vector<ObjectTypeID> GetInterestClasses() const override { return {kOTArtworkMark}; }

  void Visit(IPreflightVisitInfo& visit) override {
    const auto space = PrintedSpaceOf(visit);
    if (!space) return;
    const ColorspaceParams& params = params_.Get(*this);
    const auto disallowed = [&params](SpaceCode code) { return params.disallowed[code]; };

    const uint32_t family = space->GetFamily();
    const bool is_device_n =
        family == IPreflightArtworkCSInfo::kNChannel || family == IPreflightArtworkCSInfo::kSeparation;
    // Spot inks are judged apart from the process part of the space. A mark with a spot ink and
    // CMYK process inks gets two records when both are disallowed, so this must not end the visit.
    if (is_device_n && disallowed(kSpotCode) && !space->GetSpotColorantIndexes().empty()) Record(visit, kSpotCode);

    const auto process = space->GetProcessColorSpace();
    // The process space decides where there is one, since the outer family of a space with spot
    // inks says nothing about its process inks. Otherwise the space's own family is used.
    switch (process ? process->GetFamily() : family) {
      case IPreflightArtworkCSInfo::kGray:
        if (disallowed(kGrayCode)) Record(visit, kGrayCode);
        break;
      case IPreflightArtworkCSInfo::kRGB:
        if (disallowed(kRGBCode)) Record(visit, kRGBCode);
        break;
      case IPreflightArtworkCSInfo::kCMYK:
        if (disallowed(kCMYKCode)) Record(visit, kCMYKCode);
        break;
      case IPreflightArtworkCSInfo::kLab:
        if (disallowed(kLabCode)) Record(visit, kLabCode);
        break;
      // Reached when the family looked at is a separation, whose single ink may itself be a
      // process plate.
      case IPreflightArtworkCSInfo::kSeparation: {
        const auto& plates = space->GetCMYKPlateMap();
        // A negative entry means that the space has no colorant for that plate. A map of -1, -1,
        // -1, 0 names black alone, and that is enough to count as CMYK.
        if (disallowed(kCMYKCode) && std::ranges::any_of(plates, [](int32_t colorant) { return colorant >= 0; }))
          Record(visit, kCMYKCode);
        break;
      }
      default: break;
    }
  }

  void AggregateResults(IPreflightProcess& process, const N4Vector<uint32_t>& result_nodes,
                        IPreflightAggregatedResults& tree, uint32_t parent) override {
    RuleResults results(*this, process, result_nodes, tree, parent);
    if (!results) return;
    const auto& utils = results.Utils();
    const auto grouped = results.Grouped();
    if (const auto untested = utils.FilterRecordsByKind(grouped.get(), RecordKind::kUntestable, false))
      results.AddUntested(untested, "Could not check color spaces");
    // Leaving before the heading is added keeps a run with only untested marks from showing an
    // empty problem section.
    if (!utils.FilterRecordsByKind(grouped.get(), RecordKind::kDisallowedSpace, false)) return;

    const auto data = RuleData();
    N4Vector<VXReal> disallowed;
    // Walking the codes upwards lists the spaces in the order of kSpaces: with no_rgb and no_spot
    // set, the codes are 0 and 4.
    for (size_t code = 0; code < std::size(kSpaces); ++code) {
      if (GetBoolParam(data, kSpaces[code].parameter, false)) disallowed.push_back(static_cast<VXReal>(code));
    }
    const VXString required = Translated("Color spaces not allowed: ^1", {BuildColorSpaceList(disallowed, true)});
    const uint32_t criteria = results.AddCriteria("Color space not allowed");
    AddObjectProblems(
        results, criteria, grouped,
        [&](const IPreflightResultRecord& record) {
          // Here the list holds the codes of this record, not all that the profile disallows, so
          // the text names what the object really uses.
          N4Vector<VXReal> codes;
          record.GetReals(codes);
          return Translated("^1 uses ^2", {utils.JoinNames(&record, true), BuildColorSpaceList(codes, true)});
        },
        {"kColorspaceRuleFix_PlacedContent", "kColorspaceRuleFix_NativeContent"}, required);
  }

  void UpdateRuleData() override {
    const auto data = RuleData();
    // With false as the default for each space, the rule reports nothing until a profile disallows
    // one.
    for (const SpaceRow& space : kSpaces) EnsureBoolParam(data, space.parameter, false);
  }

  // Only the name of the parameter is checked; the value is ignored. The rows are written out one
  // by one, so a space added to kSpaces needs its entry here too, or its parameter is not among
  // the accepted names.
  ErrorCode ValidateRuleData(const VXString& key, const ScriptData& /*value*/) const override {
    static constexpr const char* kNames[] = {kSpaces[0].parameter, kSpaces[1].parameter, kSpaces[2].parameter,
                                             kSpaces[3].parameter, kSpaces[4].parameter};
    return RuleParams::ValidateKnownName(key, kNames);
  }

 private:
  static void Record(IPreflightVisitInfo& visit, SpaceCode code) {
    const auto record = visit.NewResultRecord();
    record->SetKind(RecordKind::kDisallowedSpace);
    // The code is stored as a real, and BuildColorSpaceList truncates it back to an index.
    record->AddReal(code);
  }

  KeptParams<ColorspaceParams> params_;
};

const Implementation<ColorspaceRule> kColorspaceRuleFactory{kColorspaceRuleImpl};

}  // namespace
