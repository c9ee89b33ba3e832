// The views through which the plug-in reads stories, the holders of their text and the parcels that show it.
#include <algorithm>
#include <unordered_map>

#include "host/api/host_ids.h"
#include "host/api/inventory_views.h"
#include "host/api/layout_ids.h"
#include "host/api/layout_views.h"
#include "host/api/text_attributes.h"
#include "host/api/text_views.h"
#include "host/core/boss.h"
#include "host/core/host.h"
#include "host/layout/attribute_views.h"
#include "host/layout/attributes.h"
#include "host/layout/composition.h"
#include "host/layout/condition_views.h"
#include "host/layout/documents.h"
#include "host/layout/model_view.h"
#include "host/layout/spelling_views.h"

namespace host {
namespace {

// A view over text: the holder of the view's own object, the story it holds text of, and its composition.
template <class I>
class TextView : public ModelView<I> {
 public:
  using ModelView<I>::ModelView;

 protected:
  // The result is null when the lookup finds no holder record, so callers test it before they read
  // the story, the start or the length.
  const HolderModel* Holder() const { return this->template Rec<HolderModel>(); }
  const StoryModel* StoryOfHolder() const {
    return Holder() ? this->template Rec<StoryModel>(Holder()->story) : nullptr;
  }
  // The holder's record, in a document that the caller found once: expansion asks for the parcels and the story of
  // every run, and each look-up of the document costs as much as the rest.
  const HolderModel* HolderIn(const Document* document) const {
    const UID own = this->Own();
    // Two conditions must hold: the document still holds the UID, and the store has a holder
    // record under it. A record in the store alone is not enough.
    return document && document->Holds(own) ? document->Model().store.template Find<HolderModel>(own) : nullptr;
  }
  // A holder may be set while `flow` is null, as for text that has no composition yet. StartOf
  // depends on this to fall back to the holder's own start.
  struct Composition {
    const HolderModel* holder = nullptr;
    const ComposedFlow* flow = nullptr;
  };
  // The document is looked up once here and handed on, so that one question about a parcel does
  // not pay for several look-ups. Without a holder there is no flow either.
  Composition Composed() const {
    const Document* document = this->Doc();
    const HolderModel* holder = HolderIn(document);
    return {holder, holder ? FlowOf(*document, holder->story, holder->uid) : nullptr};
  }
  const ComposedFlow* Flow() const { return Composed().flow; }
  UIDRef HolderStory() const {
    Document* document = this->Doc();
    const HolderModel* holder = HolderIn(document);
    return holder ? UIDRef(document, holder->story) : UIDRef();
  }
  // Key 0 stands for "no parcel": KeyAt and KeyAtIndex return it when they find none. It is
  // therefore turned away here before the flow is asked.
  const ComposedParcel* Parcel(ParcelKey key) const {
    const ComposedFlow* flow = Flow();
    return flow && key != 0 ? flow->ParcelOf(key) : nullptr;
  }
};

class StoryRoster final : public TextView<IStoryRoster> {
 public:
  using TextView::TextView;

  int32_t StoryCount() const override { return Doc() ? static_cast<int32_t>(Doc()->Model().stories.size()) : 0; }
  UIDRef StoryAt(int32_t index) const override {
    // StoryCount is 0 without a document, so no index passes the range test then and the document
    // is not dereferenced.
    return index >= 0 && index < StoryCount() ? UIDRef(Doc(), Doc()->Model().stories[index]) : UIDRef();
  }
  // The `host::` is needed: inside the class the plain name finds this method, which takes no
  // argument and hides the free function.
  bool HasPendingComposition() const override { return Doc() && host::HasPendingComposition(*Doc()); }
};

class DocumentTypesetter final : public TextView<IDocumentTypesetter> {
 public:
  using TextView::TextView;

  void ComposeNow() override {
    if (Document* document = Doc()) host::ComposeNow(*document);
  }
};

// Declared ahead because StoryText hands it out, while its definition needs AnchorIndex, which
// comes further down.
InterfacePtr<IVXUnknown> QueryAnchorStrand(const Document& document, const StoryModel& story, VXIID iid);

class StoryText final : public TextView<IStoryText> {
 public:
  using TextView::TextView;

  // The first holder of a story is its main text. ParcelBox, the anchor strand and CollectAnchored
  // rest on the same order, so nothing may be put before it in the list.
  InterfacePtr<IParcelChain> QueryMainChain() const override {
    const auto* story = Rec<StoryModel>(Own());
    return story && !story->holders.empty() ? Object<IParcelChain>(story->holders.front()) : nullptr;
  }
  InterfacePtr<ITextFlow> QueryFlowAt(int32_t index) const override {
    const auto* story = Rec<StoryModel>(Own());
    // The document is dereferenced only once a record has been found; these views count on a
    // record never being found without a document.
    const HolderModel* holder = story ? HolderAt(*Doc(), *story, index) : nullptr;
    // Hidden text has a holder but is given no flow, though EnclosingRange still reports its
    // range. A caller must expect null for an index that lies inside the story.
    if (!holder || holder->kind == HolderKind::kHiddenText) return nullptr;
    return Object<ITextFlow>(holder->uid);
  }
  // Counts the elements of a UTF-32 string, so a character takes one index whatever its code
  // point. The text of every holder is counted, not the main text alone.
  int32_t Length() const override {
    const auto* story = Rec<StoryModel>(Own());
    return story ? static_cast<int32_t>(story->text.size()) : 0;
  }
  // The range is half open: a holder that starts at 40 with length 10 gives 40 and 50. When no
  // holder covers the index both ends are 0, which reads as an empty range.
  void EnclosingRange(int32_t index, int32_t& start, int32_t& end) const override {
    const auto* story = Rec<StoryModel>(Own());
    const HolderModel* holder = story ? HolderAt(*Doc(), *story, index) : nullptr;
    start = holder ? holder->start : 0;
    end = holder ? holder->start + holder->length : 0;
  }
  // Spelling marks and anchors have strands of their own, so their classes are picked out first;
  // any other class goes on to the general QueryStrand.
  InterfacePtr<IVXUnknown> QueryStrandOfClass(ClassID strand, VXIID iid) const override {
    const auto* story = Rec<StoryModel>(Own());
    if (!story) return nullptr;
    if (strand == kSpellingStrandClass) return QuerySpellingStrand(*Doc(), Own(), iid);
    if (strand == kAnchorStrandClass) return QueryAnchorStrand(*Doc(), *story, iid);
    return QueryStrand(*Doc(), Own(), strand, iid);
  }
};

class StoryFormatting final : public TextView<IStoryFormatting> {
 public:
  using TextView::TextView;

  // The text is emptied before the tests, so a bad index or count leaves the caller with no
  // characters rather than with those of an earlier call.
  void ReadCharacters(int32_t index, int32_t count, WideString& text) const override {
    text.clear();
    const auto* story = Rec<StoryModel>(Own());
    if (!story || index < 0 || count <= 0) return;
    const auto size = static_cast<int32_t>(story->text.size());
    // The count is cut to what is left of the story: with 10 characters, index 8 and count 5, two
    // are read. Comparing with `size - index` also avoids adding index and count, which could
    // overflow for a huge count.
    if (index < size) text.Append(std::u32string_view(story->text).substr(index, std::min(size - index, count)));
  }

  // Answers for the applied conditions alone and gives null for other attributes. The end is
  // ignored: a range that covers several runs gets the conditions of the run in force at `start`.
  InterfacePtr<IVXUnknown> QueryAttributeOver(ClassID attribute, int32_t start, int32_t /*end*/,
                                              VXIID iid) const override {
    const auto* story = Rec<StoryModel>(Own());
    const auto length = story ? static_cast<int32_t>(story->text.size()) : 0;
    if (!story || story->formats.empty() || start < 0 || start >= length) return nullptr;
    if (attribute != kAppliedConditionsAttribute) return nullptr;
    return QueryConditionsAttribute(*Doc(), FormatAt(*story, start).format, iid);
  }

  // Gives the text from `index` itself, not from the start of its run, up to the end of the run or
  // just past the next carriage return, whichever comes first. Within the story the chunk holds at
  // least one character, so a caller can step on by its length.
  TextChunk FormatRunAt(int32_t index) const override {
    TextChunk chunk;
    const auto* story = Rec<StoryModel>(Own());
    const auto length = story ? static_cast<int32_t>(story->text.size()) : 0;
    if (!story || story->formats.empty() || index < 0 || index >= length) return chunk;
    // The search finds the first run that starts after the index; the one before it is in force.
    // With runs at 0, 5 and 9, index 5 finds the run at 9 and so uses the run at 5. An index
    // before the first run takes that first run.
    const auto after = std::ranges::upper_bound(story->formats, index, {}, &FormatRun::start);
    const auto run = after == story->formats.begin() ? after : after - 1;
    // Runs store no length: a run reaches to the start of the next one, and the last to the end of
    // the story.
    const int32_t run_end = after == story->formats.end() ? length : after->start;
    int32_t end = index;
    while (end < run_end && story->text[end] != U'\r') ++end;
    // The return belongs to the chunk, hence the one added; without a return `end` already stands
    // at the run's end and is cut back to it. In a run from 0 to 20 with a return at 7, index 3
    // gives characters 3 to 7.
    end = std::min(end + 1, run_end);
    chunk.text.Append(std::u32string_view(story->text).substr(index, end - index));
    // The number is the run's place in the story's list, so it holds only until an edit adds or
    // removes runs: splitting an earlier run moves the later ones up.
    chunk.format = static_cast<int32_t>(run - story->formats.begin());
    chunk.font_family = VXString::FromUtf8(run->format.font);
    chunk.font_style = VXString::FromUtf8(run->format.font_style);
    return chunk;
  }

  UID FrameUIDAt(int32_t index) const override {
    const auto* story = Rec<StoryModel>(Own());
    return story ? FrameAt(*Doc(), *story, index) : kInvalidUID;
  }

  void FillAttributesOver(int32_t start, int32_t /*end*/, const std::vector<ClassID>& classes,
                          AttributeBossList& list) const override {
    const auto* story = Rec<StoryModel>(Own());
    // Qualified because StoryFormatting has a FormatRunAt of its own, which returns a text chunk
    // instead of the run. Again the run at `start` decides, and without one the list is left as it
    // came.
    const FormatRun* run = story ? host::FormatRunAt(*story, start) : nullptr;
    if (run) FillAttributes(run->format, classes, list);
  }
};

// The flow, the parcel chain and the parcel ranges are three views of one holder object. That is
// why the holder asked for here is the object itself, and why a holder has one flow, number 0.
class TextFlow final : public TextView<ITextFlow> {
 public:
  using TextView::TextView;

  InterfacePtr<IVXUnknown> QueryHolder() const override { return Object<IParcelRanges>(Own()); }
  UID FlowOwnerUID() const override { return Own(); }
  uint32_t FlowNumber() const override { return 0; }
  UIDRef Story() const override { return HolderStory(); }
};

// Two sorts of index meet here. A parcel index counts the parcels of this holder's flow, while a
// frame index counts the frames of the whole story, so the two must not be exchanged.
class ParcelChain final : public TextView<IParcelChain> {
 public:
  using TextView::TextView;

  int32_t ParcelCount() const override { return Flow() ? static_cast<int32_t>(Flow()->parcels.size()) : 0; }
  ParcelKey KeyAt(int32_t parcel_index) const override {
    return parcel_index >= 0 && parcel_index < ParcelCount() ? Flow()->parcels[parcel_index].key : 0;
  }
  // The index runs through the story's thread as the model keeps it, which may still include
  // frames that were deleted.
  InterfacePtr<IVXUnknown> QueryFrameAt(int32_t frame_index) const override {
    const StoryModel* story = StoryOfHolder();
    if (!story || frame_index < 0 || frame_index >= static_cast<int32_t>(story->frames.size())) return nullptr;
    return Object<IItemTree>(story->frames[frame_index]);
  }
  int32_t FrameIndexAt(int32_t story_index) const override {
    const StoryModel* story = StoryOfHolder();
    const UID frame = story ? FrameAt(*Doc(), *story, story_index) : kInvalidUID;
    // This return must come before the look-up below: `at` throws when the story has no
    // composition, and a frame found for the index is taken as the sign that there is one.
    if (frame == kInvalidUID) return -1;
    const auto& places = Doc()->Text().stories.at(story->uid).frame_index;
    const auto place = places.find(frame);
    return place == places.end() ? -1 : place->second;
  }
  UID StoryUID() const override { return Holder() ? Holder()->story : kInvalidUID; }
  // A parcel may have no box, so null does not prove that the key is unknown; IndexOfKey can tell
  // the two apart.
  InterfacePtr<IParcelBox> QueryBox(ParcelKey key) const override {
    const ComposedParcel* parcel = Parcel(key);
    return parcel && parcel->box != kInvalidUID ? Object<IParcelBox>(parcel->box) : nullptr;
  }
  // Gives -1 for a key that is not in the flow, since 0 is the place of the first parcel.
  int32_t IndexOfKey(ParcelKey key) const override {
    const ComposedFlow* flow = Flow();
    if (!flow) return -1;
    const auto found = flow->parcel_index.find(key);
    return found == flow->parcel_index.end() ? -1 : static_cast<int32_t>(found->second);
  }
  bool SpansOrSplitsColumns(int32_t parcel_index) const override {
    return ColumnSettingAt(parcel_index).kind != ColumnSetting::kNone;
  }
  // The flow is found once: the check asks this of every run.
  ColumnSetting ColumnSettingAt(int32_t parcel_index) const override {
    const ComposedFlow* flow = Flow();
    if (!flow || parcel_index < 0 || parcel_index >= static_cast<int32_t>(flow->parcels.size())) return {};
    return {flow->parcels[parcel_index].column_setting};
  }
};

// Translates between parcel keys and ranges of story indices. Starts and lengths of parcels come
// from the composition, while GetSpan reads the model and so answers for text that is not
// composed.
class ParcelRanges final : public TextView<IParcelRanges> {
 public:
  using TextView::TextView;

  UIDRef Story() const override { return HolderStory(); }
  InterfacePtr<ITextFlow> QueryFlow() const override { return Object<ITextFlow>(Own()); }
  int32_t StartOf(ParcelKey key) const override {
    const auto [holder, flow] = Composed();
    const ComposedParcel* parcel = flow && key != 0 ? flow->ParcelOf(key) : nullptr;
    // An unknown key, or a holder without a composition, yields the holder's start, and LengthOf
    // yields 0 for the same key. A holder that starts at 40 thus reports an empty range at 40, not
    // one at the start of the story.
    return parcel ? parcel->start : (holder ? holder->start : 0);
  }
  int32_t LengthOf(ParcelKey key) const override {
    const ComposedParcel* parcel = Parcel(key);
    return parcel ? parcel->length : 0;
  }
  ParcelKey KeyAtIndex(int32_t story_index) const override {
    const ComposedParcel* parcel = Flow() ? Flow()->ParcelAt(story_index) : nullptr;
    return parcel ? parcel->key : 0;
  }
  // Waiting for composition is recorded for whole stories, so the key makes no difference: when
  // the story is pending, its parcels count as uncomposed together, cells and footnotes included.
  bool IsUncomposed(ParcelKey /*key*/) const override {
    return Doc() && Holder() && Doc()->Text().pending.contains(Holder()->story);
  }
  int32_t FirstOversetIndex() const override {
    const ComposedFlow* flow = Flow();
    return flow ? flow->first_overset : -1;
  }
  // The length takes in the closing character of the text, so an empty cell still has a span of
  // one character.
  void GetSpan(int32_t& first, int32_t& length) const override {
    const HolderModel* holder = Holder();
    first = holder ? holder->start : 0;
    length = holder ? holder->length : 0;
  }
};

// A parcel box shows a parcel of the main chain of its frame's story; its key is its own UID.
class ParcelBox final : public TextView<IParcelBox> {
 public:
  using TextView::TextView;

  // The way leads from the box to its content, from there to the frame, both by `parent`, and then
  // to the frame's story. A missing step anywhere ends in null.
  InterfacePtr<IParcelChain> QueryHolder() const override {
    const auto* box = Rec<ItemModel>(Own());
    const auto* content = box ? Rec<ItemModel>(box->parent) : nullptr;
    const auto* frame = content ? Rec<ItemModel>(content->parent) : nullptr;
    const auto* story = frame ? Rec<StoryModel>(frame->story) : nullptr;
    return story && !story->holders.empty() ? Object<IParcelChain>(story->holders.front()) : nullptr;
  }
  ParcelKey Key() const override { return Own().value; }
  // A box can show more parcels than the one that carries its UID as key. This lists the keys of
  // the others, in the order of the flow.
  std::vector<ParcelKey> FurtherKeys() const override {
    const auto* box = Rec<ItemModel>(Own());
    const auto* content = box ? Rec<ItemModel>(box->parent) : nullptr;
    const auto* frame = content ? Rec<ItemModel>(content->parent) : nullptr;
    const auto* story = frame ? Rec<StoryModel>(frame->story) : nullptr;
    const ComposedFlow* flow =
        story && !story->holders.empty() ? FlowOf(*Doc(), story->uid, story->holders.front()) : nullptr;
    if (!flow) return {};
    // A flow was found above, so the story is expected to have its entry here; `at` would throw
    // otherwise.
    const auto& frames = Doc()->Text().stories.at(story->uid).frame_parcels;
    const auto parcels = frames.find(frame->uid);
    std::vector<ParcelKey> keys;
    // The pair is a half-open range of places in the flow's parcels: 2 and 5 visit 2, 3 and 4. A
    // frame without an entry starts at 0 and fails the first test at once, so the end iterator is
    // not dereferenced.
    for (size_t index = parcels == frames.end() ? 0 : parcels->second.first;
         parcels != frames.end() && index < parcels->second.second; ++index) {
      const ComposedParcel& parcel = flow->parcels[index];
      if (parcel.box == Own() && parcel.key != Own().value) keys.push_back(parcel.key);
    }
    return keys;
  }
};

// Where a table frame stands: its table, and its piece of the table's composition.
struct PlacedTableFrame {
  // Table and frame are set together or not at all, so testing `frame` is enough before using
  // either. Both point into the document's own data and must not be kept across an edit or a new
  // composition.
  const AnchoredModel* table = nullptr;
  const TableFrame* frame = nullptr;
  int32_t piece = 0;
};

// The composition knows a table frame by its UID: the keys give its table and piece, the table
// gives the story, and the story's composition gives the frame's place in its list. A frame that
// the present composition does not list comes back empty.
PlacedTableFrame FindTableFrame(const Document& document, UID uid) {
  const auto key = document.Text().table_frame_keys.find(uid);
  if (key == document.Text().table_frame_keys.end()) return {};
  const auto* table = document.Model().store.Find<AnchoredModel>(key->second.first);
  // A missing table is turned into the end iterator, so that the one test below covers both a
  // missing table and a story that is not composed.
  const auto composed = table ? document.Text().stories.find(table->story) : document.Text().stories.end();
  if (composed == document.Text().stories.end()) return {};
  const auto found = composed->second.table_frame_places.find(uid);
  return found == composed->second.table_frame_places.end()
             ? PlacedTableFrame{}
             : PlacedTableFrame{table, &composed->second.table_frames[found->second], key->second.second};
}

class TableGrid final : public TextView<ITableGrid> {
 public:
  using TextView::TextView;

  UID CellContentAt(const GridAddress& address) const override {
    const auto* table = Rec<AnchoredModel>(Own());
    return table ? CellsOf(*Doc(), *table).At(address.row, address.column) : kInvalidUID;
  }
  GridArea WholeArea() const override {
    const auto* table = Rec<AnchoredModel>(Own());
    return table ? GridArea{0, 0, table->rows, table->columns} : GridArea{};
  }
};

class TableFrameView final : public TextView<ITableFrame> {
 public:
  using TextView::TextView;

  // A frame can be placed and yet show no rows, so being found is not enough.
  bool ShowsRows() const override { return Placed().frame && Placed().frame->row_count > 0; }
  UIDRef TableRef() const override { return Placed().table ? UIDRef(Doc(), Placed().table->uid) : UIDRef(); }
  UID TextFrameUID() const override { return Placed().frame ? Placed().frame->frame : kInvalidUID; }
  // The frame covers `row_count` rows from `first_row`; the addresses are read from the cells
  // found there, so they count rows in the whole table and not from the top of this frame.
  std::vector<GridAddress> CellsShown() const override {
    const PlacedTableFrame placed = Placed();
    std::vector<GridAddress> cells;
    if (!placed.frame) return cells;
    for (const UID uid : CellsOf(*Doc(), *placed.table).InRows(placed.frame->first_row, placed.frame->row_count)) {
      const auto* cell = Rec<HolderModel>(uid);
      cells.push_back({cell->row, cell->column});
    }
    return cells;
  }
  // A cell may continue through several pieces of its table, with a parcel in each. The key is
  // therefore looked up by the cell together with this frame's piece; a pair that has none gives
  // 0.
  ParcelKey KeyAt(const GridAddress& address) const override {
    const PlacedTableFrame placed = Placed();
    if (!placed.frame) return 0;
    const UID cell = Object<ITableGrid>(placed.table->uid)
                         ? Object<ITableGrid>(placed.table->uid)->CellContentAt(address)
                         : kInvalidUID;
    const auto& keys = Doc()->Text().nested_keys;
    const auto found = keys.find({cell, placed.piece});
    return found == keys.end() ? 0 : found->second;
  }

 private:
  // The place is looked up anew for each call, so the view keeps no pointer that a new composition
  // could leave dangling. CellsShown and KeyAt take the result once and work on that.
  PlacedTableFrame Placed() const { return Doc() ? FindTableFrame(*Doc(), Own()) : PlacedTableFrame{}; }
};

// Holds a list that Refresh gathers and the other methods read. Until Refresh runs the list is
// empty, and later changes to the text do not show until it runs again.
class FontsInUse final : public TextView<IFontsInUse> {
 public:
  using TextView::TextView;

  void Refresh() override {
    // Emptied before the tests, so a frame that is no longer placed ends with no fonts rather than
    // those of the last call.
    families_.clear();
    const PlacedTableFrame placed = Doc() ? FindTableFrame(*Doc(), Own()) : PlacedTableFrame{};
    const auto* story = placed.table ? Rec<StoryModel>(placed.table->story) : nullptr;
    if (!placed.frame || !story) return;
    for (const UID uid : CellsOf(*Doc(), *placed.table).InRows(placed.frame->first_row, placed.frame->row_count)) {
      const HolderModel* cell = Rec<HolderModel>(uid);
      // The cell's closing character is no text of the cell.
      for (int32_t index = cell->start; index < cell->start + cell->length - 1;) {
        // Starts one past the index, so that the loop still moves on if no run is found and the
        // end is not set.
        int32_t run_end = index + 1;
        const FormatRun* run = FormatRunAt(*story, index, &run_end);
        if (run) Add(VXString::FromUtf8(run->format.font), VXString::FromUtf8(run->format.font_style));
        // Goes on by whole runs but by at least one character, without which the loop could stand
        // still. A run that reaches beyond the cell simply ends the loop. For a cell at 40 with
        // length 10, indices 40 to 48 are covered.
        index = std::max(run_end, index + 1);
      }
    }
  }
  int32_t FamilyCount() const override { return static_cast<int32_t>(families_.size()); }
  VXString FamilyAt(int32_t family) const override { return Valid(family) ? families_[family].first : VXString(); }
  int32_t StyleCount(int32_t family) const override {
    return Valid(family) ? static_cast<int32_t>(families_[family].second.size()) : 0;
  }
  // StyleCount is 0 for a family that does not exist, and a wrong number of either kind gives an
  // empty string.
  VXString StyleAt(int32_t family, int32_t style) const override {
    return Valid(family) && style >= 0 && style < StyleCount(family) ? families_[family].second[style] : VXString();
  }

 private:
  bool Valid(int32_t family) const { return family >= 0 && family < FamilyCount(); }
  // Families and their styles stay in the order in which they are first met, without duplicates.
  // Adding A Bold, B Regular, A Bold and A Italic leaves A with Bold and Italic, then B with
  // Regular. A null family name is passed over.
  void Add(const VXString& family, const VXString& style) {
    if (family.IsNull()) return;
    auto found = std::ranges::find(families_, family, &std::pair<VXString, std::vector<VXString>>::first);
    // The iterator is taken from `insert`, because growing the vector may move its elements and
    // make the old one invalid.
    if (found == families_.end()) found = families_.insert(found, {family, {}});
    if (std::ranges::find(found->second, style) == found->second.end()) found->second.push_back(style);
  }

  std::vector<std::pair<VXString, std::vector<VXString>>> families_;
};

// What the anchor strand knows of one story: each anchored object with its class and index, in index order. It is
// made for each query of the strand.
class AnchorIndex final : public IAnchorIndex {
 public:
  struct Entry {
    int32_t index;
    UID uid;
    ClassID kind;
  };

  // The entries must arrive sorted by index, since AnchoredAt searches them by halving. `length`
  // is the length of the story and bounds the stretch after the last entry.
  AnchorIndex(std::vector<Entry> entries, int32_t length) : entries_(std::move(entries)), length_(length) {}

  InterfacePtr<IVXUnknown> QueryInterface(VXIID iid) const override {
    return iid == IAnchorIndex::kIID ? InterfacePtr<IVXUnknown>(const_cast<AnchorIndex*>(this)) : nullptr;
  }
  // The count starts at 0, so the first InterfacePtr is the first owner. Release deletes the
  // object, which must therefore be made with `new`.
  void AddRef() const override { ++references_; }
  void Release() const override {
    if (--references_ == 0) delete this;
  }

  // Returns the first object of the wanted class at the index. `length` ignores the class: it is 1
  // where anything is anchored, otherwise the distance to the next entry or the story's end, and
  // at least 1. With entries at 5 and 12 in a story of 20, index 7 gives 5, index 12 gives 1 and
  // index 15 gives 5.
  UID AnchoredAt(int32_t index, ClassID kind, int32_t* length) const override {
    const auto first = std::ranges::lower_bound(entries_, index, {}, &Entry::index);
    UID found = kInvalidUID;
    for (auto entry = first; entry != entries_.end() && entry->index == index; ++entry) {
      if (entry->kind == kind && found == kInvalidUID) found = entry->uid;
    }
    if (length) {
      const bool anchored_here = first != entries_.end() && first->index == index;
      const int32_t next = first == entries_.end() ? length_ : first->index;
      *length = anchored_here ? 1 : std::max(next - index, 1);
    }
    return found;
  }

 private:
  std::vector<Entry> entries_;
  int32_t length_;
  mutable int32_t references_ = 0;
};

// The composed text in which the index lies: the main text's, or a cell's for a table that stands in a cell.
const ComposedFlow* FlowHolding(const Document& document, const StoryModel& story, int32_t index) {
  const HolderModel* holder = HolderAt(document, story, index);
  return holder ? FlowOf(document, story.uid, holder->uid) : nullptr;
}

// Builds the strand afresh from the model and the composition. Inlines and variables stand at
// their own index and need no composition; tables are listed through their frames and so are left
// out until the story is composed.
InterfacePtr<IVXUnknown> QueryAnchorStrand(const Document& document, const StoryModel& story, VXIID iid) {
  const ModelStore& store = document.Model().store;
  std::vector<AnchorIndex::Entry> entries;
  const auto composed = document.Text().stories.find(story.uid);
  const ComposedFlow* main = story.holders.empty() ? nullptr : FlowOf(document, story.uid, story.holders[0]);
  for (const UID uid : story.anchored) {
    const auto* anchored = store.Find<AnchoredModel>(uid);
    if (anchored->kind == AnchorKind::kInline) entries.push_back({anchored->index, uid, kInlineClass});
    if (anchored->kind == AnchorKind::kVariable) entries.push_back({anchored->index, uid, kVariableInstanceClass});
    if (anchored->kind != AnchorKind::kTable || composed == document.Text().stories.end() || !main) continue;
    // A table in a cell stands in the cell's flow, where the main flow would not know its parcel
    // keys.
    const ComposedFlow* holding = FlowHolding(document, story, anchored->index);
    for (const TableFrame& frame : composed->second.table_frames) {
      if (frame.table != uid || !holding) continue;
      if (const ComposedParcel* parcel = holding->ParcelOf(frame.parcel)) {
        // The parcel that holds the anchor may begin before it, so the later of the two counts.
        // With the anchor at 50 and parcels starting at 30 and 90, the frames are entered at 50
        // and 90.
        entries.push_back({std::max(parcel->start, anchored->index), frame.uid, kTableFrameClass});
      }
    }
  }
  // AnchorIndex needs this order. Being stable, the sort leaves objects at the same index in the
  // order in which the story lists them.
  std::ranges::stable_sort(entries, {}, &AnchorIndex::Entry::index);
  // The pointer keeps the strand alive while it is asked for the interface. If `iid` is not one it
  // answers to, the strand goes when this function returns.
  const InterfacePtr<IAnchorIndex> strand(new AnchorIndex(std::move(entries), static_cast<int32_t>(story.text.size())));
  return strand->QueryInterface(iid);
}

// Footnotes and inlines by their anchor, table frames by the parcel in which they stand.
// Only a restricted licence (technology 2) asks for leave to copy a font.
class FontTechnologyTools final : public CVXUnknown<IFontTechnologyTools> {
 public:
  using CVXUnknown::CVXUnknown;

  bool IsRestricted(int8_t technology) const override { return technology == kRestrictedTechnology; }
};

// Names are compared whole, so one that merely contains such a word is not plain.
constexpr const char* kPlainStyleNames[] = {"Regular", "Roman", "Plain", "Normal"};

class TextUtilities final : public CVXUnknown<ITextUtilities> {
 public:
  using CVXUnknown::CVXUnknown;

  // The application's setting, for every font alike.
  bool MayCopyFont(const IHostFont& /*font*/) const override {
    return Host::Current().GetSettings().copy_restricted_fonts;
  }

  bool IsPlainStyleName(const VXString& style) const override {
    return std::ranges::any_of(kPlainStyleNames, [&style](const char* plain) { return style == VXString(plain); });
  }

  // Gathers footnotes, inlines and table frames with their indices, then returns the UIDs in index
  // order. Variables are not collected, unlike in the anchor strand, and a story without a
  // composition yields no table frames.
  std::vector<UID> CollectAnchored(const IStoryText& text, int32_t first, int32_t length) const override {
    const Document* document = FindDocument(::GetDataBase(text));
    const auto* story = document ? document->Model().store.Find<StoryModel>(UIDOf(text)) : nullptr;
    if (!story) return {};
    const ModelStore& store = document->Model().store;
    // The range is half open: first 10 and length 5 take in 10 to 14.
    const auto in_range = [&](int32_t index) { return index >= first && index < first + length; };
    std::vector<std::pair<int32_t, UID>> found;
    for (const FootnoteAnchor& footnote : FootnoteAnchors(*document, *story, first, length)) {
      found.emplace_back(footnote.anchor, footnote.footnote);
    }
    const auto composed = document->Text().stories.find(story->uid);
    const ComposedFlow* main = story->holders.empty() ? nullptr : FlowOf(*document, story->uid, story->holders[0]);
    const bool framed = main && composed != document->Text().stories.end();
    for (const UID uid : story->anchored) {
      const auto* anchored = store.Find<AnchoredModel>(uid);
      if (anchored->kind == AnchorKind::kInline && in_range(anchored->index)) found.emplace_back(anchored->index, uid);
      if (anchored->kind != AnchorKind::kTable || !framed) continue;
      const auto frames = composed->second.frames_of_table.find(uid);
      if (frames == composed->second.frames_of_table.end()) continue;
      const ComposedFlow* holding = FlowHolding(*document, *story, anchored->index);
      if (!holding) continue;
      const auto parcel_of = [&](size_t place) {
        return holding->ParcelOf(composed->second.table_frames[place].parcel);
      };
      // A table continues into later parcels, which hold no anchor of it. Its frames follow their parcels through
      // the flow, so those that end before the range are passed over by halving, not one by one: a table of many
      // cells asks for each cell's range.
      const auto ends_before = [&](size_t place) {
        const ComposedParcel* parcel = parcel_of(place);
        // An empty parcel counts as one character long, so that a frame in it can still fall in a
        // range. A frame whose parcel is not found does not count as before the range; the loop
        // below skips it.
        return parcel && parcel->start + std::max(parcel->length, 1) <= first;
      };
      for (auto place = std::ranges::partition_point(frames->second, ends_before); place != frames->second.end();
           ++place) {
        const ComposedParcel* parcel = parcel_of(*place);
        if (!parcel) continue;
        // The frames follow the flow, so once one starts beyond the range the rest do too. For 100
        // to 149, a parcel at 40 of length 30 is passed over, one at 70 of length 40 and one at
        // 110 are taken, and one at 160 ends the loop.
        if (parcel->start >= first + length) break;
        if (first < parcel->start + std::max(parcel->length, 1)) {
          found.emplace_back(std::max(parcel->start, anchored->index), composed->second.table_frames[*place].uid);
        }
      }
    }
    // Where indices are equal, footnotes come before inlines and table frames, because they were
    // gathered first and the sort is stable.
    std::ranges::stable_sort(found, {}, &std::pair<int32_t, UID>::first);
    std::vector<UID> uids;
    for (const auto& [index, uid] : found) uids.push_back(uid);
    return uids;
  }
};

class CrossRefMark final : public TextView<ICrossRefMark> {
 public:
  using TextView::TextView;

  UID ReferenceUID() const override {
    const auto* source = Rec<CrossRefSourceModel>(Own());
    return source ? source->reference : kInvalidUID;
  }
};

class CrossRefLocator final : public TextView<ICrossRefLocator> {
 public:
  using TextView::TextView;

  UIDRef Story() const override {
    const auto* source = Rec<CrossRefSourceModel>(Own());
    return source ? UIDRef(Doc(), source->story) : UIDRef();
  }
  // 0 is also a real index, so Story, which is empty for a missing source, tells whether the start
  // means anything.
  int32_t Start() const override {
    const auto* source = Rec<CrossRefSourceModel>(Own());
    return source ? source->start : 0;
  }
};

// Repeats what the model has recorded about the reference and does not look for the target itself.
// A reference that is not found answers false to all three questions, just like one in good order.
class CrossRefStatus final : public TextView<ICrossRefStatus> {
 public:
  using TextView::TextView;

  VXString Name() const override {
    const auto* reference = Rec<CrossRefModel>(Own());
    return reference ? VXString::FromUtf8(reference->name) : VXString();
  }
  bool IsTargetGone() const override { return Rec<CrossRefModel>(Own()) && Rec<CrossRefModel>(Own())->target_gone; }
  bool IsTargetDocumentGone() const override {
    return Rec<CrossRefModel>(Own()) && Rec<CrossRefModel>(Own())->target_document_gone;
  }
  bool IsOutdated() const override { return Rec<CrossRefModel>(Own()) && Rec<CrossRefModel>(Own())->outdated; }
};

class CrossRefTools final : public CVXUnknown<ICrossRefTools> {
 public:
  using CVXUnknown::CVXUnknown;

  // A source belongs to the range in which it starts. For first 10 and length 5, a source at 8
  // with length 6 is left out although it reaches into the range.
  UIDList ListSourcesIn(const IStoryText& text, int32_t first, int32_t length) const override {
    const Document* document = FindDocument(::GetDataBase(text));
    // UIDList takes a document that is not const, hence the cast. It is made before the story is
    // tested, so that the early return can hand back an empty list.
    UIDList sources(const_cast<Document*>(document));
    const auto* story = document ? document->Model().store.Find<StoryModel>(UIDOf(text)) : nullptr;
    if (!story) return sources;
    for (const UID uid : story->sources) {
      const auto* source = document->Model().store.Find<CrossRefSourceModel>(uid);
      if (source && source->start >= first && source->start < first + length) sources.Append(uid);
    }
    return sources;
  }

  // 0 means that nothing stands in the way. The answer is 1 when the source lies in hidden text,
  // and also when the mark is null or its document, story or holder cannot be found.
  int32_t SelectionObstacle(const ICrossRefMark* source) const override {
    const Document* document = source ? FindDocument(::GetDataBase(*source)) : nullptr;
    const auto* model = document ? document->Model().store.Find<CrossRefSourceModel>(UIDOf(*source)) : nullptr;
    const auto* story = model ? document->Model().store.Find<StoryModel>(model->story) : nullptr;
    const HolderModel* holder = story ? HolderAt(*document, *story, model->start) : nullptr;
    return !holder || holder->kind == HolderKind::kHiddenText ? 1 : 0;
  }
};

class StyleNode final : public TextView<IStyleNode> {
 public:
  using TextView::TextView;

  // Styles are leaves here: the tree has one level, with the styles of a kind directly below its
  // StyleRoot.
  UIDList ListBelow(VXIID /*iid*/) const override { return UIDList(::GetDataBase(this)); }
  Kind NodeKind() const override { return Kind::kStyle; }
};

// The root of one kind of styles: a snapshot that lists the document's styles of that kind.
class StyleRoot final : public IStyleNode {
 public:
  // The document is held by reference, so the root must not outlive it. The styles are read when
  // ListBelow is called, not when the root is made.
  StyleRoot(Document& document, StyleKind kind) : document_(document), kind_(kind) {}

  InterfacePtr<IVXUnknown> QueryInterface(VXIID iid) const override {
    return iid == IStyleNode::kIID ? InterfacePtr<IVXUnknown>(const_cast<StyleRoot*>(this)) : nullptr;
  }
  void AddRef() const override { ++references_; }
  void Release() const override {
    if (--references_ == 0) delete this;
  }

  UIDList ListBelow(VXIID iid) const override {
    UIDList styles(&document_);
    for (const UID uid : document_.Model().styles) {
      const auto* style = document_.Model().store.Find<StyleModel>(uid);
      // `iid` works as a filter: a style is listed only if its object answers to that interface.
      // The kind is compared first, which spares the query for styles of other kinds.
      if (style && style->kind == kind_ && document_.QueryObject(uid, iid)) styles.Append(uid);
    }
    return styles;
  }
  Kind NodeKind() const override { return Kind::kRoot; }

 private:
  Document& document_;
  StyleKind kind_;
  mutable int32_t references_ = 0;
};

// One template serves the five kinds of styles. The workspace binds an instance for each under its
// own IID, and that IID is how a caller chooses the kind.
template <StyleKind kKind>
class StyleCatalog final : public TextView<IStyleCatalog> {
 public:
  using TextView::TextView;

  InterfacePtr<IStyleNode> QueryTreeRoot() const override {
    return Doc() ? InterfacePtr<IStyleNode>(new StyleRoot(*Doc(), kKind)) : nullptr;
  }
  UID RootStyleUID() const override {
    // Only the paragraph catalog has a root style to name; the other kinds answer kInvalidUID even
    // when a document is there.
    return Doc() && kKind == StyleKind::kParagraph ? Doc()->Model().root_paragraph_style : kInvalidUID;
  }
};

// Ties each class of object to the views it answers with. A new view class is not reached through
// an object until it has an entry here.
const ClassTable kTextViewClasses = [] {
  std::vector<ClassTable::Row> rows = {
      {kDocumentClass, {Bind<StoryRoster>(), Bind<DocumentTypesetter>()}},
      {kStoryClass, {Bind<StoryText>(), Bind<StoryFormatting>()}},
      {kParcelClass, {Bind<ParcelBox>()}},
      {kTableClass, {Bind<TableGrid>()}},
      {kTableFrameClass, {Bind<TableFrameView>(), Bind<FontsInUse>()}},
      {kUtilsClass, {Bind<TextUtilities>(), Bind<CrossRefTools>(), Bind<FontTechnologyTools>()}},
      {kCrossRefSourceClass, {Bind<CrossRefMark>(), Bind<CrossRefLocator>()}},
      {kCrossRefClass, {Bind<CrossRefStatus>()}},
      {kStyleClass, {Bind<StyleNode>()}},
      {kDocWorkspaceClass,
       {Bind<StyleCatalog<StyleKind::kParagraph>>(IStyleCatalog::kParagraphStylesIID),
        Bind<StyleCatalog<StyleKind::kCharacter>>(IStyleCatalog::kCharacterStylesIID),
        Bind<StyleCatalog<StyleKind::kObject>>(IStyleCatalog::kObjectStylesIID),
        Bind<StyleCatalog<StyleKind::kTable>>(IStyleCatalog::kTableStylesIID),
        Bind<StyleCatalog<StyleKind::kCell>>(IStyleCatalog::kCellStylesIID)}},
  };
  // The four kinds of holder get the same three views, so that TextFlow and ParcelRanges can ask
  // their own UID for one another.
  for (const ClassID holder : {kMainChainClass, kFootnoteClass, kCellContentClass, kHiddenTextClass}) {
    rows.push_back({holder, {Bind<TextFlow>(), Bind<ParcelChain>(), Bind<ParcelRanges>()}});
  }
  return ClassTable(std::move(rows));
}();

}  // namespace
}  // namespace host
