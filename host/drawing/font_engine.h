// The host's font engine: fonts with the facts that preflight reads of them, and the text objects of text marks.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/api/geometry.h"
#include "host/drawing/broker.h"

namespace host {
struct FontFace;
struct PlacedText;
}  // namespace host

namespace host::engine {

// What the engine says of a font it was asked for.
inline constexpr int32_t kFontAvailable = 0;
inline constexpr int32_t kFontMissing = 1;

struct FontFacts {
  std::string font_name;  // The PostScript name; empty when the font has none.
  std::u16string full_name;
  FEFontType type = FEFontType::kOther;
  uint32_t permissions = kFEEmbeddingPermitted;
  int32_t status = kFontAvailable;
  std::string substitute_name;  // The name shown for a substituted font; empty for one that is what it says.
  int32_t notdef_glyph = 0;
  std::vector<std::pair<int32_t, int32_t>> glyph_ranges;  // First and last ID, both included.
  bool embedded = false;                                  // It came inside placed content.
  int32_t design_axes = 0;
  bool has_outlines = true;
  bool is_cff = false;
};

// The technology that a type reports.
int32_t TechnologyOf(FEFontType type);

// Reads one face of a font file with FreeType; none for a file that it cannot read.
std::optional<FontFacts> ReadFontFile(const std::string& path, int32_t face_index = 0);

class Font final : public EngineObject {
 public:
  explicit Font(FontFacts facts, std::string path = {}, int32_t face_index = 0);

  FontFacts facts;
  std::string path;  // Of the font file; empty for a declared or missing font.
  int32_t face_index;
};

// The font of a face of the document's or the system's fonts, made once for each face in a session. Without a face the
// font is missing, and says so.
EngineRef<Font> FontOf(const FontFace* face, const std::string& family, const std::string& style);
// The font of text in placed content, with the facts that the document records of it: it has every character, under
// its code point.
EngineRef<Font> EmbeddedFontOf(const PlacedText& text);

// A run of glyphs of one font. The character matrix carries the type size and any scaling of the characters.
class Text final : public EngineObject {
  // First, so that they take the room that the base leaves after it: a long document's check keeps every text.
  static constexpr uint32_t kCountBits = 30;
  uint32_t count_ : kCountBits = 0;
  uint32_t id_bytes_ : 2 = 0;  // Of each packed ID; 0 for whole records.

 public:
  // The most glyphs that a text holds.
  static constexpr size_t kMostGlyphs = (size_t{1} << kCountBits) - 1;

  // Positions are in the text's space, before the character matrix. Throws std::length_error for more glyphs than a
  // text holds.
  Text(EngineRef<Font> font, const VXMatrix& char_matrix, const std::vector<FEGlyph>& glyphs, const VXRect& box);

  int32_t GlyphCount() const { return static_cast<int32_t>(count_); }
  // One FEGlyph each, as they were given; made when first asked for, then shared with every caller while the text
  // lives, never copied.
  SharedBuffer* Glyphs() const;

  EngineRef<Font> font;
  VXMatrix char_matrix;
  VXRect box;  // In the text's space.

 private:
  // A check keeps every text of a long document while it runs, and most are read once, if at all, so the glyphs are
  // kept packed until asked for: on the baseline with IDs below 65,536, a glyph keeps its position in four bytes and
  // its ID in two, or in one when every ID is below 256; any other text keeps whole records.
  std::unique_ptr<std::byte[]> packed_;
  mutable EngineRef<SharedBuffer> glyphs_;
};

}  // namespace host::engine
