// How the document file spells the model's enumerations, for reading and writing alike.
#pragma once

#include "host/core/json.h"
#include "host/layout/model.h"

namespace host {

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

inline constexpr JsonName<ColorSpace> kColorSpaceNames[] = {
    {"rgb", ColorSpace::kRGB}, {"gray", ColorSpace::kGray}, {"cmyk", ColorSpace::kCMYK},
    {"lab", ColorSpace::kLab}, {"spot", ColorSpace::kSpot}, {"none", ColorSpace::kNone},
};

inline constexpr JsonName<GradientKind> kGradientNames[] = {
    {"linear", GradientKind::kLinear}, {"radial", GradientKind::kRadial}, {"none", GradientKind::kNone}};

inline constexpr JsonName<OPIKind> kOPINames[] = {
    {"none", OPIKind::kNone}, {"full", OPIKind::kFull}, {"proxy", OPIKind::kProxy}};

// The class of the object that stands for an item of this kind.
ClassID ClassOfKind(ItemKind kind);

}  // namespace host
