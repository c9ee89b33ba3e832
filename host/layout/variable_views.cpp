// Text variables as the plug-in reads them: their definitions, what each instance shows, and where instances stand.
#include <algorithm>

#include "host/api/host_ids.h"
#include "host/api/layout_ids.h"
#include "host/api/text_views.h"
#include "host/api/value_holders.h"
#include "host/core/boss.h"
#include "host/layout/composition.h"
#include "host/layout/documents.h"
#include "host/layout/lookups.h"

namespace host {
namespace {

bool Touch(const VXRect& a, const VXRect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// The item that holds a placed graphic's link, or the frame around it; both count as the graphic.
UID GraphicOf(const Document& document, const LinkModel& link) {
  const auto* item = document.Model().store.Find<ItemModel>(link.owner);
  return item && IsPlacedGraphic(item->kind) && item->parent != kInvalidUID ? item->parent : link.owner;
}

// What a caption shows: its data, or the key of the reason why it has none.
std::string CaptionOf(const Document& document, const AnchoredModel& instance, const VariableModel& variable) {
  const ModelStore& store = document.Model().store;
  const auto* story = store.Find<StoryModel>(instance.story);
  const UID frame = story ? FrameAt(document, *story, instance.index) : kInvalidUID;
  if (frame == kInvalidUID) return "#textOversetForVariable";
  if (variable.provider.empty()) return "#failedToFindLinkInfoProviderForVariable";
  const auto* frame_item = store.Find<ItemModel>(frame);
  const auto* group = frame_item ? store.Find<ItemModel>(frame_item->parent) : nullptr;
  const bool grouped = group && group->kind == ItemKind::kGroup;
  const UID spread = HoldingSpread(document, frame);
  const VXRect area = PaintedBoundsOnSpread(document, frame);
  std::vector<const LinkModel*> found;
  for (const UID uid : document.Model().links) {
    const auto* link = store.Find<LinkModel>(uid);
    const auto* owner = link ? store.Find<ItemModel>(link->owner) : nullptr;
    // A deleted graphic keeps its link for undo; it captions nothing.
    if (!owner || !document.Holds(link->owner) || !IsPlacedGraphic(owner->kind)) continue;
    const UID graphic = GraphicOf(document, *link);
    const auto* graphic_item = store.Find<ItemModel>(graphic);
    const bool in_group = grouped && graphic_item && graphic_item->parent == group->uid;
    if (in_group || (!grouped && HoldingSpread(document, graphic) == spread &&
                     Touch(area, PaintedBoundsOnSpread(document, graphic)))) {
      found.push_back(link);
    }
  }
  if (found.empty()) return "#failedToFindLinkForVariable";
  if (found.size() > 1)
    return grouped ? "#foundMultipleGroupedLinksForVariable" : "#foundMultipleOverlappingLinksForVariable";
  if (variable.provider == "name") {
    const auto* resource = store.Find<LinkResourceModel>(found.front()->resource);
    return resource ? resource->path.substr(resource->path.find_last_of('/') + 1) : std::string();
  }
  return instance.value.empty() ? "#failedToGetDataForVariable" : instance.value;
}

class VariableCatalog final : public CVXUnknown<IVariableCatalog> {
 public:
  using CVXUnknown::CVXUnknown;

  bool HasVariable(const VXString& name) const override { return Find(name) != nullptr; }
  ClassID KindClassOf(const VXString& name) const override {
    const VariableModel* variable = Find(name);
    if (!variable) return kInvalidClass;
    return variable->kind == "caption" ? kCaptionKind : ClassID::Named("custom text variable");
  }
  // A custom variable shows its value. A caption shows the data of the one linked graphic that touches its frame, or
  // that is grouped with it; a document records, as the instance's value, what the graphic's file says for the
  // caption's provider, and its file name serves the provider "name".
  WideString ResolveAt(const VXString& name, UID instance) const override {
    const Document* document = FindDocument(::GetDataBase(this));
    const auto* anchored =
        document && document->Holds(instance) ? document->Model().store.Find<AnchoredModel>(instance) : nullptr;
    const VariableModel* variable = Find(name);
    if (!anchored || !variable) return {};
    if (variable->kind != "caption") return WideString(anchored->value);
    return Translated(VXString(CaptionOf(*document, *anchored, *variable).c_str())).Wide();
  }
  VXString ProviderCategoryOf(const VXString& name) const override {
    const VariableModel* variable = Find(name);
    return variable ? VXString::FromUtf8(variable->provider) : VXString();
  }

 private:
  const VariableModel* Find(const VXString& name) const {
    const Document* document = FindDocument(::GetDataBase(this));
    if (!document) return nullptr;
    const auto& variables = document->Model().variables;
    const auto found = std::ranges::find(variables, name.Utf8(), &VariableModel::name);
    return found == variables.end() ? nullptr : &*found;
  }
};

class VariableTools final : public CVXUnknown<IVariableTools> {
 public:
  using CVXUnknown::CVXUnknown;

  std::vector<Instance> InstancesIn(const UIDRef& story_ref, int32_t start, int32_t end) const override {
    const Document* document = FindDocument(story_ref.GetDataBase());
    const auto* story = document ? document->Model().store.Find<StoryModel>(story_ref.GetUID()) : nullptr;
    std::vector<Instance> instances;
    if (!story) return instances;
    for (const UID uid : story->anchored) {
      const auto* anchored = document->Model().store.Find<AnchoredModel>(uid);
      if (anchored && anchored->kind == AnchorKind::kVariable && anchored->index >= start && anchored->index < end) {
        instances.push_back({anchored->index, uid});
      }
    }
    return instances;
  }
};

class VariableName final : public CVXUnknown<IStoredString> {
 public:
  using CVXUnknown::CVXUnknown;

  void SetText(const VXString&) override {}
  VXString Text() const override {
    const Document* document = FindDocument(::GetDataBase(this));
    const UID own = UIDOf(this);
    const auto* anchored =
        document && document->Holds(own) ? document->Model().store.Find<AnchoredModel>(own) : nullptr;
    VXString name = anchored ? VXString::FromUtf8(anchored->variable) : VXString();
    name.SetTranslatable(false);
    return name;
  }
};

const ClassTable kVariableViewClasses{
    {kDocWorkspaceClass, {Bind<VariableCatalog>()}},
    {kUtilsClass, {Bind<VariableTools>()}},
    {kVariableInstanceClass, {Bind<VariableName>()}},
};

}  // namespace
}  // namespace host
