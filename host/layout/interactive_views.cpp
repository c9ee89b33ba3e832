// The views through which the plug-in reads what the application learned of media, animation and the colour
// profiles of placed graphics.
#include "host/api/host_ids.h"
#include "host/api/inventory_views.h"
#include "host/api/layout_ids.h"
#include "host/api/layout_views.h"
#include "host/core/boss.h"
#include "host/layout/documents.h"
#include "host/layout/file_names.h"
#include "host/layout/model_object.h"

namespace host {
namespace {

// Small read-only views that answer questions about media, animation and the profiles of placed
// graphics from the model's item records. Two paths lead to a record: a view bound to an item's
// own class reads its own object through RecordOf, while the tests on the utilities class are
// handed a reference and look it up with ItemAt. Nothing is kept between calls, and a record that
// is not found gives a neutral answer instead of an error. The table at the end ties the views to
// their classes.
template <class T>
const T* RecordOf(const IVXUnknown* implementation) {
  const auto object = Query<IModelObject>(implementation);
  return object ? object->Record<T>() : nullptr;
}

// Holds is asked before the store, so a UID that the document does not hold gives nil, as does a
// database for which FindDocument finds no document.
const ItemModel* ItemAt(const UIDRef& item) {
  Document* document = FindDocument(item.GetDataBase());
  return document && document->Holds(item.GetUID()) ? document->Model().store.Find<ItemModel>(item.GetUID()) : nullptr;
}

class MediaKind final : public CVXUnknown<IMediaKind> {
 public:
  using CVXUnknown::CVXUnknown;

  int32_t Kind() const override {
    const auto* item = RecordOf<ItemModel>(this);
    return item ? item->media_kind : 0;
  }
};

class MediaFormatTest final : public CVXUnknown<IMediaFormatTest> {
 public:
  using CVXUnknown::CVXUnknown;

  bool IsLegacy(const UIDRef& item) const override {
    const auto* record = ItemAt(item);
    return record && record->kind == ItemKind::kMedia && record->legacy_media;
  }
};

class AnimationTest final : public CVXUnknown<IAnimationTest> {
 public:
  using CVXUnknown::CVXUnknown;

  bool IsAnimated(const UIDRef& item) const override {
    const auto* record = ItemAt(item);
    return record && record->animated;
  }
};

class ImageProfileUse final : public CVXUnknown<IImageProfileUse> {
 public:
  using CVXUnknown::CVXUnknown;

  int32_t Usage() const override {
    const auto* item = RecordOf<ItemModel>(this);
    return item ? item->facts->profile_usage : kNoProfile;
  }
  VXString ProfileName() const override {
    const auto* item = RecordOf<ItemModel>(this);
    return item ? VXString::FromUtf8(item->facts->profile) : VXString();
  }
};

// Only the handling of CMYK content is recorded; content in any other space counts as using its profiles.
class PlacedProfilePolicy final : public CVXUnknown<IPlacedProfilePolicy> {
 public:
  using CVXUnknown::CVXUnknown;

  int32_t PolicyFor(int32_t content) const override {
    const auto* item = RecordOf<ItemModel>(this);
    // Zero also stands for an object without an item record, so a caller cannot tell that case
    // from CMYK content that uses its profiles.
    if (!item || content != kCMYKContent) return 0;
    return item->facts->ignores_cmyk_profiles ? kProfilesIgnored : 0;
  }
};

const ClassTable kInteractiveViewClasses{
    {ClassOfKind(ItemKind::kMedia), {Bind<MediaKind>()}},
    {kImageClass, {Bind<ImageProfileUse>()}},
    {kPlacedPDFClass, {Bind<PlacedProfilePolicy>()}},
    {kPlacedEPSClass, {Bind<PlacedProfilePolicy>()}},
    {kPlacedNativeDocumentClass, {Bind<PlacedProfilePolicy>()}},
    {kUtilsClass, {Bind<MediaFormatTest>(), Bind<AnimationTest>()}},
};

}  // namespace
}  // namespace host
