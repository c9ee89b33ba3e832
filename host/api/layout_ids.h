// The classes of the host's layout objects that the plug-in tests or names.
#pragma once

#include "host/api/ids.h"

inline constexpr auto kDocumentLayerClass = ClassID::Named("document layer");
inline constexpr auto kSpreadClass = ClassID::Named("spread");
inline constexpr auto kMasterSpreadClass = ClassID::Named("master spread");
inline constexpr ClassID kPageClass{1295};
inline constexpr ClassID kSpreadLayerClass{769};

// The commands that open and close a document. After the open command, its item list names the document.
inline constexpr auto kOpenDocumentCmdClass = ClassID::Named("open document command");
inline constexpr auto kNewDocumentCmdClass = ClassID::Named("new document command");
inline constexpr auto kCloseDocumentCmdClass = ClassID::Named("close document command");

// Page items. The placed graphics, EPS text, text content and parcel boxes have the numbers that the plug-in tests.
inline constexpr auto kGroupClass = ClassID::Named("group");
inline constexpr auto kGraphicFrameClass = ClassID::Named("graphic frame");
inline constexpr auto kTextFrameClass = ClassID::Named("text frame");
inline constexpr auto kButtonClass = ClassID::Named("button");
inline constexpr auto kMultiStateClass = ClassID::Named("multi-state object");
inline constexpr auto kFormFieldClass = ClassID::Named("form field");
inline constexpr ClassID kImageClass{5890};
inline constexpr ClassID kPlacedPDFClass{9473};
inline constexpr ClassID kPlacedEPSClass{26113};
inline constexpr ClassID kPlacedNativeDocumentClass{26119};
inline constexpr ClassID kOtherGraphicClass{26115};
inline constexpr auto kMediaClass = ClassID::Named("media item");
inline constexpr ClassID kEPSTextClass{26123};
inline constexpr ClassID kTextContentClass{611};
inline constexpr ClassID kParcelClass{551};
inline constexpr ClassID kInlineClass{610};

inline constexpr auto kLinkClass = ClassID::Named("link");
inline constexpr auto kLinkResourceClass = ClassID::Named("link resource");
inline constexpr auto kSwatchClass = ClassID::Named("swatch");
inline constexpr auto kInkClass = ClassID::Named("ink");

// Text.
inline constexpr auto kStoryClass = ClassID::Named("story");
inline constexpr auto kMainChainClass = ClassID::Named("main chain");
inline constexpr ClassID kFootnoteClass{591};
inline constexpr auto kCellContentClass = ClassID::Named("cell content");
inline constexpr ClassID kHiddenTextClass{132868};
inline constexpr auto kTableClass = ClassID::Named("table");
inline constexpr ClassID kTableFrameClass{46673};
inline constexpr ClassID kVariableInstanceClass{51812};
inline constexpr auto kStyleClass = ClassID::Named("style");
inline constexpr auto kCrossRefSourceClass = ClassID::Named("cross-reference source");
inline constexpr auto kCrossRefClass = ClassID::Named("cross-reference");
inline constexpr auto kCompositeFontClass = ClassID::Named("composite font");

// What a composed run draws beside its glyphs.
inline constexpr ClassID kRuleAboveAdornmentClass{647};
inline constexpr ClassID kRuleBelowAdornmentClass{651};
inline constexpr ClassID kKentenAdornmentClass{689};
inline constexpr ClassID kRubyAdornmentClass{692};
inline constexpr ClassID kUnderlineAdornmentClass{7014};
inline constexpr ClassID kStrikethroughAdornmentClass{7015};
inline constexpr ClassID kBulletsAndNumberingAdornmentClass{8215};
inline constexpr ClassID kAdornmentClasses[] = {kRuleAboveAdornmentClass,
                                                kRuleBelowAdornmentClass,
                                                kKentenAdornmentClass,
                                                kRubyAdornmentClass,
                                                kUnderlineAdornmentClass,
                                                kStrikethroughAdornmentClass,
                                                kBulletsAndNumberingAdornmentClass};

// Kenten drawn as a character taken from a font of its own, rather than one of the marks the application draws.
inline constexpr int32_t kKentenFromOwnFont = 11;

// How spot colours are separated and previewed: by their Lab values, or by the values they are defined with.
inline constexpr int32_t kSpotsByLabValues = 0;
inline constexpr int32_t kSpotsByDefinedValues = 1;
