#include "inventory/font_record.h"

#include "inventory/placement.h"

#include <algorithm>
#include <cctype>

#include "host/api/documents.h"
#include "host/api/inventory_views.h"
#include "host/api/session.h"

namespace inventory {

HostFontFacts LookUpFont(const IDataBase* document, const VXString& name) {
  HostFontFacts facts;
  facts.name = name;
  auto catalog = QueryRoot<IFontCatalog>(document);
  if (!catalog) catalog = QuerySession<IFontCatalog>();
  const auto font = catalog ? catalog->QueryFontNamed(name) : nullptr;
  constexpr int32_t kAvailable = 1;
  if (!font || font->State() != kAvailable) return facts;
  facts.available = true;
  facts.name = font->Name();
  facts.family = font->FamilyName();
  facts.style = font->StyleName();
  facts.full_name = font->FullName();
  facts.type_number = font->TypeNumber();
  facts.technology = font->Technology();
  facts.files = font->Files();
  facts.protection = font->ProtectionCodes();
  return facts;
}

N4Vector<InterfacePtr<IFontMix>> CompositeFontsNamed(const IHostDocument& document, const VXString& name) {
  N4Vector<InterfacePtr<IFontMix>> found;
  const UIDRef workspace = document.WorkspaceRef();
  const auto roster = Query<IFontMixRoster>(workspace);
  if (!roster) return found;
  for (int32_t i = 0; i < roster->Count(); ++i) {
    const UID entry = roster->EntryAt(i);
    if (entry == kInvalidUID || entry == roster->BaseEntry()) continue;
    auto font = Query<IFontMix>(workspace.GetDataBase(), entry);
    if (font && font->Name() == name) found.push_back(std::move(font));
  }
  return found;
}

bool IsRestrictedTechnology(int32_t technology) {
  const auto technologies = UtilsBoss::QueryUtils<IFontTechnologyTools>();
  return technologies && technologies->IsRestricted(static_cast<int8_t>(technology));
}

bool FilesComplete(const HostFontFacts& font) {
  // Composite fonts and one kind of OCF font have no files of their own.
  constexpr int32_t kComposite = 3;
  constexpr int32_t kOCFWithoutFiles = 5;
  if (font.type_number == kComposite || font.type_number == kOCFWithoutFiles) return true;
  return !font.files.empty() &&
         std::ranges::all_of(font.files, [](const TRFile& file) { return FileUtils::DoesFileExist(file); });
}

FontType TypeFromHostType(int32_t type_number) {
  static constexpr FontType kByHostType[] = {
      FontType::kType1,         FontType::kTrueType,    FontType::kCID,
      FontType::kComposite,     FontType::kOCFOther,    FontType::kOCF,
      FontType::kOpenTypeType1, FontType::kOpenTypeCID, FontType::kOpenTypeTrueType};
  return type_number >= 0 && type_number < static_cast<int32_t>(std::size(kByHostType)) ? kByHostType[type_number]
                                                                                        : FontType::kUnknown;
}

void FillFromFontName(FontDesc& record, const UIDRef& document, const VXString& name) {
  record.family = document;
  const HostFontFacts font = LookUpFont(document.GetDataBase(), name);
  if (font.available) {
    record.status = FontStatus::kOK;
    record.name = font.name;
    record.type = TypeFromHostType(font.type_number);
    record.full_name = font.full_name;
    // Composite fonts and one kind of OCF font have no files of their own.
    constexpr int32_t kComposite = 3;
    constexpr int32_t kOCFWithoutFiles = 5;
    const bool needs_files = font.type_number != kComposite && font.type_number != kOCFWithoutFiles;
    const bool complete =
        std::ranges::all_of(font.files, [](const TRFile& file) { return FileUtils::DoesFileExist(file); });
    if (needs_files && (font.files.empty() || !complete)) record.status = FontStatus::kIncomplete;
  } else {
    record.status = FontStatus::kMissing;
    record.name = name;
    record.full_name = Translated("W7NotAvail");
    record.type = FontType::kType1;
  }
}

void FillFromFont(FontDesc& record, const UIDRef& document, const VXString& family, const VXString& style) {
  record.family = document;
  record.family_name = family;
  record.style_name = style;
  const VXString display_name = VXString(family).Append(" ").Append(style);
  const HostFontFacts font = LookUpFont(document.GetDataBase(), display_name);
  if (!font.available) {
    record.status = FontStatus::kMissing;
    record.name = display_name;
    record.type = FontType::kUnknown;
    record.full_name = family;
    return;
  }
  record.status = FontStatus::kOK;
  record.name = font.name;
  record.type = TypeFromHostType(font.type_number);
  record.full_name = font.full_name;
  record.embeddable = std::ranges::none_of(font.protection, [](int32_t code) { return code == 3 || code == 5; });
  if (!FilesComplete(font)) record.status = FontStatus::kIncomplete;
}

FontType PDFFontTypeFromName(const std::string& subtype) {
  std::string lower = subtype;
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

VXString NormalizePDFFontName(const std::string& name, const std::string& style) {
  std::string text = name;
  if (const size_t plus = text.find('+'); plus != std::string::npos && plus >= 1) {
    text.erase(0, plus + 1);
    if (const size_t second = text.find('+'); second != std::string::npos && second >= 1) text.erase(second);
  }
  if (!style.empty()) {
    if (const size_t at = text.find(style); at != std::string::npos && at >= 1) {
      text.erase(at, style.size());
      if (text[at - 1] == '-') text.erase(at - 1, 1);
    }
  }
  return VXString::FromUtf8(text);
}

void FillFromPDFFont(FontDesc& record, const UIDRef& document, const VXString& name, const std::string& subtype) {
  FillFromFontName(record, document, name);
  if (record.IsMissing()) record.type = PDFFontTypeFromName(subtype);
}

void FillAsIncludedPDFFont(FontDesc& record, const UIDRef& document, const VXString& name, const std::string& subtype) {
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

bool FontDesc::MatchesFamilyAndStyle(const VXString& family_text, const VXString& style) const {
  if (IsEmbedded() || family_name.IsNull() || family_text != family_name) return false;
  return style == style_name;
}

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
  if (!family.GetDataBase()) return first_use_item;
  return inventory::GetPageOfItem(family.GetDataBase(), first_use_item);
}

std::optional<VXString> FontDesc::GetFirstUseGraphicName() const {
  return inventory::FirstLinkedFileName(family.GetDataBase(), first_use_item);
}

N4Vector<TRFile> FontDesc::GetFontFiles() const {
  if (status == FontStatus::kMissing || IsEmbedded()) return {};
  return inventory::LookUpFont(family.GetDataBase(), name).files;
}
