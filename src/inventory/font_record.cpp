/*
 * Looks fonts up in the host's catalogs and fills font records from what it finds. A look-up
 * yields a set of facts, marked available only if the catalog has the font in a usable state, and
 * the fill functions turn these into status, name, type and full name. They store the document in
 * the record's family reference first, because the file check and the record's own queries take
 * the database from there. The session's catalog serves as a second source when a font lists no
 * files. Fonts recorded as included in placed graphics are not looked up at all.
 */
#include "inventory/font_record.h"

#include "inventory/placement.h"

#include <algorithm>
#include <cctype>

#include "host/api/characters.h"
#include "host/api/documents.h"
#include "host/api/inventory_views.h"
#include "host/api/session.h"
#include "host/api/text_views.h"

namespace inventory {
namespace {

constexpr int32_t kAvailable = 1;
// Composite fonts and one kind of OCF font have no files of their own.
constexpr int32_t kCompositeHostType = 3;
constexpr int32_t kOCFWithoutFiles = 5;
// A technology whose fonts have a full name in their native language, which the locale of that language shows.
constexpr int32_t kNativeNameTechnology = 1;
constexpr uint16_t kNativeNameLocale = 5;
// Storage kinds of fonts that are ordinary files, all of which must be there.
constexpr int32_t kLastFileStorageKind = 4;
// One of these protection codes is enough to have a font recorded as not embeddable.
constexpr int32_t kNoEmbedding[] = {3, 5};

// A missing or unusable font comes back with the name that was asked for and its font pointer, if
// there was one. For an available font the catalog's own name replaces the asked one, so a search
// by alternate name yields the main name.
HostFontFacts FactsOf(InterfacePtr<IHostFont> font, const VXString& name) {
  HostFontFacts facts;
  facts.name = name;
  facts.font = std::move(font);
  if (!facts.font || facts.font->State() != kAvailable) return facts;
  const IHostFont& found = *facts.font;
  facts.available = true;
  facts.name = found.Name();
  facts.family = found.FamilyName();
  facts.style = found.StyleName();
  facts.full_name = found.FullName();
  facts.alternate_full_name = found.AlternateFullName();
  facts.type_number = found.TypeNumber();
  facts.technology = found.Technology();
  facts.storage_kind = found.StorageKind();
  facts.revision = found.Revision();
  facts.files = found.Files();
  facts.protection = found.ProtectionCodes();
  return facts;
}

// Prefers the document's own catalog and falls back to the session's, so look-ups also work for a
// document that has none.
InterfacePtr<IFontCatalog> CatalogOf(const IDataBase* document) {
  auto catalog = QueryRoot<IFontCatalog>(document);
  return catalog ? catalog : QuerySession<IFontCatalog>();
}

// Whether the document reports files of this incomplete font as missing.
bool HasMissingFiles(const IDataBase* document, const HostFontFacts& font) {
  // There is no fallback to the session here: only the document's own catalog can report files as
  // missing. Without it the font is still recorded as incomplete, but without the missing-files
  // mark.
  const auto catalog = QueryRoot<IFontCatalog>(document);
  return catalog && font.font && catalog->LacksListedFile(*font.font);
}

// The full name that the record keeps of an available font: a font with a native-language name shows it in that
// language's locale and its plain name elsewhere.
VXString FullNameOf(const HostFontFacts& font) {
  if (font.technology != kNativeNameTechnology) return font.full_name;
  return MLocaleSetting::GetLocale().Language() == kNativeNameLocale ? font.alternate_full_name : font.name;
}

}  // namespace

HostFontFacts LookUpFont(const IDataBase* document, const VXString& name) {
  const auto catalog = CatalogOf(document);
  return FactsOf(catalog ? catalog->QueryFontNamed(name) : nullptr, name);
}

// Reads the technology alone, without collecting the other facts. A font that is not available
// gives the default value of HostFontFacts, the same as LookUpFont would.
int32_t LookUpTechnology(const IDataBase* document, const VXString& name) {
  const auto catalog = CatalogOf(document);
  const auto font = catalog ? catalog->QueryFontNamed(name) : nullptr;
  return font && font->State() == kAvailable ? font->Technology() : HostFontFacts().technology;
}

HostFontFacts LookUpFontByAlternateName(const IDataBase* document, const VXString& name) {
  const auto catalog = CatalogOf(document);
  return FactsOf(catalog ? catalog->QueryFontByAlternateName(name) : nullptr, name);
}

// Asks the session's catalog only. CheckFilesComplete and GetFontFiles use it to find files that
// the document's catalog does not list.
HostFontFacts LookUpInstalledFont(const VXString& name) {
  const auto catalog = QuerySession<IFontCatalog>();
  return FactsOf(catalog ? catalog->QueryFontNamed(name) : nullptr, name);
}

// Returns a list because several entries of the roster may carry the same name. Without a roster
// it is empty.
N4Vector<InterfacePtr<IFontMix>> CompositeFontsNamed(const IHostDocument& document, const VXString& name) {
  N4Vector<InterfacePtr<IFontMix>> found;
  const UIDRef workspace = document.WorkspaceRef();
  const auto roster = Query<IFontMixRoster>(workspace);
  if (!roster) return found;
  for (int32_t i = 0; i < roster->Count(); ++i) {
    const UID entry = roster->EntryAt(i);
    // The base entry is left out even if its name matches.
    if (entry == kInvalidUID || entry == roster->BaseEntry()) continue;
    auto font = Query<IFontMix>(workspace.GetDataBase(), entry);
    if (font && font->Name() == name) found.push_back(std::move(font));
  }
  return found;
}

// The host call takes an int8_t, so the technology number has to fit in one. Without the host's
// tools no technology counts as restricted.
bool IsRestrictedTechnology(int32_t technology) {
  const auto technologies = UtilsBoss::QueryUtils<IFontTechnologyTools>();
  return technologies && technologies->IsRestricted(static_cast<int8_t>(technology));
}

bool CheckFilesComplete(const HostFontFacts& font, FontType record_type) {
  N4Vector<TRFile> files = font.files;
  int32_t storage_kind = font.storage_kind;
  // The installed font stands in only if type, storage kind and revision all agree. Otherwise the
  // files of another font of the same name could make this one look complete.
  if (files.empty()) {
    const HostFontFacts same = LookUpInstalledFont(font.name);
    if (same.available && TypeFromHostType(same.type_number) == record_type && same.storage_kind == font.storage_kind &&
        same.revision == font.revision) {
      files = same.files;
      storage_kind = same.storage_kind;
    }
  }
  // Must come before the test for an empty list, since these kinds have no files and would
  // otherwise be reported as incomplete.
  if (font.type_number == kCompositeHostType || font.type_number == kOCFWithoutFiles) return true;
  if (files.empty()) return false;
  // Outside the kinds 0 to 4 a listed file is accepted without looking at the disk. With one of
  // two files deleted, a font of kind 4 is incomplete, while one of kind 5 passes.
  if (storage_kind < 0 || storage_kind > kLastFileStorageKind) return true;
  return std::ranges::all_of(files, [](const TRFile& file) { return FileUtils::DoesFileExist(file); });
}

// The host's number is the index, so the order of the table must not change: 0 gives Type 1, 3
// gives composite and 8 gives OpenType TrueType. Numbers such as -1 or 9 fall outside and give the
// unknown type.
FontType TypeFromHostType(int32_t type_number) {
  static constexpr FontType kByHostType[] = {
      FontType::kType1,         FontType::kTrueType,    FontType::kCID,
      FontType::kComposite,     FontType::kOCFOther,    FontType::kOCF,
      FontType::kOpenTypeType1, FontType::kOpenTypeCID, FontType::kOpenTypeTrueType};
  return type_number >= 0 && type_number < static_cast<int32_t>(std::size(kByHostType)) ? kByHostType[type_number]
                                                                                        : FontType::kUnknown;
}

namespace {

// What every fill of an available font shares: status, name, type and whether its files are all there.
void FillAvailable(FontDesc& record, const HostFontFacts& font) {
  record.status = FontStatus::kOK;
  record.name = font.name;
  record.type = TypeFromHostType(font.type_number);
  // The type is set before this check because it is compared with that of the installed font. The
  // family reference must be set by the caller, as the next step reads the database from it.
  if (!CheckFilesComplete(font, record.type)) {
    record.status = FontStatus::kIncomplete;
    record.has_missing_files = HasMissingFiles(record.family.GetDataBase(), font);
  }
}

}  // namespace

// Fills a record from a single font name. Family name, style name, technology and embeddability
// are left as they were.
void FillFromFontName(FontDesc& record, const UIDRef& document, const VXString& name) {
  record.family = document;
  const HostFontFacts font = LookUpFont(document.GetDataBase(), name);
  if (font.available) {
    record.full_name = font.full_name;
    FillAvailable(record, font);
  } else {
    record.status = FontStatus::kMissing;
    record.name = name;
    record.full_name = Translated("W7NotAvail");
    // A missing font has no type to read, so Type 1 is entered. FillFromPDFFont replaces it with
    // the type that the PDF states.
    record.type = FontType::kType1;
  }
}

void FillFromFont(FontDesc& record, const UIDRef& document, const VXString& family, const VXString& style) {
  record.family = document;
  record.family_name = family;
  record.style_name = style;
  // The catalog is searched by the joined name, so family "Minion" and style "Bold" become "Minion
  // Bold". If the font is missing, this is also the name that the record shows.
  const VXString display_name = VXString(family).Append(" ").Append(style);
  const HostFontFacts font = LookUpFont(document.GetDataBase(), display_name);
  if (!font.available) {
    record.status = FontStatus::kMissing;
    record.name = display_name;
    record.type = FontType::kUnknown;
    record.full_name = family;
    return;
  }
  record.technology = font.technology;
  record.full_name = FullNameOf(font);
  // Codes 1 and 3 together make a font not embeddable because of the 3; a font without codes is
  // embeddable.
  record.embeddable = std::ranges::none_of(
      font.protection, [](int32_t code) { return std::ranges::find(kNoEmbedding, code) != std::end(kNoEmbedding); });
  FillAvailable(record, font);
}

FontType PDFFontTypeFromName(const std::string& subtype) {
  std::string lower = subtype;
  // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values, for
  // which its behaviour is undefined.
  std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  static constexpr std::pair<const char*, FontType> kSubtypes[] = {{"type1", FontType::kType1},
                                                                   {"mmtype1", FontType::kType1},
                                                                   {"truetype", FontType::kTrueType},
                                                                   {"cidfonttype0", FontType::kPDFCIDType0},
                                                                   {"cidfonttype2", FontType::kPDFCIDType2}};
  for (const auto& [name, type] : kSubtypes) {
    if (lower == name) return type;
  }
  return FontType::kUnknown;
}

// Strips the subset prefix and the style from a PDF font name. "ABCDEF+Minion-Bold" with style
// "Bold" first becomes "Minion-Bold"; the style is found at 7 and cut, and then the hyphen at 6,
// which leaves "Minion". Anything from a second plus sign on is dropped as well.
VXString NormalizePDFFontName(const std::string& name, const std::string& style) {
  std::string text = name;
  if (const size_t plus = text.find('+'); plus != std::string::npos && plus >= 1) {
    text.erase(0, plus + 1);
    if (const size_t second = text.find('+'); second != std::string::npos && second >= 1) text.erase(second);
  }
  if (!style.empty()) {
    // A style at position 0 is left alone. That keeps a name that begins with it from being
    // emptied and ensures that there is a character before it to test for the hyphen.
    if (const size_t at = text.find(style); at != std::string::npos && at >= 1) {
      text.erase(at, style.size());
      if (text[at - 1] == '-') text.erase(at - 1, 1);
    }
  }
  return VXString::FromUtf8(text);
}

void FillFromPDFFont(FontDesc& record, const UIDRef& document, const VXString& name, const std::string& subtype) {
  FillFromFontName(record, document, name);
  // The PDF's subtype counts only for a missing font; an available one keeps the type from the
  // catalog.
  if (record.IsMissing()) record.type = PDFFontTypeFromName(subtype);
}

void FillAsIncludedPDFFont(FontDesc& record, const UIDRef& document, const VXString& name, const std::string& subtype) {
  // Must come first, as it sets the unknown type and the EPS status, which the next two lines
  // replace.
  FillAsIncludedFont(record, document, name);
  record.type = PDFFontTypeFromName(subtype);
  record.status = FontStatus::kInPlacedPDF;
}

void FillAsIncludedFont(FontDesc& record, const UIDRef& document, const VXString& name) {
  record.family = document;
  record.name = name;
  record.type = FontType::kUnknown;
  record.status = FontStatus::kInPlacedEPS;
  record.full_name = Translated("W7NotAvail");
}

}  // namespace inventory

// Embedded fonts and records without a family name never match. Two different style names still
// match if the host counts both as plain.
bool FontDesc::MatchesFamilyAndStyle(const VXString& family_text, const VXString& style) const {
  if (IsEmbedded() || family_name.IsNull() || family_text != family_name) return false;
  if (style == style_name) return true;
  const auto tools = UtilsBoss::QueryUtils<ITextUtilities>();
  return tools && tools->IsPlainStyleName(style) && tools->IsPlainStyleName(style_name);
}

// Asking for OK also finds missing and incomplete records of that name, but not the other way
// round: asking for missing finds missing ones only.
bool FontDesc::MatchesNameAndStatus(const VXString& font_name, FontStatus asked) const {
  const bool status_matches =
      asked == status ||
      (asked == FontStatus::kOK && (status == FontStatus::kMissing || status == FontStatus::kIncomplete));
  return status_matches && font_name == name;
}

bool FontDesc::IsFirstUseVisible() const {
  return first_use_item != kInvalidUID && inventory::IsOnVisiblePrintableLayer(family.GetDataBase(), first_use_item);
}

UID FontDesc::GetFirstUsePage() const {
  // Without a database no page can be looked up, and the item's own UID is returned instead.
  if (!family.GetDataBase()) return first_use_item;
  return inventory::GetPageOfItem(family.GetDataBase(), first_use_item);
}

std::optional<VXString> FontDesc::GetFirstUseGraphicName() const {
  return inventory::FirstLinkedFileName(family.GetDataBase(), first_use_item);
}

N4Vector<TRFile> FontDesc::GetFontFiles() const {
  if (status == FontStatus::kMissing || IsEmbedded()) return {};
  // The record keeps no file list, so the files are looked up again by name and reflect the
  // catalog at the time of the call. An incomplete font returns what is listed, which may be
  // nothing.
  const inventory::HostFontFacts font = inventory::LookUpFont(family.GetDataBase(), name);
  if (status != FontStatus::kOK || !font.files.empty()) return font.files;
  // A complete font that lists no file of its own has the files of the same font among the installed ones.
  const inventory::HostFontFacts same = inventory::LookUpInstalledFont(name);
  const bool is_same =
      same.available && inventory::TypeFromHostType(same.type_number) == type && same.storage_kind == font.storage_kind;
  return is_same ? same.files : N4Vector<TRFile>{};
}
