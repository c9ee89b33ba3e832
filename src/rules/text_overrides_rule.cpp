// Reports text whose own formatting overrides its paragraph style or its character style: a later change to the style
// would not reach it. The parameters leave out overrides of the font, the language, kerning and tracking, or colour.
#include <algorithm>
#include <array>
#include <optional>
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

// One stretch of a run's text and what overrides its styles.
struct StretchOverrides {
  // [start, end): from the first index with local character overrides to the end of their run, or else the rest of
  // the run.
  int32_t start = 0;
  int32_t end = 0;
  // Whether the paragraph overrides its style or the character overrides differ from theirs.
  bool overridden = false;
  // Each style is set, with what overrides it, only when it is overridden; else both stay empty.
  UIDRef paragraph_style;
  AttributeBossList paragraph_overrides;
  UIDRef character_style;
  AttributeBossList character_overrides;
};

// The first stretch of the run from `start` on that carries local character overrides, and what overrides the
// paragraph and the character style there; the run's end is short of the story's `limit`. None when the run's story
// cannot be read.
std::optional<StretchOverrides> CollectOverrides(const IPreflightObject* object, int32_t start, int32_t limit) {
  const auto range = Query<IPreflightTextRangeInfo>(object);
  if (!range) return std::nullopt;
  const StoryStyles story(*range);
  if (!story) return std::nullopt;

  StretchOverrides stretch{.start = start};
  int32_t length = 0;
  const UID paragraph = story.paragraphs->AppliedStyleAt(start, length);
  stretch.end = range->GetTextIndex() + range->GetLength();
  if (stretch.end == limit) --stretch.end;
  const bool is_root = paragraph == story.root_paragraph_style;
  // The root style's own overrides never count, so they are not read.
  const auto own = is_root ? nullptr : story.paragraphs->NewOverridesAt(start, length);
  const bool has_own_overrides = !is_root && HoldsAttributes(own);

  AttributeBossList local;
  bool found = false;
  bool differs = false;
  int32_t stretch_start = start;
  int32_t stretch_length = 0;
  for (int32_t i = start; i < stretch.end && !found;) {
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
        stretch.character_overrides.ApplyAttributes(*overrides);
        stretch.character_style = UIDRef(story.database, character);
      }
      found = true;
    }
    i += std::max(run, 1);
  }

  bool paragraph_overrides_style = false;
  if (!is_root) {
    if (has_own_overrides) {
      paragraph_overrides_style = true;
      stretch.paragraph_overrides.ApplyAttributes(*own);
    } else if (const auto style = local.CountBosses() > 0 ? story.styles->NewAttributeList(paragraph) : nullptr) {
      // Without local overrides there is nothing for the style to differ from.
      style->ClearNonStyleOverrides();
      if (style->IntersectionContainsDifferences(local)) {
        paragraph_overrides_style = true;
        stretch.paragraph_overrides.ApplyAttributes(local);
      }
    }
    if (paragraph_overrides_style) stretch.paragraph_style = UIDRef(story.database, paragraph);
  }

  if (found) {
    stretch.start = stretch_start;
    stretch.end = std::min(stretch.end, stretch_start + stretch_length);
  }
  stretch.overridden = paragraph_overrides_style || differs;
  return stretch;
}

// What a visit reads of the rule's data: whether each row of kIgnoredClasses is left out.
struct TextOverridesParams {
  std::array<bool, std::size(kIgnoredClasses)> ignored{};

  explicit TextOverridesParams(const InterfacePtr<IPreflightRuleData>& data) {
    for (size_t i = 0; i < ignored.size(); ++i) {
      ignored[i] = RuleParams::GetBoolParam(data, kIgnoredClasses[i].parameter, false);
    }
  }
};

// Removes what the rule's parameters leave out, and what the host manages in whole paragraphs; answers whether
// anything is left.
bool FilterIgnoredOverrides(const TextOverridesParams& params, AttributeBossList& list) {
  const bool in_product = (MLocaleSetting::GetLocale().Features() >> 8) == kProductWithCompositionClasses;
  std::vector<ClassID> ignored;
  for (size_t i = 0; i < std::size(kIgnoredClasses); ++i) {
    if (!params.ignored[i]) continue;
    const IgnoredClasses& row = kIgnoredClasses[i];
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
    range->GetEnclosingRange(enclosing_start, limit);
    int32_t run_end = run_start + range->GetLength();
    if (run_end == limit) --run_end;

    const TextOverridesParams& params = params_.Get(*this);
    for (int32_t pos = run_start; pos < run_end;) {
      auto stretch = CollectOverrides(object.get(), pos, limit);
      if (!stretch) return;
      if (stretch->overridden) {
        // Each stretch is judged by its own overrides; a style whose overrides are all left out is not reported.
        const UIDRef paragraph_style =
            FilterIgnoredOverrides(params, stretch->paragraph_overrides) ? stretch->paragraph_style : UIDRef();
        const UIDRef character_style =
            FilterIgnoredOverrides(params, stretch->character_overrides) ? stretch->character_style : UIDRef();
        RecordStretch(visit, paragraph_style, character_style, stretch->start - run_start, stretch->end - run_start);
      }
      pos = std::max(stretch->end, stretch->start + 1);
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

  KeptParams<TextOverridesParams> params_;
};

const Implementation<TextOverridesRule> kTextOverridesRuleFactory{kTextOverridesRuleImpl};

}  // namespace
