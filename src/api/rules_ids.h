// The numbers of the built-in rules: the implementations of their visitors. The classes of the rules' component
// objects are in the engine's table of built-in rules.
#pragma once

#include "host/api/ids.h"

inline constexpr ImplementationID kOversetTextRuleImpl{80486};
inline constexpr ImplementationID kMissingModifiedGraphicsRuleImpl{80487};
inline constexpr ImplementationID kMissingFontsRuleImpl{80512};
inline constexpr ImplementationID kFontUsageRuleImpl{80496};
inline constexpr ImplementationID kScaledTypeRuleImpl{80498};
inline constexpr ImplementationID kMissingGlyphRuleImpl{80522};
inline constexpr ImplementationID kSmallTextRuleImpl{80489};
inline constexpr ImplementationID kStrokeRequirementsRuleImpl{80488};
inline constexpr ImplementationID kSpotColorSetupRuleImpl{80495};
// One less than the class of their component objects.
inline constexpr ImplementationID kInaccessibleUrlLinkRuleImpl{80526};
inline constexpr ImplementationID kUnresolvedCaptionVariableRuleImpl{80527};
