// How font records are filled from what the host knows of a font.
#pragma once

#include "api/inventory.h"
#include "host/api/inventory_views.h"

namespace inventory {

// What the host says of a font that it was asked for by name.
struct HostFontFacts {
  InterfacePtr<IHostFont> font;  // Nil when the host gave no font at all.
  bool available = false;
  VXString name;
  VXString family;  // Empty for a font that the host lacks.
  VXString style;
  VXString full_name;
  VXString alternate_full_name;
  int32_t type_number = -1;
  int32_t technology = 0;
  int32_t storage_kind = 0;
  VXString revision;
  N4Vector<TRFile> files;
  N4Vector<int32_t> protection;
};

// The document's composite fonts of that name, in the order of the document's list.
N4Vector<InterfacePtr<IFontMix>> CompositeFontsNamed(const IHostDocument& document, const VXString& name);

// Among the document's fonts and the installed ones; an unknown name gives an unavailable font of that name.
HostFontFacts LookUpFont(const IDataBase* document, const VXString& name);
// The technology alone of the font that LookUpFont finds, as its facts give it: 0 for a font that the host lacks.
int32_t LookUpTechnology(const IDataBase* document, const VXString& name);
// The second look-up of a font that a placed file names, by the other name that the file gives it.
HostFontFacts LookUpFontByAlternateName(const IDataBase* document, const VXString& name);
// Among the installed fonts alone.
HostFontFacts LookUpInstalledFont(const VXString& name);

FontType TypeFromHostType(int32_t type_number);

// Whether the host counts fonts of the technology among those that need leave to be copied; the font lists sort them
// first, and the package asks the same when it copies.
bool IsRestrictedTechnology(int32_t technology);

// Whether an available font has all its files. One that lists none may have them under a font of the same name
// among the installed ones, when that is the same font.
bool CheckFilesComplete(const HostFontFacts& font, FontType record_type);

// A font known by family and style, as text uses it.
void FillFromFont(FontDesc& record, const UIDRef& document, const VXString& family, const VXString& style);
// A font known only by name, which a placed graphic needs.
void FillFromFontName(FontDesc& record, const UIDRef& document, const VXString& name);
// The type of a font of a placed PDF by its subtype, without regard to case.
FontType PDFFontTypeFromName(const std::string& subtype);
// The name of a font of a placed PDF without its subset tag and its style: ABCDEF+Kestrel-Bold in the style Bold is
// Kestrel. A tag or a style at the very start stays.
VXString NormalizePDFFontName(const std::string& name, const std::string& style);
// A font that a placed PDF needs; unavailable ones are recorded under the name and the type of their subtype.
void FillFromPDFFont(FontDesc& record, const UIDRef& document, const VXString& name, const std::string& subtype);
// A font that a placed PDF includes.
void FillAsIncludedPDFFont(FontDesc& record, const UIDRef& document, const VXString& name, const std::string& subtype);
// A font that a placed EPS or placed native document carries.
void FillAsIncludedFont(FontDesc& record, const UIDRef& document, const VXString& name);

}  // namespace inventory
