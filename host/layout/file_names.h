// How the document file spells the model's enumerations, for reading and writing alike.
#pragma once

#include "host/core/json.h"
#include "host/layout/model.h"

namespace host {

// The strings are what stands in saved documents, while the enumerators are free to be renamed or
// reordered. A changed string no longer matches the files already written with the old one.
inline constexpr JsonName<ItemShape> kItemShapeNames[] = {
    {"rectangle", ItemShape::kRectangle},
    {"oval", ItemShape::kOval},
    {"polygon", ItemShape::kPolygon},
};

// A kind gets its spelling from its entry here, so a new enumerator needs a line of its own before
// a document can hold it.
inline constexpr JsonName<ItemKind> kItemKindNames[] = {
    {"graphicFrame", ItemKind::kGraphicFrame},
    {"group", ItemKind::kGroup},
    {"textFrame", ItemKind::kTextFrame},
    {"button", ItemKind::kButton},
    {"multiState", ItemKind::kMultiState},
    {"formField", ItemKind::kFormField},
    {"image", ItemKind::kImage},
    {"pdf", ItemKind::kPDF},
    {"eps", ItemKind::kEPS},
    {"nativeDocument", ItemKind::kNativeDocument},
    {"otherGraphic", ItemKind::kOtherGraphic},
    {"media", ItemKind::kMedia},
    {"epsText", ItemKind::kEPSText},
};

// The word "none" also stands in the gradient and OPI tables below. The table's type decides which
// enumeration a string belongs to, so equal words do not clash.
inline constexpr JsonName<ColorSpace> kColorSpaceNames[] = {
    {"rgb", ColorSpace::kRGB}, {"gray", ColorSpace::kGray}, {"cmyk", ColorSpace::kCMYK},
    {"lab", ColorSpace::kLab}, {"spot", ColorSpace::kSpot}, {"none", ColorSpace::kNone},
};

// The absence of a gradient has a spelling of its own, as kNone is an ordinary value of the
// enumeration.
inline constexpr JsonName<GradientKind> kGradientNames[] = {
    {"linear", GradientKind::kLinear}, {"radial", GradientKind::kRadial}, {"none", GradientKind::kNone}};

inline constexpr JsonName<OPIKind> kOPINames[] = {
    {"none", OPIKind::kNone}, {"full", OPIKind::kFull}, {"proxy", OPIKind::kProxy}};

// A font's format as the font engine reads it.
inline constexpr JsonName<FEFontType> kFontFormatNames[] = {
    {"Type 1", FEFontType::kType1},
    {"TrueType", FEFontType::kTrueType},
    {"CID", FEFontType::kCID},
    {"GBX", FEFontType::kGBX},
    {"bitmap", FEFontType::kBitmap},
    {"OpenType CFF", FEFontType::kOpenTypeCFF},
    {"OpenType CID", FEFontType::kOpenTypeCID},
    {"OpenType TrueType", FEFontType::kOpenTypeTrueType},
    {"Type 3", FEFontType::kType3},
};

// The print settings by their keys in the file.
inline constexpr std::pair<const char*, int32_t PrintSettings::*> kPrintIntegers[] = {
    {"destination", &PrintSettings::destination},
    {"printerKind", &PrintSettings::printer_kind},
    {"copies", &PrintSettings::copies},
    {"rangeMode", &PrintSettings::range_mode},
    {"evenOdd", &PrintSettings::even_odd},
    {"tiling", &PrintSettings::tiling},
    {"tilingMode", &PrintSettings::tiling_mode},
    {"scaleMode", &PrintSettings::scale_mode},
    {"orientation", &PrintSettings::orientation},
    {"pagePosition", &PrintSettings::page_position},
    {"layers", &PrintSettings::layers},
    {"colorOutput", &PrintSettings::color_output},
    {"trapping", &PrintSettings::trapping},
    {"imageData", &PrintSettings::image_data},
    {"flip", &PrintSettings::flip},
};
// A member pointer carries the type of its field, so the settings are split into one table for
// each type. A single loop over a table can reach every field in it as settings.*member, and a new
// flag takes one line here.
inline constexpr std::pair<const char*, bool PrintSettings::*> kPrintFlags[] = {
    {"readerSpreads", &PrintSettings::reader_spreads},
    {"cropMarks", &PrintSettings::crop_marks},
    {"bleedMarks", &PrintSettings::bleed_marks},
    {"pageInformation", &PrintSettings::page_information},
    {"registrationMarks", &PrintSettings::registration_marks},
    {"colorBars", &PrintSettings::color_bars},
    {"negative", &PrintSettings::negative},
    {"replacesOPIImages", &PrintSettings::replaces_opi_images},
};
// The two scales are separate keys, so width and height can be scaled differently.
inline constexpr std::pair<const char*, VXReal PrintSettings::*> kPrintReals[] = {
    {"tilingOverlap", &PrintSettings::tiling_overlap},
    {"scaleX", &PrintSettings::scale_x},
    {"scaleY", &PrintSettings::scale_y},
};
// The range is kept as text here, while its mode is a number among kPrintIntegers.
inline constexpr std::pair<const char*, std::string PrintSettings::*> kPrintTexts[] = {
    {"printer", &PrintSettings::printer},
    {"ppd", &PrintSettings::ppd},
    {"rangeText", &PrintSettings::range_text},
};
// These fields may be empty, which is different from a rectangle whose sides are all zero, so code
// that goes over this table has to handle the empty case.
inline constexpr std::pair<const char*, std::optional<VXRect> PrintSettings::*> kPrintRects[] = {
    {"paper", &PrintSettings::paper},
    {"bleed", &PrintSettings::bleed},
};

// The class of the object that stands for an item of this kind.
ClassID ClassOfKind(ItemKind kind);

}  // namespace host
