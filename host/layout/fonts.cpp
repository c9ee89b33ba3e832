/*
 * Collects the machine's fonts, finds them by family and style or by a looser name, and measures
 * and shapes text with them. Folders and single files go through AddFile into `faces_`, which
 * holds one face for each family and style. Lookups by name use an index that is built from
 * `faces_` when first needed and dropped by each method that adds or removes faces. Font files are
 * opened again only when a glyph or an advance is asked for, and the results are kept in `Loaded`
 * under the address of the face. A face without files is never opened and works from its declared
 * advance.
 */
#include "host/layout/fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H
#include FT_TYPE1_TABLES_H
#include FT_ADVANCES_H

#include <hb.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>

#include "host/api/scope_guard.h"
#include "host/core/file_system.h"
#include "host/core/host.h"
#include "host/layout/listed_names.h"

namespace host {
namespace {

// The folder where a walk starts has depth 0. Files in a folder at depth 6 are still added, but
// its subfolders are not entered.
constexpr int kDeepestFolder = 6;
// The bit of a font's embedding flags for a restricted licence. It is tested as a bit, so other
// flags beside it make no difference.
constexpr int kRestrictedLicense = 0x0002;
constexpr int32_t kType1Number = 0;

// Outline fonts, Type 1 fonts in binary and text form, and the bitmap formats that FreeType reads.
bool IsFontFile(const std::string& path) {
  // The comparison minds case, so "A.TTF" matches and "A.Ttf" does not. Only AddFolder asks this;
  // Install hands its file straight to AddFile.
  for (const char* ending : {".ttf", ".otf", ".ttc", ".otc", ".pfb", ".pfa", ".t1", ".pcf", ".pcf.gz", ".bdf", ".TTF",
                             ".OTF", ".TTC", ".PFB"}) {
    if (path.ends_with(ending)) return true;
  }
  return false;
}

// The faces of the formats whose names can be had without opening the file, and what the application calls them.
struct ListedFormat {
  std::vector<const char*> endings;
  // Answers nothing when the names cannot be had this way, and AddFile then tries the file with
  // FreeType.
  std::optional<ListedNames> (*read)(const std::string& path);
  int32_t type_number;
};

const ListedFormat kListedFormats[] = {
    {{".pcf", ".pcf.gz"}, ReadCompiledBitmapNames, kNoApplicationType},
    {{".pfb", ".pfa", ".t1", ".PFB"}, ReadType1Names, kType1Number},
};

// FreeType's name for the format decides first, so a CFF font is 6 whatever its file is called.
// Only for what remains, TrueType among it, does the ending count: 8 for .otf, otherwise 1.
int32_t TypeNumber(FT_Face face, const std::string& path) {
  const std::string format = FT_Get_Font_Format(face);
  if (format == "Type 1") return kType1Number;
  if (format == "CID Type 1") return 2;
  if (format == "CFF") return 6;
  if (format == "PCF" || format == "BDF" || format == "Windows FNT") return kNoApplicationType;
  return path.ends_with(".otf") || path.ends_with(".OTF") ? 8 : 1;
}

// The session's FreeType library.
struct FreeType {
  FreeType() {
    // Null marks a library that did not start, which is what AddFile and the destructor test for.
    if (FT_Init_FreeType(&library) != 0) library = nullptr;
  }
  // A copy would release the same library a second time.
  FreeType(const FreeType&) = delete;
  FreeType& operator=(const FreeType&) = delete;
  ~FreeType() {
    if (library) FT_Done_FreeType(library);
  }

  FT_Library library = nullptr;
};

FT_Library Library() { return Host::Current().State<FreeType>().library; }

struct InstalledFonts {
  InstalledFonts() {
    // The order matters, since AddFile keeps the first face of a family and style: a system font
    // wins over one of the same names in the user's folders.
    std::vector<std::string> folders{"/usr/share/fonts", "/usr/local/share/fonts"};
    if (const char* home = std::getenv("HOME")) {
      folders.push_back(std::string(home) + "/.fonts");
      folders.push_back(std::string(home) + "/.local/share/fonts");
    }
    for (const std::string& folder : folders) catalog.AddFolder(TRFile(folder));
  }

  FontCatalog catalog;
};

}  // namespace

bool ForbidsEmbedding(const std::vector<int32_t>& protection) {
  // Either code is enough to forbid it, and an empty list forbids nothing.
  return std::ranges::any_of(protection,
                             [](int32_t code) { return code == kNotEmbeddable || code == kNotEmbeddableEither; });
}

// The open faces, their shaping tables and the advances measured so far.
struct FontCatalog::Loaded {
  // Open leaves a null entry for a face that it could not open, hence the test. The FreeType
  // library must still be alive here, because releasing it frees the faces that it holds.
  ~Loaded() {
    for (const auto& [face, opened] : faces) {
      if (opened) FT_Done_Face(opened);
    }
    for (const auto& [face, shaper] : shapers) hb_font_destroy(shaper);
  }

  std::unordered_map<const FontFace*, FT_Face> faces;
  std::unordered_map<const FontFace*, hb_font_t*> shapers;  // Nil for a face without shaping tables.
  std::unordered_map<const FontFace*, std::unordered_map<char32_t, VXReal>> advances;  // In ems.
};

FontCatalog::FontCatalog() : loaded_(std::make_unique<Loaded>()) {}

// Defined here because deleting `Loaded` needs its full definition, which only this file has.
FontCatalog::~FontCatalog() = default;

const FontCatalog& FontCatalog::Installed() { return Host::Current().State<InstalledFonts>().catalog; }

FontCatalog& FontCatalog::ChangeInstalled() { return Host::Current().State<InstalledFonts>().catalog; }

bool FontCatalog::Install(const TRFile& file) {
  names_.reset();
  const size_t before = faces_.size();
  AddFile(file);
  // AddFile never replaces a face, so the count grows only when the file brought a new family and
  // style. A collection with one new face among known ones answers true.
  return faces_.size() > before;
}

bool FontCatalog::Uninstall(const TRFile& file) {
  names_.reset();
  const std::string path = file.CanonicalPath();
  bool removed = false;
  for (auto face = faces_.begin(); face != faces_.end();) {
    const auto& files = face->second->files;
    if (std::ranges::any_of(files, [&](const TRFile& each) { return each.CanonicalPath() == path; })) {
      // The face is kept, not freed: pointers from Find and the keys in `Loaded` may still refer
      // to it, and a new face at the same address would take over its cached advances.
      uninstalled_.push_back(std::move(face->second));
      face = faces_.erase(face);
      removed = true;
    } else {
      ++face;
    }
  }
  return removed;
}

void FontCatalog::AddFolder(const TRFile& folder) {
  FileSystem& files = Host::Current().Files();
  std::vector<std::pair<TRFile, int>> pending{{folder, 0}};
  while (!pending.empty()) {
    // Copied out, because the pop on the next line destroys the element.
    const auto [next, depth] = pending.back();
    pending.pop_back();
    const auto entries = files.List(next);
    if (!entries) continue;
    for (const TRFile& entry : *entries) {
      const auto facts = FileSystem::Inspect(entry);
      if (!facts) continue;
      if (facts->is_folder && depth < kDeepestFolder) pending.emplace_back(entry, depth + 1);
      if (facts->is_regular && IsFontFile(entry.Path())) AddFile(entry);
    }
  }
}

void FontCatalog::AddFile(const TRFile& file) {
  names_.reset();
  // Answers the new face for the caller to complete, or null when the family has no name or the
  // family and style are already known.
  const auto add = [&](std::string family, std::string style, int32_t index) -> FontFace* {
    if (family.empty()) return nullptr;
    auto face = std::make_shared<FontFace>();
    // Composed before the two moves below empty the strings.
    face->full_name = family + " " + style;
    face->family = std::move(family);
    face->style = std::move(style);
    face->files = {file};
    face->face_index = index;
    const auto [known, added] = faces_.try_emplace({face->family, face->style}, std::move(face));
    return added ? known->second.get() : nullptr;
  };
  const auto restrict = [](FontFace& face, FT_UShort embedding_flags) {
    if (embedding_flags & kRestrictedLicense) {
      face.technology = kRestrictedTechnology;
      face.protection = {kNotEmbeddable};
    }
  };
  for (const ListedFormat& format : kListedFormats) {
    if (std::ranges::none_of(format.endings, [&](const char* ending) { return file.Path().ends_with(ending); })) {
      continue;
    }
    if (const std::optional<ListedNames> names = format.read(file.Path())) {
      if (FontFace* face = add(names->family, names->style, 0)) {
        face->type_number = format.type_number;
        restrict(*face, names->embedding_flags);
      }
      // Also reached when the face was already known, so a file whose names were read is never
      // opened with FreeType as well.
      return;
    }
  }
  FT_Library library = Library();
  if (!library) return;
  // The number of faces is known only once one is open. For a collection of three, index 0 raises
  // the count from 1 to 3 and the loop goes on to 1 and 2.
  for (FT_Long index = 0, count = 1; index < count; ++index) {
    FT_Face opened = nullptr;
    if (FT_New_Face(library, file.Path().c_str(), index, &opened) != 0) return;
    // Closes the face on the `continue` below too. Only names and flags are taken here; Open opens
    // the file again when glyphs are needed.
    const ScopeGuard done_face([opened] { FT_Done_Face(opened); });
    count = opened->num_faces;
    FontFace* face = add(opened->family_name ? opened->family_name : "",
                         opened->style_name ? opened->style_name : "Regular", static_cast<int32_t>(index));
    if (!face) continue;
    face->type_number = TypeNumber(opened, file.Path());
    restrict(*face, FT_Get_FSType_Flags(opened));
  }
}

// Unlike AddFile, this replaces a face of the same family and style.
void FontCatalog::Declare(FontFace face) {
  names_.reset();
  auto key = std::pair(face.family, face.style);
  faces_[key] = std::make_shared<FontFace>(std::move(face));
}

namespace {

// Marks an empty slot. As the largest value it also loses to any real place in the std::min of
// PlaceNamed.
constexpr uint32_t kNoPlace = UINT32_MAX;

// FNV-1a over the text, with the bits mixed at the end so that a table may take the low ones.
struct NameHash {
  void Add(std::string_view text, bool skip_blanks = false) {
    for (const char c : text) {
      if (skip_blanks && c == ' ') continue;
      // The cast keeps bytes above 127, as in UTF-8 names, from being sign-extended into the upper
      // bits of the hash.
      value = (value ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    }
  }
  uint64_t Mixed() const {
    uint64_t mixed = value;
    mixed = (mixed ^ (mixed >> 33)) * 0xff51afd7ed558ccdULL;
    return mixed ^ (mixed >> 33);
  }

  uint64_t value = 0xcbf29ce484222325ULL;
};

uint64_t HashOf(std::string_view text, bool skip_blanks = false) {
  NameHash hash;
  hash.Add(text, skip_blanks);
  return hash.Mixed();
}

uint64_t HashOf(std::string_view family, std::string_view style) {
  NameHash hash;
  hash.Add(family);
  // The zero byte keeps "ab" with "c" apart from "a" with "bc". Its length is given because a
  // plain literal would end at the zero and add nothing.
  hash.Add(std::string_view("\0", 1));
  hash.Add(style);
  return hash.Mixed();
}

// Whether the text, blanks aside, is the key, which has none.
bool EqualsWithoutBlanks(std::string_view text, std::string_view key) {
  size_t at = 0;
  for (const char c : text) {
    if (c == ' ') continue;
    if (at == key.size() || key[at] != c) return false;
    ++at;
  }
  // A text that ends early is no match: "Foo Bar" against "FooBar-Bold" stops at 6 of 11.
  return at == key.size();
}

}  // namespace

// Open addressing with linear probing over tables whose sizes are powers of two, at most half full; a slot holds the
// place of its face, and a name's slot where that name lies in `text`.
struct FontCatalog::NameIndex {
  struct Slot {
    uint64_t hash = 0;
    // An offset, not a pointer, because `text` may move in memory as names are added.
    uint32_t offset = 0;
    uint32_t length = 0;
    uint32_t place = kNoPlace;
  };

  explicit NameIndex(size_t count) {
    // Four faces give 8 slots, and 16 for their 12 names at most, so an empty slot always remains.
    // Probe has no other end when nothing matches.
    const size_t size = std::bit_ceil(std::max<size_t>(8, count * 2));
    by_face.resize(size);
    names.resize(size * 2);  // Up to three names for each face.
    without_blanks.resize(size);
    faces.reserve(count);
  }

  // The slot that matches, or the empty one where it would go.
  template <class Slots, class Matches>
  static auto Probe(Slots& slots, uint64_t hash, const Matches& matches) -> decltype(&slots[0]) {
    const size_t mask = slots.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
      auto& slot = slots[at];
      // The empty test comes first, since `matches` may use the place as an index into `faces`.
      if (slot.place == kNoPlace || (slot.hash == hash && matches(slot))) return &slot;
    }
  }

  std::string_view NameIn(const Slot& slot) const { return std::string_view(text).substr(slot.offset, slot.length); }

  // A name that an earlier face answers to keeps that face.
  void AddName(std::vector<Slot>& slots, std::string_view name, uint64_t hash, uint32_t place) {
    Slot* slot = Probe(slots, hash, [&](const Slot& each) { return NameIn(each) == name; });
    if (slot->place != kNoPlace) return;
    *slot = {hash, static_cast<uint32_t>(text.size()), static_cast<uint32_t>(name.size()), place};
    // Follows the filling of the slot, which took the size of `text` before this name as its
    // offset.
    text.append(name);
  }

  std::vector<Slot> by_face;
  std::vector<Slot> names;
  std::vector<Slot> without_blanks;
  std::string text;  // Every name of the tables, one after another.
  std::vector<std::shared_ptr<const FontFace>> faces;
};

const FontCatalog::NameIndex& FontCatalog::Names() const {
  if (names_) return *names_;
  names_ = std::make_unique<NameIndex>(faces_.size());
  NameIndex& index = *names_;
  std::string composed;
  for (const auto& [key, face] : faces_) {
    // Places follow the order of `faces_`, so a lower place means an earlier face; PlaceNamed
    // relies on that.
    const auto place = static_cast<uint32_t>(index.faces.size());
    index.faces.push_back(face);
    // The keys of the faces differ, so a face takes the first free slot.
    const uint64_t hash = HashOf(face->family, face->style);
    *NameIndex::Probe(index.by_face, hash, [](const auto&) { return false; }) = {hash, 0, 0, place};
    index.AddName(index.names, face->full_name, HashOf(face->full_name), place);
    composed = face->family + " " + face->style;
    index.AddName(index.names, composed, HashOf(composed), place);
    if (face->style == "Regular") index.AddName(index.names, face->family, HashOf(face->family), place);
    composed = face->family + "-" + face->style;
    // "Foo Sans" in "Semi Bold" is stored as "FooSans-SemiBold", the form that PlaceNamed compares
    // against without copying the name.
    std::erase(composed, ' ');
    index.AddName(index.without_blanks, composed, HashOf(composed), place);
  }
  return index;
}

const FontFace* FontCatalog::Find(const std::string& family, const std::string& style) const {
  const NameIndex& index = Names();
  const NameIndex::Slot* slot = NameIndex::Probe(index.by_face, HashOf(family, style), [&](const auto& each) {
    const FontFace& face = *index.faces[each.place];
    return face.family == family && face.style == style;
  });
  return slot->place == kNoPlace ? nullptr : index.faces[slot->place].get();
}

// Looks the name up both as it stands and without blanks. The two may lead to different faces, and
// the earlier one wins.
uint32_t FontCatalog::PlaceNamed(const NameIndex& index, const std::string& name) const {
  uint32_t first = kNoPlace;
  if (const auto* slot =
          NameIndex::Probe(index.names, HashOf(name), [&](const auto& each) { return index.NameIn(each) == name; });
      slot->place != kNoPlace) {
    first = slot->place;
  }
  if (const auto* slot =
          NameIndex::Probe(index.without_blanks, HashOf(name, true),
                           [&](const auto& each) { return EqualsWithoutBlanks(name, index.NameIn(each)); });
      slot->place != kNoPlace) {
    first = std::min(first, slot->place);
  }
  return first;
}

const FontFace* FontCatalog::FindNamed(const std::string& name) const {
  const NameIndex& index = Names();
  const uint32_t place = PlaceNamed(index, name);
  return place == kNoPlace ? nullptr : index.faces[place].get();
}

std::shared_ptr<const FontFace> FontCatalog::ShareNamed(const std::string& name) const {
  const NameIndex& index = Names();
  const uint32_t place = PlaceNamed(index, name);
  // Shares ownership, so the caller's face outlives its removal from the catalog, where FindNamed
  // lends a plain pointer.
  return place == kNoPlace ? nullptr : index.faces[place];
}

std::vector<const FontFace*> FontCatalog::Faces() const {
  std::vector<const FontFace*> all;
  for (const auto& [key, face] : faces_) all.push_back(face.get());
  return all;
}

VXReal FontCatalog::Advance(const FontFace& face, char32_t character, VXReal size) const {
  if (face.files.empty()) return face.declared_advance * size;
  // Advances are kept in ems, so one measurement serves every size: 500 units of 1000 to the em
  // are 0.5, which is 6 at size 12.
  auto& measured = loaded_->advances[&face];
  if (const auto known = measured.find(character); known != measured.end()) return known->second * size;

  const auto opened = static_cast<FT_Face>(Open(face));
  VXReal ems = face.declared_advance;
  FT_Fixed advance = 0;
  // Bitmap faces have no units per em; the test avoids a division by zero and leaves them the
  // declared advance.
  if (opened && opened->units_per_EM > 0 &&
      FT_Get_Advance(opened, FT_Get_Char_Index(opened, character), FT_LOAD_NO_SCALE, &advance) == 0) {
    ems = static_cast<VXReal>(advance) / opened->units_per_EM;
  }
  measured[character] = ems;
  return ems * size;
}

void* FontCatalog::Open(const FontFace& face) const {
  // A reference into the cache, so FT_New_Face writes its result there. The cache owns the face,
  // and callers must not close it. A null entry is tried again at the next call.
  FT_Face& opened = loaded_->faces[&face];
  if (!opened && !face.files.empty() &&
      FT_New_Face(Library(), face.files.front().Path().c_str(), face.face_index, &opened) != 0) {
    opened = nullptr;
  }
  return opened;
}

std::vector<FontCatalog::ShapedGlyph> FontCatalog::ShapeWithLigatures(const FontFace& face,
                                                                      std::u32string_view characters) const {
  std::vector<ShapedGlyph> shaped;
  // The entry is made even when no shaper follows, so a file without usable tables is read only
  // once.
  const auto [known, added] = loaded_->shapers.try_emplace(&face, nullptr);
  if (added && !face.files.empty()) {
    hb_blob_t* blob = hb_blob_create_from_file(face.files.front().Path().c_str());
    hb_face_t* tables = hb_face_create(blob, static_cast<unsigned>(face.face_index));
    hb_blob_destroy(blob);
    // Type 1 and bitmap files have no tables that HarfBuzz reads.
    if (hb_face_get_glyph_count(tables) > 0) known->second = hb_font_create(tables);
    hb_face_destroy(tables);
  }
  if (!known->second) {
    // Without a shaper each character gives one glyph, and no ligatures are formed.
    for (size_t i = 0; i < characters.size(); ++i) shaped.push_back({GlyphOf(face, characters[i]), i});
    return shaped;
  }
  hb_buffer_t* buffer = hb_buffer_create();
  const ScopeGuard destroy_buffer([buffer] { hb_buffer_destroy(buffer); });
  hb_buffer_set_content_type(buffer, HB_BUFFER_CONTENT_TYPE_UNICODE);
  for (size_t i = 0; i < characters.size(); ++i) {
    // The index goes in as the cluster, which tells later where a glyph began. If "office" is set
    // with an ffi ligature, its glyphs carry 0, 1, 4 and 5.
    hb_buffer_add(buffer, static_cast<hb_codepoint_t>(characters[i]), static_cast<unsigned>(i));
  }
  hb_buffer_guess_segment_properties(buffer);
  // Lines run left to right here, so the glyphs follow the characters.
  hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
  const hb_feature_t ligatures{HB_TAG('l', 'i', 'g', 'a'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END};
  hb_shape(known->second, buffer, &ligatures, 1);
  unsigned count = 0;
  const hb_glyph_info_t* glyphs = hb_buffer_get_glyph_infos(buffer, &count);
  // After shaping, `codepoint` holds a glyph number and no longer a character.
  for (unsigned i = 0; i < count; ++i) shaped.push_back({glyphs[i].codepoint, glyphs[i].cluster});
  return shaped;
}

uint32_t FontCatalog::GlyphOf(const FontFace& face, char32_t character) const {
  // With no file to look in, the character's own code serves as its glyph number.
  if (face.files.empty()) return character;
  const auto opened = static_cast<FT_Face>(Open(face));
  return opened ? FT_Get_Char_Index(opened, character) : kMissingGlyph;
}

}  // namespace host
