/*
 * Changes an open document on the user's behalf: items, links, layers, swatches, spreads, pages,
 * masters, conditions, inks and colour settings. A typical function checks its arguments against
 * the model, then hands ApplyEdit a change to run and the protocol to announce; ApplyEdit wraps
 * both in an EditCommand, which makes the change and signals it on the document or its workspace.
 * Where new objects are needed, they are made first, inside a command sequence that also covers
 * the edit linking them in. Changes to spreads and pages end with Reindex, and changes that affect
 * what text shows mark the stories for composition. Colour management and installed fonts belong
 * to the host, so they are changed without a command and announced on the workspace or the
 * session.
 */
#include "host/layout/edits.h"

#include <algorithm>

#include "host/api/commands.h"
#include "host/api/host_ids.h"
#include "host/api/layout_ids.h"
#include "host/api/notifications.h"
#include "host/api/scope_guard.h"
#include "host/api/session.h"
#include "host/api/text_views.h"
#include "host/core/boss.h"
#include "host/core/file_system.h"
#include "host/core/host.h"
#include "host/core/host_error.h"
#include "host/core/session.h"
#include "host/layout/composition.h"
#include "host/layout/document_reader.h"
#include "host/layout/documents.h"
#include "host/layout/file_names.h"

namespace host {
namespace {

// ApplyEdit creates its command by this class, and the same value goes out as the change in each
// announcement of an edit, so a listener tells edits apart by their protocol.
constexpr auto kEditCmdClass = ClassID::Named("edit command");

// One command class serves every edit: what differs between them travels in the Edit, as a
// function to run and a description of the signal. ApplyEdit must fill in both fields before the
// command is processed, since the target, the change and the signal are all taken from them.
class EditCommand final : public Command {
 public:
  using Command::Command;

  void ChooseTarget() override { SetTarget(document); }

  void Execute() override {
    // An edit that removes something is announced here, while listeners can still look at the
    // object in its old place. The other moment is served by Notify, so one edit signals at one of
    // the two points and not at both.
    if (edit.moment == Edit::Moment::kBefore) Tell();
    edit.change(*document);
  }

  void Notify() override {
    if (edit.moment == Edit::Moment::kAfter) Tell();
  }

  // Not owned; it is null until ApplyEdit sets it, and the methods use it without a check.
  Document* document = nullptr;
  Edit edit;

 private:
  // Sends the signal on one subject: the workspace's for settings and lists such as swatches and
  // inks, otherwise that of the document's root object. A target without a subject ends it
  // quietly, and the change stands all the same.
  void Tell() {
    const UID target = edit.on_workspace ? Document::kWorkspaceUID : document->RootObject();
    const auto subject = Query<ISubject>(document, target);
    if (!subject) return;
    ICommand* changed_by = this;
    // Without an origin the subject announces the change itself, once more under the second
    // protocol if there is one. With an origin, the change is relayed as coming from that object,
    // and the second protocol plays no part; if the origin has no subject, nothing is sent.
    if (edit.relayed_from == kInvalidUID) {
      subject->Announce(kEditCmdClass, edit.protocol, changed_by);
      if (edit.also != VXIID()) subject->Announce(kEditCmdClass, edit.also, changed_by);
    } else if (const auto origin = Query<ISubject>(document, edit.relayed_from)) {
      subject->Relay(origin.get(), kEditCmdClass, edit.protocol, changed_by);
    }
  }
};

// Binds the class to its implementation. The cast in ApplyEdit relies on this pairing: whatever
// CreateCommand returns for kEditCmdClass must be an EditCommand.
const ClassTable kEditClasses{{kEditCmdClass, {Bind<EditCommand>()}}};

// Gives the item's record for writing, so it is meant to be called from within a change. A record
// alone is not enough, the document must also hold the object. ApplyEdit has already checked that
// listed objects are held; what is caught here besides is an object of another kind, such as a
// page passed as an item.
ItemModel& ChangeItem(Document& document, UID uid) {
  ItemModel* item = document.Change<ItemModel>(uid);
  if (!item || !document.Holds(uid)) throw HostError("There is no item " + std::to_string(uid.value) + ".");
  return *item;
}

// The list of the item's parent that holds it.
std::vector<UID>& ChangeSiblings(Document& document, const ItemModel& item) {
  // A parent is either a spread layer or another item, and the second case is taken without a
  // check. An item whose parent is neither must be turned away before this call, which is what
  // RefuseAnchored does for inlines.
  if (auto* layer = document.Change<SpreadLayerModel>(item.parent)) return layer->items;
  return document.Change<ItemModel>(item.parent)->children;
}

// An inline stands on its anchor character, and no edit of the text takes an anchor away: the inline can be neither
// deleted nor moved out on its own.
void RefuseAnchored(const Document& document, UID item) {
  // An anchored item is recognised by its parent, which has an AnchoredModel record. An id without
  // an item record passes here and is left for ChangeItem to refuse.
  const auto* model = document.Model().store.Find<ItemModel>(item);
  if (model && document.Model().store.Find<AnchoredModel>(model->parent)) {
    throw HostError("The item " + std::to_string(item.value) + " is anchored in text and cannot leave it.");
  }
}

// Text frames that leave or come back change what their stories show.
void MarkStoriesWithin(Document& document, UID uid) {
  // Walks the item, its children and the text on its path through their records, so it has to run
  // before RemoveWithContents takes those objects away. An id without an item record ends the
  // walk.
  const auto* item = document.Model().store.Find<ItemModel>(uid);
  if (!item) return;
  if (item->story != kInvalidUID) MarkPending(document, item->story);
  for (const UID child : item->children) MarkStoriesWithin(document, child);
  if (item->path_text != kInvalidUID) MarkStoriesWithin(document, item->path_text);
}

// Removes from the inside out: the contents go first, because their ids are read from the record
// of the item that holds them. The parent's list is not touched, so the caller has to take the
// item out of it.
void RemoveWithContents(Document& document, UID uid) {
  if (const auto* item = document.Model().store.Find<ItemModel>(uid)) {
    for (const UID child : item->children) RemoveWithContents(document, child);
    // The text on its path goes with the shape, though it is none of its children.
    if (item->path_text != kInvalidUID) RemoveWithContents(document, item->path_text);
  }
  document.RemoveObject(uid);
}

// Finds a spread that the user's page and spread edits may work on. Masters are refused along with
// unknown and deleted spreads, so DeletePage and MovePage, which look up the page's spread through
// here, also refuse pages that lie on a master.
const SpreadModel& SpreadOf(const Document& document, UID spread) {
  const auto* record = document.Model().store.Find<SpreadModel>(spread);
  if (!record || record->is_master || !document.Holds(spread)) {
    throw HostError("There is no spread " + std::to_string(spread.value) + ".");
  }
  return *record;
}

// The record is for reading; a page that has a record but is no longer held by the document counts
// as missing.
const PageModel& PageOf(const Document& document, UID page) {
  const auto* record = document.Model().store.Find<PageModel>(page);
  if (!record || !document.Holds(page)) throw HostError("There is no page " + std::to_string(page.value) + ".");
  return *record;
}

// Facing pages start a spread on a right-hand page when it follows an odd number of pages; a binding of its own
// never points past its last page.
int32_t FirstRightPage(const Document& document, int32_t position, int32_t pages) {
  // Without facing pages the answer is 0, whatever comes before.
  if (!document.Model().setup.facing_pages) return 0;
  int32_t before = 0;
  // Counts the pages of the spreads in front of the position, so it must be asked before the new
  // spread is put into the list, or with a position that does not reach past it.
  for (int32_t index = 0; index < position; ++index) {
    before +=
        static_cast<int32_t>(document.Model().store.Find<SpreadModel>(document.Model().spreads[index])->pages.size());
  }
  // An even count gives 0 and an odd one 1. Behind spreads of 1 and 2 pages the count is 3, and a
  // spread of 2 pages gets min(1, 2) = 1; at position 0 the count is 0 and so is the result.
  return std::min(before % 2 == 0 ? 0 : 1, pages);
}

// Makes a page of the size in the document's setup. The page names its spread, but the spread does
// not list it yet: AddSpread and AddPage do that afterwards. Call it within a command sequence, as
// they do.
UID NewPage(Document& document, UID spread) {
  const DocumentSetup& setup = document.Model().setup;
  const UID uid = document.AddObject(kPageClass);
  document.Model().store.Add(
      PageModel{.uid = uid, .spread = spread, .width = setup.page_width, .height = setup.page_height});
  return uid;
}

// Keeps both sides of the link in step, the spread's list and the spread named in the page. The
// position must lie within the list as it is at this moment; in a move that is the list after
// TakePage.
void InsertPage(Document& document, UID spread, int32_t position, UID page) {
  std::vector<UID>& pages = document.Change<SpreadModel>(spread)->pages;
  pages.insert(pages.begin() + position, page);
  document.Change<PageModel>(page)->spread = spread;
}

// Finds the spread through the page's own record, so it must run before InsertPage writes a new
// spread there. The page still names its old spread afterwards.
void TakePage(Document& document, UID page) {
  SpreadModel& spread = *document.Change<SpreadModel>(document.Model().store.Find<PageModel>(page)->spread);
  std::erase(spread.pages, page);
  // The index may not point past the end of the shortened list: with 2 pages and a value of 2,
  // taking one away leaves min(2, 1) = 1.
  spread.first_right_page = std::min(spread.first_right_page, static_cast<int32_t>(spread.pages.size()));
}

// The end itself is a valid place, as an insertion there appends. Callers pass the size of the
// list for something new, and one less for something that is first taken out of the same list.
void RefusePosition(int64_t position, int64_t end) {
  if (position < 0 || position > end) throw HostError("There is no place " + std::to_string(position) + ".");
}

// Every open document is composed again with the fonts that the system has now, and hears of the change.
void AnnounceInstalledFonts() {
  // The documents are marked before the signal goes out, so a listener that hears of the fonts
  // finds the text already pending.
  for (const auto& document : OpenDocumentList()) MarkAllPending(*document);
  if (const auto subject = Query<ISubject>(Host::Current().Session())) {
    subject->Announce(kInstalledFontsChange, kFontsProtocol, nullptr);
  }
}

}  // namespace

// The way by which each change to a document in this code is made and signalled. Throws before
// anything is changed if a listed object is not held by the document; objects that an edit touches
// without listing them are for the caller or the change itself to check.
void ApplyEdit(Document& document, Edit edit) {
  for (const UID uid : edit.items) {
    if (!document.Holds(uid)) throw HostError("There is no object " + std::to_string(uid.value) + " to change.");
  }
  const auto command = CmdUtils::CreateCommand(kEditCmdClass);
  auto& editing = static_cast<EditCommand&>(*command);
  editing.document = &document;
  // The item list and the undoability are read from the edit before it is moved into the command;
  // after the move its contents may no longer be relied on.
  command->SetItemList(UIDList(&document, edit.items));
  command->SetUndoability(edit.undoable);
  editing.edit = std::move(edit);
  CmdUtils::ProcessCommand(*command);
}

// The distance is measured in the parent's space, because the translation is applied after the
// item's own matrix. An item scaled to twice its size and moved by dx = 10 shifts by 10 in its
// parent, not by 20.
void MoveItem(Document& document, UID item, VXReal dx, VXReal dy) {
  ApplyEdit(document, {.protocol = kItemTransformProtocol, .items = {item}, .change = [=](Document& changed) {
                         ChangeItem(changed, item).to_parent.PostConcat(VXMatrix::Translation(dx, dy));
                       }});
}

void SetItemHidden(Document& document, UID item, bool hidden) {
  ApplyEdit(document, {.protocol = kItemVisibilityProtocol, .items = {item}, .change = [=](Document& changed) {
                         ChangeItem(changed, item).hidden = hidden;
                       }});
}

void SetItemNonprinting(Document& document, UID item, bool nonprinting) {
  ApplyEdit(document, {.protocol = kItemAttributesProtocol, .items = {item}, .change = [=](Document& changed) {
                         ChangeItem(changed, item).appearance.nonprinting = nonprinting;
                       }});
}

void SetItemOverprint(Document& document, UID item, bool fill, bool stroke, bool gap) {
  ApplyEdit(document, {.protocol = kItemAttributesProtocol, .items = {item}, .change = [=](Document& changed) {
                         Appearance& appearance = ChangeItem(changed, item).appearance;
                         appearance.overprints_fill = fill;
                         appearance.overprints_stroke = stroke;
                         appearance.overprints_gap = gap;
                       }});
}

// The layer is an index from 0: a graphic with 3 layers takes 0 to 2. The check comes before the
// command, so a wrong index throws before anything is changed or signalled.
void SetPlacedLayerShown(Document& document, UID graphic, int32_t layer, bool shown) {
  const auto* item = document.Model().store.Find<ItemModel>(graphic);
  if (!item || layer < 0 || layer >= static_cast<int32_t>(item->facts->layers.size()))
    throw HostError("The graphic " + std::to_string(graphic.value) + " has no layer " + std::to_string(layer) + ".");
  ApplyEdit(document, {.protocol = kPlacedContentProtocol, .items = {graphic}, .change = [=](Document& changed) {
                         ChangeItem(changed, graphic).facts.Edit().layers[layer].visible_in_document = shown;
                       }});
}

// The signal is relayed from the item itself rather than announced by the document, so listeners
// on the document learn which object it came from.
void RenameItem(Document& document, UID item, std::string name) {
  ApplyEdit(document, {.protocol = kItemPropertiesProtocol,
                       .items = {item},
                       .change = [=](Document& changed) { ChangeItem(changed, item).name = name; },
                       .relayed_from = item});
}

// Puts a new item at the end of its parent's list, which is the front. The parent must be a spread
// layer, a group or a shape frame. The caller's uid, parent and children are overwritten, the rest
// of the record is kept.
UID AddItem(Document& document, UID parent, ItemModel item) {
  const ModelStore& store = document.Model().store;
  const auto* holder = store.Find<ItemModel>(parent);
  const bool holds_items = holder && (holder->kind == ItemKind::kGroup || IsShapeFrame(holder->kind));
  if (!document.Holds(parent) || (!holds_items && !store.Find<SpreadLayerModel>(parent))) {
    throw HostError("Nothing can be put into " + std::to_string(parent.value) + ".");
  }
  if (item.kind == ItemKind::kTextContent || item.kind == ItemKind::kParcel || item.kind == ItemKind::kTextFrame) {
    throw HostError("A text frame comes with its text; it cannot be added on its own.");
  }
  // Holds the making of the object and the edit that links it in together as one step.
  const CommandSequence sequence(VXString("kAddItem"));
  // The object is made within the step, so that undo takes it away again.
  const UID uid = document.AddObject(ClassOfKind(item.kind));
  // The record is completed before it goes into the store. The children are cleared because a
  // record copied from another item would list children that belong to that item, and removing the
  // new one would then remove them too.
  item.uid = uid;
  item.parent = parent;
  item.children.clear();
  document.Model().store.Add(std::move(item));
  // The object has to exist by now, since ApplyEdit refuses ids that the document does not hold.
  // Linking it into its parent is the part that gets announced.
  ApplyEdit(document, {.protocol = kItemArrivedProtocol, .items = {uid}, .change = [=](Document& changed) {
                         if (auto* layer = changed.Change<SpreadLayerModel>(parent)) {
                           layer->items.push_back(uid);
                         } else {
                           changed.Change<ItemModel>(parent)->children.push_back(uid);
                         }
                       }});
  return uid;
}

// Announced before the change, so that listeners can still read the item and its place. Inlines
// are refused first, because their parent has no list of items for ChangeSiblings to find.
void DeleteItem(Document& document, UID item) {
  RefuseAnchored(document, item);
  ApplyEdit(document, {.protocol = kItemLeavingProtocol,
                       .items = {item},
                       .change =
                           [=](Document& changed) {
                             // The order matters: the parent lets go of the item while its record
                             // still names the parent, the stories are marked while the contents
                             // can still be walked, and only then are the objects removed.
                             std::erase(ChangeSiblings(changed, ChangeItem(changed, item)), item);
                             MarkStoriesWithin(changed, item);
                             RemoveWithContents(changed, item);
                           },
                       .moment = Edit::Moment::kBefore});
}

// Moves an item to the front of a spread layer without shifting it on the spread. Listeners hear
// it leave before the change and arrive after it, which takes two edits; the sequence joins them
// into one step.
void MoveItemToLayer(Document& document, UID item, UID spread_layer) {
  if (!document.Model().store.Find<SpreadLayerModel>(spread_layer)) {
    throw HostError("There is no spread layer " + std::to_string(spread_layer.value) + ".");
  }
  RefuseAnchored(document, item);
  const CommandSequence sequence(VXString("kMoveToLayer"));
  ApplyEdit(document, {.protocol = kItemLeavingProtocol,
                       .items = {item},
                       .change =
                           [=](Document& changed) {
                             // Taken before the parent changes, as it is worked out through the
                             // old parents. A layer is the direct parent afterwards, so this
                             // matrix becomes to_parent: an item at (10, 0) in a group that is
                             // shifted by (100, 50) ends up with (110, 50).
                             const VXMatrix on_spread = ToSpread(changed, item);
                             ItemModel& moved = ChangeItem(changed, item);
                             // Also has to precede the new parent, or the search would go to the
                             // new layer's list and leave the item in the old one.
                             std::erase(ChangeSiblings(changed, moved), item);
                             moved.parent = spread_layer;
                             moved.to_parent = on_spread;
                             changed.Change<SpreadLayerModel>(spread_layer)->items.push_back(item);
                             MarkStoriesWithin(changed, item);
                           },
                       .moment = Edit::Moment::kBefore});
  // Changes nothing; the move was made in the first edit, and this one exists for its signal.
  ApplyEdit(document, {.protocol = kItemArrivedProtocol, .items = {item}, .change = [](Document&) {}});
}

// Sizes of zero or below are refused together with unknown pages. Only this page changes, not the
// setup that gives new pages their size.
void SetPageSize(Document& document, UID page, VXReal width, VXReal height) {
  if (!document.Model().store.Find<PageModel>(page) || width <= 0 || height <= 0) {
    throw HostError("There is no page " + std::to_string(page.value) + " of that size.");
  }
  ApplyEdit(document, {.protocol = kPagesProtocol, .change = [=](Document& changed) {
                         PageModel& resized = *changed.Change<PageModel>(page);
                         resized.width = width;
                         resized.height = height;
                         changed.Reindex();
                       }});
}

// Passing kInvalidUID as the master takes the page's master off; any other id must be that of a
// master spread, not of an ordinary one.
void ApplyMaster(Document& document, UID page, UID master) {
  const auto* spread = document.Model().store.Find<SpreadModel>(master);
  if (!document.Model().store.Find<PageModel>(page) || (master != kInvalidUID && (!spread || !spread->is_master))) {
    throw HostError("There is no page " + std::to_string(page.value) + " or no such master.");
  }
  ApplyEdit(document, {.protocol = kAppliedMasterProtocol,
                       .change = [=](Document& changed) { changed.Change<PageModel>(page)->master = master; }});
}

void OverrideMasterItem(Document& document, UID page, UID item, bool overridden) {
  const auto* spread = document.Model().store.Find<SpreadModel>(HoldingSpread(document, item));
  if (!document.Model().store.Find<PageModel>(page) || !spread || !spread->is_master) {
    throw HostError("There is no page " + std::to_string(page.value) + " or no master item " +
                    std::to_string(item.value) + ".");
  }
  ApplyEdit(document, {.protocol = kMasterOverrideProtocol, .items = {item}, .change = [=](Document& changed) {
                         std::vector<UID>& list = changed.Change<PageModel>(page)->overridden;
                         // Erasing first keeps the item in the list at most once, however often it
                         // is overridden. With overridden false the erasing is the whole change.
                         std::erase(list, item);
                         if (overridden) list.push_back(item);
                       }});
}

// Works on a copy and goes through a command only if Recheck reports something to record, so a
// link that is as it was causes no signal.
void RecheckLink(Document& document, UID resource) {
  const auto* model = document.Model().store.Find<LinkResourceModel>(resource);
  if (!model) throw HostError("There is no link resource " + std::to_string(resource.value) + ".");
  LinkResourceModel checked = *model;
  if (!document.Recheck(checked)) return;
  ApplyEdit(document, {.protocol = kLinkResourceProtocol,
                       .items = {resource},
                       .change = [=](Document& changed) { *changed.Change<LinkResourceModel>(resource) = checked; },
                       .undoable = false});
}

// Points the link at another file. The path is set before the recheck, so that the state recorded
// is that of the new file. The result of the recheck is not asked for, since the path is written
// in any case.
void RepointLink(Document& document, UID resource, const TRFile& file) {
  const auto* model = document.Model().store.Find<LinkResourceModel>(resource);
  if (!model) throw HostError("There is no link resource " + std::to_string(resource.value) + ".");
  LinkResourceModel repointed = *model;
  repointed.path = document.PathToFile(file);
  document.Recheck(repointed);
  ApplyEdit(document, {.protocol = kLinkResourceProtocol, .items = {resource}, .change = [=](Document& changed) {
                         *changed.Change<LinkResourceModel>(resource) = repointed;
                       }});
}

void UpdateLink(Document& document, UID resource) {
  const auto* model = document.Model().store.Find<LinkResourceModel>(resource);
  if (!model) throw HostError("There is no link resource " + std::to_string(resource.value) + ".");
  const auto facts = FileSystem::Inspect(document.LinkedFile(*model));
  // Does nothing, without an error or a signal, when the file cannot be inspected or the link's
  // content is stored.
  if (!facts || model->stored) return;
  LinkResourceModel updated = *model;
  // Size and time are taken over from the file before the recheck, which then judges the link by
  // the values just recorded.
  updated.size = facts->size;
  updated.time = facts->modified;
  document.Recheck(updated);
  ApplyEdit(document, {.protocol = kLinkProtocol, .items = {resource}, .change = [=](Document& changed) {
                         *changed.Change<LinkResourceModel>(resource) = updated;
                       }});
}

// Both flags are set together, so a caller that wants to change one passes the other as it is. The
// layer is not among the edit's items, which is why it is looked up and refused within the change.
void SetLayerVisibility(Document& document, UID layer, bool visible, bool printable) {
  ApplyEdit(document, {.protocol = kLayersProtocol, .change = [=](Document& changed) {
                         LayerModel* changing = changed.Change<LayerModel>(layer);
                         if (!changing) throw HostError("There is no layer " + std::to_string(layer.value) + ".");
                         changing->visible = visible;
                         changing->printable = printable;
                       }});
}

// Replaces the whole list of components; neither their number nor their values are checked here.
void SetSwatchComponents(Document& document, UID swatch, std::vector<VXReal> components) {
  ApplyEdit(document, {.protocol = kSwatchProtocol,
                       .items = {swatch},
                       .change =
                           [=](Document& changed) {
                             SwatchModel* changing = changed.Change<SwatchModel>(swatch);
                             if (!changing) throw HostError("There is no swatch " + std::to_string(swatch.value) + ".");
                             changing->components = components;
                           },
                       .on_workspace = true});
}

void SetBleed(Document& document, const VXRect& bleed) {
  ApplyEdit(document, {.protocol = kDocumentSetupProtocol,
                       .change = [=](Document& changed) { changed.ChangeLists().setup.bleed = bleed; },
                       .on_workspace = true});
}

void SetSlug(Document& document, const VXRect& slug) {
  ApplyEdit(document, {.protocol = kDocumentSetupProtocol,
                       .change = [=](Document& changed) { changed.ChangeLists().setup.slug = slug; },
                       .on_workspace = true});
}

// Changes the size that NewPage reads for pages made later. Pages that exist keep theirs;
// SetPageSize changes those one at a time.
void SetSetupPageSize(Document& document, VXReal width, VXReal height) {
  ApplyEdit(document, {.protocol = kDocumentSetupProtocol,
                       .change =
                           [=](Document& changed) {
                             changed.ChangeLists().setup.page_width = width;
                             changed.ChangeLists().setup.page_height = height;
                           },
                       .on_workspace = true});
}

// Adds a spread with its pages and one spread layer for each layer of the document. The position
// runs from 0 to the number of spreads, where the last value appends. Returns the id of the new
// spread.
UID AddSpread(Document& document, int32_t position, int32_t pages) {
  const DocumentModel& model = document.Model();
  RefusePosition(position, static_cast<int64_t>(model.spreads.size()));
  if (pages < 1 || pages > kMostPagesOnSpread || static_cast<int64_t>(model.spreads.size()) >= kMostSpreads) {
    throw HostError("A spread of " + std::to_string(pages) + " pages cannot be added.");
  }
  const CommandSequence sequence(VXString("kAddSpread"));
  // The record is filled in locally, and is added to the store once its pages, layers and first
  // right page are known. The spread is then complete before the edit puts it into the document's
  // list.
  SpreadModel spread{.uid = document.AddObject(kSpreadClass)};
  for (int32_t page = 0; page < pages; ++page) spread.pages.push_back(NewPage(document, spread.uid));
  for (const UID layer : model.layers) {
    const UID part = document.AddObject(kSpreadLayerClass);
    document.Model().store.Add(SpreadLayerModel{.uid = part, .spread = spread.uid, .layer = layer});
    spread.layers.push_back(part);
  }
  spread.first_right_page = FirstRightPage(document, position, pages);
  const UID uid = spread.uid;
  document.Model().store.Add(std::move(spread));
  ApplyEdit(document, {.protocol = kSpreadsProtocol, .also = kPagesProtocol, .change = [=](Document& changed) {
                         std::vector<UID>& spreads = changed.ChangeLists().spreads;
                         spreads.insert(spreads.begin() + position, uid);
                         changed.Reindex();
                       }});
  return uid;
}

// Removes the spread with all that lies on it. Spreads are checked before the command: the last
// one stays, and masters are refused by SpreadOf, whose result is not needed here.
void DeleteSpread(Document& document, UID spread) {
  SpreadOf(document, spread);
  if (document.Model().spreads.size() == 1) throw HostError("A document keeps at least one spread.");
  ApplyEdit(document, {.protocol = kSpreadsProtocol, .also = kPagesProtocol, .change = [=](Document& changed) {
                         std::erase(changed.ChangeLists().spreads, spread);
                         const SpreadModel& gone = *changed.Model().store.Find<SpreadModel>(spread);
                         for (const UID part : gone.layers) {
                           for (const UID item : changed.Model().store.Find<SpreadLayerModel>(part)->items) {
                             // As in DeleteItem, the stories are marked before the contents go. A
                             // story that runs on into another spread is composed again without
                             // the frames lost here.
                             MarkStoriesWithin(changed, item);
                             RemoveWithContents(changed, item);
                           }
                           changed.RemoveObject(part);
                         }
                         for (const UID page : gone.pages) changed.RemoveObject(page);
                         // The spread goes after its layers and pages because the loops above read
                         // their ids from its record.
                         changed.RemoveObject(spread);
                         changed.Reindex();
                       }});
}

// The position counts the list without the moved spread. With A, B, C, moving A to 2 first leaves
// B, C and then gives B, C, A; that is why the highest place is one less than the number of
// spreads.
void MoveSpread(Document& document, UID spread, int32_t position) {
  SpreadOf(document, spread);
  RefusePosition(position, static_cast<int64_t>(document.Model().spreads.size()) - 1);
  ApplyEdit(document, {.protocol = kSpreadsProtocol, .also = kPagesProtocol, .change = [=](Document& changed) {
                         std::vector<UID>& spreads = changed.ChangeLists().spreads;
                         std::erase(spreads, spread);
                         spreads.insert(spreads.begin() + position, spread);
                         changed.Reindex();
                       }});
}

// A position equal to the number of pages appends. The limit on pages is checked before the new
// page is made, so a full spread is refused with nothing left behind.
UID AddPage(Document& document, UID spread, int32_t position) {
  const SpreadModel& record = SpreadOf(document, spread);
  RefusePosition(position, static_cast<int64_t>(record.pages.size()));
  if (static_cast<int64_t>(record.pages.size()) >= kMostPagesOnSpread) {
    throw HostError("The spread holds as many pages as a spread can.");
  }
  const CommandSequence sequence(VXString("kAddPage"));
  const UID page = NewPage(document, spread);
  ApplyEdit(document, {.protocol = kPagesProtocol, .change = [=](Document& changed) {
                         InsertPage(changed, spread, position, page);
                         changed.Reindex();
                       }});
  return page;
}

// A spread keeps at least one page, so its last one is refused here and goes with DeleteSpread
// instead.
void DeletePage(Document& document, UID page) {
  const PageModel& record = PageOf(document, page);
  if (SpreadOf(document, record.spread).pages.size() == 1) {
    throw HostError("The last page of a spread goes only with its spread.");
  }
  ApplyEdit(document, {.protocol = kPagesProtocol, .change = [=](Document& changed) {
                         TakePage(changed, page);
                         changed.RemoveObject(page);
                         changed.Reindex();
                       }});
}

// Moves a page within its spread or to another. The position is that in the target list after the
// page has been taken out, which makes a difference only within one spread: of 4 pages, places 0
// to 3 are valid and 3 is the end, while another spread with 2 pages takes 0 to 2.
void MovePage(Document& document, UID page, UID spread, int32_t position) {
  const PageModel& record = PageOf(document, page);
  const SpreadModel& from = SpreadOf(document, record.spread);
  const SpreadModel& to = SpreadOf(document, spread);
  const bool same_spread = record.spread == spread;
  RefusePosition(position, static_cast<int64_t>(to.pages.size()) - (same_spread ? 1 : 0));
  // Between spreads, the source may not be emptied nor the target overfilled. Within one spread
  // the number of pages stays the same, so neither limit applies, and a full spread can still be
  // reordered.
  if (!same_spread && (from.pages.size() == 1 || static_cast<int64_t>(to.pages.size()) >= kMostPagesOnSpread)) {
    throw HostError("The page cannot move to that spread.");
  }
  ApplyEdit(document, {.protocol = kPagesProtocol, .change = [=](Document& changed) {
                         TakePage(changed, page);
                         InsertPage(changed, spread, position, page);
                         changed.Reindex();
                       }});
}

// Passing kInvalidUID leaves the master based on nothing.
void SetMasterBasedOn(Document& document, UID master, UID based_on) {
  const ModelStore& store = document.Model().store;
  const auto is_master = [&](UID uid) {
    const auto* spread = store.Find<SpreadModel>(uid);
    return spread && spread->is_master && document.Holds(uid);
  };
  if (!is_master(master) || (based_on != kInvalidUID && !is_master(based_on))) {
    throw HostError("There is no master " + std::to_string(master.value) + " or no such master to base it on.");
  }
  // Follows the chain upwards from the new base. If B is based on A, basing A on B visits B and
  // then A, which is the master itself, and is refused; a master based on itself is caught at the
  // first step. The walk ends because no chain accepted here closes into a ring.
  for (UID step = based_on; step != kInvalidUID; step = store.Find<SpreadModel>(step)->based_on) {
    if (step == master) throw HostError("A master cannot be based on itself.");
  }
  ApplyEdit(document, {.protocol = kMasterSpreadsProtocol, .items = {master}, .change = [=](Document& changed) {
                         changed.Change<SpreadModel>(master)->based_on = based_on;
                       }});
}

// Gathers items of one parent into a new group that stands in their place. The order of the ids
// passed in does not matter: the members keep the order they have in the parent. An empty list is
// refused. Returns the id of the group.
UID GroupItems(Document& document, const std::vector<UID>& items) {
  const ModelStore& store = document.Model().store;
  const auto* first = items.empty() ? nullptr : store.Find<ItemModel>(items.front());
  const UID parent = first ? first->parent : kInvalidUID;
  const auto* holder = store.Find<ItemModel>(parent);
  // Narrower than AddItem: items inside a shape frame cannot be grouped.
  if (!first || (!store.Find<SpreadLayerModel>(parent) && !(holder && holder->kind == ItemKind::kGroup))) {
    throw HostError("Only items of a spread layer or a group can be grouped.");
  }
  const std::vector<UID>& siblings = holder ? holder->children : store.Find<SpreadLayerModel>(parent)->items;
  std::vector<UID> members;
  VXRect bounds = kEmptyRect;
  for (const UID sibling : siblings) {
    if (std::ranges::find(items, sibling) == items.end()) continue;
    const ItemModel& member = *store.Find<ItemModel>(sibling);
    members.push_back(sibling);
    // The bounds are gathered in the parent's space, by sending each member's own bounds through
    // its matrix. The members' matrices are left as they are when they join the group.
    bounds = Union(bounds, member.to_parent.Transform(member.bounds));
  }
  // Comparing the counts catches both repeated ids and items from elsewhere: for A, A the loop
  // finds one member against two ids, and an item with another parent is not among the siblings at
  // all.
  if (members.size() != items.size() || !document.Holds(parent)) {
    throw HostError("Items to group must all lie side by side in one parent, each once.");
  }
  const CommandSequence sequence(VXString("kGroupItems"));
  const UID group = document.AddObject(ClassOfKind(ItemKind::kGroup));
  document.Model().store.Add(
      ItemModel{.uid = group, .kind = ItemKind::kGroup, .parent = parent, .children = members, .bounds = bounds});
  ApplyEdit(document, {.protocol = kItemHierarchyProtocol, .items = members, .change = [=](Document& changed) {
                         // The list is found through the group's own record, which already names
                         // the parent, although the parent does not list the group yet.
                         std::vector<UID>& list = ChangeSiblings(changed, ChangeItem(changed, group));
                         // The group takes the place of its frontmost item.
                         const auto frontmost = std::ranges::find(list, members.back());
                         // The group goes in while the frontmost member still marks the place.
                         // Grouping A and C in A, B, C, D gives A, B, C, group, D, and after the
                         // members are erased B, group, D.
                         list.insert(std::next(frontmost), group);
                         for (const UID member : members) {
                           std::erase(list, member);
                           ChangeItem(changed, member).parent = group;
                         }
                       }});
  return group;
}

// Puts the members of a group back into its parent, in the group's place and in their order,
// without moving them on the page. An anchored group is refused, as its parent has no list to take
// them.
void Ungroup(Document& document, UID group) {
  const auto* record = document.Model().store.Find<ItemModel>(group);
  if (!record || record->kind != ItemKind::kGroup || !document.Holds(group)) {
    throw HostError("There is no group " + std::to_string(group.value) + ".");
  }
  RefuseAnchored(document, group);
  ApplyEdit(document, {.protocol = kItemHierarchyProtocol, .items = record->children, .change = [=](Document& changed) {
                         const ItemModel& gone = ChangeItem(changed, group);
                         std::vector<UID>& list = ChangeSiblings(changed, gone);
                         const auto place = std::ranges::find(list, group);
                         // Erasing yields the position behind the group, and the members go in
                         // there: B, group, D with A and C in the group becomes B, A, C, D.
                         list.insert(list.erase(place), gone.children.begin(), gone.children.end());
                         for (const UID member : gone.children) {
                           ItemModel& freed = ChangeItem(changed, member);
                           freed.parent = gone.parent;
                           // The group's matrix is applied after the member's own, so each member
                           // stays where it was seen: one at (10, 0) in a group shifted by (100,
                           // 50) gets (110, 50).
                           freed.to_parent.PostConcat(gone.to_parent);
                         }
                         // Only the group object goes, not its contents, which live on under the
                         // new parent. It comes last because the loop reads the members and the
                         // matrix from its record.
                         changed.RemoveObject(group);
                       }});
}

void SetItemAnimated(Document& document, UID item, bool animated) {
  ApplyEdit(document, {.protocol = kInteractiveItemProtocol, .items = {item}, .change = [=](Document& changed) {
                         ChangeItem(changed, item).animated = animated;
                       }});
}

void UpdateCrossReference(Document& document, UID reference) {
  if (!document.Model().store.Find<CrossRefModel>(reference) || !document.Holds(reference)) {
    throw HostError("There is no cross-reference " + std::to_string(reference.value) + ".");
  }
  ApplyEdit(document, {.protocol = kCrossReferenceProtocol, .items = {reference}, .change = [=](Document& changed) {
                         changed.Change<CrossRefModel>(reference)->outdated = false;
                       }});
}

// Finds the condition by its exact name and throws if there is none.
void SetConditionVisible(Document& document, const std::string& condition, bool visible) {
  const auto& conditions = document.Model().settings.conditions;
  const auto found = std::ranges::find(conditions, condition, &ConditionModel::name);
  if (found == conditions.end()) throw HostError("There is no condition \"" + condition + "\".");
  // The change carries the index and not the iterator, because it reaches the list again through
  // ChangeLists.
  const auto index = found - conditions.begin();
  ApplyEdit(document, {.protocol = kConditionsProtocol,
                       .change =
                           [=](Document& changed) {
                             changed.ChangeLists().settings.conditions[index].visible = visible;
                             // The text that carries the condition takes its room or gives it up.
                             MarkAllPending(changed);
                           },
                       .on_workspace = true});
}

// The modes form a range, and both of its ends are accepted. Unlike a change of visibility, this
// marks no text for composition.
void SetConditionIndicators(Document& document, int32_t mode) {
  if (mode < IConditionDisplay::kShown || mode > IConditionDisplay::kHidden)
    throw HostError("There is no way " + std::to_string(mode) + " to indicate.");
  ApplyEdit(document, {.protocol = kConditionsProtocol,
                       .change = [=](Document& changed) { changed.ChangeLists().settings.condition_indicators = mode; },
                       .on_workspace = true});
}

// Lets the caller change any part of an ink's record in one edit. The function is copied into the
// change and runs when the command is executed, on a record that was checked beforehand.
void ChangeInk(Document& document, UID ink, const std::function<void(InkModel&)>& change) {
  if (!document.Model().store.Find<InkModel>(ink) || !document.Holds(ink)) {
    throw HostError("There is no ink " + std::to_string(ink.value) + ".");
  }
  ApplyEdit(document, {.protocol = kInkListProtocol,
                       .items = {ink},
                       .change = [=](Document& changed) { change(*changed.Change<InkModel>(ink)); },
                       .on_workspace = true});
}

void SetSpotDefinition(Document& document, int32_t definition) {
  if (definition != kSpotsByLabValues && definition != kSpotsByDefinedValues) {
    throw HostError("Spot colours print by their Lab values or by the values that define them.");
  }
  ApplyEdit(document,
            {.protocol = kInkSettingsProtocol,
             .change = [=](Document& changed) { changed.ChangeLists().settings.spot_definition = definition; },
             .on_workspace = true});
}

// Replaces both profiles at once; one passed as empty clears what the document had, so a caller
// that changes one must pass the other again.
void AssignProfiles(Document& document, std::optional<ColorProfileModel> rgb, std::optional<ColorProfileModel> cmyk) {
  // Tells listeners which part of the colour settings the signal is about. It has to stay in scope
  // until ApplyEdit returns, since the announcement is made within that call.
  const ScopedValue news(Host::Current().State<ColorSettingsNews>().aspects, IColorSettingsState::kProfiles);
  ApplyEdit(document, {.protocol = kColorSettingsProtocol, .change = [=](Document& changed) {
                         DocumentSettings& settings = changed.ChangeLists().settings;
                         settings.rgb_profile = rgb;
                         settings.cmyk_profile = cmyk;
                       }});
}

// A setting of the host and not of a document, so there is no command and nothing for undo. The
// setting is written before the signal, so listeners read the new value. Without a session or a
// subject on its workspace the setting still changes, unannounced.
void SetColorManagement(bool on) {
  Host::Current().GetSettings().color_management = on;
  const ScopedValue news(Host::Current().State<ColorSettingsNews>().aspects, IColorSettingsState::kPolicies);
  const IHostSession* session = GetExecutionContextSession();
  if (const auto subject = session ? Query<ISubject>(session->QueryAppWorkspace()) : nullptr) {
    subject->Announce(kInvalidClass, kColorSettingsProtocol, nullptr);
  }
}

// Returns false when the catalogue does not take the file; no document is then composed again and
// nothing is announced. RemoveFont answers in the same way.
bool InstallFont(const TRFile& file) {
  if (!FontCatalog::ChangeInstalled().Install(file)) return false;
  AnnounceInstalledFonts();
  return true;
}

bool RemoveFont(const TRFile& file) {
  if (!FontCatalog::ChangeInstalled().Uninstall(file)) return false;
  AnnounceInstalledFonts();
  return true;
}

void SetBlendSpace(Document& document, int32_t space) {
  ApplyEdit(document, {.protocol = kBlendSpaceProtocol,
                       .change = [=](Document& changed) { changed.ChangeLists().settings.blend_space = space; },
                       .on_workspace = true});
}

}  // namespace host
