// How one link counts in a link summary, the same for a document's and a book's.
#pragma once

#include "api/inventory.h"

namespace inventory {

// Adds the link to the counts, and clears all_ok when it is missing, out of date, inaccessible, RGB or without its
// profile's file.
inline void CountLink(const ILinkDesc& link, IW7SPPreflight::LinkSummary& summary) {
  constexpr int32_t kRGB = 2;
  const ILinkDesc::Kind kind = link.GetKind();
  if (link.IsGraphic() || kind == ILinkDesc::Kind::kText) ++summary.links;
  switch (link.GetStatus()) {
    case ILinkDesc::Status::kMissing:
      ++summary.missing;
      summary.all_ok = false;
      break;
    case ILinkDesc::Status::kOutOfDate:
      ++summary.out_of_date;
      summary.all_ok = false;
      break;
    case ILinkDesc::Status::kInaccessible:
      ++summary.inaccessible;
      summary.all_ok = false;
      break;
    default: break;
  }
  if (kind == ILinkDesc::Kind::kEmbedded || kind == ILinkDesc::Kind::kEmbeddedEPS ||
      kind == ILinkDesc::Kind::kEmbeddedPDF || kind == ILinkDesc::Kind::kEmbeddedOther) {
    ++summary.embedded;
  }
  if (link.GetColorSpaceCode() == kRGB) {
    ++summary.rgb_images;
    summary.all_ok = false;
  }
  if (link.GetProfileStatus() == ILinkDesc::ProfileStatus::kFileMissing) {
    ++summary.profile_files_missing;
    summary.all_ok = false;
  }
  if (link.GetLayerOverrideCount() > 0) ++summary.with_layer_overrides;
}

}  // namespace inventory
