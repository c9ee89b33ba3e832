// The numbers of the built-in rules: the implementations of their visitors. The classes of the rules' component
// objects are in the engine's table of built-in rules.
#pragma once

#include "host/api/ids.h"

inline constexpr ImplementationID kOversetTextRuleImpl{80486};
inline constexpr ImplementationID kMissingModifiedGraphicsRuleImpl{80487};
inline constexpr ImplementationID kMissingFontsRuleImpl{80512};
inline constexpr ImplementationID kImageResolutionRuleImpl{80484};
inline constexpr ImplementationID kWhiteOverprintRuleImpl{80485};
inline constexpr ImplementationID kColorspaceRuleImpl{80494};
inline constexpr ImplementationID kOPIRuleImpl{80502};
inline constexpr ImplementationID kCMYPlatesRuleImpl{80507};
inline constexpr ImplementationID kRegistrationRuleImpl{80519};
// One less than the class of their component objects.
inline constexpr ImplementationID kInaccessibleUrlLinkRuleImpl{80526};
inline constexpr ImplementationID kUnresolvedCaptionVariableRuleImpl{80527};
