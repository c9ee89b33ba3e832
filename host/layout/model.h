// The document as plain data. The interfaces that the plug-in sees are thin views of these records; every record is
// an object of the document's database under the same UID.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "host/api/geometry.h"
#include "host/api/layout_ids.h"
#include "host/core/settings.h"
#include "host/layout/fonts.h"

namespace host {

// Lengths in points, as in the document setup dialog.
struct DocumentSetup {
  bool operator==(const DocumentSetup&) const = default;

  VXReal page_width = 612;
  VXReal page_height = 792;
  bool facing_pages = false;
  VXRect bleed;  // Distances left, top, right, bottom, positive outwards.
  VXRect slug;
  int32_t purpose = 0;
};

struct ColorProfileModel {
  bool operator==(const ColorProfileModel&) const = default;

  std::string name;
  int32_t kind = 2;  // 1 read from a file, 2 to 8 built in.
  std::string path;  // For kind 1.
};

// How the document is printed; the defaults are those of a fresh document.
struct PrintSettings {
  bool operator==(const PrintSettings&) const = default;

  std::string printer;
  std::string ppd;
  int32_t destination = 0;  // 0 printer, 1 virtual printer, 2 prepress file, else EPS file.
  int32_t printer_kind = 0;
  int32_t copies = 1;
  int32_t range_mode = 0;  // 0 all pages, else the range text applies.
  std::string range_text;
  int32_t even_odd = 0;
  bool reader_spreads = false;
  int32_t tiling = 0;
  int32_t tiling_mode = 0;
  VXReal tiling_overlap = 0;
  int32_t scale_mode = 1;
  VXReal scale_x = 100;
  VXReal scale_y = 100;
  std::optional<VXRect> paper;  // None: the page size.
  int32_t orientation = 0;
  int32_t page_position = 0;
  int32_t layers = 2;
  bool crop_marks = false;
  bool bleed_marks = false;
  bool page_information = false;
  bool registration_marks = false;
  bool color_bars = false;
  int32_t color_output = 2;
  int32_t trapping = 0;
  int32_t image_data = 0;
  int32_t flip = 0;
  bool negative = false;
  bool replaces_opi_images = false;
  std::optional<VXRect> bleed;  // None: the document's bleed.
};

// Colour, transparency and print settings of the document.
struct ConditionModel {
  bool operator==(const ConditionModel&) const = default;

  std::string name;
  bool visible = true;
};

struct DocumentSettings {
  bool operator==(const DocumentSettings&) const = default;

  std::vector<ConditionModel> conditions;
  int32_t condition_indicators = 0;  // 0 shown, 1 shown and printed, 2 hidden.
  int32_t saved_copy_value = 0;      // What packaging forces in a saved copy; only kept.
  bool saved_copy_flag = false;
  bool damaged = false;  // Flagged by the application as damaged: it is neither inventoried nor packaged.
  std::vector<std::pair<uint32_t, std::string>> recorded_plug_ins;  // ID and name of each plug-in the file records.
  int32_t blend_space = 3;                                          // 2 RGB, 3 CMYK.
  int32_t spot_definition = kSpotsByDefinedValues;
  std::optional<ColorProfileModel> rgb_profile;
  std::optional<ColorProfileModel> cmyk_profile;
  PrintSettings print;
  std::optional<UnitSettings> units;  // The units the user prefers for this document; none: the application's.
};

struct LayerModel {
  bool operator==(const LayerModel&) const = default;

  UID uid;
  std::string name;
  bool visible = true;
  bool printable = true;
  bool locked = false;
};

struct PageModel {
  bool operator==(const PageModel&) const = default;

  UID uid;
  UID spread;
  std::string name;             // As the file gives it; empty for a page that is numbered by its position.
  UID master;                   // The master spread applied to it, if any.
  std::vector<UID> overridden;  // Master items that this page does not show, since it has its own copies.
  VXReal width = 0;
  VXReal height = 0;
  // The page's own coordinates run from (0, 0) to (width, height); this places them on the spread.
  VXMatrix to_spread;
};

// The part of one document layer that lies on one spread.
struct SpreadLayerModel {
  bool operator==(const SpreadLayerModel&) const = default;

  UID uid;
  UID spread;
  UID layer;
  std::vector<UID> items;  // Top-level items, back to front.
};

struct SpreadModel {
  bool operator==(const SpreadModel&) const = default;

  UID uid;
  bool is_master = false;
  std::string prefix;  // Master spreads only: "A" of "A-Master".
  std::string name;
  UID based_on;  // Master spreads only: the master whose items it shows too.
  std::vector<UID> pages;
  std::vector<UID> layers;  // One spread layer for each document layer, in the document's layer order.
  // As the file gives it: a page's index, or one of the binding's two special values, after the last page and the
  // default binding.
  int32_t first_right_page = 0;

  // The index of the first page right of the binding, with the special values resolved.
  int32_t BindingIndex() const;
};

// Page items and what lies inside them. The kind decides the item's class.
enum class ItemKind : uint8_t {
  kGroup,
  kGraphicFrame,
  kTextFrame,
  kButton,
  kMultiState,
  kFormField,
  kImage,
  kPDF,
  kEPS,
  kNativeDocument,
  kOtherGraphic,
  kMedia,
  kEPSText,
  kTextContent,  // The text of a text frame, between the frame and its parcel boxes.
  kParcel,       // One column of a text frame.
};

bool IsPlacedGraphic(ItemKind kind);
// Where the binding of a spread of that many pages lies when it is left to the default: half its pages lie left of it.
constexpr int32_t DefaultBindingOf(int32_t page_count) { return page_count / 2; }
// Graphic frames, and the interactive items that behave as one.
bool IsShapeFrame(ItemKind kind);

enum class ColorSpace : uint8_t { kNone, kGray, kRGB, kCMYK, kLab, kSpot };

// How an item is painted. Swatches are named by their UID; none for no paint.
struct Appearance {
  bool operator==(const Appearance&) const = default;

  UID fill;
  UID stroke;
  VXReal stroke_weight = 0;
  VXReal opacity = 100;  // Percent.
  std::string blend_mode = "normal";
  bool has_effects = false;
  bool overprints_fill = false;
  bool overprints_stroke = false;
  bool overprints_gap = false;
  bool nonprinting = false;
};

// What a placed file draws, as it was recorded when the file was placed: marks and the file's own marked groups, which
// it may leave unbalanced.
// Text that a placed file draws in a font that it embeds, at the mark's box.
struct PlacedText {
  bool operator==(const PlacedText&) const = default;

  std::string characters;   // UTF-8.
  std::string font;         // As the file names it, with the prefix of a subset.
  int32_t type_number = 6;  // As a declared font's.
  VXReal size = 12;
  VXReal horizontal_scale = 100;
  std::string lacks;  // The characters that the embedded subset leaves out.
  // The font's own full name, where the file records one apart from its name.
  std::string full_name;
  // Not empty: the file names this font without embedding it, and the text is drawn in a stand-in.
  std::string substitute;
  // As a declared font's.
  std::vector<int32_t> protection;
  std::optional<FEFontType> format;
  int32_t design_axes = 0;
};

// Pixels that a placed file draws over a mark's box: as many per inch at 100 %, of that depth.
struct PlacedPixels {
  bool operator==(const PlacedPixels&) const = default;

  VXReal ppi_x = 300;
  VXReal ppi_y = 300;
  int32_t bits_per_channel = 8;
};

struct PlacedArtwork {
  bool operator==(const PlacedArtwork&) const = default;

  enum class Kind : uint8_t { kMark, kBeginGroup, kEndGroup };

  Kind kind = Kind::kMark;
  std::string group;  // The marked group's name, such as "OPI_13".
  VXRect box;         // A mark's rectangle, in the placed content's coordinates; it may be absurd.
  ColorSpace space = ColorSpace::kCMYK;
  std::vector<VXReal> components;   // As a swatch of that space gives them.
  std::string colorant = "Spot 1";  // The ink that a mark in "spot" space prints on.
  bool overprint = false;
  std::vector<PlacedArtwork> pattern;     // Not empty: the mark is painted with a pattern whose tile draws these.
  bool recorded_pattern = false;          // The tile is recorded graphics, played where the pattern is drawn.
  std::optional<PlacedPixels> image;      // The mark paints an image of its space over its box.
  std::optional<PlacedPixels> soft_mask;  // The mark shows through gray pixels over its box.
  VXReal stroke_weight = 0;               // Above 0: the box is stroked, not filled.
  std::optional<PlacedText> text;         // The mark draws this text instead of its box.
};

enum class OPIKind : uint8_t { kNone, kFull, kProxy };

// What the application learned of a placed file when it was placed; the host decodes nothing.
// A value held on the heap that copies, moves and swaps as one held in place would: where both sides hold one, the
// value stays where it is and takes the other's, so that what points at it stays good. An empty box holds none.
template <class T>
class InPlaceBox {
 public:
  InPlaceBox() = default;
  explicit InPlaceBox(std::unique_ptr<T> value) : value_(std::move(value)) {}
  InPlaceBox(const InPlaceBox& other) : value_(other.value_ ? std::make_unique<T>(*other.value_) : nullptr) {}
  // Leaves the other empty.
  InPlaceBox(InPlaceBox&&) noexcept = default;
  InPlaceBox& operator=(const InPlaceBox& other) {
    if (this == &other) return *this;
    if (value_ && other.value_) {
      *value_ = *other.value_;
    } else {
      value_ = other.value_ ? std::make_unique<T>(*other.value_) : nullptr;
    }
    return *this;
  }
  InPlaceBox& operator=(InPlaceBox&& other) noexcept {
    if (value_ && other.value_) {
      *value_ = std::move(*other.value_);
    } else {
      value_ = std::move(other.value_);
    }
    return *this;
  }
  ~InPlaceBox() = default;
  friend void swap(InPlaceBox& one, InPlaceBox& other) noexcept {
    if (one.value_ && other.value_) {
      std::swap(*one.value_, *other.value_);
    } else {
      std::swap(one.value_, other.value_);
    }
  }

 protected:
  std::unique_ptr<T> value_;
};

// A value that most records leave at its default, held apart only once it is set, so that a record without it stays
// small: a long document has tens of thousands of records. It reads as the default until it is edited.
template <class T>
class Sparse : public InPlaceBox<T> {
 public:
  const T& operator*() const { return this->value_ ? *this->value_ : Default(); }
  const T* operator->() const { return &**this; }
  T& Edit() {
    if (!this->value_) this->value_ = std::make_unique<T>();
    return *this->value_;
  }
  bool operator==(const Sparse& other) const { return **this == *other; }

 private:
  static const T& Default() {
    static const T kDefault{};
    return kDefault;
  }
};

struct PlacedFacts {
  bool operator==(const PlacedFacts&) const = default;

  struct Layer {
    bool operator==(const Layer&) const = default;

    bool visible_in_file = true;
    bool visible_in_document = true;
  };

  ColorSpace color_space = ColorSpace::kRGB;  // kSpot: only spot channels.
  int32_t spot_channels = 0;
  std::vector<std::string> spot_names;  // Of the spot channels; "Spot 1" and on where it is not recorded.
  int32_t bits_per_channel = 8;
  VXReal ppi_x = 300;  // Pixels per inch at 100 %.
  VXReal ppi_y = 300;
  std::string profile;        // The embedded or assigned profile's name; empty for an uncalibrated image.
  int32_t profile_usage = 1;  // 0 none, 1 the document's, 2 embedded one overridden, 3 embedded one in use.
  bool has_own_profile = false;
  std::optional<ColorProfileModel> assigned_profile;  // The profile the image is tagged with, when it names one.
  bool ignores_cmyk_profiles = true;
  bool has_transparency = false;
  int32_t tone_inks = 0;  // A one-channel image printed with 1 to 4 chosen inks.
  std::vector<Layer> layers;
  std::vector<std::string> fonts_used;
  std::vector<std::string> fonts_included;
  // What a placed PDF tells of a font besides its name, by that name.
  struct FontFacts {
    bool operator==(const FontFacts&) const = default;

    std::string subtype;
    std::string style;
    std::string alternate_name;  // The font's other name, which the second look-up takes; empty for none.
  };
  std::map<std::string, FontFacts> font_facts;
  // An indexed image: one entry of bytes, one for each component of the colour space, per palette index.
  std::vector<std::vector<uint8_t>> palette;
  OPIKind opi = OPIKind::kNone;
  bool soft_mask = false;  // The image masks itself with its own gray pixels.
  std::vector<PlacedArtwork> artwork;
};

// The outline of a frame or shape within its bounds.
enum class ItemShape : uint8_t { kRectangle, kOval, kPolygon };

struct ItemModel {
  bool operator==(const ItemModel&) const = default;

  UID uid;
  ItemKind kind = ItemKind::kGraphicFrame;
  UID parent;                 // A spread layer, another item, or (for a parcel) the text content.
  std::vector<UID> children;  // Back to front.
  std::string name;
  bool hidden = false;
  bool locked = false;
  VXRect bounds;  // In its own coordinates, without the stroke.
  ItemShape shape = ItemShape::kRectangle;
  std::vector<VXReal> points;  // A polygon's corners, x and y in turn, in its own coordinates.
  VXMatrix to_parent;          // From its own coordinates into its parent's.
  Appearance appearance;
  UID link;                   // Placed graphics and media: the link to their file.
  Sparse<PlacedFacts> facts;  // Placed graphics.
  int32_t media_kind = 0;
  bool legacy_media = false;
  bool animated = false;
  bool has_states = false;  // Buttons: it is also a multi-state object.
  std::string eps_font;     // An EPS text item's one font.
  UID story;                // Text frames: the story that they show.
  UID path_text;            // The text frame of the text on its path; its parent, but not among its children.
  int32_t columns = 1;      // Text frames.
  VXReal gutter = 12;
};

// A placed file as the document knows it.
struct LinkModel {
  bool operator==(const LinkModel&) const = default;

  UID uid;
  UID resource;
  UID owner;  // Invalid for an inner link.
  UID outer;  // An inner link's top link.
  std::vector<UID> inner;
  int32_t type = 0;
  bool shared_content = false;  // A frame, group or story that takes its content from another document.
};

struct LinkResourceModel {
  bool operator==(const LinkResourceModel&) const = default;

  UID uid;
  std::string path;  // As the file gives it, relative to the document's folder.
  std::string format;
  bool stored = false;  // Embedded in the document.
  // A web address rather than a file: the host reaches no network, so whether it answers is recorded.
  bool url = false;
  bool reachable = true;
  // What was recorded when the file was placed or last updated; what is not recorded is not compared.
  std::optional<uint64_t> size;
  std::optional<int64_t> time;
  // Settled when the document opens and when the link is checked again.
  bool missing = false;
  bool modified = false;
};

struct InkModel {
  bool operator==(const InkModel&) const = default;

  UID uid;
  std::string name;
  bool is_spot = false;
  VXReal angle = 45;
  VXReal frequency = 150;
  bool prints = true;
  bool shares_plate = false;
  // Kept with the ink for its readers, which pass them on as they are.
  VXReal value_a = 0;
  VXReal value_b = 0;
  bool option = false;
};

// One colour of a gradient, in the gradient swatch's space, at a place from 0 to 100 along the ramp.
struct GradientStop {
  bool operator==(const GradientStop&) const = default;

  VXReal location = 0;
  std::vector<VXReal> components;
};

enum class GradientKind : uint8_t { kNone, kLinear, kRadial };

struct SwatchModel {
  bool operator==(const SwatchModel&) const = default;

  UID uid;
  std::string name;
  ColorSpace space = ColorSpace::kCMYK;
  std::vector<VXReal> components;
  bool is_spot = false;
  bool is_built_in = false;
  std::vector<UID> inks;
  // A gradient runs across the painted item's bounds, left to right or from the centre out.
  GradientKind gradient = GradientKind::kNone;
  std::vector<GradientStop> stops;
  VXReal gradient_angle = 0;        // Degrees counter-clockwise of a linear gradient; 0 runs left to right.
  VXPoint gradient_center{50, 50};  // Of a radial gradient, in percent of the painted bounds.
  VXReal tint = 100;                // Percent of the colour; a spot colour prints its ink at this screen.
  UID tint_of;  // A tint swatch: the swatch whose colour it takes, and whose ink a spot tint prints on.
};

// Text. A story's index space holds its main text first, then each footnote, cell and hidden text as one range; each
// range ends in a closing character. Every range has a holder with a UID.
inline constexpr char32_t kClosingCharacter = U'\r';
inline constexpr char32_t kAnchorCharacter = U'\uFFFC';

enum class StyleKind : uint8_t { kParagraph, kCharacter, kObject, kTable, kCell };

// An underline, strikethrough or paragraph rule as a run sets it; what it leaves out follows from the type size and the
// text's fill.
struct TextLineFormat {
  bool operator==(const TextLineFormat&) const = default;

  std::optional<VXReal> weight;
  // Down from the baseline for an underline, up from it for a strikethrough; up from the top of the paragraph's first
  // line for a rule above, down from the foot of its last for a rule below.
  std::optional<VXReal> offset;
  UID color;      // None: the text's fill.
  UID gap_color;  // The gaps of the line are painted with it; none: they are not painted.
};

// The attributes in force over a stretch of text.
struct CharacterFormat {
  bool operator==(const CharacterFormat&) const = default;

  std::string font = "DejaVu Sans";
  std::string font_style = "Book";
  VXReal size = 12;
  VXReal tracking = 0;
  // Manual kerning between the run's characters, in thousandths of an em as tracking; and how its pairs are kerned,
  // "metrics", "optical" or "none", which changes nothing here, since lines use the fonts' advances.
  VXReal kerning = 0;
  std::string kerning_method = "metrics";
  // Percentages of the characters' width: the user's horizontal scale, and the scale that justification applied.
  VXReal horizontal_scale = 100;
  VXReal justification_scale = 100;
  // The run is shaped with its font's ligatures, so that one glyph may show several characters.
  bool ligatures = false;
  UID fill;
  UID stroke;  // Around each character, `stroke_weight` wide.
  VXReal stroke_weight = 0;
  bool overprints_fill = false;
  bool overprints_stroke = false;
  TextLineFormat underline;
  TextLineFormat strikethrough;
  TextLineFormat rule_above;
  TextLineFormat rule_below;
  std::string language = "English: USA";
  UID character_style;
  UID paragraph_style;
  std::set<std::string> on;    // Yes/no attributes that are on, by their names in kTextFlagNames.
  int32_t column_setting = 0;  // Of the paragraph: 1 spans columns, 2 splits them.
  // Marks drawn with the text, each with a font of its own when it has one: family and style.
  int32_t kenten_kind = 0;  // kKentenFromOwnFont draws a character from a font of its own.
  std::optional<std::pair<std::string, std::string>> kenten_font;
  std::optional<std::pair<std::string, std::string>> ruby_font;
  int32_t list_kind = 0;  // 1 bullet, 2 number.
  std::optional<std::pair<std::string, std::string>> bullet_font;
  std::optional<std::pair<std::string, std::string>> number_font;
  std::vector<std::string> conditions;  // Applied conditions, by name.
  // Paragraph settings that the application set itself rather than the user, by their keys in a file (a yes/no
  // attribute by its name): they never count as overrides.
  std::set<std::string> set_by_application;
};

// The yes/no text attributes that the host knows, beside the fill and stroke overprints.
inline constexpr const char* kTextFlagNames[] = {
    "ruleAbove",           "ruleAboveOverprintStroke",     "ruleAboveOverprintGap",
    "ruleBelow",           "ruleBelowOverprintStroke",     "ruleBelowOverprintGap",
    "underline",           "underlineOverprintStroke",     "underlineOverprintGap",
    "strikethrough",       "strikethroughOverprintStroke", "strikethroughOverprintGap",
    "kentenOverprintFill", "kentenOverprintStroke",        "rubyOverprintFill",
    "rubyOverprintStroke",
};

// A style, and what it sets: text in that style that differs from it is overridden locally.
struct StyleModel {
  bool operator==(const StyleModel&) const = default;

  UID uid;
  StyleKind kind = StyleKind::kParagraph;
  std::string name;
  UID based_on;
  CharacterFormat format;  // Paragraph and character styles; its own style fields are unused.
  // The keys of a run that the style sets; the others it takes from the style that it is based on, and a paragraph
  // style in the end from the root paragraph style, which sets them all.
  std::set<std::string> defines;
};

struct FormatRun {
  bool operator==(const FormatRun&) const = default;

  int32_t start = 0;  // It lasts to the next run's start.
  CharacterFormat format;
};

struct StoryModel {
  bool operator==(const StoryModel&) const = default;

  UID uid;
  std::u32string text;
  std::vector<FormatRun> formats;  // Sorted by start; the first starts at 0.
  std::vector<UID> holders;        // The main chain first, then nested text, in index order.
  std::vector<UID> frames;         // Text frames in threading order.
  std::vector<UID> anchored;       // Inlines, tables and variables, in index order.
  std::vector<UID> sources;        // Cross-reference sources, in index order.
  // What the spelling checker found, as first index and length, in index order.
  std::vector<std::pair<int32_t, int32_t>> misspellings;
  // Text typed since the checker last ran, in the same form: neither correct nor misspelled yet. No file keeps it,
  // since the checker reads an opened document afresh.
  std::vector<std::pair<int32_t, int32_t>> unchecked;
  std::vector<std::pair<int32_t, int32_t>> tracked_changes;  // Changes recorded and not yet accepted or rejected.
  UID link;                                                  // A story placed from a text file.
};

// How a table cell is filled and stroked around its edges, or a whole table filled and stroked around its border.
struct TablePaint {
  bool operator==(const TablePaint&) const = default;

  UID fill;
  VXReal fill_tint = 100;  // Percent of the swatch's colour.
  UID stroke;
  VXReal stroke_weight = 0;
  VXReal stroke_tint = 100;
};

enum class HolderKind : uint8_t { kMainText, kFootnote, kCell, kHiddenText };

// The main chain, a footnote, a cell's content or a hidden text. Footnotes and hidden texts are anchored in the main
// text themselves.
struct HolderModel {
  bool operator==(const HolderModel&) const = default;

  UID uid;
  UID story;
  HolderKind kind = HolderKind::kMainText;
  int32_t start = 0;
  int32_t length = 0;  // The closing character included.
  int32_t anchor = -1;
  UID table;  // Cells: where they lie.
  int32_t row = 0;
  int32_t column = 0;
  int32_t row_span = 1;
  int32_t column_span = 1;
  std::set<std::string> on;  // Cells: the yes/no attributes of kTableFlagNames that are on.
  TablePaint paint;          // Cells.
};

enum class AnchorKind : uint8_t { kInline, kTable, kVariable };

struct AnchoredModel {
  bool operator==(const AnchoredModel&) const = default;

  UID uid;
  AnchorKind kind = AnchorKind::kInline;
  UID story;
  int32_t index = 0;
  UID item;  // An inline's frame or group.
  std::string variable;
  std::string value;
  int32_t rows = 0;  // Tables.
  int32_t columns = 0;
  VXReal row_height = 0;     // Every row exactly this tall, so text that does not fit is overset; 0: rows grow.
  std::vector<UID> cells;    // Row by row; a merged cell once, at its first address.
  std::set<std::string> on;  // Tables: the yes/no attributes of kTableFlagNames that are on.
  TablePaint paint;          // Tables: their fill behind the cells and their border.
};

// The yes/no attributes of tables and cells: overprints of their strokes, gaps and fills.
inline constexpr const char* kTableFlagNames[] = {
    "fillOverprint",           "edgeStrokeOverprint",     "edgeGapOverprint",     "diagonalStrokeOverprint",
    "diagonalGapOverprint",    "innerRowStrokeOverprint", "innerRowGapOverprint", "innerColumnStrokeOverprint",
    "innerColumnGapOverprint", "tableStrokeOverprint",    "tableGapOverprint",    "tableFillOverprint",
};

// A text variable's definition; its instances name it.
struct VariableModel {
  bool operator==(const VariableModel&) const = default;

  std::string name;
  std::string kind = "custom";  // "caption" shows data of the linked item that goes with its frame.
  std::string provider;         // A caption's link-info provider.
};

// A font made of others, each named by family and style.
struct CompositeFontModel {
  bool operator==(const CompositeFontModel&) const = default;

  UID uid;
  std::string name;
  std::vector<std::pair<std::string, std::string>> components;
};

// A range of text that refers to something else, and the cross-reference that it makes.
struct CrossRefSourceModel {
  bool operator==(const CrossRefSourceModel&) const = default;

  UID uid;
  UID story;
  int32_t start = 0;
  int32_t length = 0;
  UID reference;
};

struct CrossRefModel {
  bool operator==(const CrossRefModel&) const = default;

  UID uid;
  std::string name;
  bool target_gone = false;
  bool target_document_gone = false;
  bool outdated = false;
};

// A record held apart from its slot in the store. Every slot is as large as the largest kind of record, and a style,
// with a whole character format, is several times larger than any other and among the fewest: a long document has
// tens of thousands of items and links and a few dozen styles. Undo swaps a record with what it kept, and what points
// at the record sees it change, as it would in the slot.
template <class T>
class Apart : public InPlaceBox<T> {
 public:
  Apart(T record)  // NOLINT(google-explicit-constructor)
      : InPlaceBox<T>(std::make_unique<T>(std::move(record))) {}

  T& operator*() const { return *this->value_; }
  bool operator==(const Apart& other) const { return **this == *other; }
  // Found before the standard swap, which would exchange the boxes' values.
  friend void swap(Apart& one, Apart& other) noexcept {
    swap(static_cast<InPlaceBox<T>&>(one), static_cast<InPlaceBox<T>&>(other));
  }
};

// How the store holds a record of each kind.
template <class T>
struct Stored {
  using Type = T;
};
template <>
struct Stored<StyleModel> {
  using Type = Apart<StyleModel>;
};

using ModelNode = std::variant<LayerModel, SpreadModel, PageModel, SpreadLayerModel, ItemModel, LinkModel,
                               LinkResourceModel, InkModel, SwatchModel, Apart<StyleModel>, StoryModel, HolderModel,
                               AnchoredModel, CrossRefSourceModel, CrossRefModel, CompositeFontModel>;

// The record that a node holds, whether in its slot or apart.
template <class T>
T& Unboxed(T& record) {
  return record;
}
template <class T>
T& Unboxed(Apart<T>& record) {
  return *record;
}
template <class T>
const T& Unboxed(const Apart<T>& record) {
  return *record;
}

// The node's record when it is of kind T; null when it is not.
template <class T>
T* RecordIn(ModelNode* node) {
  auto* stored = node ? std::get_if<typename Stored<T>::Type>(node) : nullptr;
  return stored ? &Unboxed(*stored) : nullptr;
}
template <class T>
const T* RecordIn(const ModelNode* node) {
  const auto* stored = node ? std::get_if<typename Stored<T>::Type>(node) : nullptr;
  return stored ? &Unboxed(*stored) : nullptr;
}

// The records by UID. A record stays when its object is removed from the database, so that undo can bring it back.
class ModelStore {
 public:
  template <class T>
  const T* Find(UID uid) const {
    const auto found = nodes_.find(uid);
    return found == nodes_.end() ? nullptr : RecordIn<T>(static_cast<const ModelNode*>(found->second.get()));
  }
  template <class T>
  T* Find(UID uid) {
    return const_cast<T*>(std::as_const(*this).Find<T>(uid));
  }
  ModelNode* FindNode(UID uid) {
    const auto found = nodes_.find(uid);
    return found == nodes_.end() ? nullptr : found->second.get();
  }

  template <class T>
  T& Add(T node) {
    const UID uid = node.uid;
    return *RecordIn<T>(&Adopt(uid, std::make_unique<ModelNode>(std::move(node))));
  }
  // Record by record.
  bool operator==(const ModelStore& other) const {
    if (nodes_.size() != other.nodes_.size()) return false;
    for (const auto& [uid, node] : nodes_) {
      const auto found = other.nodes_.find(uid);
      if (found == other.nodes_.end() || !(*node == *found->second)) return false;
    }
    return true;
  }

  // Keeps the record where it is, so that pointers to it stay good.
  ModelNode& Adopt(UID uid, std::unique_ptr<ModelNode> node) { return *(nodes_[uid] = std::move(node)); }

 private:
  std::unordered_map<UID, std::unique_ptr<ModelNode>> nodes_;
};

// What a document holds besides the records of its objects.
struct DocumentModel {
  bool operator==(const DocumentModel&) const = default;

  DocumentSetup setup;
  DocumentSettings settings;
  std::vector<UID> layers;  // Document layers, in list order.
  std::vector<UID> spreads;
  std::vector<UID> masters;
  std::vector<UID> links;      // Top links, in the order of their owners in the file.
  std::vector<UID> resources;  // Of all links, inner ones included.
  std::vector<UID> inks;
  std::vector<UID> swatches;
  std::vector<UID> styles;
  // Unstyled text is in these; they are in no file and in no list of styles.
  UID root_paragraph_style;
  UID no_character_style;
  std::vector<UID> stories;
  std::vector<FontFace> declared_fonts;
  std::vector<VariableModel> variables;
  std::vector<UID> composite_fonts;
  ModelStore store;

  // Derived from the spreads, and made again whenever pages come, go or move.
  std::vector<UID> pages;
  std::unordered_map<UID, int32_t> page_positions;
  std::unordered_map<std::string, UID> page_names;  // Displayed names; of two pages with one name, the first.
};

}  // namespace host
