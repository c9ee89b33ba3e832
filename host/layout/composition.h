// Composition: text flows through the parcels of its holder and breaks into lines at spaces, by the advances of its
// fonts. What does not fit is overset. Composition is derived and never saved; edits make it pending, and the idle
// loop finishes it by itself.
#pragma once

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <unordered_map>

#include "host/layout/fonts.h"
#include "host/layout/model.h"

namespace host {

class Document;

// Stable while the parcel lives; the parcel boxes of frames use their UIDs, footnote and cell parcels lie above all
// UIDs, and so do the areas of paragraphs that span or split columns and the parts of columns below them.
using ParcelKey = uint32_t;

struct ComposedRun {
  int32_t start = 0;
  int32_t length = 0;
  size_t format = 0;  // Into the story's formats.
  VXReal width = 0;
};

struct ComposedLine {
  int32_t start = 0;
  int32_t length = 0;
  ParcelKey parcel = 0;
  VXReal top = 0;
  VXReal height = 0;
  VXReal width = 0;
  std::vector<ComposedRun> runs;
};

struct ComposedParcel {
  ParcelKey key = 0;
  UID frame;  // The text frame that shows it.
  UID box;    // The parcel box; none for footnote and cell parcels.
  int32_t start = 0;
  int32_t length = 0;
  VXRect area;
  // Of the area laid out for a paragraph that spans (1) its frame's columns, or of a sub-column of the paragraphs
  // that split (2) their column; 0 for a column, or the part of one below such an area.
  int32_t column_setting = 0;
};

// The composed text of one holder.
struct ComposedFlow {
  // Nil for a key that is not one of its parcels.
  const ComposedParcel* ParcelOf(ParcelKey key) const {
    const auto found = parcel_index.find(key);
    return found == parcel_index.end() ? nullptr : &parcels[found->second];
  }
  // The parcel that shows the index; nil for none.
  const ComposedParcel* ParcelAt(int32_t index) const {
    const auto after =
        std::ranges::upper_bound(showing, index, {}, [this](size_t parcel) { return parcels[parcel].start; });
    if (after == showing.begin()) return nullptr;
    const ComposedParcel& parcel = parcels[*(after - 1)];
    return index < parcel.start + parcel.length ? &parcel : nullptr;
  }

  // The places of the parcel's lines among `lines`, in order.
  std::span<const size_t> LinesOf(ParcelKey key) const {
    const auto found = parcel_lines.find(key);
    return found == parcel_lines.end() ? std::span<const size_t>() : std::span<const size_t>(found->second);
  }

  std::vector<ComposedParcel> parcels;
  std::unordered_map<ParcelKey, size_t> parcel_index;
  std::unordered_map<ParcelKey, std::vector<size_t>> parcel_lines;
  std::vector<size_t> showing;      // The parcels that show text, which follow each other in index order.
  std::vector<ComposedLine> lines;  // In index order.
  int32_t first_overset = -1;       // The first index that no parcel shows, or -1.
  VXReal depth = 0;                 // Of a footnote or a cell: how deep its text and tables reach.
};

// The stretch of a table that one text frame shows.
struct TableFrame {
  UID uid;
  UID table;
  UID frame;
  ParcelKey parcel = 0;  // The main parcel in which it stands.
  int32_t first_row = 0;
  int32_t row_count = 0;
};

struct StoryComposition {
  std::unordered_map<UID, ComposedFlow> flows;  // By holder; hidden text has none.
  std::vector<TableFrame> table_frames;
  // Places among table_frames, in its order: by the frame's UID, by its table and by the parcel in which it stands.
  // Made once the story is composed.
  std::unordered_map<UID, size_t> table_frame_places;
  std::unordered_map<UID, std::vector<size_t>> frames_of_table;
  std::unordered_map<ParcelKey, std::vector<size_t>> table_frames_in_parcel;
  std::unordered_map<ParcelKey, std::vector<UID>> inlines;  // The inlines whose anchors each parcel shows.
  std::unordered_map<UID, int32_t> frame_index;             // Each frame's place in the story's threading order.
  std::unordered_map<UID, std::pair<size_t, size_t>> frame_parcels;  // Each frame's parcels in the main flow.
};

// The cells of one table by their place in its grid. Cells never move once the table is read, so it is made once.
class TableCells {
 public:
  TableCells(const Document& document, const AnchoredModel& table);

  // The cell whose first address it is; kInvalidUID for none.
  UID At(int32_t row, int32_t column) const;
  // The cells that begin in the rows, row by row, and in the table's order within a row.
  std::span<const UID> InRows(int32_t first, int32_t count) const;
  size_t Size() const { return by_row_.size(); }

 private:
  struct Address {
    int32_t row;
    int32_t column;
    UID cell;
  };
  std::vector<UID> by_row_;
  std::vector<size_t> row_starts_;  // Into by_row_, for each row and one past the last.
  std::vector<Address> by_address_;
};

struct FootnoteAnchor {
  int32_t anchor;
  size_t place;  // Among the story's holders.
  UID footnote;
};

// What a document's text knows beyond its model.
struct TextState {
  std::unordered_map<UID, StoryComposition> stories;
  std::set<UID> pending;
  FontCatalog fonts;  // "Document fonts" and the document's declared fonts.
  std::map<std::pair<UID, int32_t>, ParcelKey> nested_keys;
  std::map<std::pair<UID, int32_t>, UID> table_frame_uids;
  std::unordered_map<UID, std::pair<UID, int32_t>> table_frame_keys;  // The other way.
  mutable std::unordered_map<UID, TableCells> table_cells;            // Made as they are asked for.
  // Each story's footnotes by their anchors, as they were at a count of the document's changes.
  mutable std::unordered_map<UID, std::pair<std::optional<uint64_t>, std::vector<FootnoteAnchor>>> footnote_anchors;
  ParcelKey next_key = 0x40000000;
};

// A story's text wants composing; the idle loop will see to it.
void MarkPending(Document& document, UID story);
void MarkAllPending(Document& document);
bool HasPendingComposition(const Document& document);
// Composes all pending text before returning.
void ComposeNow(Document& document);

// The height of a table row that grows to fit its cells, when they need less.
inline constexpr VXReal kShortestTableRow = 12;
// Tracking and kerning are given in thousandths of an em.
inline constexpr VXReal kUnitsPerEm = 1000;

// The face for a format: the document's fonts first, then the installed ones; nil when it is missing.
const FontFace* FaceOf(const Document& document, const CharacterFormat& format);
// The share of their natural width at which the format's characters are set: its horizontal scale and the glyph
// scale that justification applied.
VXReal WidthScale(const CharacterFormat& format);
// The glyph that shows the character in the format's face; FontCatalog::kMissingGlyph where the face lacks it or the
// font is missing.
uint32_t GlyphOf(const Document& document, const CharacterFormat& format, char32_t character);

// A character that its run draws as a glyph, and the character that the glyph shows.
struct ShownCharacter {
  int32_t index;
  char32_t shown;
};
// Those of the stretch, in order: closing characters and the anchors of inlines, variables and tables draw none, and a
// footnote's reference shows "1".
std::vector<ShownCharacter> ShownCharacters(const Document& document, const StoryModel& story, int32_t start,
                                            int32_t length);

// A glyph that a run draws, and the story index of the first character that it shows.
struct RunGlyph {
  int32_t index;
  uint32_t glyph;
};
// The glyphs of the stretch in the format's face, in the order of the characters that they show: one for each of
// ShownCharacters or, where the format asks for ligatures, as the face's own tables shape them, so that one glyph may
// show several characters.
std::vector<RunGlyph> RunGlyphs(const Document& document, const StoryModel& story, int32_t start, int32_t length,
                                const CharacterFormat& format);

// The table's cells, indexed.
const TableCells& CellsOf(const Document& document, const AnchoredModel& table);

// The story's footnotes by the index of their anchors, in its order of holders where two share one.
std::span<const FootnoteAnchor> FootnoteAnchors(const Document& document, const StoryModel& story);
// Those whose anchors lie in the stretch.
std::span<const FootnoteAnchor> FootnoteAnchors(const Document& document, const StoryModel& story, int32_t start,
                                                int32_t length);

// Look-ups by story index, each logarithmic.
const HolderModel* HolderAt(const Document& document, const StoryModel& story, int32_t index);
// Its place among the story's holders.
std::optional<size_t> HolderIndexAt(const Document& document, const StoryModel& story, int32_t index);
const ComposedFlow* FlowOf(const Document& document, UID story, UID holder);
const ComposedLine* LineAt(const Document& document, const StoryModel& story, int32_t index);
// The text frame that shows the index, footnotes and cells included; kInvalidUID for overset and hidden text.
UID FrameAt(const Document& document, const StoryModel& story, int32_t index);
const FormatRun& FormatAt(const StoryModel& story, int32_t index);
// Whether a condition that is hidden hides the character: it takes no room, ends no line and is not drawn, as if it
// were not there. An anchor keeps its place, with what stands on it.
bool IsHiddenByCondition(const Document& document, const StoryModel& story, int32_t index);

// What a text frame shows of its story's main text. Only the story's last frame is overset.
struct FrameText {
  int32_t first = 0;
  int32_t shown = 0;
  bool overset = false;
};
FrameText ShownInFrame(const Document& document, UID frame);

}  // namespace host
