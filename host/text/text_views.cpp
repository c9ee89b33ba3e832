// The views through which the plug-in reads stories, the holders of their text and the parcels that show it.
#include <algorithm>

#include "host/api/host_ids.h"
#include "host/api/layout_ids.h"
#include "host/api/layout_views.h"
#include "host/api/text_views.h"
#include "host/core/boss.h"
#include "host/layout/documents.h"
#include "host/text/composition.h"

namespace host {
namespace {

// Base of the views below. It keeps no state: each answer is looked up afresh from the object's
// database and UID, so a view held across edits reads the current model.
template <class I>
class TextView : public CVXUnknown<I> {
 public:
  using CVXUnknown<I>::CVXUnknown;

 protected:
  Document* Doc() const { return FindDocument(::GetDataBase(this)); }
  UID Own() const { return UIDOf(this); }
  // Answers null when the database has no document or the document no longer holds the UID, so
  // callers test only the record.
  template <class T>
  const T* Rec(UID uid) const {
    const Document* document = Doc();
    return document && document->Holds(uid) ? document->Model().store.Find<T>(uid) : nullptr;
  }
  const HolderModel* Holder() const { return Rec<HolderModel>(Own()); }
  const StoryModel* StoryOfHolder() const { return Holder() ? Rec<StoryModel>(Holder()->story) : nullptr; }
  // A holder can only have been found through a document, which is why Doc() is dereferenced
  // without a second test.
  const ComposedFlow* Flow() const {
    const HolderModel* holder = Holder();
    return holder ? FlowOf(*Doc(), holder->story, holder->uid) : nullptr;
  }
  // Key 0 stands for no parcel and never matches. The pointer goes into the flow's own list, so
  // use it at once and don't keep it.
  const ComposedParcel* Parcel(ParcelKey key) const {
    const ComposedFlow* flow = Flow();
    if (!flow || key == 0) return nullptr;
    const auto found = std::ranges::find(flow->parcels, key, &ComposedParcel::key);
    return found == flow->parcels.end() ? nullptr : &*found;
  }
  template <class T>
  InterfacePtr<T> Object(UID uid) const {
    return Query<T>(::GetDataBase(this), uid);
  }
};

class StoryRoster final : public TextView<IStoryRoster> {
 public:
  using TextView::TextView;

  int32_t StoryCount() const override { return Doc() ? static_cast<int32_t>(Doc()->Model().stories.size()) : 0; }
  // The count is 0 without a document, so the range test also guards the use of Doc().
  UIDRef StoryAt(int32_t index) const override {
    return index >= 0 && index < StoryCount() ? UIDRef(Doc(), Doc()->Model().stories[index]) : UIDRef();
  }
  // The host:: qualifier is needed: inside the class the bare name would find this method, not the
  // free function.
  bool HasPendingComposition() const override { return Doc() && host::HasPendingComposition(*Doc()); }
};

class StoryText final : public TextView<IStoryText> {
 public:
  using TextView::TextView;

  // The first entry of the story's holders serves as its main chain; ParcelBox relies on the same
  // order.
  InterfacePtr<IParcelChain> QueryMainChain() const override {
    const auto* story = Rec<StoryModel>(Own());
    return story && !story->holders.empty() ? Object<IParcelChain>(story->holders.front()) : nullptr;
  }
  // A position in hidden text answers nil, although the class table gives hidden text holders a
  // flow too.
  InterfacePtr<ITextFlow> QueryFlowAt(int32_t index) const override {
    const auto* story = Rec<StoryModel>(Own());
    const HolderModel* holder = story ? HolderAt(*Doc(), *story, index) : nullptr;
    if (!holder || holder->kind == HolderKind::kHiddenText) return nullptr;
    return Object<ITextFlow>(holder->uid);
  }
  int32_t Length() const override {
    const auto* story = Rec<StoryModel>(Own());
    return story ? static_cast<int32_t>(story->text.size()) : 0;
  }
};

class StoryReader final : public TextView<IStoryReader> {
 public:
  using TextView::TextView;

  // Clears first, so a bad index or count leaves the text empty. The range is cut at the story's
  // end: with 10 characters, index 8 and count 5 read up to min(10, 13), that is characters 8 and
  // 9.
  void Read(int32_t index, int32_t count, WideString& text) const override {
    text.clear();
    const auto* story = Rec<StoryModel>(Own());
    if (!story || index < 0 || count <= 0) return;
    const auto size = static_cast<int32_t>(story->text.size());
    for (int32_t at = index; at < std::min(size, index + count); ++at) text.Append(story->text[at]);
  }
};

class TextFlow final : public TextView<ITextFlow> {
 public:
  using TextView::TextView;

  // The flow, chain and ranges sit on one holder object, so moving between them is a query on the
  // same UID.
  InterfacePtr<IVXUnknown> QueryHolder() const override { return Object<IParcelRanges>(Own()); }
  UID FlowOwnerUID() const override { return Own(); }
  uint32_t FlowNumber() const override { return 0; }
  UIDRef Story() const override { return Holder() ? UIDRef(Doc(), Holder()->story) : UIDRef(); }
};

class ParcelChain final : public TextView<IParcelChain> {
 public:
  using TextView::TextView;

  int32_t ParcelCount() const override { return Flow() ? static_cast<int32_t>(Flow()->parcels.size()) : 0; }
  // The range test implies that a flow exists; outside it the answer is 0, the key of no parcel.
  ParcelKey KeyAt(int32_t parcel_index) const override {
    return parcel_index >= 0 && parcel_index < ParcelCount() ? Flow()->parcels[parcel_index].key : 0;
  }
  // The index counts the frames of the whole story, not the parcels of this chain, so it can't be
  // swapped with a parcel index.
  InterfacePtr<IVXUnknown> QueryFrameAt(int32_t frame_index) const override {
    const StoryModel* story = StoryOfHolder();
    if (!story || frame_index < 0 || frame_index >= static_cast<int32_t>(story->frames.size())) return nullptr;
    return Object<IItemTree>(story->frames[frame_index]);
  }
  // The inverse of QueryFrameAt: story index to position in the story's frames, or -1 when no
  // frame shows it.
  int32_t FrameIndexAt(int32_t story_index) const override {
    const StoryModel* story = StoryOfHolder();
    const UID frame = story ? FrameAt(*Doc(), *story, story_index) : kInvalidUID;
    const auto found = story ? std::ranges::find(story->frames, frame) : std::vector<UID>::const_iterator();
    // The test for kInvalidUID must come first: without a story the frame is invalid, and the
    // story pointer is then never touched.
    return frame == kInvalidUID || found == story->frames.end() ? -1
                                                                : static_cast<int32_t>(found - story->frames.begin());
  }
  UID StoryUID() const override { return Holder() ? Holder()->story : kInvalidUID; }
};

class ParcelRanges final : public TextView<IParcelRanges> {
 public:
  using TextView::TextView;

  UIDRef Story() const override { return Holder() ? UIDRef(Doc(), Holder()->story) : UIDRef(); }
  InterfacePtr<ITextFlow> QueryFlow() const override { return Object<ITextFlow>(Own()); }
  // An unknown key, or a flow without that parcel, falls back to the start of the holder's text,
  // and to 0 without a holder; LengthOf answers 0 in these cases.
  int32_t StartOf(ParcelKey key) const override {
    const ComposedParcel* parcel = Parcel(key);
    return parcel ? parcel->start : (Holder() ? Holder()->start : 0);
  }
  int32_t LengthOf(ParcelKey key) const override {
    const ComposedParcel* parcel = Parcel(key);
    return parcel ? parcel->length : 0;
  }
  // Takes an index in the story, not in the flow. Parcels are half-open: one with start 10 and
  // length 5 holds 10 to 14, and 15 belongs to the next. An empty parcel matches nothing, and an
  // index outside all parcels gives 0.
  ParcelKey KeyAtIndex(int32_t story_index) const override {
    const ComposedFlow* flow = Flow();
    if (!flow) return 0;
    for (const ComposedParcel& parcel : flow->parcels) {
      if (story_index >= parcel.start && story_index < parcel.start + parcel.length) return parcel.key;
    }
    return 0;
  }
  // Pending composition is recorded by story, so every parcel of a story gets the same answer,
  // whatever its key.
  bool IsUncomposed(ParcelKey /*key*/) const override {
    return Doc() && Holder() && Doc()->Text().pending.contains(Holder()->story);
  }
};

// A parcel box shows a parcel of the main chain of its frame's story; its key is its own UID.
class ParcelBox final : public TextView<IParcelBox> {
 public:
  using TextView::TextView;

  // Climbs two parents, from the box to its content and on to the frame, since the frame's record
  // is the one read for the story. Any missing step gives nil.
  InterfacePtr<IParcelChain> QueryHolder() const override {
    const auto* box = Rec<ItemModel>(Own());
    const auto* content = box ? Rec<ItemModel>(box->parent) : nullptr;
    const auto* frame = content ? Rec<ItemModel>(content->parent) : nullptr;
    const auto* story = frame ? Rec<StoryModel>(frame->story) : nullptr;
    return story && !story->holders.empty() ? Object<IParcelChain>(story->holders.front()) : nullptr;
  }
  ParcelKey Key() const override { return Own().value; }
};

// All four kinds of holder get the same three views, which the queries from one view to another on
// the same UID depend on.
const ClassTable kTextViewClasses = [] {
  std::vector<ClassTable::Row> rows = {
      {kDocumentClass, {Bind<StoryRoster>()}},
      {kStoryClass, {Bind<StoryText>(), Bind<StoryReader>()}},
      {kParcelClass, {Bind<ParcelBox>()}},
  };
  for (const ClassID holder : {kMainChainClass, kFootnoteClass, kCellContentClass, kHiddenTextClass}) {
    rows.push_back({holder, {Bind<TextFlow>(), Bind<ParcelChain>(), Bind<ParcelRanges>()}});
  }
  return ClassTable(std::move(rows));
}();

}  // namespace
}  // namespace host
