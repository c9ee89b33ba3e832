#include "engine/builtin_rules.h"

#include <array>

namespace {

constexpr std::array<BuiltInRuleRow, 37> kBuiltInRules{{
    {ClassID(80487), "CRVL_MissingModifiedGraphics", "kMissingModifiedGraphicsRuleDescription", "kLinksRuleCategory",
     "RA"},
    {ClassID(80527), "CRVL_InaccessibleUrlLinks", "kInaccessibleUrlLinksRuleDescription", "kLinksRuleCategory", "RB"},
    {ClassID(80502), "CRVL_OPI", "kOPIRuleDescription", "kLinksRuleCategory", "RC"},
    {ClassID(80510), "CRVL_TransparencyBlending", "kTransparencyBlendingRuleDescription", "kColorRuleCategory", "RA"},
    {ClassID(80507), "CRVL_CMYPlates", "kCMYPlatesRuleDescription", "kColorRuleCategory", "RB"},
    {ClassID(80494), "CRVL_Colorspace", "kColorspaceRuleDescription", "kColorRuleCategory", "RC"},
    {ClassID(80495), "CRVL_SpotColorSetup", "kSpotColorSetupRuleDescription", "kColorRuleCategory", "RD"},
    {ClassID(80518), "CRVL_Overprint", "kOverprintRuleDescription", "kColorRuleCategory", "RE"},
    {ClassID(80485), "CRVL_WhiteOverprint", "kWhiteOverprintRuleDescription", "kColorRuleCategory", "RF"},
    {ClassID(80519), "CRVL_Registration", "kRegistrationRuleDescription", "kColorRuleCategory", "RG"},
    {ClassID(80484), "CRVL_ImageResolution", "kImageResolutionRuleDescription", "kObjectsRuleCategory", "RA"},
    {ClassID(80523), "CRVL_ScaledGraphics", "kScaledGraphicsRuleDescription", "kObjectsRuleCategory", "RB"},
    {ClassID(80499), "CRVL_TransparencyUsage", "kTransparencyUsageRuleDescription", "kObjectsRuleCategory", "RC"},
    {ClassID(80500), "CRVL_ImageColorManagement", "kImageColorManagementRuleDescription", "kObjectsRuleCategory", "RD"},
    {ClassID(80520), "CRVL_LayerVisibility", "kLayerVisibilityRuleDescription", "kObjectsRuleCategory", "RE"},
    {ClassID(80488), "CRVL_StrokeRequirements", "kStrokeRequirementsRuleDescription", "kObjectsRuleCategory", "RF"},
    {ClassID(80503), "CRVL_InteractiveContent", "kInteractiveContentRuleDescription", "kObjectsRuleCategory", "RG"},
    {ClassID(80514), "CRVL_BleedTrimHazard", "kBleedTrimHazardRuleDescription", "kObjectsRuleCategory", "RH"},
    {ClassID(80525), "CRVL_HiddenPageItem", "kHiddenPageItemRuleDescription", "kObjectsRuleCategory", "RI"},
    {ClassID(80486), "CRVL_OversetText", "kOversetTextRuleDescription", "kTextRuleCategory", "RA"},
    {ClassID(80516), "CRVL_TextOverrides", "kTextOverridesRuleDescription", "kTextRuleCategory", "RB"},
    {ClassID(80512), "CRVL_MissingFonts", "kMissingFontsRuleDescription", "kTextRuleCategory", "RC"},
    {ClassID(80522), "CRVL_MissingGlyph", "kMissingGlyphRuleDescription", "kTextRuleCategory", "RD"},
    {ClassID(80524), "CRVL_SpellCheck", "kSpellCheckRuleDescription", "kTextRuleCategory", "RE"},
    {ClassID(80496), "CRVL_FontUsage", "kFontUsageRuleDescription", "kTextRuleCategory", "RF"},
    {ClassID(80498), "CRVL_ScaledType", "kScaledTypeRuleDescription", "kTextRuleCategory", "RG"},
    {ClassID(80489), "CRVL_SmallText", "kSmallTextRuleDescription", "kTextRuleCategory", "RH"},
    {ClassID(80517), "CRVL_CrossReferences", "kCrossReferencesRuleDescription", "kTextRuleCategory", "RI"},
    {ClassID(80515), "CRVL_ConditionIndicators", "kConditionIndicatorsRuleDescription", "kTextRuleCategory", "RJ"},
    // A lower-case code: tracked changes sort last among the text rules.
    {ClassID(80526), "CRVL_TrackedChange", "kTrackedChangeRuleDescription", "kTextRuleCategory", "Rk"},
    {ClassID(80528), "CRVL_UnresolvedCaption", "kUnresolvedCaptionVariableDesc", "kTextRuleCategory", "RL"},
    {ClassID(80530), "CRVL_SpanColumns", "kSpanColumnsRuleDescription", "kTextRuleCategory", "RM"},
    {ClassID(80492), "CRVL_PageSizeOrientation", "kPageSizeOrientationRuleDescription", "kDocumentRuleCategory", "RA"},
    {ClassID(80493), "CRVL_PageCount", "kPageCountRuleDescription", "kDocumentRuleCategory", "RB"},
    {ClassID(80511), "CRVL_BlankPages", "kBlankPagesRuleDescription", "kDocumentRuleCategory", "RC"},
    {ClassID(80491), "CRVL_BleedSlug", "kBleedSlugRuleDescription", "kDocumentRuleCategory", "RD"},
    {ClassID(80529), "CRVL_MultiPageSizes", "kMultiPageSizesRuleDescription", "kDocumentRuleCategory", "RE"},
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
