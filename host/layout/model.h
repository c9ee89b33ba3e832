// The document as plain data. The interfaces that the plug-in sees are thin views of these records; every record is
// an object of the document's database under the same UID.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "host/api/geometry.h"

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
  std::string name;  // As the file gives it; empty for a page that is numbered by its position.
  UID master;        // The master spread applied to it, if any.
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
  int32_t first_right_page = 0;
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
struct PlacedArtwork {
  bool operator==(const PlacedArtwork&) const = default;

  enum class Kind : uint8_t { kMark, kBeginGroup, kEndGroup };

  Kind kind = Kind::kMark;
  std::string group;  // The marked group's name, such as "OPI_13".
  VXRect box;         // A mark's rectangle, in the placed content's coordinates; it may be absurd.
  ColorSpace space = ColorSpace::kCMYK;
  std::vector<VXReal> components;  // As a swatch of that space gives them.
  bool overprint = false;
};

enum class OPIKind : uint8_t { kNone, kFull, kProxy };

// What the application learned of a placed file when it was placed; the host decodes nothing.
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
  bool ignores_cmyk_profiles = true;
  bool has_transparency = false;
  int32_t tone_inks = 0;  // A one-channel image printed with 1 to 4 chosen inks.
  std::vector<Layer> layers;
  std::vector<std::string> fonts_used;
  std::vector<std::string> fonts_included;
  // An indexed image: one entry of bytes, one for each component of the colour space, per palette index.
  std::vector<std::vector<uint8_t>> palette;
  OPIKind opi = OPIKind::kNone;
  bool soft_mask = false;  // The image masks itself with its own gray pixels.
  std::vector<PlacedArtwork> artwork;
};

struct ItemModel {
  bool operator==(const ItemModel&) const = default;

  UID uid;
  ItemKind kind = ItemKind::kGraphicFrame;
  UID parent;                 // A spread layer, another item, or (for a parcel) the text content.
  std::vector<UID> children;  // Back to front.
  std::string name;
  bool hidden = false;
  bool locked = false;
  VXRect bounds;       // In its own coordinates, without the stroke.
  VXMatrix to_parent;  // From its own coordinates into its parent's.
  Appearance appearance;
  UID link;           // Placed graphics and media: the link to their file.
  PlacedFacts facts;  // Placed graphics.
  int32_t media_kind = 0;
  bool legacy_media = false;
  bool animated = false;
  std::string eps_font;  // An EPS text item's one font.
  int32_t columns = 1;   // Text frames.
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
};

struct LinkResourceModel {
  bool operator==(const LinkResourceModel&) const = default;

  UID uid;
  std::string path;  // As the file gives it, relative to the document's folder.
  std::string format;
  bool stored = false;  // Embedded in the document.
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
};

using ModelNode = std::variant<LayerModel, SpreadModel, PageModel, SpreadLayerModel, ItemModel, LinkModel,
                               LinkResourceModel, InkModel, SwatchModel>;

// The records by UID. A record stays when its object is removed from the database, so that undo can bring it back.
class ModelStore {
 public:
  template <class T>
  const T* Find(UID uid) const {
    const auto found = nodes_.find(uid);
    return found == nodes_.end() ? nullptr : std::get_if<T>(found->second.get());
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
    return std::get<T>(Adopt(uid, std::make_unique<ModelNode>(std::move(node))));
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
  std::vector<UID> layers;  // Document layers, in list order.
  std::vector<UID> spreads;
  std::vector<UID> masters;
  std::vector<UID> links;      // Top links, in the order of their owners in the file.
  std::vector<UID> resources;  // Of all links, inner ones included.
  std::vector<UID> inks;
  std::vector<UID> swatches;
  ModelStore store;

  // Derived from the spreads, and made again whenever pages come, go or move.
  std::vector<UID> pages;
  std::unordered_map<UID, int32_t> page_positions;
};

}  // namespace host
