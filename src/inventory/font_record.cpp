#include "inventory/font_record.h"

#include "inventory/placement.h"

namespace inventory {

HostFontFacts LookUpFont(const VXString& name) {
  HostFontFacts facts;
  facts.name = name;
  return facts;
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
  const HostFontFacts font = LookUpFont(name);
  if (font.available) {
    record.status = FontStatus::kOK;
    record.name = font.name;
    record.type = TypeFromHostType(font.type_number);
    record.full_name = font.full_name;
    if (font.files.empty()) record.status = FontStatus::kIncomplete;
  } else {
    record.status = FontStatus::kMissing;
    record.name = name;
    record.full_name = Translated("W7NotAvail");
    record.type = FontType::kType1;
  }
}

void FillAsIncludedFont(FontDesc& record, const UIDRef& document, const VXString& name) {
  record.family = document;
  record.name = name;
  record.type = FontType::kUnknown;
  record.status = FontStatus::kInPlacedEPS;
  record.full_name = Translated("W7NotAvail");
}

}  // namespace inventory

bool FontDesc::MatchesFamilyAndStyle(UID family_uid, const VXString& style) const {
  if (IsEmbedded() || family_uid != family.GetUID()) return false;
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
  return inventory::LookUpFont(name).files;
}
