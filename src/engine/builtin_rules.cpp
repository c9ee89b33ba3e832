#include "engine/builtin_rules.h"

#include <array>

#include "api/rules_ids.h"

namespace {

constexpr std::array<BuiltInRuleRow, 37> kBuiltInRules{{
    {kMissingModifiedGraphicsRuleClass, "CRVL_MissingModifiedGraphics", "kMissingModifiedGraphicsRuleDescription",
     "kLinksRuleCategory", "RA"},
    {kInaccessibleUrlLinkRuleClass, "CRVL_InaccessibleUrlLinks", "kInaccessibleUrlLinksRuleDescription",
     "kLinksRuleCategory", "RB"},
    {kOPIRuleClass, "CRVL_OPI", "kOPIRuleDescription", "kLinksRuleCategory", "RC"},
    {kTransparencyBlendingRuleClass, "CRVL_TransparencyBlending", "kTransparencyBlendingRuleDescription",
     "kColorRuleCategory", "RA"},
    {kCMYPlatesRuleClass, "CRVL_CMYPlates", "kCMYPlatesRuleDescription", "kColorRuleCategory", "RB"},
    {kColorspaceRuleClass, "CRVL_Colorspace", "kColorspaceRuleDescription", "kColorRuleCategory", "RC"},
    {kSpotColorSetupRuleClass, "CRVL_SpotColorSetup", "kSpotColorSetupRuleDescription", "kColorRuleCategory", "RD"},
    {kOverprintRuleClass, "CRVL_Overprint", "kOverprintRuleDescription", "kColorRuleCategory", "RE"},
    {kWhiteOverprintRuleClass, "CRVL_WhiteOverprint", "kWhiteOverprintRuleDescription", "kColorRuleCategory", "RF"},
    {kRegistrationRuleClass, "CRVL_Registration", "kRegistrationRuleDescription", "kColorRuleCategory", "RG"},
    {kImageResolutionRuleClass, "CRVL_ImageResolution", "kImageResolutionRuleDescription", "kObjectsRuleCategory",
     "RA"},
    {kScaledGraphicsRuleClass, "CRVL_ScaledGraphics", "kScaledGraphicsRuleDescription", "kObjectsRuleCategory", "RB"},
    {kTransparencyUsageRuleClass, "CRVL_TransparencyUsage", "kTransparencyUsageRuleDescription", "kObjectsRuleCategory",
     "RC"},
    {kImageColorManagementRuleClass, "CRVL_ImageColorManagement", "kImageColorManagementRuleDescription",
     "kObjectsRuleCategory", "RD"},
    {kLayerVisibilityRuleClass, "CRVL_LayerVisibility", "kLayerVisibilityRuleDescription", "kObjectsRuleCategory",
     "RE"},
    {kStrokeRequirementsRuleClass, "CRVL_StrokeRequirements", "kStrokeRequirementsRuleDescription",
     "kObjectsRuleCategory", "RF"},
    {kInteractiveContentRuleClass, "CRVL_InteractiveContent", "kInteractiveContentRuleDescription",
     "kObjectsRuleCategory", "RG"},
    {kBleedTrimHazardRuleClass, "CRVL_BleedTrimHazard", "kBleedTrimHazardRuleDescription", "kObjectsRuleCategory",
     "RH"},
    {kHiddenPageItemRuleClass, "CRVL_HiddenPageItem", "kHiddenPageItemRuleDescription", "kObjectsRuleCategory", "RI"},
    {kOversetTextRuleClass, "CRVL_OversetText", "kOversetTextRuleDescription", "kTextRuleCategory", "RA"},
    {kTextOverridesRuleClass, "CRVL_TextOverrides", "kTextOverridesRuleDescription", "kTextRuleCategory", "RB"},
    {kMissingFontsRuleClass, "CRVL_MissingFonts", "kMissingFontsRuleDescription", "kTextRuleCategory", "RC"},
    {kMissingGlyphRuleClass, "CRVL_MissingGlyph", "kMissingGlyphRuleDescription", "kTextRuleCategory", "RD"},
    {kSpellCheckRuleClass, "CRVL_SpellCheck", "kSpellCheckRuleDescription", "kTextRuleCategory", "RE"},
    {kFontUsageRuleClass, "CRVL_FontUsage", "kFontUsageRuleDescription", "kTextRuleCategory", "RF"},
    {kScaledTypeRuleClass, "CRVL_ScaledType", "kScaledTypeRuleDescription", "kTextRuleCategory", "RG"},
    {kSmallTextRuleClass, "CRVL_SmallText", "kSmallTextRuleDescription", "kTextRuleCategory", "RH"},
    {kCrossReferencesRuleClass, "CRVL_CrossReferences", "kCrossReferencesRuleDescription", "kTextRuleCategory", "RI"},
    {kConditionIndicatorsRuleClass, "CRVL_ConditionIndicators", "kConditionIndicatorsRuleDescription",
     "kTextRuleCategory", "RJ"},
    // A lower-case code: tracked changes sort last among the text rules.
    {kTrackedChangeRuleClass, "CRVL_TrackedChange", "kTrackedChangeRuleDescription", "kTextRuleCategory", "Rk"},
    {kUnresolvedCaptionVariableRuleClass, "CRVL_UnresolvedCaption", "kUnresolvedCaptionVariableDesc",
     "kTextRuleCategory", "RL"},
    {kSpanColumnsRuleClass, "CRVL_SpanColumns", "kSpanColumnsRuleDescription", "kTextRuleCategory", "RM"},
    {kPageSizeOrientationRuleClass, "CRVL_PageSizeOrientation", "kPageSizeOrientationRuleDescription",
     "kDocumentRuleCategory", "RA"},
    {kPageCountRuleClass, "CRVL_PageCount", "kPageCountRuleDescription", "kDocumentRuleCategory", "RB"},
    {kBlankPagesRuleClass, "CRVL_BlankPages", "kBlankPagesRuleDescription", "kDocumentRuleCategory", "RC"},
    {kBleedSlugRuleClass, "CRVL_BleedSlug", "kBleedSlugRuleDescription", "kDocumentRuleCategory", "RD"},
    {kMultiPageSizesRuleClass, "CRVL_MultiPageSizes", "kMultiPageSizesRuleDescription", "kDocumentRuleCategory", "RE"},
}};

constexpr std::array<RuleCategoryRow, 5> kRuleCategories{{
    {"kLinksRuleCategory", "CA"},
    {"kColorRuleCategory", "CB"},
    {"kObjectsRuleCategory", "CC"},
    {"kTextRuleCategory", "CD"},
    {"kDocumentRuleCategory", "CE"},
}};

}  // namespace

std::span<const BuiltInRuleRow> BuiltInRuleTable() { return kBuiltInRules; }

std::span<const RuleCategoryRow> RuleCategoryTable() { return kRuleCategories; }
