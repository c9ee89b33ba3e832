// Reports the fonts that the document's text and its placed files use but that are not available: the text would
// print in a substitute font.
#include "api/objectmodel_ids.h"
#include "api/rules_ids.h"
#include "api/text_objects.h"
#include "host/api/class_table.h"
#include "host/api/inventory_views.h"
#include "host/api/session.h"
#include "host/api/text_views.h"
#include "rules/rule_frame.h"

namespace {

constexpr uint32_t kGenericProblem = 80385;
constexpr int32_t kFontAvailable = 1;

VXString Untranslatable(VXString text) {
  text.SetTranslatable(false);
  return text;
}

void RecordMissingFont(IPreflightVisitInfo& visit, const VXString& name) {
  const auto record = visit.NewResultRecord();
  record->SetKind(kGenericProblem);
  record->SetString(Untranslatable(name));
}

class MissingFontsRule final : public BuiltInRule {
 public:
  using BuiltInRule::BuiltInRule;

  N4Vector<ObjectTypeID> GetInterestClasses() const override {
    return {kOTWaxRun, kOTWaxRunAdornment, kOTEPS, kOTPDF, kOTTRMD, kOTEPSTextItem};
  }

  void Visit(IPreflightVisitInfo& visit) override {
    const auto object = visit.QueryObject();
    if (!object) return;
    const ObjectTypeID type = visit.GetObjectID().ObjectType();
    if (type == kOTWaxRun) return VisitTextRun(visit, *object);
    if (type == kOTWaxRunAdornment) return;
    VisitPlacedFile(visit, *object);
  }

  void AggregateResults(IPreflightProcess& process, const N4Vector<uint32_t>& result_nodes,
                        IPreflightAggregatedResults& tree, uint32_t parent) override {
    RuleResults results(*this, process, result_nodes, tree, parent);
    if (!results) return;
    const uint32_t criteria = results.AddCriteria("Missing Font");
    N4Vector<RuleResults::Records> fonts;
    results.Utils().PartitionByString(results.Grouped().get(), fonts);
    for (const auto& font : fonts) {
      const uint32_t font_node = results.AddText(criteria, font->QueryNth(0)->GetString());
      ForEachRecord(font.get(), [&](const IPreflightResultRecord& record) {
        results.AddObject(font_node, record, Translated("kMissingFontRule_Problem"), FixOf(results, record));
      });
    }
  }

 private:
  // A run's font, by the full name that its family and style give.
  static void VisitTextRun(IPreflightVisitInfo& visit, const IPreflightObject& object) {
    const auto range = Query<IPreflightTextRangeInfo>(&object);
    const UIDRef story = range ? range->GetStoryRef() : UIDRef();
    const auto formatting = Query<IStoryFormatting>(story);
    const auto fonts = QueryRoot<IFontCatalog>(story.GetDataBase());
    if (!formatting || !fonts) return;
    const IStoryFormatting::TextChunk run = formatting->FormatRunAt(range->GetTextIndex());
    if (run.font_family.IsNull()) return;
    const VXString name = VXString(run.font_family).Append(" ").Append(run.font_style);
    const auto font = fonts->QueryFontNamed(name);
    if (font && font->State() != kFontAvailable) RecordMissingFont(visit, name);
  }

  // Each font that the placed file names and that is not installed.
  static void VisitPlacedFile(IPreflightVisitInfo& visit, const IPreflightObject& object) {
    const auto placed = Query<IPlacedFontNames>(object.GetUIDRef());
    const auto fonts = QuerySession<IFontCatalog>();
    if (!placed || !fonts) return;
    N4Vector<VXString> needed;
    N4Vector<VXString> included;
    placed->ListFonts(needed, included);
    for (const VXString& name : needed) {
      const auto font = fonts->QueryFontNamed(name);
      if (font && font->State() != kFontAvailable) RecordMissingFont(visit, font->Name());
    }
  }

  // Placed content is fixed in its own file; an EPS text item that is not has nothing to fix here.
  static VXString FixOf(const RuleResults& results, const IPreflightResultRecord& record) {
    if (results.Utils().TestObjectPageItem(&record)) return "kMissingFontRuleFix_Placed";
    if (record.GetObjectID().ObjectType() == kOTEPSTextItem) return {};
    return "kMissingFontRuleFix_Native";
  }
};

const Implementation<MissingFontsRule> kMissingFontsRuleFactory{kMissingFontsRuleImpl};

}  // namespace
