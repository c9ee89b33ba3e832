// Reports text set in fonts of a technology that the profile rules out, in protected fonts and in multiple-master
// fonts: a printer's workflow may reject them, or be unable to embed them.
#include <algorithm>
#include <array>
#include <iterator>
#include <optional>

#include "api/artwork.h"
#include "api/rules_ids.h"
#include "artwork/mark_runs.h"
#include "host/api/class_table.h"
#include "host/api/errors.h"
#include "rules/rule_frame.h"
#include "rules/text_marks.h"

namespace {

using namespace RuleParams;

constexpr uint32_t kProtectedFont = 80423;
constexpr uint32_t kMultipleMasterFont = 80424;
constexpr char kNoProtected[] = "no_protected";
constexpr char kNoMultipleMaster[] = "no_MultipleMaster";

// A font technology by its code: the parameter that rules it out and the name that the results show.
struct Technology {
  uint32_t code;
  const char* parameter;
  const char* name;
};

constexpr Technology kTechnologies[] = {
    {1, "no_Type1", "kFontType_Type1"},
    {2, "no_TrueType", "kFontType_TrueType"},
    {3, "no_CID", "kFontType_CID"},
    {4, "no_GBX", "kFontType_GBX"},
    {5, "no_Bitmap", "kFontType_Bitmap"},
    {6, "no_OpenTypeCFF", "kFontType_OpenTypeCFF"},
    {7, "no_OpenTypeCID", "kFontType_OpenTypeCID"},
    {8, "no_OpenTypeTT", "kFontType_OpenTypeTT"},
    // Never declared, so an updated rule never reports Type 3 fonts.
    {9, "no_Type3", "kFontType_Type3"},
};

// The order in which the rule declares its parameters, with their defaults.
constexpr std::pair<const char*, bool> kParameters[] = {
    {"no_OpenTypeCFF", false}, {"no_OpenTypeCID", false}, {"no_OpenTypeTT", false}, {kNoMultipleMaster, false},
    {"no_Type1", false},       {"no_TrueType", false},    {"no_CID", false},        {"no_GBX", false},
    {"no_Bitmap", false},      {kNoProtected, true},
};

const Technology* TechnologyOf(uint32_t code) {
  const auto found = std::ranges::find(kTechnologies, code, &Technology::code);
  return found != std::end(kTechnologies) ? &*found : nullptr;
}

// An embedded OpenType font is tested, and named, by its outlines.
uint32_t OutlineTechnology(uint32_t code) {
  switch (code) {
    case 6: return 1;
    case 7: return 3;
    case 8: return 2;
    default: return code;
  }
}

VXString GetFontTypeName(uint32_t code) {
  const Technology* technology = TechnologyOf(code);
  return technology ? VXString(technology->name).Translate() : VXString();
}

VXString NameOfCode(uint32_t code) {
  if (code == kMultipleMasterFont) return VXString("kFontType_MultipleMaster").Translate();
  if (code == kProtectedFont) return VXString("kFontType_Protected").Translate();
  return GetFontTypeName(code);
}

void RecordFont(IPreflightVisitInfo& visit, const VXString& font, uint32_t code) {
  const auto record = visit.NewResultRecord();
  record->SetKind(RecordKind::kGenericProblem);
  VXString name = font;
  name.SetTranslatable(false);
  record->SetString(name);
  record->AddReal(code);
}

// What a visit reads of the rule's data: whether each technology, by its place in kTechnologies, is ruled out.
struct FontUsageParams {
  std::array<bool, std::size(kTechnologies)> ruled_out{};
  bool no_protected;
  bool no_multiple_master;

  explicit FontUsageParams(const InterfacePtr<IPreflightRuleData>& data)
      : no_protected(GetBoolParam(data, kNoProtected, false)),
        no_multiple_master(GetBoolParam(data, kNoMultipleMaster, false)) {
    for (size_t i = 0; i < ruled_out.size(); ++i) ruled_out[i] = GetBoolParam(data, kTechnologies[i].parameter, false);
  }
};

class FontUsageRule final : public BuiltInRule {
 public:
  using BuiltInRule::BuiltInRule;

  N4Vector<ObjectTypeID> GetInterestClasses() const override { return {kOTArtworkMark}; }

  void Visit(IPreflightVisitInfo& visit) override {
    const auto object = visit.QueryObject();
    const auto mark = Query<IPreflightArtworkMarkInfo>(object);
    const auto text = mark ? mark->QueryTextInfo() : nullptr;
    if (!text || !text->IsFontAvailable()) return;
    if (IsRunFontMissing(QueryNearestTextRun(object.get()).get())) return;
    const FontUsageParams& params = params_.Get(*this);
    // The name only for a font that is reported: most text is set in fonts that the job allows.
    std::optional<VXString> font;
    const auto record = [&](uint32_t code) {
      if (!font) font = text->GetFontName();
      RecordFont(visit, *font, code);
    };
    const uint32_t code = text->WasEmbedded() ? OutlineTechnology(text->GetFontType()) : text->GetFontType();
    if (const Technology* technology = TechnologyOf(code);
        technology && params.ruled_out[technology - std::begin(kTechnologies)])
      record(code);
    // Protected means that one of the embedding permissions is missing.
    if (text->IsEmbeddingPermitted() && params.no_protected) record(kProtectedFont);
    if (text->HasDesignAxes() && params.no_multiple_master) record(kMultipleMasterFont);
  }

  void AggregateResults(IPreflightProcess& process, const N4Vector<uint32_t>& result_nodes,
                        IPreflightAggregatedResults& tree, uint32_t parent) override {
    RuleResults results(*this, process, result_nodes, tree, parent);
    if (!results) return;
    const auto grouped = results.Grouped();
    const uint32_t criteria = results.AddCriteria("kFontTypeRule_Criteria");
    N4Vector<RuleResults::Records> fonts;
    results.Utils().PartitionByString(grouped.get(), fonts);
    for (const auto& font : fonts) {
      const uint32_t font_node = results.AddText(criteria, font->QueryNth(0)->GetString());
      ForEachRecord(font.get(), [&](const IPreflightResultRecord& record) {
        const VXString fix =
            results.Utils().TestObjectPageItem(&record) ? "kFonTypeRuleFix_Placed" : "kFonTypeRuleFix_Native";
        results.AddObject(font_node, record, Translated("kFontTypeRule_Problem ^1", {NamesOf(record)}), fix);
      });
    }
  }

  void UpdateRuleData() override {
    const auto data = RuleData();
    for (const auto& [key, fallback] : kParameters) EnsureBoolParam(data, key, fallback);
    RemoveParam(data, "no_Type3");
    RemoveParam(data, "no_SVG");
  }

  ErrorCode ValidateRuleData(const VXString& key, const ScriptData&) const override {
    const auto data = RuleData();
    return data && data->HasKey(key) ? kSuccess : kScriptInvalidParameterError;
  }

 private:
  // The record's codes in ascending order, each by its name.
  static VXString NamesOf(const IPreflightResultRecord& record) {
    N4Vector<VXReal> codes;
    record.GetReals(codes);
    std::ranges::sort(codes);
    VXString names;
    for (size_t i = 0; i < codes.size(); ++i) {
      if (i > 0) names.Append(", ");
      names.Append(NameOfCode(static_cast<uint32_t>(codes[i])));
    }
    names.SetTranslatable(false);
    return names;
  }

  KeptParams<FontUsageParams> params_;
};

const Implementation<FontUsageRule> kFontUsageRuleFactory{kFontUsageRuleImpl};

}  // namespace
