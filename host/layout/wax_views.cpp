// Composed lines and runs as the plug-in reads them: snapshots of one line of a flow, counted by themselves, so that
// what a caller holds stays readable after its cursor is gone.
#include <algorithm>
#include <optional>

#include "host/api/class_table.h"
#include "host/api/inventory_views.h"
#include "host/api/layout_ids.h"
#include "host/api/text_views.h"
#include "host/core/boss.h"
#include "host/layout/composition.h"
#include "host/layout/documents.h"

namespace host {
namespace {

// Where a line stands: its story, its holder and its place among the holder's lines.
struct LinePlace {
  // Must be set before Line() runs, which dereferences it unchecked.
  const Document* document = nullptr;
  UID story;
  UID holder;
  size_t line = 0;

  // Looks the line up again on each call instead of keeping a pointer, so a place outlives a
  // change of the flow. It then answers whatever line now has that number, or null when the flow
  // is gone or has become shorter.
  const ComposedLine* Line() const {
    const ComposedFlow* flow = FlowOf(*document, story, holder);
    return flow && line < flow->lines.size() ? &flow->lines[line] : nullptr;
  }
};

// Reference counting for the snapshots; they have no component object of their own.
class RefCount {
 public:
  // The count starts at 0. After two calls of Add the first Drop leaves 1 and answers false, the
  // second leaves 0 and answers true, which tells the owner to delete itself.
  void Add() const { ++count_; }
  bool Drop() const { return --count_ == 0; }

 private:
  // Mutable because AddRef and Release are const on the snapshots.
  mutable int32_t count_ = 0;
};

// Declared ahead because WaxRun::QueryLine makes lines, while WaxLine in turn makes runs.
InterfacePtr<IComposedLine> MakeLine(const LinePlace& place);

// The face that a format names, as the document finds it by name; unavailable when it is missing.
InterfacePtr<IHostFont> HostFontOf(const Document& document, const CharacterFormat& format) {
  const auto fonts = QueryRoot<IFontCatalog>(&document);
  // The catalog is asked for family and style joined by one space: "Serif" and "Bold" become
  // "Serif Bold".
  return fonts ? fonts->QueryFontNamed(VXString::FromUtf8(format.font + " " + format.font_style)) : nullptr;
}

// What a run draws beside its glyphs, as an object of the adornment's own class. Only a list marker has text of its
// own, set in the marker's font or, without one, in the run's; it overprints as the run does.
class IRunAdornment : public IVXUnknown {
 public:
  static constexpr auto kIID = VXIID::Named("IRunAdornment");

  // Has to be called before the object is handed out; until then DocumentOf() is null and Marker()
  // is a default format.
  virtual void Become(const Document& document, const CharacterFormat& marker) = 0;
  virtual const Document* DocumentOf() const = 0;
  virtual const CharacterFormat& Marker() const = 0;
};

// Carries the state that the other parts of the same adornment object read. It keeps a copy of the
// marker format, since FindAdornment passes a local one, but only a pointer to the document, which
// must therefore outlive it.
class RunAdornment final : public CVXUnknown<IRunAdornment> {
 public:
  using CVXUnknown::CVXUnknown;

  void Become(const Document& document, const CharacterFormat& marker) override {
    document_ = &document;
    marker_ = marker;
  }
  const Document* DocumentOf() const override { return document_; }
  const CharacterFormat& Marker() const override { return marker_; }

 private:
  const Document* document_ = nullptr;
  CharacterFormat marker_;
};

// Overrides nothing of its interface; it is bound only to the class of list markers.
class AdornmentText final : public CVXUnknown<IAdornmentText> {
 public:
  using CVXUnknown::CVXUnknown;
};

class AdornmentFont final : public CVXUnknown<IRunFont> {
 public:
  using CVXUnknown::CVXUnknown;

  // An adornment that has not been given its document counts as having no font, so this answers 1.
  int16_t IsFontMissing() const override { return Document() && FaceOf(*Document(), Marker()) ? 0 : 1; }
  VXString FontName() const override { return VXString::FromUtf8(Marker().font); }
  InterfacePtr<IHostFont> QueryHostFont() const override {
    return Document() ? HostFontOf(*Document(), Marker()) : nullptr;
  }
  // The format holds a percentage and callers get a factor: 100 becomes 1.
  VXReal JustificationScale() const override { return Marker().justification_scale / 100; }
  // Part 0 is the fill; any other number is taken as the stroke.
  int32_t Overprints(int32_t part) const override {
    return (part == 0 ? Marker().overprints_fill : Marker().overprints_stroke) ? 1 : 0;
  }

 private:
  // The query result is used unchecked, so a class that binds AdornmentFont must bind RunAdornment
  // too.
  const host::Document* Document() const { return Query<IRunAdornment>(this)->DocumentOf(); }
  const CharacterFormat& Marker() const { return Query<IRunAdornment>(this)->Marker(); }
};

// Start, length and index are copies and stay as they were. Format, glyphs and font are looked up
// in the story on each call, so they follow the model and fall back to empty answers when the
// story or format is gone. The document itself must outlive the run.
class WaxRun final : public IComposedRun, public IRunGlyphs, public IRunFont {
 public:
  WaxRun(const LinePlace& place, const ComposedRun& run, uint32_t index) : place_(place), run_(run), index_(index) {}

  InterfacePtr<IVXUnknown> QueryInterface(VXIID iid) const override {
    // The three bases lie at different addresses within the object, so each id needs the pointer
    // cast to its own interface. An id that matches none leaves null.
    const IVXUnknown* answer = nullptr;
    if (iid == IComposedRun::kIID) answer = static_cast<const IComposedRun*>(this);
    if (iid == IRunGlyphs::kIID) answer = static_cast<const IRunGlyphs*>(this);
    if (iid == IRunFont::kIID) answer = static_cast<const IRunFont*>(this);
    return InterfacePtr<IVXUnknown>(const_cast<IVXUnknown*>(answer));
  }
  void AddRef() const override { references_.Add(); }
  void Release() const override {
    // Nothing may touch a member after this.
    if (references_.Drop()) delete this;
  }

  int32_t Length() const override { return run_.length; }
  int32_t Start() const override { return run_.start; }
  // Builds a new line from the place, with new run objects of its own, so the run found in it is
  // not this one. The run keeps no pointer to its line, which would make a cycle of references, as
  // the line owns its runs.
  InterfacePtr<IComposedLine> QueryLine() const override { return MakeLine(place_); }
  std::vector<ClassID> ListAdornments() const override {
    const CharacterFormat* format = Format();
    if (!format) return {};
    const auto on = [&](const char* flag) { return format->on.contains(flag); };
    // The order here is the order of the answer: a run with a list marker and an underline lists
    // the underline first.
    const std::pair<bool, ClassID> drawn[] = {
        {on("ruleAbove"), kRuleAboveAdornmentClass},
        {on("ruleBelow"), kRuleBelowAdornmentClass},
        {format->kenten_kind != 0, kKentenAdornmentClass},
        {format->ruby_font.has_value(), kRubyAdornmentClass},
        {on("underline"), kUnderlineAdornmentClass},
        {on("strikethrough"), kStrikethroughAdornmentClass},
        {format->list_kind != 0, kBulletsAndNumberingAdornmentClass},
    };
    std::vector<ClassID> adornments;
    for (const auto& [is_drawn, adornment] : drawn)
      if (is_drawn) adornments.push_back(adornment);
    return adornments;
  }
  InterfacePtr<IVXUnknown> FindAdornment(ClassID adornment) const override {
    // Also guards the dereference below: without a format the list is empty and nothing is found.
    if (std::ranges::count(ListAdornments(), adornment) == 0) return nullptr;
    CharacterFormat marker = *Format();
    // Kind 1 takes the bullet font, any other kind the number font. The reference points into the
    // local copy, whose font and style are overwritten below while this field is left alone.
    const auto& own_font = marker.list_kind == 1 ? marker.bullet_font : marker.number_font;
    if (adornment == kBulletsAndNumberingAdornmentClass && own_font) {
      std::tie(marker.font, marker.font_style) = *own_font;
    }
    auto found = CreateObject<IRunAdornment>(adornment);
    // Must come before the return, as callers get the object only as IVXUnknown and its parts read
    // what is set here.
    if (found) found->Become(*place_.document, marker);
    return found;
  }
  InterfacePtr<IStoryText> QueryStory() const override { return Query<IStoryText>(place_.document, place_.story); }
  // Its index in its line.
  uint32_t Tag() const override { return index_; }
  // Counts glyphs, which need not equal Length(), and builds the glyph list anew on each call.
  int32_t GlyphCount() const override { return static_cast<int32_t>(Glyphs().size()); }
  uint32_t GlyphIDAt(int32_t position) const override {
    const auto glyphs = Glyphs();
    if (position < 0 || position >= std::ssize(glyphs)) return 0;
    return glyphs[position].glyph;
  }
  int32_t CharacterOffsetOf(int32_t position, int32_t count) const override {
    const auto glyphs = Glyphs();
    if (count < 1 || position < 0 || position >= std::ssize(glyphs)) return -1;
    // Turns a story index into one within the run: a glyph at story index 14 in a run that starts
    // at 10 gives 4. Only the first glyph asked for matters; count merely has to be at least 1.
    return glyphs[position].index - run_.start;
  }

  // A run without a format reports no missing font, unlike an adornment without a document.
  int16_t IsFontMissing() const override { return Format() && !FaceOf(*place_.document, *Format()) ? 1 : 0; }
  VXString FontName() const override { return Format() ? VXString::FromUtf8(Format()->font) : VXString(); }
  InterfacePtr<IHostFont> QueryHostFont() const override {
    return Format() ? HostFontOf(*place_.document, *Format()) : nullptr;
  }
  VXReal JustificationScale() const override { return Format() ? Format()->justification_scale / 100 : 1; }
  int32_t Overprints(int32_t part) const override {
    return Format() && (part == 0 ? Format()->overprints_fill : Format()->overprints_stroke) ? 1 : 0;
  }

 private:
  std::vector<RunGlyph> Glyphs() const {
    const auto* story = place_.document->Model().store.Find<StoryModel>(place_.story);
    const CharacterFormat* format = Format();
    return story && format ? RunGlyphs(*place_.document, *story, run_.start, run_.length, *format)
                           : std::vector<RunGlyph>{};
  }

  // The pointer leads into the story's own list of formats, so it is used within one call and
  // never stored.
  const CharacterFormat* Format() const {
    const auto* story = place_.document->Model().store.Find<StoryModel>(place_.story);
    return story && run_.format < story->formats.size() ? &story->formats[run_.format].format : nullptr;
  }

  LinePlace place_;
  ComposedRun run_;
  uint32_t index_;
  RefCount references_;
};

// Copies its key and makes its runs on construction, so these stay the same when the flow is
// composed again; QueryFlow and IsStale ask the document.
class WaxLine final : public IComposedLine {
 public:
  WaxLine(const LinePlace& place, const ComposedLine& line) : place_(place), key_(line.parcel) {
    for (size_t index = 0; index < line.runs.size(); ++index) {
      runs_.emplace_back(new WaxRun(place, line.runs[index], static_cast<uint32_t>(index)));
    }
  }

  InterfacePtr<IVXUnknown> QueryInterface(VXIID iid) const override {
    return iid == IComposedLine::kIID ? InterfacePtr<IVXUnknown>(const_cast<WaxLine*>(this)) : nullptr;
  }
  void AddRef() const override { references_.Add(); }
  void Release() const override {
    if (references_.Drop()) delete this;
  }

  ParcelKey Key() const override { return key_; }
  // The pointer is borrowed from runs_ and is good as long as the line lives, unless the caller
  // takes a reference.
  IComposedRun* RunAt(int32_t run_index) const override {
    return run_index >= 0 && run_index < RunCount() ? runs_[run_index].get() : nullptr;
  }
  int32_t RunCount() const override { return static_cast<int32_t>(runs_.size()); }
  int32_t StartOfRun(const IComposedRun& run) const override { return run.Start(); }
  InterfacePtr<ITextFlow> QueryFlow() const override { return Query<ITextFlow>(place_.document, place_.holder); }
  // True while the document lists the line's story as pending; the snapshot does not refresh
  // itself.
  bool IsStale() const override { return place_.document->Text().pending.contains(place_.story); }

 private:
  LinePlace place_;
  ParcelKey key_;
  std::vector<InterfacePtr<IComposedRun>> runs_;
  RefCount references_;
};

InterfacePtr<IComposedLine> MakeLine(const LinePlace& place) {
  const ComposedLine* line = place.Line();
  return line ? InterfacePtr<IComposedLine>(new WaxLine(place, *line)) : nullptr;
}

// Walks the lines of a whole story across its holders. It keeps references to the document and
// story, which must outlive it, and holder_ and line_ mean something only while current_ is set.
class StoryLineCursor final : public LineCursor {
 public:
  StoryLineCursor(const Document& document, const StoryModel& story) : document_(document), story_(story) {}

  IComposedLine* SeekLine(int32_t story_index, int32_t* run) override {
    // Cleared first, so a failed search leaves the cursor on no line and StepLine answers null. In
    // that case run is not written.
    current_ = nullptr;
    const std::optional<Found> found = Find(story_index);
    if (!found) return nullptr;
    holder_ = found->holder;
    Enter(found->line);
    if (run) *run = RunIndexAt(found->flow->lines[found->line], story_index);
    return current_.get();
  }

  // Leaves the cursor where it is.
  InterfacePtr<IComposedRun> QueryRunAt(int32_t story_index) override {
    const std::optional<Found> found = Find(story_index);
    if (!found) return nullptr;
    const ComposedLine& line = found->flow->lines[found->line];
    const int32_t index = RunIndexAt(line, story_index);
    // RunIndexAt answers 0 for a line without runs too, so the index is checked before use.
    if (static_cast<size_t>(index) >= line.runs.size()) return nullptr;
    const LinePlace place{&document_, story_.uid, story_.holders[found->holder], found->line};
    return InterfacePtr<IComposedRun>(new WaxRun(place, line.runs[index], static_cast<uint32_t>(index)));
  }

  IComposedLine* StepLine() override {
    if (!current_) return nullptr;
    size_t line = line_ + 1;
    for (; holder_ < story_.holders.size(); ++holder_, line = 0) {
      const ComposedFlow* flow = FlowOf(document_, story_.uid, story_.holders[holder_]);
      if (flow && line < flow->lines.size()) {
        Enter(line);
        return current_.get();
      }
    }
    // holder_ is now past the last holder, so current_ must be null to keep Place() from being
    // called with it.
    current_ = nullptr;
    return nullptr;
  }

  int32_t CurrentStart() const override {
    // Reads the start from the composition as it is now, not from the snapshot.
    const ComposedLine* line = current_ ? Place().Line() : nullptr;
    return line ? line->start : 0;
  }

 private:
  // The line that holds a story index: the holder whose flow has it, and its place in that flow.
  struct Found {
    size_t holder;
    const ComposedFlow* flow;
    size_t line;
  };
  std::optional<Found> Find(int32_t story_index) const {
    const std::optional<size_t> place = HolderIndexAt(document_, story_, story_index);
    const ComposedFlow* flow = place ? FlowOf(document_, story_.uid, story_.holders[*place]) : nullptr;
    if (!flow) return std::nullopt;
    // Needs lines sorted by start. With starts 0, 10 and 25, index 12 finds the line at 25, and
    // the one before it, at 10, is the candidate.
    const auto after = std::ranges::upper_bound(flow->lines, story_index, {}, &ComposedLine::start);
    if (after == flow->lines.begin()) return std::nullopt;
    const auto line = after - 1;
    // The candidate may end before the index, so its length decides.
    if (story_index >= line->start + line->length) return std::nullopt;
    return Found{*place, flow, static_cast<size_t>(line - flow->lines.begin())};
  }
  // The last run of the line that holds the index, or 0.
  static int32_t RunIndexAt(const ComposedLine& line, int32_t story_index) {
    int32_t found = 0;
    for (size_t index = 0; index < line.runs.size(); ++index) {
      const ComposedRun& piece = line.runs[index];
      if (story_index >= piece.start && story_index < piece.start + piece.length) found = static_cast<int32_t>(index);
    }
    return found;
  }

  LinePlace Place() const { return {&document_, story_.uid, story_.holders[holder_], line_}; }
  void Enter(size_t line) {
    // Set before Place() is called, which reads it.
    line_ = line;
    current_ = MakeLine(Place());
  }

  const Document& document_;
  const StoryModel& story_;
  size_t holder_ = 0;
  size_t line_ = 0;
  InterfacePtr<IComposedLine> current_;
};

class LineSource final : public CVXUnknown<ILineSource> {
 public:
  using CVXUnknown::CVXUnknown;

  // Starts from one holder, but the cursor covers the holder's whole story. It is null when the
  // object is no holder in the document or its story is not found.
  std::unique_ptr<LineCursor> NewLineCursor() const override {
    const Document* document = FindDocument(::GetDataBase(this));
    const auto* holder = document ? document->Model().store.Find<HolderModel>(UIDOf(this)) : nullptr;
    const auto* story = holder ? document->Model().store.Find<StoryModel>(holder->story) : nullptr;
    return story ? std::make_unique<StoryLineCursor>(*document, *story) : nullptr;
  }
};

// Each adornment class needs RunAdornment, because FindAdornment creates its objects through that
// interface.
const ClassTable kWaxClasses{
    {kMainChainClass, {Bind<LineSource>()}},
    {kRuleAboveAdornmentClass, {Bind<RunAdornment>()}},
    {kRuleBelowAdornmentClass, {Bind<RunAdornment>()}},
    {kKentenAdornmentClass, {Bind<RunAdornment>()}},
    {kRubyAdornmentClass, {Bind<RunAdornment>()}},
    {kUnderlineAdornmentClass, {Bind<RunAdornment>()}},
    {kStrikethroughAdornmentClass, {Bind<RunAdornment>()}},
    {kBulletsAndNumberingAdornmentClass, {Bind<RunAdornment>(), Bind<AdornmentText>(), Bind<AdornmentFont>()}},
};

}  // namespace
}  // namespace host
