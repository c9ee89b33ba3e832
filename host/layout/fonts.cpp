#include "host/layout/fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H
#include FT_TYPE1_TABLES_H
#include FT_ADVANCES_H

#include <hb.h>

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "host/api/scope_guard.h"
#include "host/core/file_system.h"
#include "host/core/host.h"
#include "host/layout/listed_names.h"

namespace host {
namespace {

constexpr int kDeepestFolder = 6;
constexpr int kRestrictedLicense = 0x0002;
constexpr int32_t kType1Number = 0;

// Outline fonts, Type 1 fonts in binary and text form, and the bitmap formats that FreeType reads.
bool IsFontFile(const std::string& path) {
  for (const char* ending : {".ttf", ".otf", ".ttc", ".otc", ".pfb", ".pfa", ".t1", ".pcf", ".pcf.gz", ".bdf", ".TTF",
                             ".OTF", ".TTC", ".PFB"}) {
    if (path.ends_with(ending)) return true;
  }
  return false;
}

// The faces of the formats whose names can be had without opening the file, and what the application calls them.
struct ListedFormat {
  std::vector<const char*> endings;
  std::optional<ListedNames> (*read)(const std::string& path);
  int32_t type_number;
};

const ListedFormat kListedFormats[] = {
    {{".pcf", ".pcf.gz"}, ReadCompiledBitmapNames, kNoApplicationType},
    {{".pfb", ".pfa", ".t1", ".PFB"}, ReadType1Names, kType1Number},
};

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
    if (FT_Init_FreeType(&library) != 0) library = nullptr;
  }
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
  return std::ranges::any_of(protection,
                             [](int32_t code) { return code == kNotEmbeddable || code == kNotEmbeddableEither; });
}

// The open faces, their shaping tables and the advances measured so far.
struct FontCatalog::Loaded {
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

FontCatalog::~FontCatalog() = default;

const FontCatalog& FontCatalog::Installed() { return Host::Current().State<InstalledFonts>().catalog; }

FontCatalog& FontCatalog::ChangeInstalled() { return Host::Current().State<InstalledFonts>().catalog; }

bool FontCatalog::Install(const TRFile& file) {
  names_.reset();
  const size_t before = faces_.size();
  AddFile(file);
  return faces_.size() > before;
}

bool FontCatalog::Uninstall(const TRFile& file) {
  names_.reset();
  const std::string path = file.CanonicalPath();
  bool removed = false;
  for (auto face = faces_.begin(); face != faces_.end();) {
    const auto& files = face->second->files;
    if (std::ranges::any_of(files, [&](const TRFile& each) { return each.CanonicalPath() == path; })) {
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
  const auto add = [&](std::string family, std::string style, int32_t index) -> FontFace* {
    if (family.empty()) return nullptr;
    auto face = std::make_unique<FontFace>();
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
      return;
    }
  }
  FT_Library library = Library();
  if (!library) return;
  for (FT_Long index = 0, count = 1; index < count; ++index) {
    FT_Face opened = nullptr;
    if (FT_New_Face(library, file.Path().c_str(), index, &opened) != 0) return;
    const ScopeGuard done_face([opened] { FT_Done_Face(opened); });
    count = opened->num_faces;
    FontFace* face = add(opened->family_name ? opened->family_name : "",
                         opened->style_name ? opened->style_name : "Regular", static_cast<int32_t>(index));
    if (!face) continue;
    face->type_number = TypeNumber(opened, file.Path());
    restrict(*face, FT_Get_FSType_Flags(opened));
  }
}

void FontCatalog::Declare(FontFace face) {
  names_.reset();
  auto key = std::pair(face.family, face.style);
  faces_[key] = std::make_unique<FontFace>(std::move(face));
}

const FontFace* FontCatalog::Find(const std::string& family, const std::string& style) const {
  const auto found = faces_.find(std::pair<std::string_view, std::string_view>(family, style));
  return found == faces_.end() ? nullptr : found->second.get();
}

namespace {

std::string WithoutBlanks(std::string text) {
  std::erase(text, ' ');
  return text;
}

}  // namespace

const FontCatalog::NameIndex& FontCatalog::Names() const {
  if (names_) return *names_;
  names_ = std::make_unique<NameIndex>();
  for (const auto& [key, face] : faces_) {
    const size_t place = names_->faces.size();
    names_->faces.push_back(face.get());
    names_->names.try_emplace(face->full_name, place);
    names_->names.try_emplace(face->family + " " + face->style, place);
    if (face->style == "Regular") names_->names.try_emplace(face->family, place);
    names_->without_blanks.try_emplace(WithoutBlanks(face->family + "-" + face->style), place);
  }
  return *names_;
}

const FontFace* FontCatalog::FindNamed(const std::string& name) const {
  const NameIndex& index = Names();
  size_t first = index.faces.size();
  if (const auto found = index.names.find(name); found != index.names.end()) first = found->second;
  if (const auto found = index.without_blanks.find(WithoutBlanks(name)); found != index.without_blanks.end()) {
    first = std::min(first, found->second);
  }
  return first < index.faces.size() ? index.faces[first] : nullptr;
}

std::vector<const FontFace*> FontCatalog::Faces() const {
  std::vector<const FontFace*> all;
  for (const auto& [key, face] : faces_) all.push_back(face.get());
  return all;
}

VXReal FontCatalog::Advance(const FontFace& face, char32_t character, VXReal size) const {
  if (face.files.empty()) return face.declared_advance * size;
  auto& measured = loaded_->advances[&face];
  if (const auto known = measured.find(character); known != measured.end()) return known->second * size;

  const auto opened = static_cast<FT_Face>(Open(face));
  VXReal ems = face.declared_advance;
  FT_Fixed advance = 0;
  if (opened && opened->units_per_EM > 0 &&
      FT_Get_Advance(opened, FT_Get_Char_Index(opened, character), FT_LOAD_NO_SCALE, &advance) == 0) {
    ems = static_cast<VXReal>(advance) / opened->units_per_EM;
  }
  measured[character] = ems;
  return ems * size;
}

void* FontCatalog::Open(const FontFace& face) const {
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
    for (size_t i = 0; i < characters.size(); ++i) shaped.push_back({GlyphOf(face, characters[i]), i});
    return shaped;
  }
  hb_buffer_t* buffer = hb_buffer_create();
  const ScopeGuard destroy_buffer([buffer] { hb_buffer_destroy(buffer); });
  hb_buffer_set_content_type(buffer, HB_BUFFER_CONTENT_TYPE_UNICODE);
  for (size_t i = 0; i < characters.size(); ++i) {
    hb_buffer_add(buffer, static_cast<hb_codepoint_t>(characters[i]), static_cast<unsigned>(i));
  }
  hb_buffer_guess_segment_properties(buffer);
  // Lines run left to right here, so the glyphs follow the characters.
  hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
  const hb_feature_t ligatures{HB_TAG('l', 'i', 'g', 'a'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END};
  hb_shape(known->second, buffer, &ligatures, 1);
  unsigned count = 0;
  const hb_glyph_info_t* glyphs = hb_buffer_get_glyph_infos(buffer, &count);
  for (unsigned i = 0; i < count; ++i) shaped.push_back({glyphs[i].codepoint, glyphs[i].cluster});
  return shaped;
}

uint32_t FontCatalog::GlyphOf(const FontFace& face, char32_t character) const {
  if (face.files.empty()) return character;
  const auto opened = static_cast<FT_Face>(Open(face));
  return opened ? FT_Get_Char_Index(opened, character) : kMissingGlyph;
}

}  // namespace host
