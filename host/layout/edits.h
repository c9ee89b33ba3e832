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

// Spreads and pages, as the pages panel adds, deletes and moves them. A new spread has pages of the setup's size and
// a part of each layer; a deleted spread takes its items with it. A document keeps at least one spread, and a spread
// at least one page. Each answers the new object's UID where it makes one.
UID AddSpread(Document& document, int32_t position, int32_t pages);
void DeleteSpread(Document& document, UID spread);
void MoveSpread(Document& document, UID spread, int32_t position);
UID AddPage(Document& document, UID spread, int32_t position);
void DeletePage(Document& document, UID page);
// To another place on its spread, or onto another spread; the items stay where they are.
void MovePage(Document& document, UID page, UID spread, int32_t position);
// The master whose items a master shows too; kInvalidUID for none. A master cannot come to show its own items.
void SetMasterBasedOn(Document& document, UID master, UID based_on);

// Items of one parent become one group, in their order, where the frontmost of them was; answers the group's UID.
UID GroupItems(Document& document, const std::vector<UID>& items);
// The group's items take its place, in its coordinates.
void Ungroup(Document& document, UID group);
// Whether an item plays an animation in an interactive document.
void SetItemAnimated(Document& document, UID item, bool animated);
// Brings the text of a cross-reference up to date with its target.
void UpdateCrossReference(Document& document, UID reference);

// Conditional text: whether a condition's text shows, and how conditions are indicated (0 shown, 1 shown and
// printed, 2 hidden).
void SetConditionVisible(Document& document, const std::string& condition, bool visible);
void SetConditionIndicators(Document& document, int32_t mode);
// The ink manager: an ink's own settings, and whether spot colours print by their Lab values (0) or by the values
// that define them (1).
void ChangeInk(Document& document, UID ink, const std::function<void(InkModel&)>& change);
void SetSpotDefinition(Document& document, int32_t definition);
// The document's working colour profiles, as the user assigns them; none for the application's.
void AssignProfiles(Document& document, std::optional<ColorProfileModel> rgb, std::optional<ColorProfileModel> cmyk);

// What changes for every open document at once. The application's colour management is a preference, which no undo
// takes back; nor is a font that the system installs or removes a step of any document's.
void SetColorManagement(bool on);
// Answers whether the file held a font that was not installed yet; the open documents are composed again.
bool InstallFont(const TRFile& file);
// Answers whether a font of the file was installed.
bool RemoveFont(const TRFile& file);

}  // namespace host
