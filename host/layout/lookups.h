// Look-ups that the plug-in makes once for each object, so each takes constant time in the size of the document.
#pragma once

#include <functional>
#include <optional>

#include "host/layout/document.h"

namespace host {

// The page item that fixes the object's page and layer: an item on a spread itself; an inline, or anything in it,
// the frame that shows its anchor; a story or its text, what its first frame gives. kInvalidUID when there is none.
UID PlacedItemFor(const Document& document, UID object);
// The page that the object overlaps most, master pages included; its spread when it lies on the pasteboard; a page or
// spread gives itself. kInvalidUID for what lies on no spread.
UID PageOf(const Document& document, UID object);
// The item's painted bounds on its spread, with the stroke; a page's rectangle; a spread's around its pages.
VXRect PaintedBoundsOnSpread(const Document& document, UID item);
// Its link: a graphic's or media item's, or for a text frame and a story, the story's when it was placed from a file.
std::vector<UID> LinksOf(const Document& document, UID object);

struct WalkOptions {
  std::optional<VXRect> area;  // In spread coordinates: what lies outside is passed over, with its contents.
  bool include_hidden = false;
  bool include_master_items = true;
  bool include_hidden_layers = true;
  bool include_nonprinting_layers = true;
};

// One call for each object in drawing order: the master items shown on the spread's pages first, then its layers
// from back to front, each container before its contents, down to parcel boxes, and after an item the text on its
// path and the inlines that its parcels show. `to_spread` leads from the object's own coordinates to the walked
// spread's, `placing` from the coordinates of the spread that holds the object to the walked spread's: the identity
// but for master items. False from `visit` passes over the object's contents.
using WalkVisitor = std::function<bool(UID object, const VXMatrix& to_spread, const VXMatrix& placing)>;
void WalkDrawingOrder(const Document& document, UID spread, const WalkOptions& options, const WalkVisitor& visit);

}  // namespace host
