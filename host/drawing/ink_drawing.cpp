// Drawing pages for their inks: each item reports the inks of its paints, its placed content and its text, and the
// ink set keeps them in the order first found.
#include <algorithm>

#include "host/api/inventory_views.h"
#include "host/core/boss.h"
#include "host/layout/document.h"
#include "host/layout/lookups.h"

namespace host {
namespace {

// Null for a null database or one that is not a document; callers test for it.
Document* AsDocument(const IDataBase* database) { return dynamic_cast<Document*>(const_cast<IDataBase*>(database)); }

class InkSet final : public CVXUnknown<IInkResourceData> {
 public:
  using CVXUnknown::CVXUnknown;

  // Ignores the invalid UID and repeats, so an ink keeps the place where it was first found.
  void AddInk(UID ink) override {
    if (ink != kInvalidUID && std::ranges::find(inks_, ink) == inks_.end()) inks_.push_back(ink);
  }
  void AddInksOfSwatch(const UIDRef& swatch) override {
    const Document* document = AsDocument(swatch.GetDataBase());
    const auto* record = document ? document->Model().store.Find<SwatchModel>(swatch.GetUID()) : nullptr;
    // A swatch that the document does not hold adds nothing.
    if (!record) return;
    for (const UID ink : record->inks) AddInk(ink);
  }
  void AddProcessInks(const IDataBase& database) override {
    const Document* document = AsDocument(&database);
    if (!document) return;
    // Goes through the document's own ink list, so process inks are added in that order and spot
    // inks are passed over.
    for (const UID ink : document->Model().inks) {
      const auto* record = document->Model().store.Find<InkModel>(ink);
      if (record && !record->is_spot) AddInk(ink);
    }
  }
  int32_t Count() const override { return static_cast<int32_t>(inks_.size()); }
  UID At(int32_t index) const override { return index >= 0 && index < Count() ? inks_[index] : kInvalidUID; }
  void Clear() override { inks_.clear(); }

 private:
  std::vector<UID> inks_;
};

// The inks that the item itself prints.
void ReportInks(const Document& document, const ItemModel& item, IInkResourceData& inks) {
  // The constness is dropped only to build the swatch references below.
  IDataBase* database = const_cast<Document*>(&document);
  for (const UID swatch : {item.appearance.fill, item.appearance.stroke}) {
    if (swatch != kInvalidUID) inks.AddInksOfSwatch({database, swatch});
  }
  // The content's pixels or artwork are not examined: any known colour space counts as printing on
  // every process ink.
  if (IsPlacedGraphic(item.kind) && item.facts.color_space != ColorSpace::kNone) inks.AddProcessInks(document);
  // Only a text frame brings in a story, and then the fills of all the story's format runs are
  // read, not just those that fall in this frame.
  const auto* story = item.kind == ItemKind::kTextFrame ? document.Model().store.Find<StoryModel>(item.story) : nullptr;
  if (!story) return;
  for (const FormatRun& run : story->formats) {
    if (run.format.fill != kInvalidUID) {
      inks.AddInksOfSwatch({database, run.format.fill});
      continue;
    }
    // Text without a fill of its own is black.
    for (const UID swatch : document.Model().swatches) {
      const auto* record = document.Model().store.Find<SwatchModel>(swatch);
      // Both tests are needed: another swatch may be named "Black" without being the built-in one.
      if (record && record->is_built_in && record->name == "Black") inks.AddInksOfSwatch({database, swatch});
    }
  }
}

class PageInkDrawer final : public CVXUnknown<IPageInkDrawer> {
 public:
  using CVXUnknown::CVXUnknown;

  void DrawPageForInks(const UIDRef& page_ref, IInkResourceData& inks, uint32_t flags) override {
    const Document* document = AsDocument(page_ref.GetDataBase());
    const auto* page = document ? document->Model().store.Find<PageModel>(page_ref.GetUID()) : nullptr;
    if (!page) return;
    // True only when every bit of the mask is set.
    const bool visible_only = (flags & kVisibleContentOnly) == kVisibleContentOnly;
    const auto locator = UtilsBoss::QueryUtils<IPageLocator>();
    WalkOptions options;
    // The walk works in the spread's space, so the page's rectangle is taken there first.
    options.area = page->to_spread.Transform(VXRect{0, 0, page->width, page->height});
    options.include_hidden = !visible_only;
    WalkDrawingOrder(*document, page->spread, options, [&](UID uid, const VXMatrix&) {
      const auto* item = document->Model().store.Find<ItemModel>(uid);
      // A UID without an item record is passed over and the walk goes on.
      if (!item) return true;
      // The layer is tested before the item reports, so an item on a hidden or nonprinting layer
      // adds no ink. Without a locator the test is left out and only include_hidden limits the
      // walk.
      if (visible_only && locator && !locator->IsOnVisiblePrintableLayer(*document, uid)) return false;
      ReportInks(*document, *item, inks);
      return true;
    });
  }
};

const ClassTable kInkDrawingClasses{
    {kInkSetClass, {Bind<InkSet>()}},
    {kDrawDriverClass, {Bind<PageInkDrawer>()}},
};

}  // namespace
}  // namespace host
