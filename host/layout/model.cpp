/*
 * Answers questions about the plain records by switching on their stored values: an item's kind
 * gives its group or class ID, and a spread's page count helps place its binding.
 */
#include "host/api/layout_ids.h"
#include "host/api/layout_views.h"
#include "host/layout/file_names.h"

namespace host {

// Relies on the enumerators' order: a kind inserted between kImage and kOtherGraphic counts as
// placed, while kMedia and kEPSText follow the range and do not.
bool IsPlacedGraphic(ItemKind kind) { return kind >= ItemKind::kImage && kind <= ItemKind::kOtherGraphic; }

bool IsShapeFrame(ItemKind kind) {
  return kind == ItemKind::kGraphicFrame || kind == ItemKind::kButton || kind == ItemKind::kMultiState ||
         kind == ItemKind::kFormField;
}

int32_t SpreadModel::BindingIndex() const {
  const auto count = static_cast<int32_t>(pages.size());
  switch (first_right_page) {
    // One past the last index, so every page lies left of the binding.
    case ISpreadBinding::kAfterLastPage: return count;
    // Integer division rounds down: three pages give 1, a single page gives 0.
    case ISpreadBinding::kDefaultBinding: return DefaultBindingOf(count);
    default: return first_right_page;
  }
}

ClassID ClassOfKind(ItemKind kind) {
  switch (kind) {
    case ItemKind::kGroup: return kGroupClass;
    case ItemKind::kGraphicFrame: return kGraphicFrameClass;
    case ItemKind::kTextFrame: return kTextFrameClass;
    case ItemKind::kButton: return kButtonClass;
    case ItemKind::kMultiState: return kMultiStateClass;
    case ItemKind::kFormField: return kFormFieldClass;
    case ItemKind::kImage: return kImageClass;
    case ItemKind::kPDF: return kPlacedPDFClass;
    case ItemKind::kEPS: return kPlacedEPSClass;
    case ItemKind::kNativeDocument: return kPlacedNativeDocumentClass;
    case ItemKind::kOtherGraphic: return kOtherGraphicClass;
    case ItemKind::kMedia: return kMediaClass;
    case ItemKind::kEPSText: return kEPSTextClass;
    case ItemKind::kTextContent: return kTextContentClass;
    case ItemKind::kParcel: return kParcelClass;
  }
  // Reached only by a value outside the enumerators, since each has its case above.
  return kInvalidClass;
}

}  // namespace host
