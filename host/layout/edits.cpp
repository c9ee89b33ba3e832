#include "host/layout/edits.h"

#include <algorithm>

#include "host/api/commands.h"
#include "host/api/host_ids.h"
#include "host/api/notifications.h"
#include "host/core/boss.h"
#include "host/core/file_system.h"
#include "host/core/host_error.h"
#include "host/layout/file_names.h"
#include "host/text/composition.h"

namespace host {
namespace {

constexpr auto kEditCmdClass = ClassID::Named("edit command");

class EditCommand final : public Command {
 public:
  using Command::Command;

  void ChooseTarget() override { SetTarget(document); }

  void Execute() override {
    if (edit.moment == Edit::Moment::kBefore) Tell();
    edit.change(*document);
  }

  void Notify() override {
    if (edit.moment == Edit::Moment::kAfter) Tell();
  }

  Document* document = nullptr;
  Edit edit;

 private:
  void Tell() {
    const UID target = edit.on_workspace ? Document::kWorkspaceUID : document->RootObject();
    const auto subject = Query<ISubject>(document, target);
    if (!subject) return;
    ICommand* changed_by = this;
    if (edit.relayed_from == kInvalidUID) {
      subject->Announce(kEditCmdClass, edit.protocol, changed_by);
      if (edit.also != VXIID()) subject->Announce(kEditCmdClass, edit.also, changed_by);
    } else if (const auto origin = Query<ISubject>(document, edit.relayed_from)) {
      subject->Relay(origin.get(), kEditCmdClass, edit.protocol, changed_by);
    }
  }
};

const ClassTable kEditClasses{{kEditCmdClass, {Bind<EditCommand>()}}};

ItemModel& ChangeItem(Document& document, UID uid) {
  ItemModel* item = document.Change<ItemModel>(uid);
  if (!item || !document.Holds(uid)) throw HostError("There is no item " + std::to_string(uid.value) + ".");
  return *item;
}

// The list of the item's parent that holds it.
std::vector<UID>& ChangeSiblings(Document& document, const ItemModel& item) {
  if (auto* layer = document.Change<SpreadLayerModel>(item.parent)) return layer->items;
  return document.Change<ItemModel>(item.parent)->children;
}

// An inline stands on its anchor character, and no edit of the text takes an anchor away: the inline can be neither
// deleted nor moved out on its own.
void RefuseAnchored(const Document& document, UID item) {
  const auto* model = document.Model().store.Find<ItemModel>(item);
  if (model && document.Model().store.Find<AnchoredModel>(model->parent)) {
    throw HostError("The item " + std::to_string(item.value) + " is anchored in text and cannot leave it.");
  }
}

// Text frames that leave or come back change what their stories show.
void MarkStoriesWithin(Document& document, UID uid) {
  const auto* item = document.Model().store.Find<ItemModel>(uid);
  if (!item) return;
  if (item->story != kInvalidUID) MarkPending(document, item->story);
  for (const UID child : item->children) MarkStoriesWithin(document, child);
  if (item->path_text != kInvalidUID) MarkStoriesWithin(document, item->path_text);
}

void RemoveWithContents(Document& document, UID uid) {
  if (const auto* item = document.Model().store.Find<ItemModel>(uid)) {
    for (const UID child : item->children) RemoveWithContents(document, child);
    // The text on its path goes with the shape, though it is none of its children.
    if (item->path_text != kInvalidUID) RemoveWithContents(document, item->path_text);
  }
  document.RemoveObject(uid);
}

}  // namespace

void ApplyEdit(Document& document, Edit edit) {
  for (const UID uid : edit.items) {
    if (!document.Holds(uid)) throw HostError("There is no object " + std::to_string(uid.value) + " to change.");
  }
  const auto command = CmdUtils::CreateCommand(kEditCmdClass);
  auto& editing = static_cast<EditCommand&>(*command);
  editing.document = &document;
  command->SetItemList(UIDList(&document, edit.items));
  command->SetUndoability(edit.undoable);
  editing.edit = std::move(edit);
  CmdUtils::ProcessCommand(*command);
}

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

void SetPlacedLayerShown(Document& document, UID graphic, int32_t layer, bool shown) {
  const auto* item = document.Model().store.Find<ItemModel>(graphic);
  if (!item || layer < 0 || layer >= static_cast<int32_t>(item->facts.layers.size()))
    throw HostError("The graphic " + std::to_string(graphic.value) + " has no layer " + std::to_string(layer) + ".");
  ApplyEdit(document, {.protocol = kPlacedContentProtocol, .items = {graphic}, .change = [=](Document& changed) {
                         ChangeItem(changed, graphic).facts.layers[layer].visible_in_document = shown;
                       }});
}

void RenameItem(Document& document, UID item, std::string name) {
  ApplyEdit(document, {.protocol = kItemPropertiesProtocol,
                       .items = {item},
                       .change = [=](Document& changed) { ChangeItem(changed, item).name = name; },
                       .relayed_from = item});
}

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
  const CommandSequence sequence(VXString("kAddItem"));
  // The object is made within the step, so that undo takes it away again.
  const UID uid = document.AddObject(ClassOfKind(item.kind));
  item.uid = uid;
  item.parent = parent;
  item.children.clear();
  document.Model().store.Add(std::move(item));
  ApplyEdit(document, {.protocol = kItemArrivedProtocol, .items = {uid}, .change = [=](Document& changed) {
                         if (auto* layer = changed.Change<SpreadLayerModel>(parent)) {
                           layer->items.push_back(uid);
                         } else {
                           changed.Change<ItemModel>(parent)->children.push_back(uid);
                         }
                       }});
  return uid;
}

void DeleteItem(Document& document, UID item) {
  RefuseAnchored(document, item);
  ApplyEdit(document, {.protocol = kItemLeavingProtocol,
                       .items = {item},
                       .change =
                           [=](Document& changed) {
                             std::erase(ChangeSiblings(changed, ChangeItem(changed, item)), item);
                             MarkStoriesWithin(changed, item);
                             RemoveWithContents(changed, item);
                           },
                       .moment = Edit::Moment::kBefore});
}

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
                             const VXMatrix on_spread = ToSpread(changed, item);
                             ItemModel& moved = ChangeItem(changed, item);
                             std::erase(ChangeSiblings(changed, moved), item);
                             moved.parent = spread_layer;
                             moved.to_parent = on_spread;
                             changed.Change<SpreadLayerModel>(spread_layer)->items.push_back(item);
                             MarkStoriesWithin(changed, item);
                           },
                       .moment = Edit::Moment::kBefore});
  ApplyEdit(document, {.protocol = kItemArrivedProtocol, .items = {item}, .change = [](Document&) {}});
}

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
                         std::erase(list, item);
                         if (overridden) list.push_back(item);
                       }});
}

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
  if (!facts || model->stored) return;
  LinkResourceModel updated = *model;
  updated.size = facts->size;
  updated.time = facts->modified;
  document.Recheck(updated);
  ApplyEdit(document, {.protocol = kLinkProtocol, .items = {resource}, .change = [=](Document& changed) {
                         *changed.Change<LinkResourceModel>(resource) = updated;
                       }});
}

void SetLayerVisibility(Document& document, UID layer, bool visible, bool printable) {
  ApplyEdit(document, {.protocol = kLayersProtocol, .change = [=](Document& changed) {
                         LayerModel* changing = changed.Change<LayerModel>(layer);
                         if (!changing) throw HostError("There is no layer " + std::to_string(layer.value) + ".");
                         changing->visible = visible;
                         changing->printable = printable;
                       }});
}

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

void SetSetupPageSize(Document& document, VXReal width, VXReal height) {
  ApplyEdit(document, {.protocol = kDocumentSetupProtocol,
                       .change =
                           [=](Document& changed) {
                             changed.ChangeLists().setup.page_width = width;
                             changed.ChangeLists().setup.page_height = height;
                           },
                       .on_workspace = true});
}

void SetBlendSpace(Document& document, int32_t space) {
  ApplyEdit(document, {.protocol = kBlendSpaceProtocol,
                       .change = [=](Document& changed) { changed.ChangeLists().settings.blend_space = space; },
                       .on_workspace = true});
}

}  // namespace host
