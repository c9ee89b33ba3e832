// The kinds of problem that a rule records, one number space for every built-in rule. A rule of another source records
// kinds of its own, so a record may hold a kind that no name here has.
#pragma once

#include <cstdint>

enum class RecordKind : uint32_t {
  // A rule that finds one kind of problem.
  kGenericProblem = 80385,
  // Colorspace.
  kDisallowedSpace = 80388,
  // An object that could not be tested; no built-in rule records it, and those that report it say so with the results
  // utilities' missing-links node.
  kUntestable = 80389,
  // CMY plates.
  kInksColourPlates = 80390,
  // Bleed and slug.
  kBleedTooSmall = 80391,
  kBleedTooLarge = 80392,
  kSlugTooSmall = 80393,
  kSlugTooLarge = 80394,
  // Page size and orientation.
  kWrongOrientation = 80395,
  kWrongSize = 80396,
  kWrongSizeAndOrientation = 80397,
  // Image colour management.
  kEmbeddedOverride = 80398,
  kCMYKUsingProfile = 80399,
  kGraphicHonoursCMYK = 80400,
  // Image resolution: colour, grey and bitmap images below and above their limits.
  kColorImageBelow = 80401,
  kColorImageAbove = 80402,
  kGrayImageBelow = 80403,
  kGrayImageAbove = 80404,
  kBitmapImageBelow = 80405,
  kBitmapImageAbove = 80406,
  // Interactive content.
  kButton = 80407,
  kMedia = 80408,
  kAnimated = 80430,
  kMultiState = 80431,
  kLegacyAudio = 80432,
  kLegacyVideo = 80433,
  kFormField = 80440,
  // Text overrides.
  kOverridesBoth = 80409,
  kOverridesParagraphStyle = 80410,
  kOverridesCharacterStyle = 80411,
  // Missing and modified graphics.
  kOwnLinkMissing = 80412,
  kOwnLinkModified = 80413,
  kInnerLinkMissing = 80414,
  kInnerLinkModified = 80425,
  // Overset text.
  kTextFrameOverset = 80415,
  kFootnoteOverset = 80416,
  kTableCellOverset = 80417,
  // Spot colour setup.
  kLabSpotsDiffer = 80418,
  // Cross-references.
  kOutOfDate = 80420,
  kUnresolved = 80421,
  // Spelling.
  kSpellingNotEnabled = 80426,
  kSpellingErrors = 80427,
  // Inaccessible URL links.
  kInnerUrlUnreachable = 80428,
  kOwnUrlUnreachable = 80429,
  // Span columns.
  kSpansColumns = 80434,
  kSplitsColumns = 80435,
  // Unresolved caption variables.
  kNoLinkedItem = 80436,
  kNoData = 80437,
  kSeveralLinkedItems = 80438,
  kOtherFailure = 80439,
};
