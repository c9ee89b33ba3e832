// Text variables as the plug-in reads them: their definitions, what each instance shows, and where instances stand.
#include <algorithm>

#include "host/api/host_ids.h"
#include "host/api/layout_ids.h"
#include "host/api/text_views.h"
#include "host/api/value_holders.h"
#include "host/core/boss.h"
#include "host/layout/documents.h"

namespace host {
namespace {

// The texts that a caption shows instead of its data when it cannot be filled in.
constexpr const char* kCaptionFailureKeys[] = {
    "#failedToFindLinkForVariable",
    "#foundMultipleGroupedLinksForVariable",
    "#foundMultipleOverlappingLinksForVariable",
    "#failedToGetDataForVariable",
    "#textOversetForVariable",
    "#metadataVarNoOwnedItem",
    "#failedToFindLinkInfoProviderForVariable",
};

// Bound to the document workspace, so the variables are those of the document whose database this
// object lives in.
class VariableCatalog final : public CVXUnknown<IVariableCatalog> {
 public:
  using CVXUnknown::CVXUnknown;

  bool HasVariable(const VXString& name) const override { return Find(name) != nullptr; }
  // Only the kind "caption" has a class of its own here; every other kind of a defined variable
  // answers as custom text, and an undefined name as kInvalidClass.
  ClassID KindClassOf(const VXString& name) const override {
    const VariableModel* variable = Find(name);
    if (!variable) return kInvalidClass;
    return variable->kind == "caption" ? kCaptionKind : ClassID::Named("custom text variable");
  }
  // A document records what the instance showed; a caption's failure is recorded by its key.
  WideString ResolveAt(const VXString& name, UID instance) const override {
    const Document* document = FindDocument(::GetDataBase(this));
    const auto* anchored =
        document && document->Holds(instance) ? document->Model().store.Find<AnchoredModel>(instance) : nullptr;
    // The name only has to be defined; the text itself comes from the record of the instance.
    if (!anchored || !Find(name)) return {};
    // The whole value must equal a key: "#textOversetForVariable" is answered translated, while a
    // value such as "Figure 3" goes out as recorded.
    if (std::ranges::count(kCaptionFailureKeys, anchored->value) > 0) {
      return Translated(VXString(anchored->value.c_str())).Wide();
    }
    return WideString(anchored->value);
  }
  VXString ProviderCategoryOf(const VXString& name) const override {
    const VariableModel* variable = Find(name);
    return variable ? VXString::FromUtf8(variable->provider) : VXString();
  }

 private:
  // Compares names exactly, as UTF-8; of duplicates the first wins. The pointer goes into the
  // document's own list, so it must not outlive a change to the variables.
  const VariableModel* Find(const VXString& name) const {
    const Document* document = FindDocument(::GetDataBase(this));
    if (!document) return nullptr;
    const auto& variables = document->Model().variables;
    const auto found = std::ranges::find(variables, name.Utf8(), &VariableModel::name);
    return found == variables.end() ? nullptr : &*found;
  }
};

// Bound to the utilities object, which is why the document is taken from the story reference and
// not from this object's database.
class VariableTools final : public CVXUnknown<IVariableTools> {
 public:
  using CVXUnknown::CVXUnknown;

  // The range is half-open: 5 to 10 takes instances at 5 and 9 but not at 10. They come in the
  // order of the story's anchored list, which is not sorted here.
  std::vector<Instance> InstancesIn(const UIDRef& story_ref, int32_t start, int32_t end) const override {
    const Document* document = FindDocument(story_ref.GetDataBase());
    const auto* story = document ? document->Model().store.Find<StoryModel>(story_ref.GetUID()) : nullptr;
    std::vector<Instance> instances;
    if (!story) return instances;
    for (const UID uid : story->anchored) {
      const auto* anchored = document->Model().store.Find<AnchoredModel>(uid);
      // The anchored list may also name objects of other kinds, so the kind is tested before the
      // index.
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

  // Does nothing: the name is read from the instance's record, and this view doesn't change it.
  void SetText(const VXString&) override {}
  VXString Text() const override {
    const Document* document = FindDocument(::GetDataBase(this));
    const UID own = UIDOf(this);
    const auto* anchored =
        document && document->Holds(own) ? document->Model().store.Find<AnchoredModel>(own) : nullptr;
    VXString name = anchored ? VXString::FromUtf8(anchored->variable) : VXString();
    // The name is document data, not a string key, so it is marked to be shown as it stands.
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
