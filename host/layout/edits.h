// Edits of a document. Each is one undoable command that tells the document's observers, under the protocol of its
// kind, which items it changed; undo and redo restore the model and tell nobody.
#pragma once

#include <functional>

#include "host/layout/document.h"

namespace host {

struct Edit {
  enum class Moment { kAfter, kBefore };

  VXIID protocol;
  VXIID also;              // A second protocol for the same edit, sent after the first.
  std::vector<UID> items;  // The command's item list: observers invalidate their spreads.
  std::function<void(Document&)> change;
  Moment moment = Moment::kAfter;  // Before, for an item that leaves its spread.
  bool on_workspace = false;       // Sent on the workspace's subject rather than the document's.
  UID relayed_from;                // Sent by the document's subject as from this item's.
  bool undoable = true;            // False for what the host learns rather than what the user does.
};

// Runs the edit as one command, inside the undo step that is open, or as a step of its own.
void ApplyEdit(Document& document, Edit edit);

// What the user does to items, layers, colours and the setup.
void MoveItem(Document& document, UID item, VXReal dx, VXReal dy);
void SetItemHidden(Document& document, UID item, bool hidden);
void SetItemNonprinting(Document& document, UID item, bool nonprinting);
void RenameItem(Document& document, UID item, std::string name);
// Whether the item's fill, stroke and the gaps of its stroke overprint.
void SetItemOverprint(Document& document, UID item, bool fill, bool stroke, bool gap);
// Shows or hides a layer of a placed graphic in the document, whatever its file says.
void SetPlacedLayerShown(Document& document, UID graphic, int32_t layer, bool shown);
// A new item in front of the others of a spread layer, group or frame, with no contents; answers its UID.
UID AddItem(Document& document, UID parent, ItemModel item);
void DeleteItem(Document& document, UID item);
// To the end of another spread layer, on this spread or another.
void MoveItemToLayer(Document& document, UID item, UID spread_layer);
// Pages and masters.
void SetPageSize(Document& document, UID page, VXReal width, VXReal height);
void ApplyMaster(Document& document, UID page, UID master);
// The page no longer shows the master item, or shows it again.
void OverrideMasterItem(Document& document, UID page, UID item, bool overridden);
// Reads the state of the link's file again; tells the document only when it changed. What the disk says is no step of
// the user's, so undo leaves it alone.
void RecheckLink(Document& document, UID resource);
// Points the link at another file without reading it: what was recorded stays, so an out-of-date link stays so.
void RepointLink(Document& document, UID resource, const TRFile& file);
// Records the file's present size and time, which brings the link up to date.
void UpdateLink(Document& document, UID resource);
void SetLayerVisibility(Document& document, UID layer, bool visible, bool printable);
void SetSwatchComponents(Document& document, UID swatch, std::vector<VXReal> components);
void SetBleed(Document& document, const VXRect& bleed);
void SetSlug(Document& document, const VXRect& slug);
// The size of new pages; the pages keep theirs.
void SetSetupPageSize(Document& document, VXReal width, VXReal height);
// 2 RGB, 3 CMYK.
void SetBlendSpace(Document& document, int32_t space);

}  // namespace host
