// Draws a spread's items into a graphix port of the engine, sending the drawing events on the way.
#pragma once

#include <optional>

#include "host/api/drawing.h"
#include "host/drawing/graphics_engine.h"

namespace host {

class Document;

struct SpreadDrawing {
  const Document& document;
  UID spread;
  uint32_t flags = 0;
  DrawnLayers layers = DrawnLayers::kAll;
  std::optional<VXRect> area;        // Only items that meet it, in the spread's coordinates.
  bool without_nonprinting = false;  // Leaves out items marked non-printing, as output does.
  DrawInterrupter* interrupter = nullptr;
  const ActiveDrawing& drawing;
};

// Draws the items back to front. Answers false when the interrupter stopped it; every begun event and group is
// ended all the same.
bool DrawSpreadItems(const SpreadDrawing& spread, engine::GraphixPort& port);

// Draws what one item paints itself, without the page items inside it and without drawing events; a text content
// or parcel box draws its text.
void DrawItemAlone(const Document& document, UID item, engine::GraphixPort& port);

// The hub on the session.
IDrawEventHub& TheDrawEventHub();

// 10500 and 10501 before the outermost drawing, 10502 after it, also when the drawing throws.
class DrawingBracket {
 public:
  explicit DrawingBracket(const ActiveDrawing& drawing);
  DrawingBracket(const DrawingBracket&) = delete;
  DrawingBracket& operator=(const DrawingBracket&) = delete;
  ~DrawingBracket();

 private:
  const ActiveDrawing& drawing_;
  bool outermost_;
};

}  // namespace host
