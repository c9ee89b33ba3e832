// The numbers of the native document object model: its object types, the records that identify text and table
// objects, its implementations and the classes of the objects it makes.
#pragma once

#include "host/api/ids.h"

// Object types. Object type 80433 is the story list; class 80433 is the graphics port, an unrelated thing.
inline constexpr ObjectTypeID kOTBook{80385};
inline constexpr ObjectTypeID kOTDocument{80386};
inline constexpr ObjectTypeID kOTSpread{80387};
inline constexpr ObjectTypeID kOTPage{80388};
inline constexpr ObjectTypeID kOTDocumentLayer{80389};
inline constexpr ObjectTypeID kOTPageItem{80390};
inline constexpr ObjectTypeID kOTGraphic{80391};
inline constexpr ObjectTypeID kOTImage{80392};
inline constexpr ObjectTypeID kOTPDF{80393};
inline constexpr ObjectTypeID kOTEPS{80394};
inline constexpr ObjectTypeID kOTTRMD{80395};
inline constexpr ObjectTypeID kOTTextFrame{80396};
inline constexpr ObjectTypeID kOTTextColumn{80397};
inline constexpr ObjectTypeID kOTGroup{80398};
inline constexpr ObjectTypeID kOTStory{80399};
inline constexpr ObjectTypeID kOTSpreadLayer{80400};
inline constexpr ObjectTypeID kOTGraphicFrame{80401};
inline constexpr ObjectTypeID kOTTextContent{80402};
inline constexpr ObjectTypeID kOTSwatch{80403};
inline constexpr ObjectTypeID kOTCharStyle{80404};
inline constexpr ObjectTypeID kOTParaStyle{80405};
inline constexpr ObjectTypeID kOTObjectStyle{80406};
inline constexpr ObjectTypeID kOTWaxRun{80408};
inline constexpr ObjectTypeID kOTTextParcel{80409};
inline constexpr ObjectTypeID kOTTableModel{80413};
inline constexpr ObjectTypeID kOTTableFrame{80414};
inline constexpr ObjectTypeID kOTTableCell{80415};
inline constexpr ObjectTypeID kOTTextFootnote{80416};
inline constexpr ObjectTypeID kOTTextNote{80417};
inline constexpr ObjectTypeID kOTTextOtherWaxOwner{80418};
inline constexpr ObjectTypeID kOTTextInline{80419};
inline constexpr ObjectTypeID kOTTableStyle{80420};
inline constexpr ObjectTypeID kOTTableCellStyle{80421};
inline constexpr ObjectTypeID kOTTableFrameCell{80423};
inline constexpr ObjectTypeID kOTTOPFrame{80424};
inline constexpr ObjectTypeID kOTTextRange{80426};
inline constexpr ObjectTypeID kOTXRefInText{80427};
inline constexpr ObjectTypeID kOTTableArea{80428};
inline constexpr ObjectTypeID kOTTableFrameArea{80429};
inline constexpr ObjectTypeID kOTTextCharacter{80430};
inline constexpr ObjectTypeID kOTSpelling{80431};
inline constexpr ObjectTypeID kOTTextFrameWithLink{80432};
inline constexpr ObjectTypeID kOTStoryList{80433};
inline constexpr ObjectTypeID kOTSwatchList{80434};
inline constexpr ObjectTypeID kOTCharStyleList{80435};
inline constexpr ObjectTypeID kOTParaStyleList{80436};
inline constexpr ObjectTypeID kOTObjectStyleList{80437};
inline constexpr ObjectTypeID kOTTableStyleList{80438};
inline constexpr ObjectTypeID kOTTableCellStyleList{80439};
inline constexpr ObjectTypeID kOTWaxRunAdornment{80440};
inline constexpr ObjectTypeID kOTTrackedChange{80441};
inline constexpr ObjectTypeID kOTMedia{80442};
inline constexpr ObjectTypeID kOTPageItemWithLink{80443};
inline constexpr ObjectTypeID kOTEPSTextItem{80444};

// Implementations.
inline constexpr ImplementationID kPreflightNativeObjectModelServiceImpl{80420};
inline constexpr ImplementationID kPreflightObjectModelUtilsImpl{80588};
// The caches on the objects of text positions, wax runs and table areas.
inline constexpr ImplementationID kPreflightTextRangeInfoImpl{80604};
inline constexpr ImplementationID kPreflightWaxInfoImpl{80592};
inline constexpr ImplementationID kPreflightWaxAdornmentInfoImpl{80613};
inline constexpr ImplementationID kPreflightTableCellInfoImpl{80593};

// The object that stands for one native object identified by a UID; text positions, wax runs and table areas.
inline constexpr ClassID kPreflightUIDObjectClass{80470};
inline constexpr ClassID kPreflightTextObjectClass{80471};
inline constexpr ClassID kPreflightWaxRunObjectClass{80472};
inline constexpr ClassID kPreflightTableObjectClass{80473};

// The graphics port boss of drawings and drawing-order walks.
inline constexpr ClassID kPreflightGraphicsPortClass{80433};
// Options of that port: a walk for the object model, the capture of a spread's artwork, and leaving non-printing
// items out of either.
inline constexpr uint32_t kObjectModelWalkOption = 80388;
inline constexpr uint32_t kCapturePortOption = 80386;
inline constexpr uint32_t kLeaveOutNonPrintingOption = 80387;

// The subparts of a page item that its marks carry, and so the records of rules that tell them apart. The object model
// names the subparts from kFirst to kLast; others may be between them or another service's. Subpart{} is none at all:
// asked for, it stands for any subpart.
enum class Subpart : uint32_t {
  kFirst = 80385,
  kNone = kFirst,
  kStroke = 80391,
  kFill = 80392,
  kContentMark = 80393,
  // Of text: what a run draws beside its glyphs, and its glyphs themselves.
  kRuleAbove = 80394,
  kRuleBelow = 80395,
  // What is drawn in place of a graphic, such as the preview of a missing link.
  kGraphicProxy = 80396,
  kTextArtwork = 80397,
  kTextUnderline = 80398,
  kTextStrikethrough = 80399,
  // Of tables: the lines of a cell and the borders of a cell or a whole table.
  kCellDiagonal = 80404,
  kCellInnerRow = 80405,
  kCellInnerColumn = 80406,
  kBorder = 80407,
  kLast = 80410,
};

// The number under which a record carries a subpart.
constexpr uint32_t SubpartNumber(Subpart subpart) { return static_cast<uint32_t>(subpart); }

// Instance data of text positions: where a position lies in its story and in the parcel that shows it. Seven
// little-endian words without padding, so that identifiers compare as bytes.
struct TextPositionRecord {
  uint32_t story = 0;         // UID of the story's text model.
  uint32_t frame = 0;         // UID that the covering text parcel list reports.
  uint32_t frame_value = 0;   // The value that the same list reports.
  uint32_t holder = 0;        // UID of the object that holds the parcel list.
  uint32_t parcel_key = 0;    // The parcel that shows the position.
  int32_t parcel_offset = 0;  // The text index less the parcel's start.
  int32_t length = 0;         // In text indices.
};

struct WaxRunRecord {
  TextPositionRecord position;
  uint32_t run_value = 0;
  uint32_t adornment = 0;  // The adornment's class; none for a run.
};

// The table, and a grid area in the host's order (top, left, bottom, right); all four kBadCoord mean the whole table.
// No grid coordinate; four of them mean the whole table.
inline constexpr int32_t kBadCoord = -1;

struct TablePositionRecord {
  uint32_t frame = 0;  // UID of the table frame, 0 when none.
  uint32_t model = 0;  // UID of the table model.
  int32_t area[4] = {0, 0, 0, 0};
};

static_assert(sizeof(TextPositionRecord) == 28 && sizeof(WaxRunRecord) == 36 && sizeof(TablePositionRecord) == 24);
