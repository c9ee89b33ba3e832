// Fonts as FreeType reads them from the system's folders and from "Document fonts" beside a document, and the facts
// that a document declares for fonts that have no free sample.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/api/broker.h"
#include "host/api/files.h"

namespace host {

// A font's technology as the document declares it: a restricted one may not be packaged.
inline constexpr int32_t kOrdinaryTechnology = 0;
inline constexpr int32_t kRestrictedTechnology = 2;
// The protection codes of a font that may not be embedded.
inline constexpr int32_t kNotEmbeddable = 3;
inline constexpr int32_t kNotEmbeddableEither = 5;
// The type of a font that the application has no type for, such as a bitmap font.
inline constexpr int32_t kNoApplicationType = -1;
// In ems: the advance of every character of a declared font that gives none, and of a font that is not there at all.
inline constexpr VXReal kDeclaredAdvance = 0.6;
inline constexpr VXReal kMissingFaceAdvance = 0.5;

// Whether the protection codes forbid embedding the font.
bool ForbidsEmbedding(const std::vector<int32_t>& protection);

struct FontFace {
  bool operator==(const FontFace&) const = default;

  std::string family;
  std::string style;
  std::string full_name;
  std::vector<TRFile> files;  // None for a declared font.
  int32_t face_index = 0;
  int32_t type_number = 1;  // 0 Type 1, 1 TrueType, 2 CID, 6 OpenType Type 1, 8 OpenType TrueType.
  // How the font engine reads a declared face; by default as its type number says. A file says for itself.
  std::optional<FEFontType> format;
  int32_t technology = kOrdinaryTechnology;
  std::vector<int32_t> protection;             // Codes of its licence; kNotEmbeddable forbids embedding it.
  int32_t design_axes = 0;                     // Of a multiple-master or variable font that is declared.
  VXReal declared_advance = kDeclaredAdvance;  // In ems, for each character of a declared font.
  // What a declared font tells beyond its shape: the files that it lists, which need not be there; its full name in
  // the native language, where its technology has one; and two facts that only tell two fonts apart.
  std::vector<TRFile> listed_files;
  std::string alternate_full_name;
  int32_t storage_kind = 0;  // 0 to 4: ordinary files, all of which must be there.
  std::string revision;
};

// One set of faces: the installed ones, or those of one document.
class FontCatalog {
 public:
  FontCatalog();
  FontCatalog(const FontCatalog&) = delete;
  FontCatalog& operator=(const FontCatalog&) = delete;
  ~FontCatalog();

  // Those of the system's folders, read once in each session.
  static const FontCatalog& Installed();
  // The same set, for a font that is installed or removed while the session runs.
  static FontCatalog& ChangeInstalled();

  // Every font file below the folder, at most a few levels down.
  void AddFolder(const TRFile& folder);
  void Declare(FontFace face);
  // Answers whether the file added a face that the catalog lacked.
  bool Install(const TRFile& file);
  // Takes away the faces read from the file; answers whether there were any.
  bool Uninstall(const TRFile& file);

  // Nil when the catalog has no such face.
  const FontFace* Find(const std::string& family, const std::string& style) const;
  // The first face, by family and style, that answers to the name: by its full name, by its family and style with a
  // blank or a hyphen between them (blanks aside), and, in its regular style, by its family name alone. Nil for none.
  const FontFace* FindNamed(const std::string& name) const;
  // The same face, shared, so that it stays good for as long as it is kept, even after the catalog lets it go.
  std::shared_ptr<const FontFace> ShareNamed(const std::string& name) const;
  std::vector<const FontFace*> Faces() const;

  // The character's advance in points at that size; a character that the face lacks advances by its missing glyph.
  VXReal Advance(const FontFace& face, char32_t character, VXReal size) const;
  // The glyph that shows the character; kMissingGlyph when the face lacks it. A declared face has them all, under
  // their code points.
  uint32_t GlyphOf(const FontFace& face, char32_t character) const;

  // The glyphs that show the characters with the face's ligatures, as its own tables shape them. Each glyph tells the
  // first of the characters that it shows, by its place among them. A face that has no such tables, or no file, shows
  // each character by its own glyph.
  struct ShapedGlyph {
    uint32_t glyph;
    size_t first;
  };
  std::vector<ShapedGlyph> ShapeWithLigatures(const FontFace& face, std::u32string_view characters) const;

  // FreeType gives every face's missing glyph the first glyph ID, whatever the format.
  static constexpr uint32_t kMissingGlyph = 0;

 private:
  struct Loaded;

  void AddFile(const TRFile& file);
  // The face's file, opened once; nil when it cannot be read.
  void* Open(const FontFace& face) const;

  // By family and style, in the order that the first face answering to a name follows.
  struct NamesLess {
    using is_transparent = void;
    template <class Left, class Right>
    bool operator()(const Left& left, const Right& right) const {
      return std::pair<std::string_view, std::string_view>(left.first, left.second) <
             std::pair<std::string_view, std::string_view>(right.first, right.second);
    }
  };

  // Each face by its family and style, and each name that a face answers to with the place of the first face in
  // order that does, in flat tables; made when first asked for, and again after the faces change. Drawing looks a
  // face up for every run and the inventory for every font, so a lookup builds no names.
  struct NameIndex;
  const NameIndex& Names() const;
  // The place of that first face among those of the index; none when no face answers to the name.
  uint32_t PlaceNamed(const NameIndex& index, const std::string& name) const;

  std::map<std::pair<std::string, std::string>, std::shared_ptr<FontFace>, NamesLess> faces_;
  mutable std::unique_ptr<NameIndex> names_;
  std::unique_ptr<Loaded> loaded_;
  // Faces taken away, kept so that what was composed or drawn with them stays good for the session.
  std::vector<std::shared_ptr<FontFace>> uninstalled_;
};

}  // namespace host
