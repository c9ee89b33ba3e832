// The built-in rules, one row each: the class of the rule's component objects, its ID, the implementation of its
// visitor, and its texts and places in the results. The engine offers and describes a rule from its row; the rules'
// class table binds its visitor into its class.
#pragma once

#include "api/rules_ids.h"
#include "host/api/ids.h"

// Ties a rule's identity, its code and its display texts together in one constant row, so that the
// table below is the single list from which built-in rules are offered and described. Rows are
// filled by position, so the order of the members is part of the table's format: a member inserted
// or moved here changes the meaning of every row. The last three members share one type, and two
// of them swapped in a row would still compile. The pointers refer to string literals, which live
// as long as the program, so a row owns nothing and can be copied freely.
struct BuiltInRuleRow {
  // Differs in every row, so a class leads back to one rule at most. It must be a constant
  // expression, because the table is constexpr.
  ClassID rule_class;
  // Unique in the table and spelled out rather than derived from the class constant:
  // kUnresolvedCaptionVariableRuleClass goes with "CRVL_UnresolvedCaption". It is narrow text,
  // while the facade takes and returns rule IDs as WideString, so a lookup by ID has to convert
  // one side before it compares.
  const char* rule_id;
  // Names an implementation, not a component class. The class to create is `rule_class`, and the
  // two meet only when the class table binds this visitor into it.
  ImplementationID visitor;
  // A key, not the text to display. It can't be built from the rule's other names: most keys end
  // in "RuleDescription", but the unresolved caption rule has "kUnresolvedCaptionVariableDesc".
  const char* description_key;
  // Shared by all rows of a category, which stand together in the table. Compare its characters
  // and not the pointer, since equal literals need not have the same address. It is also needed to
  // read `order_code`, which starts again in each category: "RA" is the missing graphics rule
  // under "kLinksRuleCategory" and the overset text rule under "kTextRuleCategory". A new rule
  // therefore needs a code that is unused within its own category only.
  const char* category_key;
  // The rule's place within its category.
  const char* order_code;
};

// In the order in which the native rule service lists them.
inline constexpr BuiltInRuleRow kBuiltInRules[] = {
    {kMissingModifiedGraphicsRuleClass, "CRVL_MissingModifiedGraphics", kMissingModifiedGraphicsRuleImpl,
     "kMissingModifiedGraphicsRuleDescription", "kLinksRuleCategory", "RA"},
    {kInaccessibleUrlLinkRuleClass, "CRVL_InaccessibleUrlLinks", kInaccessibleUrlLinkRuleImpl,
     "kInaccessibleUrlLinksRuleDescription", "kLinksRuleCategory", "RB"},
    {kOPIRuleClass, "CRVL_OPI", kOPIRuleImpl, "kOPIRuleDescription", "kLinksRuleCategory", "RC"},
    {kTransparencyBlendingRuleClass, "CRVL_TransparencyBlending", kTransparencyBlendingRuleImpl,
     "kTransparencyBlendingRuleDescription", "kColorRuleCategory", "RA"},
    {kCMYPlatesRuleClass, "CRVL_CMYPlates", kCMYPlatesRuleImpl, "kCMYPlatesRuleDescription", "kColorRuleCategory",
     "RB"},
    {kColorspaceRuleClass, "CRVL_Colorspace", kColorspaceRuleImpl, "kColorspaceRuleDescription", "kColorRuleCategory",
     "RC"},
    {kSpotColorSetupRuleClass, "CRVL_SpotColorSetup", kSpotColorSetupRuleImpl, "kSpotColorSetupRuleDescription",
     "kColorRuleCategory", "RD"},
    {kOverprintRuleClass, "CRVL_Overprint", kOverprintRuleImpl, "kOverprintRuleDescription", "kColorRuleCategory",
     "RE"},
    {kWhiteOverprintRuleClass, "CRVL_WhiteOverprint", kWhiteOverprintRuleImpl, "kWhiteOverprintRuleDescription",
     "kColorRuleCategory", "RF"},
    {kRegistrationRuleClass, "CRVL_Registration", kRegistrationRuleImpl, "kRegistrationRuleDescription",
     "kColorRuleCategory", "RG"},
    {kImageResolutionRuleClass, "CRVL_ImageResolution", kImageResolutionRuleImpl, "kImageResolutionRuleDescription",
     "kObjectsRuleCategory", "RA"},
    {kScaledGraphicsRuleClass, "CRVL_ScaledGraphics", kScaledGraphicsRuleImpl, "kScaledGraphicsRuleDescription",
     "kObjectsRuleCategory", "RB"},
    {kTransparencyUsageRuleClass, "CRVL_TransparencyUsage", kTransparencyUsageRuleImpl,
     "kTransparencyUsageRuleDescription", "kObjectsRuleCategory", "RC"},
    {kImageColorManagementRuleClass, "CRVL_ImageColorManagement", kImageColorManagementRuleImpl,
     "kImageColorManagementRuleDescription", "kObjectsRuleCategory", "RD"},
    {kLayerVisibilityRuleClass, "CRVL_LayerVisibility", kLayerVisibilityRuleImpl, "kLayerVisibilityRuleDescription",
     "kObjectsRuleCategory", "RE"},
    {kStrokeRequirementsRuleClass, "CRVL_StrokeRequirements", kStrokeRequirementsRuleImpl,
     "kStrokeRequirementsRuleDescription", "kObjectsRuleCategory", "RF"},
    {kInteractiveContentRuleClass, "CRVL_InteractiveContent", kInteractiveContentRuleImpl,
     "kInteractiveContentRuleDescription", "kObjectsRuleCategory", "RG"},
    {kBleedTrimHazardRuleClass, "CRVL_BleedTrimHazard", kBleedTrimHazardRuleImpl, "kBleedTrimHazardRuleDescription",
     "kObjectsRuleCategory", "RH"},
    {kHiddenPageItemRuleClass, "CRVL_HiddenPageItem", kHiddenPageItemRuleImpl, "kHiddenPageItemRuleDescription",
     "kObjectsRuleCategory", "RI"},
    {kOversetTextRuleClass, "CRVL_OversetText", kOversetTextRuleImpl, "kOversetTextRuleDescription",
     "kTextRuleCategory", "RA"},
    {kTextOverridesRuleClass, "CRVL_TextOverrides", kTextOverridesRuleImpl, "kTextOverridesRuleDescription",
     "kTextRuleCategory", "RB"},
    {kMissingFontsRuleClass, "CRVL_MissingFonts", kMissingFontsRuleImpl, "kMissingFontsRuleDescription",
     "kTextRuleCategory", "RC"},
    {kMissingGlyphRuleClass, "CRVL_MissingGlyph", kMissingGlyphRuleImpl, "kMissingGlyphRuleDescription",
     "kTextRuleCategory", "RD"},
    {kSpellCheckRuleClass, "CRVL_SpellCheck", kSpellCheckRuleImpl, "kSpellCheckRuleDescription", "kTextRuleCategory",
     "RE"},
    {kFontUsageRuleClass, "CRVL_FontUsage", kFontUsageRuleImpl, "kFontUsageRuleDescription", "kTextRuleCategory", "RF"},
    {kScaledTypeRuleClass, "CRVL_ScaledType", kScaledTypeRuleImpl, "kScaledTypeRuleDescription", "kTextRuleCategory",
     "RG"},
    {kSmallTextRuleClass, "CRVL_SmallText", kSmallTextRuleImpl, "kSmallTextRuleDescription", "kTextRuleCategory", "RH"},
    {kCrossReferencesRuleClass, "CRVL_CrossReferences", kCrossReferencesRuleImpl, "kCrossReferencesRuleDescription",
     "kTextRuleCategory", "RI"},
    {kConditionIndicatorsRuleClass, "CRVL_ConditionIndicators", kConditionIndicatorsRuleImpl,
     "kConditionIndicatorsRuleDescription", "kTextRuleCategory", "RJ"},
    // A lower-case code: tracked changes sort last among the text rules.
    {kTrackedChangeRuleClass, "CRVL_TrackedChange", kTrackedChangeRuleImpl, "kTrackedChangeRuleDescription",
     "kTextRuleCategory", "Rk"},
    {kUnresolvedCaptionVariableRuleClass, "CRVL_UnresolvedCaption", kUnresolvedCaptionVariableRuleImpl,
     "kUnresolvedCaptionVariableDesc", "kTextRuleCategory", "RL"},
    {kSpanColumnsRuleClass, "CRVL_SpanColumns", kSpanColumnsRuleImpl, "kSpanColumnsRuleDescription",
     "kTextRuleCategory", "RM"},
    {kPageSizeOrientationRuleClass, "CRVL_PageSizeOrientation", kPageSizeOrientationRuleImpl,
     "kPageSizeOrientationRuleDescription", "kDocumentRuleCategory", "RA"},
    {kPageCountRuleClass, "CRVL_PageCount", kPageCountRuleImpl, "kPageCountRuleDescription", "kDocumentRuleCategory",
     "RB"},
    {kBlankPagesRuleClass, "CRVL_BlankPages", kBlankPagesRuleImpl, "kBlankPagesRuleDescription",
     "kDocumentRuleCategory", "RC"},
    {kBleedSlugRuleClass, "CRVL_BleedSlug", kBleedSlugRuleImpl, "kBleedSlugRuleDescription", "kDocumentRuleCategory",
     "RD"},
    {kMultiPageSizesRuleClass, "CRVL_MultiPageSizes", kMultiPageSizesRuleImpl, "kMultiPageSizesRuleDescription",
     "kDocumentRuleCategory", "RE"},
};
