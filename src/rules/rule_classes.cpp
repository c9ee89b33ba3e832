// The component objects of the built-in rules: each rule's visitor beside the rule instance's info and data.
#include "api/engine_ids.h"
#include "api/rules_ids.h"
#include "engine/builtin_rules.h"
#include "host/api/class_table.h"

namespace {

struct RuleVisitor {
  const char* rule_id;
  ImplementationID visitor;
};

constexpr RuleVisitor kRuleVisitors[] = {
    {"CRVL_OversetText", kOversetTextRuleImpl},
    {"CRVL_MissingModifiedGraphics", kMissingModifiedGraphicsRuleImpl},
    {"CRVL_InaccessibleUrlLinks", kInaccessibleUrlLinkRuleImpl},
    {"CRVL_MissingFonts", kMissingFontsRuleImpl},
    {"CRVL_UnresolvedCaption", kUnresolvedCaptionVariableRuleImpl},
    {"CRVL_ImageResolution", kImageResolutionRuleImpl},
    {"CRVL_WhiteOverprint", kWhiteOverprintRuleImpl},
    {"CRVL_CMYPlates", kCMYPlatesRuleImpl},
    {"CRVL_Colorspace", kColorspaceRuleImpl},
    {"CRVL_Registration", kRegistrationRuleImpl},
    {"CRVL_OPI", kOPIRuleImpl},
    {"CRVL_BleedSlug", kBleedSlugRuleImpl},
    {"CRVL_PageCount", kPageCountRuleImpl},
    {"CRVL_PageSizeOrientation", kPageSizeOrientationRuleImpl},
    {"CRVL_MultiPageSizes", kMultiPageSizesRuleImpl},
    {"CRVL_TransparencyBlending", kTransparencyBlendingRuleImpl},
    {"CRVL_BlankPages", kBlankPagesRuleImpl},
    {"CRVL_BleedTrimHazard", kBleedTrimHazardRuleImpl},
    {"CRVL_HiddenPageItem", kHiddenPageItemRuleImpl},
    {"CRVL_TransparencyUsage", kTransparencyUsageRuleImpl},
    {"CRVL_ScaledGraphics", kScaledGraphicsRuleImpl},
    {"CRVL_FontUsage", kFontUsageRuleImpl},
    {"CRVL_ScaledType", kScaledTypeRuleImpl},
    {"CRVL_MissingGlyph", kMissingGlyphRuleImpl},
    {"CRVL_SmallText", kSmallTextRuleImpl},
    {"CRVL_StrokeRequirements", kStrokeRequirementsRuleImpl},
    {"CRVL_SpotColorSetup", kSpotColorSetupRuleImpl},
    {"CRVL_Overprint", kOverprintRuleImpl},
    {"CRVL_LayerVisibility", kLayerVisibilityRuleImpl},
    {"CRVL_TextOverrides", kTextOverridesRuleImpl},
    {"CRVL_TrackedChange", kTrackedChangeRuleImpl},
    {"CRVL_InteractiveContent", kInteractiveContentRuleImpl},
    {"CRVL_CrossReferences", kCrossReferencesRuleImpl},
    {"CRVL_ImageColorManagement", kImageColorManagementRuleImpl},
    {"CRVL_SpellCheck", kSpellCheckRuleImpl},
    {"CRVL_ConditionIndicators", kConditionIndicatorsRuleImpl},
    {"CRVL_SpanColumns", kSpanColumnsRuleImpl},
};

ClassTable MakeRuleClasses() {
  std::vector<ClassTable::Row> rows;
  for (const BuiltInRuleRow& row : BuiltInRuleTable()) {
    for (const RuleVisitor& rule : kRuleVisitors) {
      if (std::string_view(rule.rule_id) != row.rule_id) continue;
      rows.push_back({row.rule_class,
                      {kPreflightRuleInfoImpl, kPreflightRuleDataImpl, kPreflightRuleUtilitiesImpl, rule.visitor}});
    }
  }
  return ClassTable(std::move(rows));
}

const ClassTable kRuleClasses = MakeRuleClasses();

}  // namespace
