// Reports text whose own formatting overrides its paragraph style or its character style: a later change to the style
// would not reach it. The parameters leave out overrides of the font, the language, kerning and tracking, or colour.
#include <algorithm>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <vector>

#include "api/object_model.h"
#include "api/objectmodel_ids.h"
#include "api/preflight_utils.h"
#include "api/rules_ids.h"
#include "api/text_objects.h"
#include "host/api/characters.h"
#include "host/api/class_table.h"
#include "host/api/documents.h"
#include "host/api/errors.h"
#include "host/api/text_attributes.h"
#include "host/api/text_views.h"
#include "rules/rule_frame.h"

namespace {

using AttributeList = boost::shared_ptr<AttributeBossList>;

// The attribute classes that each parameter leaves out when it is true.
struct IgnoredClasses {
  const char* parameter;
  std::vector<ClassID> classes;
  // Left out only while the application's locale is that of a product whose first byte is this; 0 for always.
  std::vector<ClassID> product_classes = {};
};

constexpr uint8_t kProductWithCompositionClasses = 1;

const IgnoredClasses kIgnoredClasses[] = {
    {"ignore_font_overrides", {kFontAttribute}},
    {"ignore_language_overrides", {kLanguageAttribute}},
    {"ignore_kerning_tracking_overrides",
     {kKerningMethodAttribute, kTrackingAttribute, kKerningAttribute},
     {std::begin(kLocaleKerningTrackingAttributes), std::end(kLocaleKerningTrackingAttributes)}},
    {"ignore_color_overrides", {kFillColorAttribute}},
};

// What the analysis reads of one story: its strands and its styles.
struct StoryStyles {
  IDataBase* database = nullptr;
  InterfacePtr<IStyleRuns> paragraphs;
  InterfacePtr<IStyleRuns> characters;
  InterfacePtr<IStyleDefinitions> styles;
  UID root_paragraph_style;

  explicit StoryStyles(const IPreflightTextRangeInfo& range) {
    const auto text = range.QueryTextModel();
    database = range.GetStoryRef().GetDataBase();
    if (!text || !database) return;
    paragraphs = text->QueryStrandOfClass<IStyleRuns>(kParagraphStrandClass);
    characters = text->QueryStrandOfClass<IStyleRuns>(kCharacterStrandClass);
    styles = QueryRoot<IStyleDefinitions>(database);
    const auto document = QueryRoot<IHostDocument>(database);
    const auto catalog =
        document ? Query<IStyleCatalog>(document->WorkspaceRef(), IStyleCatalog::kParagraphStylesIID) : nullptr;
    if (catalog) root_paragraph_style = catalog->RootStyleUID();
  }

  explicit operator bool() const { return paragraphs && characters && styles; }
};

bool HoldsAttributes(const std::unique_ptr<AttributeBossList>& list) { return list && list->CountBosses() > 0; }

// Finds, from `start` on, the first stretch of the run whose text carries local character overrides, and narrows
// [start, end) to it (to the run's own end, short of the limit, when there is none). Collects what overrides the
// character style and whether the paragraph overrides its style; answers whether either does. The references and
// lists are only added to or set; a reference passed as nil and the nil list are never written.
bool CollectOverrides(const IPreflightObject* object, int32_t& start, int32_t limit, int32_t& end,
                      UIDRef* paragraph_style, const AttributeList& paragraph_overrides, UIDRef* character_style,
                      const AttributeList& character_overrides) {
  const auto range = Query<IPreflightTextRangeInfo>(object);
  if (!range) return false;
  const StoryStyles story(*range);
  if (!story) return false;

  const int32_t first = start;
  int32_t length = 0;
  const UID paragraph = story.paragraphs->AppliedStyleAt(first, length);
  end = range->GetTextIndex() + range->GetLength();
  if (end == limit) --end;
  const auto own = story.paragraphs->NewOverridesAt(first, length);
  const bool is_root = paragraph == story.root_paragraph_style;
  const bool has_own_overrides = !is_root && HoldsAttributes(own);

  AttributeBossList local;
  bool found = false;
  bool differs = false;
  int32_t stretch_start = first;
  int32_t stretch_length = 0;
  for (int32_t i = first; i < end && !found;) {
    int32_t run = 1;
    const UID character = story.characters->AppliedStyleAt(i, run);
    const auto overrides = story.characters->NewOverridesAt(i, run);
    if (HoldsAttributes(overrides)) {
      local.ApplyAttributes(*overrides);
      stretch_start = i;
      stretch_length = run;
      const auto style = story.styles->NewAttributeList(character);
      if (style && style->IntersectionContainsDifferences(*overrides)) {
        differs = true;
        if (character_overrides) character_overrides->ApplyAttributes(*overrides);
        if (character_style) *character_style = UIDRef(story.database, character);
      }
      found = true;
    }
    i += std::max(run, 1);
  }

  bool paragraph_overrides_style = false;
  if (!is_root) {
    if (has_own_overrides) {
      paragraph_overrides_style = true;
      if (paragraph_overrides) paragraph_overrides->ApplyAttributes(*own);
    } else if (const auto style = local.CountBosses() > 0 ? story.styles->NewAttributeList(paragraph) : nullptr) {
      // Without local overrides there is nothing for the style to differ from.
      style->ClearNonStyleOverrides();
      if (style->IntersectionContainsDifferences(local)) {
        paragraph_overrides_style = true;
        if (paragraph_overrides) paragraph_overrides->ApplyAttributes(local);
      }
    }
    if (paragraph_overrides_style && paragraph_style) *paragraph_style = UIDRef(story.database, paragraph);
  }

  if (found) {
    start = stretch_start;
    end = std::min(end, stretch_start + stretch_length);
  }
  return paragraph_overrides_style || differs;
}

// Removes what the rule's parameters leave out, and what the host manages in whole paragraphs; answers whether
// anything is left.
bool FilterIgnoredOverrides(const IPreflightRuleData* rule_data, AttributeBossList& list) {
  const InterfacePtr<IPreflightRuleData> data(const_cast<IPreflightRuleData*>(rule_data));
  const bool in_product = (MLocaleSetting::GetLocale().Features() >> 8) == kProductWithCompositionClasses;
  std::vector<ClassID> ignored;
  for (const IgnoredClasses& row : kIgnoredClasses) {
    if (!RuleParams::GetBoolParam(data, row.parameter, false)) continue;
    ignored.insert(ignored.end(), row.classes.begin(), row.classes.end());
    if (in_product) ignored.insert(ignored.end(), row.product_classes.begin(), row.product_classes.end());
  }
  list.ClearNonStyleOverrides();
  for (const ClassID attribute : ignored) {
    if (list.QueryByClassID<IAttributeTraits>(attribute)) list.ClearOverride(attribute);
  }
  for (int32_t i = list.CountBosses() - 1; i >= 0; --i) {
    const auto traits = list.QueryBossN<IAttributeTraits>(i);
    if (traits && traits->IsParagraphSetting() && traits->IsHostManaged()) list.ClearOverride(list.ClassAt(i));
  }
  return list.CountBosses() > 0;
}

VXString StyleName(const UIDRef& style) {
  const auto named = style.GetDataBase() ? Query<INamedStyle>(style) : nullptr;
  return named ? named->Name() : VXString();
}

// The names of the character and the paragraph style at the index; false, and both left alone, unless both exist.
bool LookupAppliedStyles(const IPreflightObject* object, int32_t index, VXString& character_name,
                         VXString& paragraph_name) {
  const auto range = Query<IPreflightTextRangeInfo>(object);
  if (!range) return false;
  const StoryStyles story(*range);
  if (!story) return false;
  int32_t length = 0;
  const UID paragraph = story.paragraphs->AppliedStyleAt(index, length);
  const UID character = story.characters->AppliedStyleAt(index, length);
  if (paragraph == kInvalidUID || character == kInvalidUID) return false;
  character_name = StyleName(UIDRef(story.database, character));
  paragraph_name = StyleName(UIDRef(story.database, paragraph));
  return true;
}

VXString TranslatedName(VXString name) { return name.Translate(); }

class TextOverridesRule final : public BuiltInRule {
 public:
  using BuiltInRule::BuiltInRule;

  N4Vector<ObjectTypeID> GetInterestClasses() const override { return {kOTWaxRun}; }

  void Visit(IPreflightVisitInfo& visit) override {
    const auto object = visit.QueryObject();
    const auto range = Query<IPreflightTextRangeInfo>(object);
    const auto text = range ? range->QueryTextModel() : nullptr;
    if (!text) return;
    const int32_t run_start = range->GetTextIndex();
    int32_t enclosing_start = 0;
    int32_t limit = 0;
    text->EnclosingRange(run_start, enclosing_start, limit);
    int32_t run_end = run_start + range->GetLength();
    if (run_end == limit) --run_end;

    const auto data = RuleData();
    const auto paragraph_overrides = boost::make_shared<AttributeBossList>();
    const auto character_overrides = boost::make_shared<AttributeBossList>();
    UIDRef paragraph_style;
    UIDRef character_style;
    for (int32_t pos = run_start; pos < run_end;) {
      // Each stretch is judged by its own overrides; a style reference that they no longer carry is cleared below.
      *paragraph_overrides = AttributeBossList();
      *character_overrides = AttributeBossList();
      int32_t next = run_end;
      if (CollectOverrides(object.get(), pos, limit, next, &paragraph_style, paragraph_overrides, &character_style,
                           character_overrides)) {
        if (!FilterIgnoredOverrides(data.get(), *paragraph_overrides)) paragraph_style = UIDRef();
        if (!FilterIgnoredOverrides(data.get(), *character_overrides)) character_style = UIDRef();
        RecordStretch(visit, paragraph_style, character_style, pos - run_start, next - run_start);
      }
      pos = std::max(next, pos + 1);
    }
  }

  void AggregateResults(IPreflightProcess& process, const N4Vector<uint32_t>& result_nodes,
                        IPreflightAggregatedResults& tree, uint32_t parent) override {
    RuleResults results(*this, process, result_nodes, tree, parent);
    const auto ids = UtilsBoss::QueryUtils<IPreflightObjectModelUtils>();
    const auto model = UtilsBoss::QueryUtils<IPreflightUtils>()->QueryObjectModel();
    if (!results || !ids || !model) return;
    const auto ranges = results.Utils().CreateRecordTable();
    ForEachRecord(results.Collected().get(), [&](const IPreflightResultRecord& record) {
      const auto run = Query<IPreflightTextRangeInfo>(model->QueryObject(record.GetObjectID()));
      N4Vector<VXReal> offsets;
      record.GetReals(offsets);
      if (!run || offsets.size() < 2) return;
      const auto first = static_cast<int32_t>(offsets[0]);
      const auto last = static_cast<int32_t>(offsets[1]);
      const auto stretch = results.Utils().CreateResultRecord();
      stretch->SetObjectID(ids->MakeTextRangeID(run->GetStoryRef(), run->GetTextIndex() + first, last - first));
      stretch->SetKind(record.GetKind());
      stretch->SetString(record.GetString());
      ranges->Add(stretch.get());
    });
    const auto grouped = results.Utils().BuildResultTree(process, ranges.get(), 0);
    const uint32_t criteria = results.AddCriteria("kTextOverridesRule_Criteria");
    ForEachRecord(grouped.get(), [&](const IPreflightResultRecord& record) {
      results.AddObject(criteria, record, [&](IPreflightResultNodeData& node) {
        node.AddDetail(ResultDetailKind::kProblem, Translated("kTextOverridesRule_Problem"));
        AddStyleDetails(node, record, *model);
      });
    });
  }

  void UpdateRuleData() override {
    const auto data = RuleData();
    for (const IgnoredClasses& row : kIgnoredClasses) RuleParams::EnsureBoolParam(data, row.parameter, false);
  }

  // Any value of a key that the rule's data holds.
  ErrorCode ValidateRuleData(const VXString& key, const ScriptData& /*value*/) const override {
    const auto data = RuleData();
    return data && data->HasKey(key) ? kSuccess : kScriptInvalidParameterError;
  }

 private:
  static void RecordStretch(IPreflightVisitInfo& visit, const UIDRef& paragraph_style, const UIDRef& character_style,
                            int32_t first, int32_t last) {
    const bool paragraph = paragraph_style.GetUID() != kInvalidUID;
    const bool character = character_style.GetUID() != kInvalidUID;
    if (!paragraph && !character) return;
    const auto record = visit.NewResultRecord();
    if (paragraph && character) {
      record->SetKind(RecordKind::kOverridesBoth);
    } else {
      record->SetKind(paragraph ? RecordKind::kOverridesParagraphStyle : RecordKind::kOverridesCharacterStyle);
      record->SetString(StyleName(paragraph ? paragraph_style : character_style));
    }
    record->AddReal(first);
    record->AddReal(last);
  }

  // The names of the overridden styles and the fix, by the kind of override. Both names are read again at the start
  // of the range; where that fails only the fix is given.
  static void AddStyleDetails(IPreflightResultNodeData& node, const IPreflightResultRecord& record,
                              const IPreflightObjectModel& model) {
    const VXString label = Translated("kTextOverridesRule_StyleName");
    switch (record.GetKind()) {
      case RecordKind::kOverridesParagraphStyle:
        node.AddDetailPair(label,
                           Translated("kTextOverridesRule_Actual_Para ^1", {TranslatedName(record.GetString())}));
        node.AddDetail(ResultDetailKind::kFix, "kTextOverridesRule_Fix_Para");
        return;
      case RecordKind::kOverridesCharacterStyle:
        node.AddDetailPair(label,
                           Translated("kTextOverridesRule_Actual_Char ^1", {TranslatedName(record.GetString())}));
        node.AddDetail(ResultDetailKind::kFix, "kTextOverridesRule_Fix_Char");
        return;
      case RecordKind::kOverridesBoth: {
        const auto range = model.QueryObject(record.GetObjectID());
        const auto info = Query<IPreflightTextRangeInfo>(range);
        VXString character;
        VXString paragraph;
        if (info && LookupAppliedStyles(range.get(), info->GetTextIndex(), character, paragraph)) {
          node.AddDetailPair(label, Translated("kTextOverridesRule_Actual_Both ^1 ^2",
                                               {TranslatedName(paragraph), TranslatedName(character)}));
        }
        node.AddDetail(ResultDetailKind::kFix, "kTextOverridesRule_Fix_Both");
        return;
      }
      default: return;
    }
  }
};

const Implementation<TextOverridesRule> kTextOverridesRuleFactory{kTextOverridesRuleImpl};

}  // namespace
