/*
 * Describes fonts and texts to the graphics engine. Facts about a font are gathered once, from its
 * file through FreeType or from what the document declares, and stored in a Font, from which the
 * engine's font procedures then answer. FontOf shares fonts through a cache in the host's state,
 * while EmbeddedFontOf makes a new one for each call. A Text keeps its glyphs packed in memory and
 * unpacks them into a shared buffer when they are first asked for.
 */
#include "host/drawing/font_engine.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H
#include FT_MULTIPLE_MASTERS_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_CID_H

#include <bit>
#include <cstring>
#include <stdexcept>

#include <algorithm>
#include <optional>
#include <vector>

#include "host/api/scope_guard.h"
#include "host/api/vx_string.h"
#include "host/core/host.h"
#include "host/layout/fonts.h"
#include "host/layout/model.h"

namespace host::engine {
namespace {

constexpr FT_UShort kFullNameID = 4;

FEFontType TypeOf(FT_Face face, const std::string& path) {
  const std::string format = FT_Get_Font_Format(face);
  const bool is_sfnt = FT_IS_SFNT(face);
  // FreeType reports TrueType outlines the same way in both containers, so the file's suffix
  // decides between the two types.
  if (format == "TrueType") return path.ends_with(".otf") ? FEFontType::kOpenTypeTrueType : FEFontType::kTrueType;
  if (format == "CFF") {
    FT_Bool cid_keyed = 0;
    // FreeType returns an error for fonts that the question does not apply to; these count as not
    // CID-keyed.
    if (FT_Get_CID_Is_Internally_CID_Keyed(face, &cid_keyed) != 0) cid_keyed = 0;
    // CFF data inside an sfnt wrapper is an OpenType font. Bare CFF data is classed with the older
    // Type 1 or CID fonts instead.
    if (is_sfnt) return cid_keyed ? FEFontType::kOpenTypeCID : FEFontType::kOpenTypeCFF;
    return cid_keyed ? FEFontType::kCID : FEFontType::kType1;
  }
  if (format == "Type 1") return FEFontType::kType1;
  if (format == "CID Type 1") return FEFontType::kCID;
  if (format == "BDF" || format == "PCF" || format == "Windows FNT") return FEFontType::kBitmap;
  return FEFontType::kOther;
}

// The full name from the naming table in UTF-16, else the family and style.
std::u16string FullNameOf(FT_Face face) {
  // Takes the first Microsoft record with the full name, whatever its language. Faces without a
  // naming table report a count of 0 and go straight to the fallback.
  for (FT_UInt i = 0, count = FT_Get_Sfnt_Name_Count(face); i < count; ++i) {
    FT_SfntName name;
    if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.name_id != kFullNameID ||
        name.platform_id != TT_PLATFORM_MICROSOFT || name.string_len < 2) {
      continue;
    }
    std::u16string units;
    // The bytes are big-endian pairs, so 0x00 0x41 becomes the letter A. Testing at + 1 drops an
    // odd last byte instead of reading past the end.
    for (FT_UInt at = 0; at + 1 < name.string_len; at += 2) {
      units.push_back(static_cast<char16_t>((name.string[at] << 8) | name.string[at + 1]));
    }
    return units;
  }
  std::string text = face->family_name ? face->family_name : "";
  // The style Regular is left out, as full names usually do: Foo with Bold gives "Foo Bold", but
  // Foo with Regular gives just "Foo".
  if (face->style_name && std::strcmp(face->style_name, "Regular") != 0) text += std::string(" ") + face->style_name;
  return WideString(text).Utf16Units();
}

}  // namespace

// Reduces the OpenType types to the outline technology inside them, and reports Type 3 and other
// fonts as Type 1. Types not listed stand for themselves.
int32_t TechnologyOf(FEFontType type) {
  switch (type) {
    case FEFontType::kOpenTypeCFF:
    case FEFontType::kType3:
    case FEFontType::kOther: return static_cast<int32_t>(FEFontType::kType1);
    case FEFontType::kOpenTypeCID: return static_cast<int32_t>(FEFontType::kCID);
    case FEFontType::kOpenTypeTrueType: return static_cast<int32_t>(FEFontType::kTrueType);
    default: return static_cast<int32_t>(type);
  }
}

// Opens the face in a library of its own and closes both before returning, so the facts must not
// keep pointers into FreeType. Gives nothing when FreeType cannot start or cannot open the face.
std::optional<FontFacts> ReadFontFile(const std::string& path, int32_t face_index) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return std::nullopt;
  const ScopeGuard done_library([library] { FT_Done_FreeType(library); });
  FT_Face face = nullptr;
  if (FT_New_Face(library, path.c_str(), face_index, &face) != 0) return std::nullopt;
  // Guards run in reverse order, so the face is closed before the library it belongs to.
  const ScopeGuard done_face([face] { FT_Done_Face(face); });

  FontFacts facts;
  // FreeType gives null for a face without a PostScript name, and a string cannot be built from
  // null.
  const char* postscript = FT_Get_Postscript_Name(face);
  facts.font_name = postscript ? postscript : "";
  facts.full_name = FullNameOf(face);
  facts.type = TypeOf(face, path);
  // The type alone is not enough: TypeOf reports bare CFF as Type 1 or CID, so the format is asked
  // for again.
  facts.is_cff = facts.type == FEFontType::kOpenTypeCFF || facts.type == FEFontType::kOpenTypeCID ||
                 std::strcmp(FT_Get_Font_Format(face), "CFF") == 0;
  facts.has_outlines = FT_IS_SCALABLE(face);
  // A licence that forbids embedding clears the bits that permit it.
  if (FT_Get_FSType_Flags(face) & FT_FSTYPE_RESTRICTED_LICENSE_EMBEDDING) facts.permissions = 0;
  // Ranges include both ends, so 300 glyphs give 0 to 299. A face without glyphs gets no range at
  // all.
  if (face->num_glyphs > 0) facts.glyph_ranges.emplace_back(0, static_cast<int32_t>(face->num_glyphs - 1));
  if (FT_HAS_MULTIPLE_MASTERS(face)) {
    FT_MM_Var* variations = nullptr;
    if (FT_Get_MM_Var(face, &variations) == 0) {
      facts.design_axes = static_cast<int32_t>(variations->num_axis);
      // FreeType allocates the description of the axes, and it has to be freed with the same
      // library while that is still open.
      FT_Done_MM_Var(library, variations);
    }
  }
  return facts;
}

namespace {

const EngineClass kFontClass("FEFont");

template <class T>
T* As(ZOLObject* object) {
  return EngineCast<T>(object);
}

template <class T, class Query>
ZOLError* With(ZOLObject* object, Query&& query) {
  T* typed = As<T>(object);
  if (!typed) return NewBrokerError("bad parameter");
  query(*typed);
  return nullptr;
}

// The host keeps no advances or clusters, so every text hands out the same empty buffer for them. The buffer is never
// let go, so that texts that outlive this file's statics at exit still find it.
SharedBuffer* NoBytes() {
  static SharedBuffer* const empty = EngineRef<SharedBuffer>::Make(0).HandOver();
  return empty;
}

template <class Query>
ZOLError* WithFacts(ZOLObject* font, Query&& query) {
  return With<Font>(font, [&](const Font& f) { query(f.facts); });
}

const EngineClass kTextClass(
    "FEText",
    {FETextProcs{
        .GetFont = [](ZOLObject* text,
                      ZOLObject** font) { return With<Text>(text, [&](const Text& t) { *font = t.font.get(); }); },
        .GetCharMatrix =
            [](ZOLObject* text, HLDCoordMatrix* out) {
              return With<Text>(text, [&](const Text& t) { *out = t.char_matrix.ToEngine(); });
            },
        .GetNumGlyphs = [](ZOLObject* text,
                           int32_t* out) { return With<Text>(text, [&](const Text& t) { *out = t.GlyphCount(); }); },
        .GetGlyphs =
            [](ZOLObject* text, ZOLObject** glyphs, ZOLObject** advances, ZOLObject** clusters) {
              // The glyph buffer is lent by the text, which keeps its own reference. Advances and
              // clusters may be left out by the caller.
              return With<Text>(text, [&](const Text& t) {
                *glyphs = t.Glyphs();
                if (advances) *advances = NoBytes();
                if (clusters) *clusters = NoBytes();
              });
            },
        .GetOrientedBBox =
            [](ZOLObject* text, const HLDCoordMatrix* text_matrix, HLDCoordBox* box, HLDCoordMatrix* box_matrix) {
              return With<Text>(text, [&](const Text& t) {
                *box = {static_cast<float>(t.box.left), static_cast<float>(t.box.top), static_cast<float>(t.box.right),
                        static_cast<float>(t.box.bottom)};
                // The box is given in the text's own coordinates, and the matrix says how to place
                // it: the character matrix applies first, then the text matrix, or the identity
                // for none. Swapping the factors would place the box wrongly.
                const VXMatrix placed = text_matrix ? VXMatrix(*text_matrix) : VXMatrix();
                *box_matrix = (t.char_matrix * placed).ToEngine();
              });
            },
    }});

const BrokerInterface kFontBase{FEBaseProcs{
    .AddRef = [](ZOLObject* font) -> int32_t { return As<Font>(font) ? EngineObject::AddRef(font) : 0; },
    .Release = EngineObject::Release,
}};

// Strings are answered as pointers into the facts of the font, so they last only as long as the
// font does.
const BrokerInterface kFontDictionaries{FEFontDictProcs{
    .GetFontType =
        [](ZOLObject* font, int32_t* out) {
          return WithFacts(font, [&](const FontFacts& f) { *out = static_cast<int32_t>(f.type); });
        },
    .GetFontTechnology =
        [](ZOLObject* font, int32_t* out) {
          return WithFacts(font, [&](const FontFacts& f) { *out = TechnologyOf(f.type); });
        },
    .GetPermissions = [](ZOLObject* font,
                         uint32_t* out) { return WithFacts(font, [&](const FontFacts& f) { *out = f.permissions; }); },
    .GetFontStatus = [](ZOLObject* font,
                        int32_t* out) { return WithFacts(font, [&](const FontFacts& f) { *out = f.status; }); },
    .GetSubstituteData =
        [](ZOLObject* font, const char** name, const char** substituted) {
          return WithFacts(font, [&](const FontFacts& f) {
            *name = f.substitute_name.c_str();
            if (substituted) *substituted = f.font_name.c_str();
          });
        },
    .GetFullName =
        [](ZOLObject* font, char16_t* buffer, int32_t* length, bool* success) {
          return WithFacts(font, [&](const FontFacts& f) {
            // Longer names are cut to the capacity, which the caller's buffer must have room for.
            // No terminator is written, so the length is the only mark of the end, and an empty
            // name reports no success.
            const auto units = std::min<size_t>(f.full_name.size(), kFEFullNameCapacity);
            std::copy_n(f.full_name.begin(), units, buffer);
            *length = static_cast<int32_t>(units);
            *success = units > 0;
          });
        },
    .GetFontName =
        [](ZOLObject* font, const char** out) {
          return WithFacts(font,
                           [&](const FontFacts& f) { *out = f.font_name.empty() ? nullptr : f.font_name.c_str(); });
        },
    .GetNotdefGlyphID =
        [](ZOLObject* font, int32_t* out) {
          return WithFacts(font, [&](const FontFacts& f) { *out = f.notdef_glyph; });
        },
    .GetNumValidGlyphIDRanges =
        [](ZOLObject* font, int32_t* out) {
          return WithFacts(font, [&](const FontFacts& f) { *out = static_cast<int32_t>(f.glyph_ranges.size()); });
        },
    .GetNthValidGlyphIDRange = [](ZOLObject* font, int32_t n, int32_t* first, int32_t* last) -> ZOLError* {
      const auto* found = As<Font>(font);
      // Unlike a missing name, an index out of range is an error here, and both numbers are left
      // untouched. With one range, only n = 0 is valid.
      if (!found || n < 0 || n >= std::ssize(found->facts.glyph_ranges)) return NewBrokerError("bad parameter");
      std::tie(*first, *last) = found->facts.glyph_ranges[n];
      return nullptr;
    },
    .WasEmbedded = [](ZOLObject* font,
                      bool* out) { return WithFacts(font, [&](const FontFacts& f) { *out = f.embedded; }); },
    .GetNumDesignAxes = [](ZOLObject* font,
                           int32_t* out) { return WithFacts(font, [&](const FontFacts& f) { *out = f.design_axes; }); },
    .IsCFF = [](ZOLObject* font, bool* out) { return WithFacts(font, [&](const FontFacts& f) { *out = f.is_cff; }); },
    .IsSING = [](ZOLObject* font, bool* out) { return WithFacts(font, [&](const FontFacts&) { *out = false; }); },
    .HasOutlines = [](ZOLObject* font,
                      bool* out) { return WithFacts(font, [&](const FontFacts& f) { *out = f.has_outlines; }); },
}};

}  // namespace

Font::Font(FontFacts facts, std::string path, int32_t face_index)
    : EngineObject(kFontClass), facts(std::move(facts)), path(std::move(path)), face_index(face_index) {}

namespace {

// The fonts of the session, one for each family and style.
// Documents may give one family and style different faces, or none, so a font is known by its face as well.
struct FontCache {
  // The face is a copy and not a pointer, so an entry can still be compared after the document's
  // own face is gone.
  struct Known {
    std::string family;
    std::string style;
    std::optional<FontFace> face;  // None for a missing font.
    EngineRef<Font> font;
  };
  std::vector<Known> fonts;
};

// A face that the document declares, since it has no file to read.
FEFontType DeclaredType(int32_t type_number) {
  // Numbers without a case, such as 3, become kOther.
  switch (type_number) {
    case 0: return FEFontType::kType1;
    case 1: return FEFontType::kTrueType;
    case 2: return FEFontType::kCID;
    case 6: return FEFontType::kOpenTypeCFF;
    case 7: return FEFontType::kOpenTypeCID;
    case 8: return FEFontType::kOpenTypeTrueType;
    default: return FEFontType::kOther;
  }
}

constexpr int32_t kLastCodePoint = 0x10FFFF;

}  // namespace

EngineRef<Font> FontOf(const FontFace* face, const std::string& family, const std::string& style) {
  auto& cache = Host::Current().State<FontCache>();
  // The presence of a face is compared before its contents, so the optional is dereferenced only
  // when it holds one. A missing font and a real face of the same family and style thus get
  // separate entries.
  const auto known = std::ranges::find_if(cache.fonts, [&](const FontCache::Known& entry) {
    return entry.family == family && entry.style == style && entry.face.has_value() == (face != nullptr) &&
           (!face || *entry.face == *face);
  });
  if (known != cache.fonts.end()) return known->font;
  // This refers into the vector, so nothing below may add to the cache before the font is stored;
  // growth could move the entries.
  EngineRef<Font>& font =
      cache.fonts
          .emplace_back(FontCache::Known{family, style, face ? std::optional<FontFace>(*face) : std::nullopt, {}})
          .font;
  if (!face) {
    FontFacts missing;
    missing.font_name = family;
    missing.status = kFontMissing;
    // An empty style adds no space: Foo with Bold gives "Foo Bold", Foo alone stays "Foo".
    missing.substitute_name = family + (style.empty() ? "" : " " + style);
    font = EngineRef<Font>::Make(std::move(missing));
    return font;
  }
  std::optional<FontFacts> facts;
  // Only the first file of the face is read. If there is none or it cannot be read, the facts stay
  // empty and the declared ones below take over.
  if (!face->files.empty()) facts = ReadFontFile(face->files.front().Path(), face->face_index);
  if (!facts) {
    facts.emplace();
    // A stated format wins over the type number, which is only the fallback.
    facts->type = face->format.value_or(DeclaredType(face->type_number));
    facts->font_name = face->family + "-" + face->style;
    facts->is_cff = facts->type == FEFontType::kOpenTypeCFF;
    facts->has_outlines = facts->type != FEFontType::kBitmap;
    facts->design_axes = face->design_axes;
    // A declared face has every character, under its code point.
    facts->glyph_ranges = {{1, kLastCodePoint}};
  }
  // The name found in the file has precedence; the document's name fills in only when there was
  // none.
  if (facts->full_name.empty()) facts->full_name = WideString(face->full_name).Utf16Units();
  // Protection declared by the document is applied last, so it removes permissions even when the
  // font file itself grants them.
  if (ForbidsEmbedding(face->protection)) facts->permissions = 0;
  font =
      EngineRef<Font>::Make(std::move(*facts), face->files.empty() ? "" : face->files.front().Path(), face->face_index);
  return font;
}

// Builds the facts purely from what the placed text says, without reading a file or looking in the
// cache, so two calls for the same text give two separate fonts.
EngineRef<Font> EmbeddedFontOf(const PlacedText& text) {
  FontFacts facts;
  facts.font_name = text.font;
  facts.full_name = WideString(text.full_name).Utf16Units();
  facts.substitute_name = text.substitute;
  facts.type = text.format.value_or(DeclaredType(text.type_number));
  facts.is_cff = facts.type == FEFontType::kOpenTypeCFF || facts.type == FEFontType::kOpenTypeCID;
  facts.has_outlines = facts.type != FEFontType::kBitmap;
  if (ForbidsEmbedding(text.protection)) facts.permissions = 0;
  facts.design_axes = text.design_axes;
  // The file embeds its font unless the application draws the text in a stand-in.
  facts.embedded = text.substitute.empty();
  facts.glyph_ranges = {{1, kLastCodePoint}};
  return EngineRef<Font>::Make(std::move(facts));
}

// The count and the ID width share the room that the base leaves.
static_assert(sizeof(Text) == 136);

// Chooses the smallest of three layouts. Whole glyphs are copied as they are; otherwise all x
// positions come first, followed by all IDs of one or two bytes. Glyphs reverses this, so both
// must change together.
Text::Text(EngineRef<Font> font, const VXMatrix& char_matrix, const std::vector<FEGlyph>& glyphs, const VXRect& box)
    : EngineObject(kTextClass), font(std::move(font)), char_matrix(char_matrix), box(box) {
  // Must come before the count is stored, as a larger number would not fit its field.
  if (glyphs.size() > kMostGlyphs) throw std::length_error("A text holds at most 2^30 - 1 glyphs.");
  count_ = static_cast<uint32_t>(glyphs.size());
  const bool whole = std::ranges::any_of(glyphs, [](const FEGlyph& glyph) {
    // The packed layouts store no y, so they are allowed only when y is exactly +0. Comparing bits
    // also catches -0.0, which equals 0 in a normal comparison but would come back changed.
    return glyph.id < 0 || glyph.id > UINT16_MAX || std::bit_cast<uint32_t>(glyph.y) != 0;
  });
  const bool narrow = std::ranges::all_of(glyphs, [](const FEGlyph& glyph) { return glyph.id <= UINT8_MAX; });
  // A width of 0 marks the whole layout. IDs up to 255 take one byte, and a single 256 moves all
  // to two. No glyphs at all count as narrow and need no bytes.
  id_bytes_ = whole ? 0 : narrow ? 1 : 2;
  const size_t count = glyphs.size();
  // With four-byte floats, ten glyphs take 50 bytes with narrow IDs and 60 with wide ones. The
  // bytes start uninitialised because each one is written below.
  packed_ = std::make_unique_for_overwrite<std::byte[]>(whole ? count * sizeof(FEGlyph)
                                                              : count * (sizeof(float) + id_bytes_));
  if (whole) {
    std::memcpy(packed_.get(), glyphs.data(), count * sizeof(FEGlyph));
    return;
  }
  std::byte* ids = packed_.get() + count * sizeof(float);
  for (size_t i = 0; i < count; ++i) {
    std::memcpy(packed_.get() + i * sizeof(float), &glyphs[i].x, sizeof(float));
    if (id_bytes_ == 1) {
      ids[i] = static_cast<std::byte>(glyphs[i].id);
    } else {
      const auto id = static_cast<uint16_t>(glyphs[i].id);
      std::memcpy(ids + i * sizeof id, &id, sizeof id);
    }
  }
}

// The buffer is built on the first call and kept, so later calls return the same one. The text
// owns it, and the caller gets no reference of its own.
SharedBuffer* Text::Glyphs() const {
  if (glyphs_) return glyphs_.get();
  const size_t count = count_;
  glyphs_ = EngineRef<SharedBuffer>::Make(count * sizeof(FEGlyph));
  std::byte* out = glyphs_->bytes.data();
  if (id_bytes_ == 0) {
    std::memcpy(out, packed_.get(), count * sizeof(FEGlyph));
    return glyphs_.get();
  }
  const std::byte* ids = packed_.get() + count * sizeof(float);
  for (size_t i = 0; i < count; ++i) {
    // The y set to 0 here is the true value, since the constructor packs only glyphs whose y is
    // +0.
    FEGlyph glyph{0, 0, 0};
    std::memcpy(&glyph.x, packed_.get() + i * sizeof(float), sizeof(float));
    if (id_bytes_ == 1) {
      glyph.id = static_cast<int32_t>(ids[i]);
    } else {
      // Reading into an unsigned type keeps large IDs positive: 40000 comes back as 40000.
      uint16_t id = 0;
      std::memcpy(&id, ids + i * sizeof id, sizeof id);
      glyph.id = id;
    }
    std::memcpy(out + i * sizeof(FEGlyph), &glyph, sizeof glyph);
  }
  return glyphs_.get();
}

}  // namespace host::engine
