// The views through which the plug-in reads spreads, pages, layers, page items and links.
#include <algorithm>
#include <cctype>
#include <iomanip>
#include <sstream>
#include <unordered_map>

#include "host/api/drawing.h"
#include "host/api/files.h"
#include "host/api/host_ids.h"
#include "host/api/layout_ids.h"
#include "host/api/layout_views.h"
#include "host/api/port.h"
#include "host/api/scope_guard.h"
#include "host/api/services.h"
#include "host/api/session.h"
#include "host/api/text_views.h"
#include "host/core/boss.h"
#include "host/layout/composition.h"
#include "host/layout/documents.h"
#include "host/layout/file_names.h"
#include "host/layout/lookups.h"
#include "host/layout/model_object.h"
#include "host/layout/model_view.h"

namespace host {
namespace {

// Answers interface queries on a document's objects from the records in its model. The views built
// on ModelView look up their own record by UID at each call and fall back to a default answer when
// the document or the record cannot be found. The utility classes are handed an object, or a
// database and a UID, and find the document through Locate or FindDocument first. Questions about
// layers are settled by walking up: from an item to its parent, from an inline to the frame that
// shows its anchor, and so on to a spread layer. The class table at the end decides which object
// answers which interface.
constexpr auto kPageSizeProviderClass = ClassID::Named("page size provider");

// The document and the record of any object of it.
struct Located {
  // Null when the database belongs to no document that FindDocument knows; Rec then gives null, so
  // callers may chain Locate(...).Rec<T>() without a test of their own.
  Document* document = nullptr;
  UID uid;

  template <class T>
  const T* Rec() const {
    // Holds is asked before the store is read, and the result is null as well when the UID names a
    // record of another type. That makes Rec<T> a type test: Rec<ItemModel>() on a page's UID
    // gives null.
    return document && document->Holds(uid) ? document->Model().store.Find<T>(uid) : nullptr;
  }
};

// The object need not be a page item, or belong to a document at all: what it is shows only when
// Rec is asked for a type.
Located Locate(AnyInterface object) {
  const UIDRef ref = GetUIDRef(object);
  return {FindDocument(ref.GetDataBase()), ref.GetUID()};
}

Located Locate(const IDataBase* database, UID uid) { return {FindDocument(database), uid}; }

// Documents.

class SpreadSequence final : public ModelView<ISpreadSequence> {
 public:
  using ModelView::ModelView;

  // Without a document the count is 0, so the range test in At also covers a missing document: no
  // index is below 0 and at least 0 at once, and Doc() is not dereferenced.
  int32_t Count() const override { return Doc() ? static_cast<int32_t>(Doc()->Model().spreads.size()) : 0; }
  UID At(int32_t index) const override {
    return index >= 0 && index < Count() ? Doc()->Model().spreads[index] : kInvalidUID;
  }
  // Searches the list from the front, so the cost grows with the number of spreads; pages have an
  // index of positions for the same question.
  int32_t IndexOf(UID spread) const override {
    if (!Doc()) return -1;
    const auto& spreads = Doc()->Model().spreads;
    const auto found = std::ranges::find(spreads, spread);
    return found == spreads.end() ? -1 : static_cast<int32_t>(found - spreads.begin());
  }
};

// Strips white space at both ends only, so a page name keeps its inner spaces. The characters are
// cast to unsigned char because std::isspace is undefined for negative values, which the bytes of
// non-ASCII UTF-8 text can be.
std::string Trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return std::string(text);
}

// Besides listing the pages, turns page lists into text such as "3-5, 8" and back. Both directions
// step from page to page by index, so they need pages and page_positions in the model to agree:
// page_positions must give for each page its index in pages.
class PageSequence final : public ModelView<IPageSequence> {
 public:
  using ModelView::ModelView;

  int32_t Count() const override { return Doc() ? static_cast<int32_t>(Doc()->Model().pages.size()) : 0; }
  UID At(int32_t index) const override {
    return index >= 0 && index < Count() ? Doc()->Model().pages[index] : kInvalidUID;
  }
  // Looks the position up in the model's index instead of searching the list, since WriteRange and
  // ReadRange ask for positions several times per page. A page outside the sequence gives -1.
  int32_t IndexOf(UID page) const override {
    if (!Doc()) return -1;
    const auto& positions = Doc()->Model().page_positions;
    const auto found = positions.find(page);
    return found == positions.end() ? -1 : found->second;
  }

  // Writes the pages in the order of the list, without sorting them or dropping duplicates. A run
  // is joined by a dash only where each page directly follows the one before it in the document:
  // positions 3, 4, 5, 8 become "3-5, 8", while 5, 4 stays "5, 4".
  void WriteRange(const UIDList& pages, VXString& text, Numbering numbering) const override {
    text.clear();
    std::string written;
    for (int32_t at = 0; at < pages.Count();) {
      int32_t last = at;
      // The test for a position of at least 0 matters: a page outside the sequence has position
      // -1, and -1 + 1 is 0, so without it such a page would be joined to the document's first
      // page as a run.
      while (last + 1 < pages.Count() && IndexOf(pages[last]) >= 0 &&
             IndexOf(pages[last + 1]) == IndexOf(pages[last]) + 1) {
        ++last;
      }
      if (!written.empty()) written += ", ";
      written += Name(pages[at], numbering);
      // A run of two pages is written with a dash too, as "3-4". A page standing alone has last
      // equal to at and gets no dash.
      if (last > at) written += "-" + Name(pages[last], numbering);
      at = last + 1;
    }
    text = VXString::FromUtf8(written);
  }

  // Returns 0 on success and 1 on failure. The pages gather in a local list, and the caller's list
  // is replaced only once every entry has been read, so a failed call leaves it as it was.
  int32_t ReadRange(const VXString& text, UIDList& pages, Numbering numbering) const override {
    const Document* document = Doc();
    if (!document) return 1;
    // Trims each name on its own, so blanks around commas and dashes do no harm: " 3 - 5 , 8"
    // reads like "3-5,8".
    const auto find = [&](const std::string& entry) { return Find(*document, Trimmed(entry), numbering); };

    std::vector<UID> read;
    const std::string range = text.Utf8();
    // Text that is empty or all blanks is refused here instead of being read as a list of no
    // pages.
    if (Trimmed(range).empty()) return 1;
    size_t start = 0;
    // The comparison is <= so that the empty entry after a closing comma is looked at too. For
    // "1," the size is 2 and the second round starts at 2 with an empty entry, which under
    // position numbering names no page and fails the call.
    while (start <= range.size()) {
      // The last entry has no comma after it; std::min turns npos into the end of the text. For
      // "3-5,8" the first comma is at 3, the next start is 4, the end is then 5, and start becomes
      // 6, which ends the loop.
      const size_t comma = std::min(range.find(',', start), range.size());
      const std::string entry = range.substr(start, comma - start);
      const size_t dash = entry.find('-');
      const UID first = find(entry.substr(0, dash));
      // An entry without a dash is a range of one page. In that case dash is npos, and the substr
      // for the first name has taken the whole entry.
      const UID last = dash == std::string::npos ? first : find(entry.substr(dash + 1));
      // One unknown name or one range that runs backwards, such as "5-3", refuses the whole text,
      // not just its own entry.
      if (first == kInvalidUID || last == kInvalidUID || IndexOf(last) < IndexOf(first)) return 1;
      // Adds both ends of the range. Pages named twice, as in "2,1-3", are added twice, and
      // entries keep the order in which they were written.
      for (int32_t index = IndexOf(first); index <= IndexOf(last); ++index) read.push_back(At(index));
      start = comma + 1;
    }
    // Keeps the database that the caller's list already carries and falls back to this document's
    // own, because the UIDs in the list need a database to refer to.
    pages = UIDList(pages.GetDataBase() ? pages.GetDataBase() : ::GetDataBase(this), std::move(read));
    return 0;
  }

  // Accepts a spread as well as a page. A spread has no page name and gets the key "PB", which is
  // translated, whereas a page's name comes from the document and is passed on as UTF-8 text
  // untranslated.
  void NameOf(UID page, VXString& text, Numbering numbering) const override {
    const Document* document = Doc();
    if (document && document->Model().store.Find<SpreadModel>(page)) {
      text = VXString("PB", VXString::kTranslateDuringCall);
    } else {
      text = VXString::FromUtf8(Name(page, numbering));
    }
  }

 private:
  // The page of that name, through the document's index of names or by its position.
  UID Find(const Document& document, const std::string& name, Numbering numbering) const {
    if (numbering == Numbering::kPositions) {
      // Fewer than ten digits keep std::stoi in range, as 999999999 still fits into 32 bits.
      // Refusing a leading zero rules out "0", which would ask for index -1, and spellings such as
      // "007".
      const bool number = !name.empty() && name.size() < 10 && name.front() != '0' &&
                          std::ranges::all_of(name, [](char c) { return c >= '0' && c <= '9'; });
      // Positions count from 1 and indexes from 0, so "1" gives index 0. A number beyond the last
      // page is left to At, which answers kInvalidUID.
      return number ? At(std::stoi(name) - 1) : kInvalidUID;
    }
    const auto found = document.Model().page_names.find(name);
    return found == document.Model().page_names.end() ? kInvalidUID : found->second;
  }

  // The counterpart of Find: what it writes for a page in the sequence under position numbering is
  // what Find reads there. A UID that is not a page gives an empty name.
  std::string Name(UID page, Numbering numbering) const {
    const Document* document = Doc();
    const PageModel* record = document ? document->Model().store.Find<PageModel>(page) : nullptr;
    if (!record) return {};
    // A page outside the sequence has no position to write, so even under position numbering it
    // goes by its page name.
    if (numbering == Numbering::kPositions && IndexOf(page) >= 0) return std::to_string(IndexOf(page) + 1);
    return PageName(*document, *record);
  }
};

class LayerStack final : public ModelView<ILayerStack> {
 public:
  using ModelView::ModelView;

  int32_t Count() const override { return Doc() ? static_cast<int32_t>(Doc()->Model().layers.size()) : 0; }
  // Hands out the layer's own object, on which LayerDefinition then answers. An index out of
  // range, or a missing document, gives null.
  InterfacePtr<ILayerDefinition> QueryAt(int32_t index) const override {
    return index >= 0 && index < Count() ? Object<ILayerDefinition>(Doc()->Model().layers[index]) : nullptr;
  }
};

class SwatchTable final : public ModelView<ISwatchTable> {
 public:
  using ModelView::ModelView;

  int32_t Count() const override { return Doc() ? static_cast<int32_t>(Doc()->Model().swatches.size()) : 0; }
  // The reference carries the document along with the UID, so that the caller can resolve it
  // without this table. A default reference stands for an index out of range.
  UIDRef At(int32_t index) const override {
    return index >= 0 && index < Count() ? UIDRef(Doc(), Doc()->Model().swatches[index]) : UIDRef();
  }
};

class DocumentSetupView final : public ModelView<IDocumentSetup> {
 public:
  using ModelView::ModelView;

  int32_t Purpose() const override { return Doc() ? Doc()->Model().setup.purpose : 0; }
  VXRect Bleed() const override { return Doc() ? Doc()->Model().setup.bleed : kEmptyRect; }
  VXRect Slug() const override { return Doc() ? Doc()->Model().setup.slug : kEmptyRect; }
  // The setup shows its pages unscaled, and no size of its own is special.
  PageSizeRecord PageSize() const override {
    if (!Doc()) return {};
    // Sets the width and the height alone; the other fields of the record keep their defaults.
    return {.width = Doc()->Model().setup.page_width, .height = Doc()->Model().setup.page_height};
  }
};

class BlendSpaceSetting final : public ModelView<IBlendSpaceSetting> {
 public:
  using ModelView::ModelView;

  // The answer without a document is 3, not 0, unlike the neighbouring settings.
  int32_t BlendSpace() const override { return Doc() ? Doc()->Model().settings.blend_space : 3; }
};

// The paper sizes that the application knows by name, upright and unscaled, in points.
class PageSizeCatalog final : public CVXUnknown<IPageSizeCatalog> {
 public:
  using CVXUnknown::CVXUnknown;

  // The count comes from the table itself, so a new size needs only a new row in kSizes.
  int32_t Count() const override { return static_cast<int32_t>(std::size(kSizes)); }
  // The name is a key, not finished text. The index is tested first because kSizes is a plain
  // array without bounds checks.
  VXString NameAt(int32_t index) const override { return Within(index) ? VXString(kSizes[index].key) : VXString(); }
  PageSizeRecord SizeAt(int32_t index) const override {
    if (!Within(index)) return {};
    return {.width = kSizes[index].width, .height = kSizes[index].height};
  }

 private:
  struct KnownSize {
    const char* key;
    VXReal width;
    VXReal height;
  };
  // An inch is 72 points or 25.4 millimetres, so a millimetre is about 2.8346 points. The divisor
  // is a floating-point number, which keeps the division from being cut to a whole number.
  static constexpr VXReal kPointsPerMillimetre = 72 / 25.4;
  // Each row gives the shorter side first. The American sizes are whole points already; the metric
  // ones are converted from millimetres, so A4 at 210 by 297 becomes about 595.28 by 841.89 points
  // and should not be compared for exact equality with rounded figures.
  static constexpr KnownSize kSizes[] = {
      {"kLetterPageSize", 612, 792},
      {"kLegalPageSize", 612, 1008},
      {"kTabloidPageSize", 792, 1224},
      {"kA3PageSize", 297 * kPointsPerMillimetre, 420 * kPointsPerMillimetre},
      {"kA4PageSize", 210 * kPointsPerMillimetre, 297 * kPointsPerMillimetre},
      {"kA5PageSize", 148 * kPointsPerMillimetre, 210 * kPointsPerMillimetre},
      {"kB5PageSize", 176 * kPointsPerMillimetre, 250 * kPointsPerMillimetre},
  };

  bool Within(int32_t index) const { return index >= 0 && index < Count(); }
};

// Makes its object a provider of the page size service. The class table puts it on the same object
// as PageSizeCatalog, so whoever finds the provider by its service can query the catalogue there.
class PageSizeOffer final : public CServiceProvider {
 public:
  explicit PageSizeOffer(IBossIdentity* boss) : CServiceProvider(boss, "PageSizes", kPageSizeService) {}
};

class PageFacts final : public CVXUnknown<IPageFacts> {
 public:
  using CVXUnknown::CVXUnknown;

  // Only the number of pages on the spread enters into the answer, not its pages or its own
  // binding.
  int32_t DefaultBinding(const IPageSpread& spread) const override { return DefaultBindingOf(spread.PageCount()); }

  // Builds text such as "612 x 792 pt". It is marked as not translatable because it is put
  // together from numbers and is no key to look up.
  VXString DescribeSize(const PageSizeRecord& size) const override {
    VXString text = VXString::FromUtf8(FormatLength(size.width) + " x " + FormatLength(size.height) + " pt");
    text.SetTranslatable(false);
    return text;
  }

 private:
  // Six significant digits, not six decimals: 595.27559 becomes "595.276" and 612 stays "612",
  // since the default stream format drops trailing zeros. std::to_string would write "612.000000".
  static std::string FormatLength(VXReal length) {
    std::ostringstream out;
    out << std::setprecision(6) << length;
    return out.str();
  }
};

// Layers.

class LayerDefinition final : public ModelView<ILayerDefinition> {
 public:
  using ModelView::ModelView;

  // A layer without a record counts as hidden, and likewise as not printable below.
  bool IsVisible() const override { return Rec<LayerModel>() && Rec<LayerModel>()->visible; }
  bool IsPrintable() const override { return Rec<LayerModel>() && Rec<LayerModel>()->printable; }
};

class LayerOnSpread final : public ModelView<ILayerOnSpread> {
 public:
  using ModelView::ModelView;

  bool IsVisible() const override { return Layer() && Layer()->visible; }
  bool IsPrintable() const override { return Layer() && Layer()->printable; }

 private:
  // A spread layer keeps no flags that are read here; it refers to a layer of the document, whose
  // flags hold for that layer on every spread. Null when either record is missing, which makes
  // both answers false.
  const LayerModel* Layer() const {
    const auto* layer = Rec<SpreadLayerModel>();
    return layer ? Doc()->Model().store.Find<LayerModel>(layer->layer) : nullptr;
  }
};

class PageSpread final : public ModelView<IPageSpread> {
 public:
  using ModelView::ModelView;

  // Finds the spread layer by the document layer that it refers to. Null when this spread has none
  // for the layer, so the caller must be ready for that even with a valid layer.
  InterfacePtr<ILayerOnSpread> QueryLayerFor(const ILayerDefinition& layer) const override {
    const auto* spread = Rec<SpreadModel>();
    if (!spread) return nullptr;
    const UID wanted = UIDOf(layer);
    for (const UID uid : spread->layers) {
      const auto* spread_layer = Doc()->Model().store.Find<SpreadLayerModel>(uid);
      if (spread_layer && spread_layer->layer == wanted) return Object<ILayerOnSpread>(uid);
    }
    return nullptr;
  }
  int32_t PageCount() const override { return Rec<SpreadModel>() ? static_cast<int32_t>(Pages().size()) : 0; }
  UID PageAt(int32_t index) const override { return index >= 0 && index < PageCount() ? Pages()[index] : kInvalidUID; }
  VXRect BoundsOfPages() const override {
    return Rec<SpreadModel>() ? PaintedBoundsOnSpread(*Doc(), Own()) : kEmptyRect;
  }

 private:
  // Dereferences the record without a test, so it may be called only once Rec<SpreadModel>() is
  // known to give one. PageCount tests this itself, and PageAt relies on PageCount being 0 without
  // a record.
  const std::vector<UID>& Pages() const { return Rec<SpreadModel>()->pages; }
};

// Bound to ordinary spreads only; in the class table master spreads do not offer this interface.
class SpreadBinding final : public ModelView<ISpreadBinding> {
 public:
  using ModelView::ModelView;

  int32_t FirstRightPage() const override { return Rec<SpreadModel>() ? Rec<SpreadModel>()->first_right_page : 0; }
};

// The text frame that shows an inline's anchor.
class AnchoredItem final : public ModelView<IAnchoredItem> {
 public:
  using ModelView::ModelView;

  InterfacePtr<IItemTree> QueryShowingFrame() const override {
    const auto* anchored = Rec<AnchoredModel>();
    const auto* story = anchored ? Doc()->Model().store.Find<StoryModel>(anchored->story) : nullptr;
    // The frame is found from the story and the position of the anchor in it. An anchor that no
    // frame shows gives kInvalidUID, which becomes null below.
    const UID frame = story ? FrameAt(*Doc(), *story, anchored->index) : kInvalidUID;
    return frame != kInvalidUID ? Object<IItemTree>(frame) : nullptr;
  }
  // Writes index only when there is a record, so it must not be read after a null result caused by
  // a missing one. Unlike QueryShowingFrame, this does not depend on whether any frame shows the
  // anchor.
  InterfacePtr<IStoryText> QueryAnchor(int32_t& index) const override {
    const auto* anchored = Rec<AnchoredModel>();
    if (!anchored) return nullptr;
    index = anchored->index;
    return Object<IStoryText>(anchored->story);
  }
};

// A graphic frame anchored in hidden text answers for its inline, since nothing composed leads to that inline.
InterfacePtr<IVXUnknown> InlineInHiddenTextOf(IBossIdentity& boss, VXIID iid) {
  Document* document = FindDocument(::GetDataBase(&boss));
  const UID own = UIDOf(&boss);
  if (!document || !document->Holds(own)) return nullptr;
  const ModelStore& store = document->Model().store;
  const auto* item = store.Find<ItemModel>(own);
  // The steps go from the frame to its parent, which must be an anchored object, then to the story
  // of the anchor and to the holder at its index. Each step is null if the one before it failed,
  // so an ordinary frame on a spread drops out here.
  const auto* anchored = item ? store.Find<AnchoredModel>(item->parent) : nullptr;
  const auto* story = anchored ? store.Find<StoryModel>(anchored->story) : nullptr;
  const HolderModel* holder = story ? HolderAt(*document, *story, anchored->index) : nullptr;
  // Restricts the answer to hidden text. Elsewhere the frame itself offers no anchor, and a caller
  // goes by way of the inline.
  if (!holder || holder->kind != HolderKind::kHiddenText) return nullptr;
  // The interface is queried on the inline, so what the caller receives belongs to the inline and
  // not to the frame that was asked.
  return document->QueryObject(anchored->uid, iid);
}

// The document layer of the spread layer that holds the item, top-level or nested; kInvalidUID for anything else.
// An inline lies where the frame that shows its anchor lies; kInvalidUID for an anchor that no frame shows.
UID FrameOfInline(const Document& document, const AnchoredModel& anchored) {
  const auto* story = document.Model().store.Find<StoryModel>(anchored.story);
  return story ? FrameAt(document, *story, anchored.index) : kInvalidUID;
}

// Follows parents until the UID is neither an item nor an anchored object. For a frame in a group
// the steps are frame, group, spread layer, and the answer is the document layer that the last one
// refers to.
UID DocumentLayerOf(const Document& document, UID uid) {
  const ModelStore& store = document.Model().store;
  // The limit ends the walk should the chain lead back into itself, which parent links and anchors
  // could otherwise keep going for ever. Such a chain counts as lying on no layer.
  for (int depth = 0; depth < 1000; ++depth) {
    if (const auto* item = store.Find<ItemModel>(uid)) {
      uid = item->parent;
    } else if (const auto* anchored = store.Find<AnchoredModel>(uid)) {
      // May give kInvalidUID, for which the next round finds no record of any kind and returns
      // kInvalidUID.
      uid = FrameOfInline(document, *anchored);
    } else {
      const auto* layer = store.Find<SpreadLayerModel>(uid);
      return layer ? layer->layer : kInvalidUID;
    }
  }
  return kInvalidUID;
}

// Walks a spread, or the part of it that one document layer holds, master items included unless the flags leave them
// out. Around the walk and before
// each object it sends the walk events with the callback's port: an object that a handler asks to skip is passed
// over with its contents.
class LayoutItem final : public ModelView<ILayoutItem> {
 public:
  using ModelView::ModelView;

  VXRect Bounds(const VXMatrix& matrix) const override {
    const Document* document = Doc();
    // Works for any object that the document holds, pages and items included, whereas Walk does
    // something only for spreads and spread layers.
    return document && document->Holds(Own()) ? matrix.Transform(PaintedBoundsOnSpread(*document, Own())) : kEmptyRect;
  }

  void Walk(const VXMatrix& matrix, ICallback& callback, uint32_t flags) const override {
    const Document* document = Doc();
    if (!document || !document->Holds(Own())) return;
    const auto* spread_layer = Rec<SpreadLayerModel>();
    // A spread layer is walked as its whole spread, with the objects of other layers sifted out in
    // the callback below.
    const UID spread = spread_layer ? spread_layer->spread : Own();
    // Pages and items have this interface as well, but are neither spread nor spread layer; for
    // them the walk ends before any event is sent.
    if (!Rec<SpreadModel>() && !spread_layer) return;

    WalkOptions options;
    // Hidden items are left out in one case only: kOnlyVisibleContent is set and kWithHiddenItems
    // is not. With both flags set they are included, and hidden layers follow the same choice.
    options.include_hidden = (flags & kWithHiddenItems) || !(flags & kOnlyVisibleContent);
    options.include_master_items = !(flags & kWithoutMasterItems);
    options.include_hidden_layers = options.include_hidden;
    options.include_nonprinting_layers = !(flags & kOnlyPrintableLayers);
    // A port need not have a draw driver; without one the area keeps its default.
    if (const auto driver = Query<IDrawDriver>(callback.GetPort())) options.area = driver->RestrictedArea();
    const auto hub = QuerySession<IDrawEventHub>();
    const auto target = Query<IPaintTarget>(callback.GetPort());
    const ActiveDrawing drawing{target.get(), hub.get(), callback.GetPort()};
    // Without an event hub this answers false, which below means that nobody asked to skip, so the
    // walk goes on as usual.
    const auto send = [&](DrawEventID event, const IVXUnknown* object) {
      return hub && hub->Send(event, DrawEventInfo{object, &drawing});
    };

    send(DrawEventID::kWalkOpened, nullptr);
    // Sends the closing event on every way out, an exception from the callback included, so that
    // handlers see opening and closing in pairs. The guard is declared after hub, target and
    // drawing and is therefore run before they are destroyed.
    const ScopeGuard closed([&] { send(DrawEventID::kWalkClosed, nullptr); });
    // Inlines lie on no layer of their own: they go with the item whose parcel shows them.
    bool on_layer = true;
    WalkDrawingOrder(*document, spread, options, [&](UID uid, const VXMatrix&, const VXMatrix& placing) {
      if (spread_layer) {
        // Compares layers of the document, not spread layers: an item from a master spread hangs
        // on a spread layer of that master, and matches only through the document layer that both
        // refer to.
        const UID layer = DocumentLayerOf(*document, uid);
        // An object for which no layer can be found keeps the decision made for the object before
        // it. This relies on the walk giving such an inline directly after the item that it goes
        // with.
        if (layer != kInvalidUID) on_layer = layer == spread_layer->layer;
        if (!on_layer) return false;
      }
      const auto object = Query<IItemTree>(document, uid);
      // The event comes before the callback, so a skipped object is never passed to it.
      if (send(DrawEventID::kAskSkipWalking, object.get())) return false;
      callback.OnItem(placing * matrix, object.get());
      return true;
    });
  }
};

// The children that a collection goes through: a spread's spread layers, a spread layer's top-level items, an item's
// own children. Inlines are not entered.
const std::vector<UID>* CollectedChildrenOf(const ModelNode* node) {
  // Null is allowed because callers pass on the result of FindNode directly. Null is also the
  // answer for nodes that have no collection, such as pages and anchored objects.
  if (!node) return nullptr;
  if (const auto* spread = RecordIn<SpreadModel>(node)) return &spread->layers;
  if (const auto* layer = RecordIn<SpreadLayerModel>(node)) return &layer->items;
  if (const auto* item = RecordIn<ItemModel>(node)) return &item->children;
  return nullptr;
}

// The tree: spreads hold spread layers, which hold the top-level items; pages hang below their spread.
class ItemTree final : public ModelView<IItemTree> {
 public:
  using ModelView::ModelView;

  UID OwnUID() const override { return Own(); }
  // The qualified name is needed: inside the class a plain HoldingSpread would mean this method.
  UID HoldingSpread() const override { return Doc() ? host::HoldingSpread(*Doc(), Own()) : kInvalidUID; }
  int32_t Count() const override { return static_cast<int32_t>(Children().size()); }
  InterfacePtr<IItemTree> QueryAt(int32_t index) const override {
    const auto& children = Children();
    return index >= 0 && index < Count() ? Object<IItemTree>(children[index]) : nullptr;
  }
  // An inline has no container: it is owned through its anchor.
  InterfacePtr<IItemTree> QueryContainer() const override {
    // For the item inside an inline the parent is the inline, so the way up leads through it.
    // AncestorFinder continues from there by the anchor.
    if (const auto* item = Rec<ItemModel>()) return Object<IItemTree>(item->parent);
    if (const auto* layer = Rec<SpreadLayerModel>()) return Object<IItemTree>(layer->spread);
    if (const auto* page = Rec<PageModel>()) return Object<IItemTree>(page->spread);
    return nullptr;
  }
  // Lists every object below this one that offers the interface, in document order: each object
  // comes before its contents, and siblings keep their order. The object itself is not listed.
  UIDList CollectBelow(VXIID iid) const override {
    IDataBase* database = ::GetDataBase(this);
    UIDList found(database);
    Document* document = Doc();
    if (!document) return found;
    ModelStore& store = document->Model().store;
    std::vector<UID> pending;
    // The pending UIDs form a stack that is emptied from the back, so children go in reversed.
    // With children A and B, where A holds A1, the stack is B, A; taking A puts A1 on top, and the
    // result is A, A1, B.
    if (const auto* children = CollectedChildrenOf(store.FindNode(Own()))) {
      pending.assign(children->rbegin(), children->rend());
    }
    while (!pending.empty()) {
      const UID uid = pending.back();
      pending.pop_back();
      // The interface decides only about listing. An object without it is still entered, so a
      // group that lacks the interface does not hide its members.
      if (database->QueryObject(uid, iid)) found.Append(uid);
      if (const auto* children = CollectedChildrenOf(store.FindNode(uid))) {
        pending.insert(pending.end(), children->rbegin(), children->rend());
      }
    }
    return found;
  }

 private:
  // The one child of an inline, kept here so that a reference can be handed out.
  mutable std::vector<UID> inline_children_;

  // Returns a reference and never null: to the record's own list, to inline_children_, or to an
  // empty list shared by all objects. The reference should be used at once and not be kept across
  // changes to the model.
  const std::vector<UID>& Children() const {
    static const std::vector<UID> kNone;
    if (const auto* item = Rec<ItemModel>()) return item->children;
    if (const auto* inline_object = Rec<AnchoredModel>()) {
      // Each call fills the same member again with the same single UID. QueryAt depends on this,
      // as it holds the reference while Count calls Children a second time. Anchored objects of
      // other kinds fall through to the empty list.
      if (inline_object->kind == AnchorKind::kInline) return inline_children_ = {inline_object->item};
    }
    if (const auto* layer = Rec<SpreadLayerModel>()) return layer->items;
    if (const auto* spread = Rec<SpreadModel>()) return spread->layers;
    return kNone;
  }
};

class ItemBounds final : public ModelView<IItemBounds> {
 public:
  using ModelView::ModelView;

  // Grows the outline by half the stroke weight on each side: a weight of 4 turns 0, 0, 100, 50
  // into -2, -2, 102, 52. This happens before the matrix is applied, so the stroke is scaled along
  // with the item.
  VXRect Painted(const VXMatrix* matrix) const override {
    VXRect bounds = Outline(nullptr);
    if (const auto* item = Rec<ItemModel>()) {
      // The weight counts only if a stroke is set; an item can carry a weight without one and then
      // paints nothing beyond its outline.
      const VXReal half = item->appearance.stroke != kInvalidUID ? item->appearance.stroke_weight / 2 : 0;
      bounds = {bounds.left - half, bounds.top - half, bounds.right + half, bounds.bottom + half};
    }
    return matrix ? matrix->Transform(bounds) : bounds;
  }
  // In the object's own coordinates unless a matrix is given. A page starts at 0, 0 there, while
  // an item's bounds may start anywhere; an object that is neither gives a default rectangle.
  VXRect Outline(const VXMatrix* matrix) const override {
    VXRect bounds;
    if (const auto* item = Rec<ItemModel>()) bounds = item->bounds;
    if (const auto* page = Rec<PageModel>()) bounds = {0, 0, page->width, page->height};
    return matrix ? matrix->Transform(bounds) : bounds;
  }
};

class ItemPlacement final : public ModelView<IItemPlacement> {
 public:
  using ModelView::ModelView;

  // Leads from an item to its parent and from a page to its spread, one level only; going further
  // up means combining the matrices of the containers.
  VXMatrix ToContainer() const override {
    if (const auto* item = Rec<ItemModel>()) return item->to_parent;
    if (const auto* page = Rec<PageModel>()) return page->to_spread;
    return {};
  }
};

// The text frame that carries the text on an item's path.
class PathText final : public ModelView<IPathText> {
 public:
  using ModelView::ModelView;

  UID FrameUID() const override { return Rec<ItemModel>() ? Rec<ItemModel>()->path_text : kInvalidUID; }
};

class EPSText final : public ModelView<IEPSText> {
 public:
  using ModelView::ModelView;

  std::optional<VXString> FontRecord() const override {
    const auto* item = Rec<ItemModel>();
    // An empty font record counts as none, so a caller that gets a value can rely on its not being
    // empty.
    if (!item || item->eps_font.empty()) return std::nullopt;
    return VXString::FromUtf8(item->eps_font);
  }
};

// Links.

class FileLink final : public ModelView<IFileLink> {
 public:
  using ModelView::ModelView;

  UID ResourceUID() const override { return Link().resource; }
  UID OwnerUID() const override { return Link().owner; }
  UID OutermostLinkUID() const override { return Link().outer; }
  int32_t IsCurrent() const override {
    const LinkResourceModel* resource = Resource();
    // Counts as current unless a resource is found and marked as modified, so a link without a
    // resource gives 1. A missing file is no matter of this answer; Availability reports it.
    return resource && resource->modified ? 0 : 1;
  }
  int32_t Type() const override { return Link().type; }
  TRTime Time() const override {
    const LinkResourceModel* resource = Resource();
    return resource && resource->time ? TRTime(*resource->time) : TRTime();
  }
  N4Vector<UID> InnerLinks() const override { return Link().inner; }

 private:
  // Gives an empty link in place of null, which lets the accessors read a field without testing.
  // The empty link is static because a reference to it is returned.
  const LinkModel& Link() const {
    static const LinkModel kNone;
    const auto* link = Rec<LinkModel>();
    return link ? *link : kNone;
  }
  const LinkResourceModel* Resource() const {
    const auto* link = Rec<LinkModel>();
    return link ? Doc()->Model().store.Find<LinkResourceModel>(link->resource) : nullptr;
  }
};

// The last element of a path, as the file of that path is named, without making a relative path whole; none when
// the path has no element of its own to end with, or names no file.
std::optional<std::string_view> LastElement(std::string_view path) {
  // The result is a view into the caller's path, so it lives no longer than that text does.
  if (path.find('\0') != std::string_view::npos) return std::nullopt;
  // Goes backwards from slash to slash over empty elements and single dots: "a/./" passes an empty
  // element, then ".", and gives "a". For "/" the end reaches 0 and there is no element. A ".." is
  // returned like any other name.
  for (size_t end = path.size(); end > 0;) {
    const size_t slash = path.rfind('/', end - 1);
    const size_t start = slash == std::string_view::npos ? 0 : slash + 1;
    const std::string_view element = path.substr(start, end - start);
    if (!element.empty() && element != ".") return element;
    if (slash == std::string_view::npos) break;
    end = slash;
  }
  return std::nullopt;
}

class LinkedFile final : public ModelView<ILinkedFile> {
 public:
  using ModelView::ModelView;

  WideString Name() const override {
    const auto* resource = Rec<LinkResourceModel>();
    if (!resource) return {};
    if (const auto name = LastElement(resource->path)) return WideString(VXString::FromUtf8(*name).Wide());
    // Reached only when the path has no last element of its own; the name is then left to the file
    // utilities.
    return WideString(FileUtils::GetFileName(TRFile(resource->path)).Wide());
  }
  WideString DisplayName() const override {
    const auto* resource = Rec<LinkResourceModel>();
    if (!resource) return {};
    const std::string& path = resource->path;
    // Without a slash find_last_of gives npos, and npos + 1 wraps round to 0, so the whole path is
    // taken. A path that ends in a slash gives an empty text here, where Name goes back to the
    // element before it.
    return WideString(path.substr(path.find_last_of('/') + 1));
  }
  // A web address is complete as the document gives it; it names no file beside the document.
  WideString FullPath() const override {
    const auto* resource = Rec<LinkResourceModel>();
    if (!resource) return {};
    // For a file the document resolves the path. Rec gave a record, so there is a document and
    // Doc() may be dereferenced.
    return WideString(resource->url ? resource->path : Doc()->LinkedFile(*resource).Path());
  }
  VXString FormatName() const override {
    const auto* resource = Rec<LinkResourceModel>();
    return resource ? VXString::FromUtf8(resource->format) : VXString();
  }
  int32_t Availability() const override {
    const auto* resource = Rec<LinkResourceModel>();
    if (!resource) return 0;
    // The web address is tested first because it has its own answer, 4, when it cannot be reached;
    // its missing flag is not looked at. Files answer 1 when missing, and 0 means available in
    // both cases.
    if (resource->url) return resource->reachable ? 0 : 4;
    return resource->missing ? 1 : 0;
  }
  int32_t Storage() const override {
    const auto* resource = Rec<LinkResourceModel>();
    return resource && resource->stored ? 2 : 0;
  }
};

class TextFrameColumn final : public ModelView<ITextFrameColumn> {
 public:
  using ModelView::ModelView;

  int32_t FrameOrdinal() const override {
    const auto* story = Story();
    if (!story) return -1;
    // Gives the place of the frame in its story's chain, counted from 0. The answer is -1 for a
    // frame without a story and for one that the story does not list.
    const auto found = std::ranges::find(story->frames, Own());
    return found == story->frames.end() ? -1 : static_cast<int32_t>(found - story->frames.begin());
  }
  UID StoryUID() const override {
    const auto* story = Story();
    return story ? story->uid : kInvalidUID;
  }

 private:
  const StoryModel* Story() const {
    const auto* frame = Rec<ItemModel>();
    return frame ? Located{Doc(), frame->story}.Rec<StoryModel>() : nullptr;
  }
};

// Utilities.

class PageLocator final : public CVXUnknown<IPageLocator> {
 public:
  using CVXUnknown::CVXUnknown;

  UID PageOrSpreadOf(AnyInterface object) const override {
    const Located at = Locate(object);
    return at.document && at.document->Holds(at.uid) ? PageOf(*at.document, at.uid) : kInvalidUID;
  }

  // Two things must hold: no item on the way up is hidden or nonprinting, and the document layer
  // at the end is visible and printable. A hidden group therefore rules out everything within it.
  bool IsOnVisiblePrintableLayer(const IDataBase& database, UID uid) const override {
    const Document* document = FindDocument(&database);
    if (!document) return false;
    const ModelStore& store = document->Model().store;
    for (int depth = 0; depth < 1000 && uid != kInvalidUID; ++depth) {
      if (const auto* item = store.Find<ItemModel>(uid)) {
        if (item->hidden || item->appearance.nonprinting) return false;
        uid = item->parent;
      } else if (const auto* anchored = store.Find<AnchoredModel>(uid)) {
        // For an anchor that no frame shows this is kInvalidUID, which ends the loop; no layer is
        // found for it then, and the answer is false.
        uid = FrameOfInline(*document, *anchored);
      } else {
        break;
      }
    }
    // The loop has normally stopped at the spread layer, from which DocumentLayerOf needs a single
    // step.
    const auto* layer = store.Find<LayerModel>(DocumentLayerOf(*document, uid));
    return layer && layer->visible && layer->printable;
  }

  bool HasHiddenOrNonPrintingLayers(const IDataBase& database) const override {
    const Document* document = FindDocument(&database);
    if (!document) return false;
    const DocumentModel& model = document->Model();
    return std::ranges::any_of(model.layers, [&model](UID uid) {
      const auto* layer = model.store.Find<LayerModel>(uid);
      // A listed UID without a layer record is passed over instead of being counted as hidden.
      return layer && (!layer->visible || !layer->printable);
    });
  }
};

// The common entry for the utilities below: null for anything that is no page item, a page or a
// spread for instance, so they answer false or empty for it.
const ItemModel* ItemOf(AnyInterface item) { return Locate(item).Rec<ItemModel>(); }

// Takes a plain function pointer, so the lambdas passed to it must not capture anything.
bool KindIs(AnyInterface item, bool (*test)(ItemKind)) {
  const auto* record = ItemOf(item);
  return record && test(record->kind);
}

// These are the kinds for which ItemNames::Describe has a name of its own. The class table also
// gives them the whole-item marker, so a kind added here needs a case there as well.
bool HasKindName(ItemKind kind) {
  return kind == ItemKind::kButton || kind == ItemKind::kMultiState || kind == ItemKind::kFormField;
}

class PageExtents final : public CVXUnknown<IPageExtents> {
 public:
  using CVXUnknown::CVXUnknown;

  VXRect OfPages(const UIDList& pages) const override {
    const Document* document = FindDocument(pages.GetDataBase());
    VXRect around = kEmptyRect;
    for (const UID page : pages) {
      // UIDs that are no pages are passed over. If nothing is left, the result is kEmptyRect.
      if (document && document->Model().store.Find<PageModel>(page))
        around = Union(around, PaintedBoundsOnSpread(*document, page));
    }
    return around;
  }
};

class AncestorFinder final : public CVXUnknown<IAncestorFinder> {
 public:
  using CVXUnknown::CVXUnknown;

  // Extends the container chain across inlines: an item leads to its inline, the inline to the
  // frame that shows its anchor, and that frame on to its spread layer and spread. Null at the
  // spread, and for an inline that no frame shows.
  InterfacePtr<IItemTree> QueryNextAncestor(const IItemTree& object) const override {
    if (auto container = object.QueryContainer()) return container;
    const auto anchored = Query<IAnchoredItem>(&object);
    return anchored ? anchored->QueryShowingFrame() : nullptr;
  }
};

class ItemKinds final : public CVXUnknown<IItemKinds> {
 public:
  using CVXUnknown::CVXUnknown;

  // The qualified name picks the function of the namespace; a plain IsShapeFrame would be this
  // method, which does not match the pointer that KindIs takes.
  bool IsShapeFrame(AnyInterface item) const override { return KindIs(item, host::IsShapeFrame); }
  bool IsFrameOfText(AnyInterface item) const override {
    return KindIs(item, [](ItemKind kind) { return kind == ItemKind::kTextFrame; });
  }
  bool IsPlacedContent(AnyInterface item) const override { return KindIs(item, IsPlacedGraphic); }
  bool IsItemGroup(AnyInterface item) const override {
    return KindIs(item, [](ItemKind kind) { return kind == ItemKind::kGroup; });
  }
  bool IsMediaItem(AnyInterface item) const override {
    return KindIs(item, [](ItemKind kind) { return kind == ItemKind::kMedia; });
  }
  bool HasOwnKindName(AnyInterface item) const override { return KindIs(item, HasKindName); }
  bool IsButtonItem(AnyInterface item) const override {
    return KindIs(item, [](ItemKind kind) { return kind == ItemKind::kButton; });
  }
  // A button may have states of its own, and is then a multi-state object as well.
  bool IsMultiStateItem(AnyInterface item) const override {
    const auto* record = ItemOf(item);
    return record && (record->kind == ItemKind::kMultiState || record->has_states);
  }
  bool IsFormFieldItem(AnyInterface item) const override {
    return KindIs(item, [](ItemKind kind) { return kind == ItemKind::kFormField; });
  }
  // Asks only whether some spread holds the item; its kind plays no part.
  bool IsTransientOnSpread(const IItemTree& item) const override { return item.HoldingSpread() != kInvalidUID; }
  bool ClipsContents(AnyInterface container) const override { return KindIs(container, host::IsShapeFrame); }
};

class ItemNames final : public CVXUnknown<IItemNames> {
 public:
  using CVXUnknown::CVXUnknown;

  VXString Describe(AnyInterface item) const override {
    const auto* record = ItemOf(item);
    if (!record) return {};
    // A name given to the item goes before the name of its kind. An unnamed item of another kind
    // gives an empty text, which the caller has to handle.
    if (!record->name.empty()) return VXString::FromUtf8(record->name);
    switch (record->kind) {
      case ItemKind::kButton: return VXString::FromUtf8("Button");
      case ItemKind::kMultiState: return VXString::FromUtf8("Multi-state object");
      case ItemKind::kFormField: return VXString::FromUtf8("Form field");
      default: return {};
    }
  }
};

class AppearanceQueries final : public CVXUnknown<IAppearanceQueries> {
 public:
  using CVXUnknown::CVXUnknown;

  bool IsKeptFromPrint(const IItemAppearance& item) const override {
    const auto* record = ItemOf(item);
    return record && record->appearance.nonprinting;
  }
  ErrorCode OverprintsFill(const IItemAppearance& item, int16_t& on) const override {
    return Read(item, &Appearance::overprints_fill, on);
  }
  ErrorCode OverprintsStroke(const IItemAppearance& item, int16_t& on) const override {
    return Read(item, &Appearance::overprints_stroke, on);
  }
  ErrorCode OverprintsGap(const IItemAppearance& item, int16_t& on) const override {
    return Read(item, &Appearance::overprints_gap, on);
  }

 private:
  // The pointer to member lets the three overprint questions share one body. On failure the
  // caller's value stays untouched; otherwise it becomes 1 or 0.
  static ErrorCode Read(const IItemAppearance& item, bool Appearance::*setting, int16_t& on) {
    const auto* record = ItemOf(item);
    if (!record) return kFailure;
    on = record->appearance.*setting ? 1 : 0;
    return kSuccess;
  }
};

class ItemShownTest final : public CVXUnknown<IItemShownTest> {
 public:
  using CVXUnknown::CVXUnknown;

  bool IsShown(const UIDRef& item) const override {
    const Document* document = FindDocument(item.GetDataBase());
    const auto* record = document ? document->Model().store.Find<ItemModel>(item.GetUID()) : nullptr;
    // Anything that is no page item counts as shown. Only the item's own flag is read, so an item
    // in a hidden group or on a hidden layer is still shown by this test; PageLocator looks at
    // those.
    return !record || !record->hidden;
  }
};

class ItemSelector final : public CVXUnknown<IItemSelector> {
 public:
  using CVXUnknown::CVXUnknown;

  void Select(const UIDRef& item) const override {
    if (Document* document = FindDocument(item.GetDataBase())) SelectItems(*document, {item.GetUID()});
  }
};

// Every open document has one layout view, which is its own object; its selection is the document's.
class LayoutViewFinder final : public CVXUnknown<ILayoutViewFinder> {
 public:
  using CVXUnknown::CVXUnknown;

  InterfacePtr<IVXUnknown> ViewOf(const IDataBase* database) const override {
    // FindDocument serves as the test that the database is a document; the root object is then
    // asked for the selection interface.
    return FindDocument(database) ? QueryRoot<IVXUnknown>(database, IViewSelection::kIID) : nullptr;
  }
};

class ViewContextFinder final : public CVXUnknown<IViewContextFinder> {
 public:
  using CVXUnknown::CVXUnknown;

  // View, context and selection are one object here: the document offers the selection and both
  // selector interfaces, so each step of the way from view to selector is only another query on
  // it.
  InterfacePtr<IVXUnknown> ContextOf(AnyInterface view) const override { return Query<IViewSelection>(view); }
};

class SelectionAccess final : public CVXUnknown<ISelectionAccess> {
 public:
  using CVXUnknown::CVXUnknown;

  InterfacePtr<IViewSelection> QuerySelectionIn(AnyInterface context) const override {
    return Query<IViewSelection>(context);
  }
  InterfacePtr<ITextSelector> QueryTextSelector(AnyInterface selection) const override {
    return Query<ITextSelector>(selection);
  }
  InterfacePtr<ICellSelector> QueryCellSelector(AnyInterface selection) const override {
    return Query<ICellSelector>(selection);
  }
};

class DocumentSelection final : public ModelView<IViewSelection> {
 public:
  using ModelView::ModelView;

  void Clear() override {
    // Puts an empty selection in place of the old one, which drops selected items, text and cells
    // alike.
    if (Doc()) Doc()->Selected() = {};
  }
};

class DocumentTextSelector final : public ModelView<ITextSelector> {
 public:
  using ModelView::ModelView;

  bool SelectRange(const UIDRef& story, int32_t start, int32_t end) override {
    // A UID has meaning only within its own document, so a story of another one is refused before
    // its UID is used. Testing Doc() first keeps two null databases from counting as equal.
    return Doc() && story.GetDataBase() == Doc() && SelectText(*Doc(), story.GetUID(), start, end);
  }
};

class DocumentCellSelector final : public ModelView<ICellSelector> {
 public:
  using ModelView::ModelView;

  bool SelectArea(const UIDRef& table, const std::array<int32_t, 4>& area) override {
    return Doc() && table.GetDataBase() == Doc() && SelectCells(*Doc(), table.GetUID(), area);
  }
};

class ItemReachTest final : public CVXUnknown<IItemReachTest> {
 public:
  using CVXUnknown::CVXUnknown;

  int32_t IsOutOfReach(const IDataBase* database, UID item) const override {
    const Located at = Locate(database, item);
    // The three cases are ordered so that each test may rely on the one before: HoldingSpread is
    // asked only for an object that the document holds. The result is 1 when out of reach and 0
    // otherwise.
    return !at.document || !at.document->Holds(item) || HoldingSpread(*at.document, item) == kInvalidUID;
  }
};

class LinkLookup final : public CVXUnknown<ILinkLookup> {
 public:
  using CVXUnknown::CVXUnknown;

  UID LinkOf(const UIDRef& item) const override {
    const Located at = Locate(item.GetDataBase(), item.GetUID());
    const auto* record = at.Rec<ItemModel>();
    // A graphic frame has no link of its own to report here, even when its content has one.
    // ResourceOf, IsStored and FileOfItem differ: they look into the frame.
    if (!record || IsShapeFrame(record->kind)) return kInvalidUID;
    const std::vector<UID> links = LinksOf(*at.document, item.GetUID());
    // Where an item has several links, the first one speaks for it, here as in Link below.
    return links.empty() ? kInvalidUID : links.front();
  }
  UID TextLinkOf(const UIDRef& text_frame) const override {
    const auto* record = Locate(text_frame.GetDataBase(), text_frame.GetUID()).Rec<ItemModel>();
    return record && record->kind == ItemKind::kTextFrame ? LinkOf(text_frame) : kInvalidUID;
  }
  UID ResourceOf(const UIDRef& item) const override {
    const LinkModel* link = Link(item);
    return link ? link->resource : kInvalidUID;
  }
  bool IsStored(const UIDRef& item) const override {
    const LinkResourceModel* resource = Resource(item);
    return resource && resource->stored;
  }
  bool FileOfItem(const UIDRef& item, TRFile& file) const override {
    const LinkResourceModel* resource = Resource(item);
    // Stored content and web addresses have no file to name. The caller's file is left untouched
    // in these cases.
    if (!resource || resource->stored || resource->url) return false;
    // The document needs no test, since a resource can have been found only through it.
    file = Locate(item.GetDataBase(), item.GetUID()).document->LinkedFile(*resource);
    return true;
  }
  bool IsForeignFormat(const UIDRef& link) const override {
    const Located at = Locate(link.GetDataBase(), link.GetUID());
    const auto* record = at.Rec<LinkModel>();
    const auto* resource = record ? Located{at.document, record->resource}.Rec<LinkResourceModel>() : nullptr;
    // Expects the UID of a link, not of an item. Without a link or resource record the format
    // counts as foreign; otherwise the native word may stand anywhere in the format's name.
    return !resource || resource->format.find(kNativeFormatWord) == std::string::npos;
  }

 private:
  // The item itself, or for a graphic frame the placed file or media that it holds.
  static const LinkModel* Link(const UIDRef& item) {
    const Located at = Locate(item.GetDataBase(), item.GetUID());
    const auto* record = at.Rec<ItemModel>();
    // Only the first child of a frame is considered, and only if it is a placed graphic or media.
    // Otherwise the frame itself stays the item whose links are sought.
    if (record && IsShapeFrame(record->kind) && !record->children.empty()) {
      const auto* content = Located{at.document, record->children.front()}.Rec<ItemModel>();
      if (content && (IsPlacedGraphic(content->kind) || content->kind == ItemKind::kMedia)) record = content;
    }
    if (!record) return nullptr;
    const std::vector<UID> links = LinksOf(*at.document, record->uid);
    // The list of links is local, but the record returned lives in the model's store, so the
    // pointer outlasts this call.
    return links.empty() ? nullptr : Located{at.document, links.front()}.Rec<LinkModel>();
  }
  static const LinkResourceModel* Resource(const UIDRef& item) {
    const LinkModel* link = Link(item);
    return link ? Locate(item.GetDataBase(), link->resource).Rec<LinkResourceModel>() : nullptr;
  }
};

// A link takes content from another document when its file says so.
class LinkKindTest final : public CVXUnknown<ILinkKindTest> {
 public:
  using CVXUnknown::CVXUnknown;

  bool IsSharedContentLink(const IFileLink& link) const override {
    const auto object = Query<IModelObject>(&link);
    // Goes from the link interface to the model object behind it to read the record, since the
    // interface itself does not offer this flag.
    const auto* record = object ? object->Record<LinkModel>() : nullptr;
    return record && record->shared_content;
  }
};

class TextContent final : public ModelView<ITextContent> {
 public:
  using ModelView::ModelView;

  bool IsOverset() const override {
    const ItemModel* frame = Frame();
    // Asks the composition anew at each call and keeps nothing, so the three answers on shown text
    // follow changes in the story.
    return frame && ShownInFrame(*Doc(), frame->uid).overset;
  }
  UIDRef StoryRef() const override {
    const ItemModel* frame = Frame();
    return frame ? UIDRef(Doc(), frame->story) : UIDRef();
  }
  int32_t FirstShownIndex() const override {
    const ItemModel* frame = Frame();
    return frame ? ShownInFrame(*Doc(), frame->uid).first : 0;
  }
  int32_t ShownCount() const override {
    const ItemModel* frame = Frame();
    return frame ? ShownInFrame(*Doc(), frame->uid).shown : 0;
  }
  InterfacePtr<IVXUnknown> QueryTextContainer() const override {
    const ItemModel* frame = Frame();
    const auto* story = frame ? Doc()->Model().store.Find<StoryModel>(frame->story) : nullptr;
    // The first holder of the story stands for its container. A story without holders gives null.
    return story && !story->holders.empty()
               ? Query<IVXUnknown>(::GetDataBase(this), story->holders.front(), IBossIdentity::kIID)
               : nullptr;
  }

 private:
  // The text content is a child of its text frame, and the story and the shown range are known by
  // the frame. So everything here starts from the parent, and null means that the parent is no
  // item.
  const ItemModel* Frame() const {
    const auto* content = Rec<ItemModel>();
    return content ? Located{Doc(), content->parent}.Rec<ItemModel>() : nullptr;
  }
};

// Chooses the kinds that offer IItemAppearance. AppearanceQueries takes that interface, so items
// of other kinds cannot be asked about overprinting that way.
bool HasAppearance(ItemKind kind) {
  return kind == ItemKind::kGroup || kind == ItemKind::kTextFrame || IsShapeFrame(kind) || IsPlacedGraphic(kind);
}

// A view takes effect only through its row here: a class that is not bound to an object's class is
// never found by a query. The lambda runs once, when the table is initialised, because the rows
// for item kinds are made in a loop.
const ClassTable kViewClasses = [] {
  std::vector<ClassTable::Row> rows = {
      {kDocumentClass,
       {Bind<SpreadSequence>(), Bind<PageSequence>(), Bind<LayerStack>(), Bind<DocumentSelection>(),
        Bind<DocumentTextSelector>(), Bind<DocumentCellSelector>()}},
      {kDocWorkspaceClass, {Bind<DocumentSetupView>(), Bind<BlendSpaceSetting>(), Bind<SwatchTable>()}},
      {kDocumentLayerClass, {Bind<LayerDefinition>()}},
      {kSpreadClass, {Bind<PageSpread>(), Bind<SpreadBinding>(), Bind<LayoutItem>(), Bind<ItemTree>()}},
      {kMasterSpreadClass,
       {Bind<PageSpread>(), Bind<LayoutItem>(), Bind<ItemTree>(), Bind<CVXUnknown<IMasterMarker>>()}},
      {kPageClass, {Bind<LayoutItem>(), Bind<ItemBounds>(), Bind<ItemTree>(), Bind<ItemPlacement>()}},
      {kSpreadLayerClass, {Bind<LayerOnSpread>(), Bind<LayoutItem>(), Bind<ItemTree>()}},
      {kLinkClass, {Bind<FileLink>()}},
      {kLinkResourceClass, {Bind<LinkedFile>()}},
      {kUtilsClass,
       {Bind<PageLocator>(), Bind<PageFacts>(), Bind<PageExtents>(), Bind<AncestorFinder>(), Bind<ItemKinds>(),
        Bind<ItemNames>(), Bind<AppearanceQueries>(), Bind<ItemShownTest>(), Bind<ItemSelector>(),
        Bind<ItemReachTest>(), Bind<LinkLookup>(), Bind<LinkKindTest>(), Bind<LayoutViewFinder>(),
        Bind<ViewContextFinder>(), Bind<SelectionAccess>()}},
      {kPageSizeProviderClass, {Bind<PageSizeOffer>(), Bind<PageSizeCatalog>()}},
      {ClassOfKind(ItemKind::kParcel), {Bind<ItemTree>()}},
      {kInlineClass, {Bind<LayoutItem>(), Bind<ItemTree>(), Bind<AnchoredItem>()}},
  };
  // Every kind in the list gets the same basic views; the tests below add what only some kinds
  // offer, and callers can tell kinds apart by whether a query succeeds.
  for (const auto& [name, kind] : kItemKindNames) {
    std::vector<Binding> bindings = {Bind<LayoutItem>(), Bind<ItemBounds>(), Bind<ItemTree>(), Bind<ItemPlacement>(),
                                     Bind<PathText>()};
    if (HasAppearance(kind)) bindings.push_back(Bind<CVXUnknown<IItemAppearance>>());
    if (kind == ItemKind::kEPSText) bindings.push_back(Bind<EPSText>());
    if (kind == ItemKind::kTextFrame) bindings.push_back(Bind<TextFrameColumn>());
    // Forwarded to a function instead of bound to a view, because the answer comes from another
    // object, the inline, and is null for most places a frame can be in.
    if (kind == ItemKind::kGraphicFrame) bindings.push_back(Forward(IAnchoredItem::kIID, InlineInHiddenTextOf));
    if (HasKindName(kind)) bindings.push_back(Bind<CVXUnknown<IWholeItemMarker>>());
    rows.push_back({ClassOfKind(kind), std::move(bindings)});
  }
  // Text content has a row of its own: it has TextContent, which looks to the parent frame, and no
  // path text.
  rows.push_back(
      {ClassOfKind(ItemKind::kTextContent),
       {Bind<LayoutItem>(), Bind<ItemBounds>(), Bind<ItemTree>(), Bind<ItemPlacement>(), Bind<TextContent>()}});
  return ClassTable(std::move(rows));
}();

}  // namespace
}  // namespace host
