// Reports the fonts that the document's text, the kenten, ruby and list markers drawn with it, and its placed files
// use but that are not available: they would print in a substitute font.
#include "api/objectmodel_ids.h"
#include "api/preflight_manager.h"
#include "api/preflight_utils.h"
#include "api/rules_ids.h"
#include "api/text_objects.h"
#include "host/api/class_table.h"
#include "host/api/documents.h"
#include "host/api/inventory_views.h"
#include "host/api/session.h"
#include "host/api/text_views.h"
#include "rules/rule_frame.h"
#include "rules/wax_adornment.h"

namespace {

constexpr int32_t kFontAvailable = 1;

void RecordMissingFont(IPreflightVisitInfo& visit, const VXString& name) {
  const auto record = visit.NewResultRecord();
  record->SetKind(RecordKind::kGenericProblem);
  record->SetString(VXString(name).SetTranslatable(false));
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
    if (type != kOTWaxRun && type != kOTWaxRunAdornment) return VisitPlacedFile(visit, *object);
    // Text is tested only while the document misses a font at all.
    if (!MissesFonts(visit.GetObjectID())) return;
    if (type == kOTWaxRun) return VisitTextRun(visit, *object);
    VisitAdornment(visit, *object);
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
  static bool MissesFonts(const PreflightObjectID& id) {
    const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
    const auto manager = utils ? utils->QueryPreflightManager() : nullptr;
    const auto document = manager ? manager->QueryDocument(id.DocumentNumber()) : nullptr;
    const auto absent = Query<IAbsentFonts>(document);
    return absent && absent->Count() > 0;
  }

  // Kenten, ruby and list markers drawn in a font that is missing.
  static void VisitAdornment(IPreflightVisitInfo& visit, IPreflightObject& object) {
    VXString name;
    bool missing = false;
    if (WaxAdornmentHelper(&object).GetFontName(&name, &missing) && missing) RecordMissingFont(visit, name);
  }

  // A run whose font is missing, by the full name that its text's family and style give, else by its font's name.
  static void VisitTextRun(IPreflightVisitInfo& visit, const IPreflightObject& object) {
    const auto wax = Query<IPreflightWaxInfo>(&object);
    const auto run = wax ? wax->QueryWaxRun() : nullptr;
    const auto font = Query<IRunFont>(run);
    if (!font || font->IsFontMissing() == 0) return;
    VXString name = FontDisplayName(*run);
    if (name.IsNull()) name = font->FontName();
    RecordMissingFont(visit, name);
  }

  static VXString FontDisplayName(const IComposedRun& run) {
    const auto story = run.QueryStory();
    const auto formatting = Query<IStoryFormatting>(GetUIDRef(story));
    if (!formatting || run.Start() < 0) return {};
    const IStoryFormatting::TextChunk text = formatting->FormatRunAt(run.Start());
    if (text.font_family.IsNull()) return {};
    return FullFontName(text.font_family, text.font_style);
  }

  // Each font that the placed file names and that is neither installed nor in the document's own fonts, which the
  // application makes available while the document is open.
  static void VisitPlacedFile(IPreflightVisitInfo& visit, const IPreflightObject& object) {
    const UIDRef placed_ref = object.GetUIDRef();
    const auto placed = Query<IPlacedFontNames>(placed_ref);
    auto fonts = QueryRoot<IFontCatalog>(placed_ref.GetDataBase());
    if (!fonts) fonts = QuerySession<IFontCatalog>();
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
