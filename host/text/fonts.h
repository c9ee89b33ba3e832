// Fonts as FreeType reads them from the system's folders and from "Document fonts" beside a document, and the facts
// that a document declares for fonts that have no free sample.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/api/files.h"

namespace host {

// A font's technology as the document declares it: a restricted one may not be packaged.
inline constexpr int32_t kOrdinaryTechnology = 0;
inline constexpr int32_t kRestrictedTechnology = 2;
// The protection code of a font that may not be embedded.
inline constexpr int32_t kNotEmbeddable = 3;

struct FontFace {
  bool operator==(const FontFace&) const = default;

  std::string family;
  std::string style;
  std::string full_name;
  std::vector<TRFile> files;  // None for a declared font.
  int32_t face_index = 0;
  int32_t type_number = 1;  // 0 Type 1, 1 TrueType, 2 CID, 6 OpenType Type 1, 8 OpenType TrueType.
  int32_t technology = kOrdinaryTechnology;
  std::vector<int32_t> protection;  // Codes of its licence; kNotEmbeddable forbids embedding it.
  int32_t design_axes = 0;          // Of a multiple-master or variable font that is declared.
  VXReal declared_advance = 0.6;    // In ems, for each character of a declared font.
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
  std::vector<const FontFace*> Faces() const;

  // The character's advance in points at that size; a character that the face lacks advances by its missing glyph.
  VXReal Advance(const FontFace& face, char32_t character, VXReal size) const;
  // The glyph that shows the character; kMissingGlyph when the face lacks it. A declared face has them all, under
  // their code points.
  uint32_t GlyphOf(const FontFace& face, char32_t character) const;

  static constexpr uint32_t kMissingGlyph = 0;

 private:
  struct Loaded;

  void AddFile(const TRFile& file);
  // The face's file, opened once; nil when it cannot be read.
  void* Open(const FontFace& face) const;

  // By family and style. Drawing looks a face up for every glyph, so a lookup copies no names.
  struct NamesLess {
    using is_transparent = void;
    template <class Left, class Right>
    bool operator()(const Left& left, const Right& right) const {
      return std::pair<std::string_view, std::string_view>(left.first, left.second) <
             std::pair<std::string_view, std::string_view>(right.first, right.second);
    }
  };

  std::map<std::pair<std::string, std::string>, std::unique_ptr<FontFace>, NamesLess> faces_;
  std::unique_ptr<Loaded> loaded_;
  // Faces taken away, kept so that what was composed or drawn with them stays good for the session.
  std::vector<std::unique_ptr<FontFace>> uninstalled_;
};

}  // namespace host
