// The numbers of the built-in rules: the implementations of their visitors, and the classes of their component
// objects.
#pragma once

#include "host/api/ids.h"

// Gives the built-in rules their numbers, in two lists with the rules in the same order: first the
// implementation of a rule's visitor, then the class of its component object. The two kinds of ID
// count separately, so one number can stand in both lists, and even for two different rules. For
// the larger part of the rules both numbers are equal, but the last ones differ, so neither can be
// worked out from the other. The two numbers at the end belong to the spelling watch and are not
// rules.
inline constexpr ImplementationID kOversetTextRuleImpl{80486};
inline constexpr ImplementationID kMissingModifiedGraphicsRuleImpl{80487};
inline constexpr ImplementationID kMissingFontsRuleImpl{80512};
// This number and the next are the lowest of the list. The order here is not numeric, so look
// through the whole list before taking a number for a new rule.
inline constexpr ImplementationID kImageResolutionRuleImpl{80484};
inline constexpr ImplementationID kWhiteOverprintRuleImpl{80485};
inline constexpr ImplementationID kColorspaceRuleImpl{80494};
inline constexpr ImplementationID kOPIRuleImpl{80502};
inline constexpr ImplementationID kCMYPlatesRuleImpl{80507};
inline constexpr ImplementationID kRegistrationRuleImpl{80519};
inline constexpr ImplementationID kBleedSlugRuleImpl{80491};
inline constexpr ImplementationID kPageSizeOrientationRuleImpl{80492};
inline constexpr ImplementationID kPageCountRuleImpl{80493};
inline constexpr ImplementationID kTransparencyUsageRuleImpl{80499};
inline constexpr ImplementationID kTransparencyBlendingRuleImpl{80510};
inline constexpr ImplementationID kBlankPagesRuleImpl{80511};
inline constexpr ImplementationID kBleedTrimHazardRuleImpl{80514};
inline constexpr ImplementationID kScaledGraphicsRuleImpl{80523};
inline constexpr ImplementationID kHiddenPageItemRuleImpl{80525};
inline constexpr ImplementationID kFontUsageRuleImpl{80496};
inline constexpr ImplementationID kScaledTypeRuleImpl{80498};
inline constexpr ImplementationID kMissingGlyphRuleImpl{80522};
inline constexpr ImplementationID kSmallTextRuleImpl{80489};
inline constexpr ImplementationID kStrokeRequirementsRuleImpl{80488};
inline constexpr ImplementationID kSpotColorSetupRuleImpl{80495};
inline constexpr ImplementationID kTextOverridesRuleImpl{80516};
inline constexpr ImplementationID kOverprintRuleImpl{80518};
inline constexpr ImplementationID kLayerVisibilityRuleImpl{80520};
// Another number than the class of its component objects.
inline constexpr ImplementationID kTrackedChangeRuleImpl{80521};
inline constexpr ImplementationID kInteractiveContentRuleImpl{80503};
inline constexpr ImplementationID kCrossReferencesRuleImpl{80517};
inline constexpr ImplementationID kImageColorManagementRuleImpl{80500};
inline constexpr ImplementationID kSpellCheckRuleImpl{80524};
inline constexpr ImplementationID kConditionIndicatorsRuleImpl{80515};
// One less than the class of their component objects.
inline constexpr ImplementationID kInaccessibleUrlLinkRuleImpl{80526};
// From here to the end of the list the class stays one ahead of the visitor: 80527 here goes with
// class 80528, and 80529 for kSpanColumnsRuleImpl goes with class 80530.
inline constexpr ImplementationID kUnresolvedCaptionVariableRuleImpl{80527};
inline constexpr ImplementationID kMultiPageSizesRuleImpl{80528};
inline constexpr ImplementationID kSpanColumnsRuleImpl{80529};

// The classes of the rules' component objects, one for each visitor above.
inline constexpr ClassID kOversetTextRuleClass{80486};
// Equal to the number of its visitor, as are the classes that follow down to
// kLayerVisibilityRuleClass.
inline constexpr ClassID kMissingModifiedGraphicsRuleClass{80487};
inline constexpr ClassID kMissingFontsRuleClass{80512};
inline constexpr ClassID kImageResolutionRuleClass{80484};
inline constexpr ClassID kWhiteOverprintRuleClass{80485};
inline constexpr ClassID kColorspaceRuleClass{80494};
inline constexpr ClassID kOPIRuleClass{80502};
inline constexpr ClassID kCMYPlatesRuleClass{80507};
inline constexpr ClassID kRegistrationRuleClass{80519};
inline constexpr ClassID kBleedSlugRuleClass{80491};
inline constexpr ClassID kPageSizeOrientationRuleClass{80492};
inline constexpr ClassID kPageCountRuleClass{80493};
inline constexpr ClassID kTransparencyUsageRuleClass{80499};
inline constexpr ClassID kTransparencyBlendingRuleClass{80510};
inline constexpr ClassID kBlankPagesRuleClass{80511};
inline constexpr ClassID kBleedTrimHazardRuleClass{80514};
inline constexpr ClassID kScaledGraphicsRuleClass{80523};
inline constexpr ClassID kHiddenPageItemRuleClass{80525};
inline constexpr ClassID kFontUsageRuleClass{80496};
inline constexpr ClassID kScaledTypeRuleClass{80498};
inline constexpr ClassID kMissingGlyphRuleClass{80522};
inline constexpr ClassID kSmallTextRuleClass{80489};
inline constexpr ClassID kStrokeRequirementsRuleClass{80488};
inline constexpr ClassID kSpotColorSetupRuleClass{80495};
inline constexpr ClassID kTextOverridesRuleClass{80516};
inline constexpr ClassID kOverprintRuleClass{80518};
inline constexpr ClassID kLayerVisibilityRuleClass{80520};
// As an ImplementationID, 80526 is the visitor of the inaccessible URL link rule; as a ClassID it
// is this rule's component object, whose own visitor is 80521. Always read a number together with
// its ID type.
inline constexpr ClassID kTrackedChangeRuleClass{80526};
// Equal numbers again from here to kConditionIndicatorsRuleClass.
inline constexpr ClassID kInteractiveContentRuleClass{80503};
inline constexpr ClassID kCrossReferencesRuleClass{80517};
inline constexpr ClassID kImageColorManagementRuleClass{80500};
inline constexpr ClassID kSpellCheckRuleClass{80524};
inline constexpr ClassID kConditionIndicatorsRuleClass{80515};
// This class takes 80527 because 80526 is already the class of the tracked change rule.
inline constexpr ClassID kInaccessibleUrlLinkRuleClass{80527};
inline constexpr ClassID kUnresolvedCaptionVariableRuleClass{80528};
inline constexpr ClassID kMultiPageSizesRuleClass{80529};
inline constexpr ClassID kSpanColumnsRuleClass{80530};

// The spelling watch, on the session, and the spelling state that it keeps on each document.
inline constexpr ImplementationID kPreflightSpellWatchIdleTaskImpl{80611};
// The flags of IPreflightSpellState start false when a document opens, so a false error flag means
// something only once IsValid is true.
inline constexpr ImplementationID kPreflightSpellStateImpl{80612};
