/*
 * Answers where an object lies in the document and visits what a spread draws, in drawing order. A
 * look-up climbs parent links until it meets a spread layer, and from an inline, a cell or a story
 * it jumps to the frame that shows the text, then climbs again. The page of an object is then
 * chosen by comparing painted bounds with page rectangles, both in spread coordinates. The walk
 * goes down instead, through layers, items and inlines, multiplying each item's matrix with its
 * parent's on the way. Its master pass sets two fields that the item steps read, so they must be
 * cleared before the spread's own layers are walked.
 */
#include "host/layout/lookups.h"

#include <algorithm>

namespace host {
namespace {

// Bounds the recursions and the climbing loops alike, so that links forming a circle end the work
// instead of repeating it forever.
constexpr int kDeepestNesting = 1000;

VXRect PageRect(const PageModel& page) { return page.to_spread.Transform(VXRect{0, 0, page.width, page.height}); }

// Each side is clamped before multiplying: a rectangle of width -5 and height -4 gives 0, where
// the bare product would be 20.
VXReal Area(const VXRect& rect) { return std::max<VXReal>(rect.Width(), 0) * std::max<VXReal>(rect.Height(), 0); }

const StoryModel* StoryOf(const ModelStore& store, UID uid) {
  if (const auto* story = store.Find<StoryModel>(uid)) return story;
  if (const auto* holder = store.Find<HolderModel>(uid)) return store.Find<StoryModel>(holder->story);
  return nullptr;
}

// In the item's own coordinates, with half the stroke outside each edge: a weight of 4 widens the
// bounds by 2 on every side. The weight counts only when a stroke is set.
VXRect Painted(const ItemModel& item) {
  const VXReal half = item.appearance.stroke != kInvalidUID ? item.appearance.stroke_weight / 2 : 0;
  return {item.bounds.left - half, item.bounds.top - half, item.bounds.right + half, item.bounds.bottom + half};
}

class Walker {
 public:
  // Document, options and visitor are held by reference, so all of them must outlive the walker.
  Walker(const Document& document, const WalkOptions& options, const WalkVisitor& visit)
      : document_(document), store_(document.Model().store), options_(options), visit_(visit) {}

  void Spread(const SpreadModel& spread) {
    for (const UID page_uid : spread.pages) {
      const auto* page = store_.Find<PageModel>(page_uid);
      if (page->master != kInvalidUID && options_.include_master_items) Master(*page, page->master, 0);
    }
    Layers(spread, VXMatrix(), std::nullopt);
  }

 private:
  // The master's own base first, then its items that lie on the master page which stands for this page.
  void Master(const PageModel& page, UID master_uid, int depth) {
    const auto* master = store_.Find<SpreadModel>(master_uid);
    if (!master || master->pages.empty() || depth > kDeepestNesting) return;
    // The base must be walked before the two fields are set below, because the nested call clears
    // both when it returns.
    if (master->based_on != kInvalidUID) Master(page, master->based_on, depth + 1);
    const auto* spread = store_.Find<SpreadModel>(page.spread);
    const auto position = std::ranges::find(spread->pages, page.uid) - spread->pages.begin();
    const bool is_left = position < spread->BindingIndex();
    // Pages before the binding take the master's first page, the others the one at its binding.
    // With a binding index of 1 on both spreads, page 0 takes master page 0 and page 1 takes
    // min(1, 1) = 1. The minimum keeps the index in range when the master's binding lies past its
    // last page.
    const size_t master_index =
        is_left || master->pages.size() < 2 ? 0 : std::min<size_t>(master->BindingIndex(), master->pages.size() - 1);
    const auto* master_page = store_.Find<PageModel>(master->pages[master_index]);
    // Matrices apply from left to right: from the master's spread to its page, then from the same
    // spot on the real page to the walked spread.
    const VXMatrix onto_page = master_page->to_spread.Inverse() * page.to_spread;
    overridden_ = &page.overridden;
    placing_ = onto_page;
    Layers(*master, onto_page, PageRect(*master_page));
    placing_ = VXMatrix();
    overridden_ = nullptr;
  }

  void Layers(const SpreadModel& spread, const VXMatrix& to_spread, const std::optional<VXRect>& within) {
    // Walked in reverse, since the list holds the front layer first.
    for (auto layer = spread.layers.rbegin(); layer != spread.layers.rend(); ++layer) {
      const auto* spread_layer = store_.Find<SpreadLayerModel>(*layer);
      const auto* definition = store_.Find<LayerModel>(spread_layer->layer);
      // A layer without a definition passes both tests and is walked.
      if (definition && !definition->visible && !options_.include_hidden_layers) continue;
      if (definition && !definition->printable && !options_.include_nonprinting_layers) continue;
      for (const UID item : spread_layer->items) Item(item, to_spread, within, 0);
    }
  }

  void Item(UID uid, const VXMatrix& parent_to_spread, const std::optional<VXRect>& within, int depth) {
    const auto* item = store_.Find<ItemModel>(uid);
    if (!item || !document_.Holds(uid) || depth > kDeepestNesting) return;
    if (item->hidden && !options_.include_hidden) return;
    // Overrides are looked up for outermost items only; what is nested goes with its container.
    if (depth == 0 && overridden_ && std::ranges::find(*overridden_, uid) != overridden_->end()) return;
    const VXMatrix to_spread = item->to_parent * parent_to_spread;
    // Text content is not tested against the area itself, so its children still get their own
    // test.
    if (item->kind != ItemKind::kTextContent) {
      const VXRect painted = to_spread.Transform(Painted(*item));
      // Painted bounds without area, such as those of a straight line with no stroke, are never
      // passed over here.
      if (options_.area && !Intersect(*options_.area, painted) && Area(painted) > 0) return;
      // The master page's rectangle is in the master spread's coordinates, so the item is brought
      // there by its own matrix alone, not by the one that leads to the walked spread.
      if (within && depth == 0 && !Intersect(*within, item->to_parent.Transform(Painted(*item)))) return;
    }
    if (!visit_(uid, to_spread, placing_)) return;
    for (const UID child : item->children) Item(child, to_spread, std::nullopt, depth + 1);
    if (item->path_text != kInvalidUID) Item(item->path_text, to_spread, std::nullopt, depth + 1);
    if (item->kind == ItemKind::kParcel) Inlines(*item, to_spread, depth);
  }

  // The inlines whose anchors this parcel shows, after it.
  void Inlines(const ItemModel& parcel, const VXMatrix& to_spread, int depth) {
    // Two steps up from the parcel, through the text content, to the frame that knows the story.
    const auto* content = store_.Find<ItemModel>(parcel.parent);
    const auto* frame = content ? store_.Find<ItemModel>(content->parent) : nullptr;
    const auto* story = frame ? store_.Find<StoryModel>(frame->story) : nullptr;
    const auto composed = story ? document_.Text().stories.find(story->uid) : document_.Text().stories.end();
    if (composed == document_.Text().stories.end()) return;
    const auto shown = composed->second.inlines.find(parcel.uid.value);
    if (shown == composed->second.inlines.end()) return;
    for (const UID uid : shown->second) {
      const auto* anchored = store_.Find<AnchoredModel>(uid);
      const ComposedLine* line = LineAt(document_, *story, anchored->index);
      // For a parcel at (10, 20) and a line top of 12, the inline's origin is (10, 32) before the
      // parcel's own matrix applies. Without a composed line it falls back to the parcel's top.
      const VXMatrix at_line =
          VXMatrix::Translation(parcel.bounds.left, parcel.bounds.top + (line ? line->top : 0)) * to_spread;
      // Refusing one inline passes over its item only; the parcel's later inlines are still
      // visited.
      if (!visit_(uid, at_line, placing_)) continue;
      Item(anchored->item, at_line, std::nullopt, depth + 1);
    }
  }

  const Document& document_;
  const ModelStore& store_;
  const WalkOptions& options_;
  const WalkVisitor& visit_;
  const std::vector<UID>* overridden_ = nullptr;  // Of the page whose master items are being walked.
  VXMatrix placing_;                              // From the spread that holds what is walked now.
};

}  // namespace

UID PlacedItemFor(const Document& document, UID object) {
  const ModelStore& store = document.Model().store;
  // Each pass either returns or replaces the object with one nearer to the spread, so an inline
  // within a cell within another inline resolves step by step.
  for (int depth = 0; depth < kDeepestNesting; ++depth) {
    if (store.Find<ItemModel>(object)) {
      // Through its containers to what holds the outermost one: a spread layer, or an inline.
      UID above = object;
      for (int level = 0; level < kDeepestNesting && store.Find<ItemModel>(above); ++level) {
        above = store.Find<ItemModel>(above)->parent;
      }
      if (store.Find<SpreadLayerModel>(above)) return object;
      // The climb ended at something other than a spread layer, such as an inline's anchor, which
      // the next pass resolves.
      object = above;
    } else if (const auto* anchored = store.Find<AnchoredModel>(object)) {
      const auto* story = store.Find<StoryModel>(anchored->story);
      object = story ? FrameAt(document, *story, anchored->index) : kInvalidUID;
    } else if (const auto* holder = store.Find<HolderModel>(object); holder && holder->kind != HolderKind::kMainText) {
      // A cell, footnote or hidden text lies where the frame that shows its text does; one that no frame shows, where
      // its table or its anchor does.
      const auto* story = store.Find<StoryModel>(holder->story);
      const UID shown = story ? FrameAt(document, *story, holder->start) : kInvalidUID;
      if (shown != kInvalidUID) {
        object = shown;
      } else if (holder->table != kInvalidUID) {
        object = holder->table;
      } else {
        object = story && holder->anchor >= 0 ? FrameAt(document, *story, holder->anchor) : kInvalidUID;
      }
    } else if (const auto* story = StoryOf(store, object)) {
      // A deleted frame stays in the thread for undo; the story lies where its first remaining frame does.
      const auto first = std::ranges::find_if(story->frames, [&](UID frame) { return document.Holds(frame); });
      if (first == story->frames.end()) return kInvalidUID;
      object = *first;
    } else {
      return kInvalidUID;
    }
  }
  return kInvalidUID;
}

VXRect PaintedBoundsOnSpread(const Document& document, UID item) {
  const ModelStore& store = document.Model().store;
  if (const auto* page = store.Find<PageModel>(item)) return PageRect(*page);
  if (const auto* spread = store.Find<SpreadModel>(item)) {
    VXRect around = kEmptyRect;
    for (const UID page : spread->pages) around = Union(around, PageRect(*store.Find<PageModel>(page)));
    return around;
  }
  const auto* model = store.Find<ItemModel>(item);
  return model ? ToSpread(document, item).Transform(Painted(*model)) : kEmptyRect;
}

UID PageOf(const Document& document, UID object) {
  const ModelStore& store = document.Model().store;
  if (store.Find<PageModel>(object) || store.Find<SpreadModel>(object)) return object;
  // An item on a spread is measured itself; anything else by the item that places it.
  UID top = object;
  for (int depth = 0; depth < kDeepestNesting && store.Find<ItemModel>(top); ++depth)
    top = store.Find<ItemModel>(top)->parent;
  // An item inside a group is thus measured by its own bounds, not by those of the group.
  const bool on_spread = store.Find<ItemModel>(object) && store.Find<SpreadLayerModel>(top);
  const UID placed = on_spread ? object : PlacedItemFor(document, object);
  const UID spread_uid = HoldingSpread(document, placed);
  const auto* spread = store.Find<SpreadModel>(spread_uid);
  if (!spread) return kInvalidUID;
  const VXRect bounds = PaintedBoundsOnSpread(document, placed);
  // The spread stays the answer unless some page overlaps the bounds or holds their point.
  UID best = spread_uid;
  VXReal most = 0;
  for (const UID page_uid : spread->pages) {
    const VXRect page = PageRect(*store.Find<PageModel>(page_uid));
    const VXReal overlap = Area(Intersection(bounds, page));
    // Bounds without area overlap nothing, so their top left corner decides, page edges included.
    const bool holds_point = Area(bounds) == 0 && bounds.left >= page.left && bounds.left <= page.right &&
                             bounds.top >= page.top && bounds.top <= page.bottom;
    // The comparison is strict, so the earlier page wins a tie: overlaps of 30 and 70 give the
    // second page, 50 and 50 the first. A point on the edge between two pages likewise goes to the
    // first.
    if (overlap > most || (most == 0 && best == spread_uid && holds_point)) {
      most = overlap;
      best = page_uid;
    }
  }
  return best;
}

std::vector<UID> LinksOf(const Document& document, UID object) {
  const ModelStore& store = document.Model().store;
  UID link;
  if (const auto* item = store.Find<ItemModel>(object)) {
    // A text frame's link is kept on its story, so every frame of one thread gives the same link.
    link = item->kind == ItemKind::kTextFrame
               ? (store.Find<StoryModel>(item->story) ? store.Find<StoryModel>(item->story)->link : kInvalidUID)
               : item->link;
  } else if (const auto* story = store.Find<StoryModel>(object)) {
    link = story->link;
  }
  return link != kInvalidUID ? std::vector<UID>{link} : std::vector<UID>();
}

void WalkDrawingOrder(const Document& document, UID spread, const WalkOptions& options, const WalkVisitor& visit) {
  // An identifier that is not a spread's leads to no visits at all.
  if (const auto* model = document.Model().store.Find<SpreadModel>(spread))
    Walker(document, options, visit).Spread(*model);
}

}  // namespace host
