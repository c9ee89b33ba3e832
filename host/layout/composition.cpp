#include "host/layout/composition.h"

#include <algorithm>

#include "host/api/host_ids.h"
#include "host/api/layout_ids.h"
#include "host/api/notifications.h"
#include "host/core/boss.h"
#include "host/core/host.h"
#include "host/core/idle_loop.h"
#include "host/layout/documents.h"
#include "host/layout/model_object.h"

namespace host {
namespace {

constexpr VXReal kLeading = 1.2;  // Times the largest size on the line.
constexpr VXReal kUnbounded = 1e9;
// A paragraph's column setting.
constexpr int32_t kInColumns = 0;
constexpr int32_t kSpanColumns = 1;
constexpr int32_t kSplitColumns = 2;
// A split paragraph is set in this many columns of its own, side by side in its column, with the frame's gutter
// between them.
constexpr size_t kSubColumns = 2;
// The columns above a spanning paragraph end no more than this below the least height that holds their text.
constexpr VXReal kBalanceTolerance = 0.1;

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t'; }

// Lays out one range of a story into parcels, line by line.
class FlowComposer {
 public:
  FlowComposer(Document& document, const StoryModel& story, StoryComposition& result)
      : document_(document), story_(story), result_(result) {}

  // The main text, through the frames' parcels; nested text follows its anchors.
  void ComposeMain(const HolderModel& main) {
    ComposedFlow& flow = result_.flows[main.uid];
    for (size_t place = 0; place < story_.frames.size(); ++place) {
      result_.frame_index[story_.frames[place]] = static_cast<int32_t>(place);
    }
    for (const UID frame_uid : story_.frames) {
      const auto* frame = Store().Find<ItemModel>(frame_uid);
      if (!frame || !document_.Holds(frame_uid) || frame->children.empty()) continue;
      const auto* content = Store().Find<ItemModel>(frame->children.front());
      for (const UID box : content->children) {
        const auto* parcel = Store().Find<ItemModel>(box);
        flow.parcels.push_back({.key = box.value, .frame = frame_uid, .box = box, .area = parcel->bounds});
      }
    }
    Lay(flow, main.start, main.start + main.length, true, nullptr);
    Index(flow);
    // Composition adds parcels for paragraphs that span or split columns; each frame's parcels follow each other.
    for (size_t index = 0; index < flow.parcels.size(); ++index) {
      auto [place, is_new] = result_.frame_parcels.try_emplace(flow.parcels[index].frame, index, index + 1);
      if (!is_new) place->second.second = index + 1;
    }
    // Nested text is composed again where its table continues, so its inlines are known only now.
    for (const auto& [holder, shown] : nested_inlines_) {
      auto& inlines = result_.inlines[shown.first];
      inlines.insert(inlines.end(), shown.second.begin(), shown.second.end());
    }
  }

  static void Index(ComposedFlow& flow) {
    // The lines are laid out: the flow keeps them while the document is open, without the room that their growth left.
    flow.lines.shrink_to_fit();
    for (size_t index = 0; index < flow.parcels.size(); ++index) {
      flow.parcel_index[flow.parcels[index].key] = index;
      if (flow.parcels[index].length > 0) flow.showing.push_back(index);
    }
  }

  // Text that no parcel shows: its nested text, and the cells of tables that stand in it, are overset too.
  void MarkOverset(const HolderModel& holder) {
    DropTablesIn(holder);
    result_.flows[holder.uid] = {.first_overset = holder.start};
    nested_inlines_.erase(holder.uid);
    ForEachTableIn(holder.start, holder.start + holder.length, [&](const AnchoredModel& table) {
      for (const UID uid : table.cells) {
        if (const auto* cell = Store().Find<HolderModel>(uid)) MarkOverset(*cell);
      }
    });
  }

 private:
  const ModelStore& Store() const { return document_.Model().store; }

  VXReal Advance(int32_t index) const {
    const CharacterFormat& format = FormatAt(story_, index).format;
    const char32_t c = story_.text[index];
    if (c == kClosingCharacter || IsHiddenByCondition(document_, story_, index)) return 0;
    if (c == kAnchorCharacter) {
      if (const auto* anchored = AnchoredAt(index); anchored && anchored->kind == AnchorKind::kInline) {
        const auto* item = Store().Find<ItemModel>(anchored->item);
        return item ? item->bounds.Width() : 0;
      } else if (anchored && anchored->kind == AnchorKind::kVariable) {
        VXReal width = 0;
        for (const char c : anchored->value) width += Measure(format, static_cast<char32_t>(c));
        return width;
      }
      return Measure(format, U'1');  // A footnote's reference.
    }
    return Measure(format, c) + (format.tracking + format.kerning) / kUnitsPerEm * format.size * WidthScale(format);
  }

  VXReal Measure(const CharacterFormat& format, char32_t c) const {
    const auto [catalog, face] = FaceFor(format);
    return (face ? catalog->Advance(*face, c, format.size) : kMissingFaceAdvance * format.size) * WidthScale(format);
  }

  // The document's fonts first, then the installed ones; looked up once for each run of formats.
  std::pair<const FontCatalog*, const FontFace*> FaceFor(const CharacterFormat& format) const {
    const auto [known, is_new] = faces_.try_emplace(&format);
    if (is_new) {
      const FontCatalog* catalog = &document_.Text().fonts;
      const FontFace* face = catalog->Find(format.font, format.font_style);
      if (!face) {
        catalog = &FontCatalog::Installed();
        face = catalog->Find(format.font, format.font_style);
      }
      known->second = {catalog, face};
    }
    return known->second;
  }

  VXReal Height(int32_t index) const {
    if (IsHiddenByCondition(document_, story_, index)) return 0;
    VXReal height = FormatAt(story_, index).format.size * kLeading;
    if (const auto* anchored = AnchoredAt(index); anchored && anchored->kind == AnchorKind::kInline) {
      if (const auto* item = Store().Find<ItemModel>(anchored->item)) height = std::max(height, item->bounds.Height());
    }
    return height;
  }

  const AnchoredModel* AnchoredAt(int32_t index) const {
    const auto found = anchored_.find(index);
    return found == anchored_.end() ? nullptr : found->second;
  }

 public:
  void IndexAnchors() {
    for (const UID uid : story_.anchored) {
      if (const auto* anchored = Store().Find<AnchoredModel>(uid)) anchored_[anchored->index] = anchored;
    }
    for (const UID uid : story_.holders) {
      const auto* holder = Store().Find<HolderModel>(uid);
      if (holder && holder->kind == HolderKind::kFootnote) footnotes_[holder->anchor] = holder;
    }
  }

 private:
  // Where laying out has got to.
  struct Position {
    int32_t index = 0;
    int32_t paragraph = 0;  // Where the paragraph at `index` begins.
    size_t parcel = 0;
    VXReal y = 0;  // How deep the text reaches in the parcel.
  };

  // The text above a spanning paragraph, laid out again at one trial height after another: the frame's columns above
  // the span, where the text begins and its paragraph, the columns' own bottoms, and the heights at which the text is
  // known to fit and not to fit.
  struct Balancing {
    size_t first = 0;
    size_t last = 0;
    int32_t start = 0;
    int32_t paragraph = 0;
    int32_t span = 0;  // Where the spanning paragraph begins.
    std::vector<VXReal> bottoms;
    VXReal fits = 0;
    VXReal does_not_fit = 0;
    VXReal trying = 0;
    bool last_trial = false;
    size_t reached = 0;  // The furthest parcel that a trial laid anything in.
  };

  // Fills the flow's parcels from `start` to `end`, and answers how deep the text reaches in the parcel where it
  // ends. Tables are composed where their anchors fall, in cells too; with `nests` (main text), so are footnotes.
  // The inlines of main text go with the parcel that shows them, those of nested text into `nested`.
  VXReal Lay(ComposedFlow& flow, int32_t start, int32_t end, bool nests, std::vector<UID>* nested) {
    Position pos{.index = start, .paragraph = start};
    auto& [index, paragraph, parcel, y] = pos;
    VXReal deepest = 0;
    // Only main text spans columns.
    const auto balancing = [&] { return nests && balancing_.has_value(); };
    while (index < end) {
      // The text above a spanning paragraph does not fit the frame's columns at the height being tried.
      if (balancing() && parcel > balancing_->last) {
        NextTrial(flow, false, pos);
        continue;
      }
      if (parcel >= flow.parcels.size()) break;
      ComposedParcel& into = flow.parcels[parcel];
      // A paragraph that spans or splits the columns is laid out in an area of its own. The text above a spanning
      // one is laid out again first, as often as it takes to balance it across the columns above it.
      if (const int32_t setting = nests ? FormatAt(story_, paragraph).format.column_setting : kInColumns;
          setting != kInColumns && into.column_setting == kInColumns) {
        size_t first = parcel;
        if (setting == kSpanColumns && (balancing_ || balanced_span_ != paragraph)) {
          if (balancing_ ? NextTrial(flow, true, pos) : BeginBalancing(flow, pos)) continue;
          first = balanced_from_;
        }
        parcel = OpenColumnArea(flow, first, parcel, y, setting, index, end);
        y = 0;
        continue;
      }
      const AnchoredModel* table = AnchoredAt(index);
      if (table && table->kind == AnchorKind::kTable) {
        const size_t slices = result_.table_frames.size();
        if (!LayTable(flow, *table, parcel, y)) {
          if (!balancing()) break;
          NextTrial(flow, false, pos);
          continue;
        }
        deepest = y;
        // The anchor stands where the table starts. The frames of tables in its cells may come before its own.
        const auto first = std::ranges::find(result_.table_frames.begin() + static_cast<std::ptrdiff_t>(slices),
                                             result_.table_frames.end(), table->uid, &TableFrame::table);
        PlaceLine(flow, *std::ranges::find(flow.parcels, first->parcel, &ComposedParcel::key), index, 1, 0, 0, y);
        ++index;
        continue;
      }
      const auto [length, width, height] = BreakLine(index, end, into.area.Width());
      // A line's footnotes stand at the foot of its column, which they make shorter; they move with the line.
      VXReal notes = 0;
      for (int32_t at = index; nests && at < index + length; ++at) {
        if (const auto found = footnotes_.find(at); found != footnotes_.end())
          notes += ComposeNested(*found->second, into);
      }
      VXReal& notes_here = notes_in_parcel_[into.key];
      if (y + height + notes_here + notes > into.area.Height() + kRealTolerance) {
        // Notes too long for the last column even when their line heads it stay with that line, since moving on
        // cannot help; what does not fit below it is overset.
        // Not while balancing, where the column ends only at the height being tried.
        const bool last_chance = !balancing() && parcel + 1 == flow.parcels.size() && y == 0 && notes_here == 0;
        if (!last_chance || notes == 0 || height > into.area.Height() + kRealTolerance) {
          parcel = NextParcel(flow, parcel);
          y = 0;
          continue;
        }
        notes = 0;
        for (int32_t at = index; at < index + length; ++at) {
          if (const auto found = footnotes_.find(at); found != footnotes_.end()) {
            notes += ComposeNested(*found->second, into, -1, 0, std::max(into.area.Height() - height - notes, 0.0));
          }
        }
      }
      notes_here += notes;
      PlaceLine(flow, into, index, length, width, height, y);
      for (int32_t at = index; at < index + length; ++at) {
        if (const auto* anchored = AnchoredAt(at); anchored && anchored->kind == AnchorKind::kInline) {
          (nested ? *nested : result_.inlines[into.box.value]).push_back(anchored->uid);
        }
      }
      y += height;
      used_in_parcel_[into.key] = y;
      deepest = y;
      index += length;
      if (story_.text[index - 1] != kClosingCharacter) continue;
      paragraph = index;
      // Paragraphs that split the column one after the other share its sub-columns.
      const int32_t area = flow.parcels[parcel].column_setting;
      if (area != kInColumns && index < end &&
          (area != kSplitColumns || FormatAt(story_, paragraph).format.column_setting != kSplitColumns)) {
        parcel = CloseColumnArea(flow);
        y = 0;
      }
    }
    if (index < end) {
      flow.first_overset = index;
      OversetFrom(index, end);
    }
    return deepest;
  }

  // A line from `start`: as many words as fit, at least one character.
  std::tuple<int32_t, VXReal, VXReal> BreakLine(int32_t start, int32_t end, VXReal width) const {
    VXReal used = 0;
    VXReal height = 0;
    int32_t after_space = -1;
    VXReal width_at_space = 0;
    VXReal height_at_space = 0;
    for (int32_t index = start; index < end; ++index) {
      const char32_t c = story_.text[index];
      const AnchoredModel* anchored = AnchoredAt(index);
      if (anchored && anchored->kind == AnchorKind::kTable && index > start) return {index - start, used, height};
      const VXReal advance = Advance(index);
      if (used + advance > width + kRealTolerance && index > start && !IsSpace(c) && c != kClosingCharacter) {
        if (after_space > start) return {after_space - start, width_at_space, height_at_space};
        return {index - start, used, height};
      }
      used += advance;
      height = std::max(height, Height(index));
      if (c == kClosingCharacter && !IsHiddenByCondition(document_, story_, index))
        return {index + 1 - start, used, height};
      if (IsSpace(c)) {
        after_space = index + 1;
        width_at_space = used;
        height_at_space = height;
      }
    }
    return {end - start, used, height};
  }

  void PlaceLine(ComposedFlow& flow, ComposedParcel& parcel, int32_t start, int32_t length, VXReal width, VXReal height,
                 VXReal top) {
    flow.parcel_lines[parcel.key].push_back(flow.lines.size());
    ComposedLine& line = flow.lines.emplace_back(ComposedLine{
        .start = start, .length = length, .parcel = parcel.key, .top = top, .height = height, .width = width});
    if (parcel.length == 0) parcel.start = start;
    parcel.length = start + length - parcel.start;
    // One run for each stretch of one format that shows.
    for (int32_t index = start; index < start + length;) {
      const auto format = static_cast<size_t>(&FormatAt(story_, index) - story_.formats.data());
      const int32_t next = format + 1 < story_.formats.size() ? story_.formats[format + 1].start : INT32_MAX;
      const bool hidden = IsHiddenByCondition(document_, story_, index);
      int32_t run_end = index + 1;
      while (run_end < std::min(start + length, next) && IsHiddenByCondition(document_, story_, run_end) == hidden) {
        ++run_end;
      }
      if (hidden) {
        index = run_end;
        continue;
      }
      VXReal run_width = 0;
      for (int32_t at = index; at < run_end; ++at) run_width += Advance(at);
      line.runs.push_back({index, run_end - index, format, run_width});
      index = run_end;
    }
  }

  // The parcel where text goes on that does not fit this one. Below an area that spans the columns, the frame's
  // columns are covered, so the text goes on in the next frame.
  static size_t NextParcel(const ComposedFlow& flow, size_t parcel) {
    const ComposedParcel& full = flow.parcels[parcel];
    size_t next = parcel + 1;
    if (full.column_setting != kSpanColumns) return next;
    while (next < flow.parcels.size() && flow.parcels[next].frame == full.frame) ++next;
    return next;
  }

  // Starts laying out again the text above a spanning paragraph, which the frame's columns above it are to share,
  // each as deep as the others, as the application balances them. False when there is nothing to balance: a frame
  // of one column, no text above the paragraph in its frame, or columns that do not begin level because a split
  // paragraph stands above them.
  bool BeginBalancing(ComposedFlow& flow, Position& at) {
    balanced_span_ = at.paragraph;
    balanced_from_ = at.parcel;
    const UID frame = flow.parcels[at.parcel].frame;
    const auto in_frame = [&](size_t parcel) { return flow.parcels[parcel].frame == frame; };
    size_t first = at.parcel;
    while (first > 0 && in_frame(first - 1) && flow.parcels[first - 1].column_setting == kInColumns) --first;
    if (first > 0 && in_frame(first - 1) && flow.parcels[first - 1].column_setting != kSpanColumns) return false;
    size_t last = at.parcel;
    while (last + 1 < flow.parcels.size() && in_frame(last + 1)) ++last;
    size_t shown = first;
    while (shown <= at.parcel && flow.parcels[shown].length == 0) ++shown;
    if (last == first || shown > at.parcel) return false;
    // Nor is the text balanced below the rows of a table that goes on from an earlier frame: they stay where they are.
    const int32_t start = flow.parcels[shown].start;
    std::set<ParcelKey> above;
    for (size_t column = first; column <= at.parcel; ++column) above.insert(flow.parcels[column].key);
    for (const TableFrame& slice : result_.table_frames) {
      const auto* table = Store().Find<AnchoredModel>(slice.table);
      if (table && table->index < start && above.contains(slice.parcel)) return false;
    }

    Balancing balancing{.first = first, .last = last, .start = start, .span = at.paragraph};
    balancing.paragraph = balancing.start;
    while (balancing.paragraph > 0 && story_.text[balancing.paragraph - 1] != kClosingCharacter) --balancing.paragraph;
    VXReal used = 0;
    for (size_t column = first; column <= last; ++column) {
      const ComposedParcel& parcel = flow.parcels[column];
      balancing.bottoms.push_back(parcel.area.bottom);
      balancing.fits = std::max(balancing.fits, parcel.area.Height());
      used += used_in_parcel_[parcel.key] + notes_in_parcel_[parcel.key];
    }
    // No column can be less deep than their share of the text, and often that share holds it.
    balancing.trying = std::min(used / static_cast<VXReal>(last + 1 - first), balancing.fits);
    balancing.does_not_fit = std::max(balancing.trying - kBalanceTolerance / 2, 0.0);
    balancing.reached = at.parcel;
    balancing_ = std::move(balancing);
    Retry(flow, at);
    return true;
  }

  // After a trial that did or did not fit the columns, starts the next and answers true; or, after the last, keeps
  // its layout and answers false. The last trial is at the least height known to fit, within kBalanceTolerance.
  bool NextTrial(ComposedFlow& flow, bool fitted, Position& at) {
    Balancing& balancing = *balancing_;
    balancing.reached = std::max(balancing.reached, std::min(at.parcel, flow.parcels.size() - 1));
    if (balancing.last_trial) {
      // The columns that the text does not reach are covered by the span, and go on below it at their full depth.
      for (size_t column = balancing.first; column <= balancing.last; ++column) {
        flow.parcels[column].area.bottom = balancing.bottoms[column - balancing.first];
      }
      if (fitted) {
        balanced_from_ = balancing.first;
        balancing_.reset();
        return false;
      }
      // Only the columns' full depth is sure to hold the text, as it did before any trial.
      Undo(flow);
      at = {.index = balancing.start, .paragraph = balancing.paragraph, .parcel = balancing.first};
      balancing_.reset();
      return true;
    }
    (fitted ? balancing.fits : balancing.does_not_fit) = balancing.trying;
    balancing.last_trial = balancing.fits - balancing.does_not_fit <= kBalanceTolerance;
    if (balancing.last_trial && fitted) return NextTrial(flow, true, at);
    balancing.trying = balancing.last_trial ? balancing.fits : (balancing.fits + balancing.does_not_fit) / 2;
    Retry(flow, at);
    return true;
  }

  // Takes back what the last trial laid out and lays the text out again from the top of the columns, each ending at
  // the height being tried.
  void Retry(ComposedFlow& flow, Position& at) {
    const Balancing& balancing = *balancing_;
    Undo(flow);
    for (size_t column = balancing.first; column <= balancing.last; ++column) {
      VXRect& area = flow.parcels[column].area;
      area.bottom = std::min(balancing.bottoms[column - balancing.first], area.top + balancing.trying);
    }
    at = {.index = balancing.start, .paragraph = balancing.paragraph, .parcel = balancing.first};
  }

  // Forgets what the last trial laid out: its lines, tables, the room of its footnotes and the places of its inlines.
  void Undo(ComposedFlow& flow) {
    const Balancing& balancing = *balancing_;
    while (!flow.lines.empty() && flow.lines.back().start >= balancing.start) flow.lines.pop_back();
    DropTablesBetween(balancing.start, balancing.span);
    for (size_t index = balancing.first; index <= balancing.reached; ++index) {
      ComposedParcel& parcel = flow.parcels[index];
      parcel.start = 0;
      parcel.length = 0;
      notes_in_parcel_.erase(parcel.key);
      used_in_parcel_.erase(parcel.key);
      if (const auto inlines = result_.inlines.find(parcel.box.value); inlines != result_.inlines.end()) {
        std::erase_if(inlines->second, [&](UID uid) {
          const auto* anchored = Store().Find<AnchoredModel>(uid);
          return anchored && anchored->index >= balancing.start;
        });
      }
    }
  }

  // Puts after the parcel `last`, below the text and the footnotes of the columns `first` to `last`, the area for a
  // paragraph that spans the columns (those columns and the frame's columns after them), or the kSubColumns areas
  // side by side in the column for the paragraphs from `index` on that split it; the columns end above it. The text
  // of the split paragraphs is balanced across their sub-columns. Answers the index of the first area.
  size_t OpenColumnArea(ComposedFlow& flow, size_t first, size_t last, VXReal y, int32_t setting, int32_t index,
                        int32_t end) {
    std::optional<VXReal> top;
    for (size_t column = first; column <= last; ++column) {
      const ComposedParcel& above = flow.parcels[column];
      const VXReal depth = column == last ? y : used_in_parcel_[above.key];
      const VXReal below = std::min(above.area.top + depth + notes_in_parcel_[above.key], above.area.bottom);
      top = std::max(top.value_or(below), below);
    }
    const UID box = flow.parcels[first].box;
    const UID frame = flow.parcels[first].frame;
    VXRect area{flow.parcels[first].area.left, *top, flow.parcels[last].area.right, flow.parcels[last].area.bottom};
    for (size_t later = last + 1; setting == kSpanColumns && later < flow.parcels.size(); ++later) {
      if (flow.parcels[later].frame != frame) break;
      area.right = std::max(area.right, flow.parcels[later].area.right);
    }
    for (size_t above = first; above <= last; ++above) flow.parcels[above].area.bottom = *top;
    std::vector<ComposedParcel> made;
    const size_t count = setting == kSplitColumns ? kSubColumns : 1;
    const auto* frame_model = Store().Find<ItemModel>(frame);
    const VXReal gutter = count > 1 && frame_model ? frame_model->gutter : 0;
    const VXReal width =
        std::max((area.Width() - gutter * static_cast<VXReal>(count - 1)) / static_cast<VXReal>(count), 0.0);
    for (size_t sub = 0; sub < count; ++sub) {
      const VXReal left = count > 1 ? area.left + static_cast<VXReal>(sub) * (width + gutter) : area.left;
      made.push_back({.key = NestedKey(box, ++pieces_[box]),
                      .frame = frame,
                      .box = box,
                      .area = {left, area.top, count > 1 ? left + width : area.right, area.bottom},
                      .column_setting = setting});
    }
    // The last sub-column takes what the others leave, and what does not fit it goes on in the next column.
    if (count > 1) {
      const VXReal depth = SplitDepth(index, end, width, count);
      for (size_t sub = 0; sub + 1 < count; ++sub) {
        made[sub].area.bottom = std::min(area.bottom, area.top + depth);
      }
    }
    open_area_from_ = first;
    open_area_at_ = last + 1;
    open_areas_ = count;
    flow.parcels.insert(flow.parcels.begin() + static_cast<std::ptrdiff_t>(last) + 1, made.begin(), made.end());
    return last + 1;
  }

  // The least depth at which the lines of the split paragraphs from `index` on fill no more than `columns`
  // sub-columns of that width. Unbounded when a table or a footnote stands among them: their text then fills each
  // sub-column in turn.
  VXReal SplitDepth(int32_t index, int32_t end, VXReal width, size_t columns) const {
    std::vector<VXReal> heights;
    int32_t paragraph = index;
    while (index < end && FormatAt(story_, paragraph).format.column_setting == kSplitColumns) {
      if (const auto* table = AnchoredAt(index); table && table->kind == AnchorKind::kTable) return kUnbounded;
      const auto [length, line_width, height] = BreakLine(index, end, width);
      for (int32_t at = index; at < index + length; ++at) {
        if (footnotes_.contains(at)) return kUnbounded;
      }
      heights.push_back(height);
      index += length;
      if (story_.text[index - 1] == kClosingCharacter) paragraph = index;
    }
    const auto fits = [&](VXReal depth) {
      size_t used = 1;
      VXReal filled = 0;
      for (const VXReal height : heights) {
        if (filled + height > depth + kRealTolerance) {
          ++used;
          filled = 0;
        }
        filled += height;
      }
      return used <= columns;
    };
    VXReal total = 0;
    VXReal tallest = 0;
    for (const VXReal height : heights) {
      total += height;
      tallest = std::max(tallest, height);
    }
    VXReal does_not_fit = std::max(tallest, total / static_cast<VXReal>(columns)) - kBalanceTolerance / 2;
    VXReal holds = total;
    if (fits(does_not_fit + kBalanceTolerance / 2)) return does_not_fit + kBalanceTolerance / 2;
    while (holds - does_not_fit > kBalanceTolerance) {
      const VXReal trying = (holds + does_not_fit) / 2;
      (fits(trying) ? holds : does_not_fit) = trying;
    }
    return holds;
  }

  // Ends the area that is open at the depth that its paragraphs took. The text after it goes on below it in the
  // columns above it, each in a parcel of its own, and the frame's later columns that a span covers begin below it.
  // Answers the index of the first parcel below.
  size_t CloseColumnArea(ComposedFlow& flow) {
    const size_t after = open_area_at_ + open_areas_;
    VXReal depth = 0;
    for (size_t index = open_area_at_; index < after; ++index) {
      const ParcelKey key = flow.parcels[index].key;
      depth = std::max(depth, used_in_parcel_[key] + notes_in_parcel_[key]);
    }
    for (size_t index = open_area_at_; index < after; ++index) {
      flow.parcels[index].area.bottom = flow.parcels[index].area.top + depth;
    }
    const ComposedParcel& area = flow.parcels[open_area_at_];
    const UID frame = area.frame;
    const VXReal bottom = area.area.bottom;
    for (size_t later = after; area.column_setting == kSpanColumns && later < flow.parcels.size(); ++later) {
      if (flow.parcels[later].frame != frame) break;
      flow.parcels[later].area.top = std::max(flow.parcels[later].area.top, bottom);
    }
    std::vector<ComposedParcel> below;
    for (size_t column = open_area_from_; column < open_area_at_; ++column) {
      const UID uid = flow.parcels[column].box;
      const auto* box = Store().Find<ItemModel>(uid);
      const VXRect bounds = box ? box->bounds : flow.parcels[column].area;
      below.push_back({.key = NestedKey(uid, ++pieces_[uid]),
                       .frame = frame,
                       .box = uid,
                       .area = {bounds.left, bottom, bounds.right, bounds.bottom}});
    }
    flow.parcels.insert(flow.parcels.begin() + static_cast<std::ptrdiff_t>(after), below.begin(), below.end());
    return after;
  }

  ParcelKey NestedKey(UID holder, int32_t slice) {
    TextState& text = document_.Text();
    const auto [entry, is_new] = text.nested_keys.try_emplace({holder, slice}, 0);
    if (is_new) entry->second = text.next_key++;
    return entry->second;
  }

  // A footnote or a cell, in a parcel of its own as wide as it may be, in the frame that shows its anchor; a cell of
  // a row of fixed height is as tall as the row, and what does not fit is overset. Answers the height of its text.
  VXReal ComposeNested(const HolderModel& holder, const ComposedParcel& at, VXReal width = -1, int32_t slice = 0,
                       VXReal depth = kUnbounded) {
    // A row that moves on is composed again; the tables in its cells with it.
    DropTablesIn(holder);
    ComposedFlow& flow = result_.flows[holder.uid];
    flow = {};
    const VXReal parcel_width = width >= 0 ? width : at.area.Width();
    const ParcelKey key = NestedKey(holder.uid, slice);
    flow.parcels.push_back({.key = key, .frame = at.frame, .area = {0, 0, parcel_width, depth}});
    // The inlines of a cell of a table in a cell go with the main parcel that shows the outermost table.
    const auto outer = main_parcel_of_.find(at.key);
    const ParcelKey main = at.box != kInvalidUID            ? at.box.value
                           : outer != main_parcel_of_.end() ? outer->second
                                                            : at.key;
    main_parcel_of_[key] = main;
    auto& [shown_in, inlines] = nested_inlines_[holder.uid];
    shown_in = main;
    inlines.clear();
    flow.depth = Lay(flow, holder.start, holder.start + holder.length, false, &inlines);
    Index(flow);
    return flow.depth;
  }

  template <class Visit>
  void ForEachTableIn(int32_t start, int32_t end, Visit visit) const {
    for (auto at = anchored_.lower_bound(start); at != anchored_.end() && at->first < end; ++at) {
      if (at->second->kind == AnchorKind::kTable) visit(*at->second);
    }
  }

  // Forgets what an earlier composition of the holder laid out for the tables that stand in it, down to the last
  // table nested in them.
  void DropTablesIn(const HolderModel& holder) { DropTablesBetween(holder.start, holder.start + holder.length); }

  void DropTablesBetween(int32_t start, int32_t end) {
    ForEachTableIn(start, end, [&](const AnchoredModel& table) {
      std::erase_if(result_.table_frames, [&](const TableFrame& frame) { return frame.table == table.uid; });
      for (const UID uid : table.cells) {
        const auto* cell = Store().Find<HolderModel>(uid);
        if (!cell || !result_.flows.contains(uid)) continue;
        DropTablesIn(*cell);
        result_.flows.erase(uid);
        nested_inlines_.erase(uid);
      }
    });
  }

  UID TableFrameUID(UID table, int32_t slice) {
    TextState& text = document_.Text();
    const auto [entry, is_new] = text.table_frame_uids.try_emplace({table, slice});
    if (is_new) {
      entry->second = document_.NewUID();
      text.table_frame_keys[entry->second] = entry->first;
      document_.PlaceObject(entry->second, kTableFrameClass);
    }
    return entry->second;
  }

  // Rows go where they fit; a row that does not fit continues the table in the next parcel. False when some rows
  // found no parcel: they and the text after them are overset.
  bool LayTable(ComposedFlow& flow, const AnchoredModel& table, size_t& parcel, VXReal& y) {
    std::vector<std::vector<const HolderModel*>> rows(table.rows);
    for (const UID uid : table.cells) {
      if (const auto* cell = Store().Find<HolderModel>(uid)) rows[cell->row].push_back(cell);
    }
    int32_t slice = 0;
    // An index, since the tables in the cells add frames of their own.
    std::optional<size_t> current;
    for (int32_t row = 0; row < table.rows; ++row) {
      while (true) {
        if (parcel >= flow.parcels.size()) {
          for (int32_t rest = row; rest < table.rows; ++rest) {
            for (const HolderModel* cell : rows[rest]) MarkOverset(*cell);
          }
          return false;
        }
        const ComposedParcel& into = flow.parcels[parcel];
        const VXReal column_width = into.area.Width() / table.columns;
        VXReal height = kShortestTableRow;
        for (const HolderModel* cell : rows[row]) {
          height = std::max(height, ComposeNested(*cell, into, column_width * cell->column_span, slice,
                                                  table.row_height > 0 ? table.row_height : kUnbounded));
        }
        if (table.row_height > 0) height = table.row_height;
        const bool fits = y + height <= into.area.Height() + kRealTolerance;
        if (!fits && current && result_.table_frames[*current].parcel == into.key &&
            result_.table_frames[*current].row_count > 0) {
          parcel = NextParcel(flow, parcel);
          y = 0;
          ++slice;
          current.reset();
          continue;
        }
        if (!fits && !current) {
          parcel = NextParcel(flow, parcel);
          y = 0;
          continue;
        }
        if (!current) {
          current = result_.table_frames.size();
          result_.table_frames.push_back(TableFrame{.uid = TableFrameUID(table.uid, slice),
                                                    .table = table.uid,
                                                    .frame = into.frame,
                                                    .parcel = into.key,
                                                    .first_row = row});
        }
        ++result_.table_frames[*current].row_count;
        y += height;
        used_in_parcel_[into.key] = y;
        break;
      }
    }
    return true;
  }

  // Footnotes and cells anchored in overset main text are overset with it.
  void OversetFrom(int32_t index, int32_t end) {
    for (const auto& [at, footnote] : footnotes_) {
      if (at >= index && at < end) MarkOverset(*footnote);
    }
    for (const auto& [at, anchored] : anchored_) {
      if (at < index || at >= end || anchored->kind != AnchorKind::kTable) continue;
      for (const UID cell : anchored->cells) {
        if (const auto* holder = Store().Find<HolderModel>(cell); holder && !result_.flows.contains(cell)) {
          MarkOverset(*holder);
        }
      }
    }
  }

  Document& document_;
  const StoryModel& story_;
  StoryComposition& result_;
  std::map<int32_t, const AnchoredModel*> anchored_;
  mutable std::unordered_map<const CharacterFormat*, std::pair<const FontCatalog*, const FontFace*>> faces_;
  std::map<int32_t, const HolderModel*> footnotes_;
  std::map<UID, std::pair<ParcelKey, std::vector<UID>>> nested_inlines_;  // By holder: its main parcel, its inlines.
  std::unordered_map<ParcelKey, ParcelKey> main_parcel_of_;  // For each cell's parcel, the box that shows it.
  std::unordered_map<UID, int32_t> pieces_;                  // The parcels that composition added for each box so far.
  std::unordered_map<ParcelKey, VXReal> notes_in_parcel_;    // The height that footnotes take at a parcel's foot.
  std::unordered_map<ParcelKey, VXReal> used_in_parcel_;     // How deep its text and tables reach.
  std::optional<Balancing> balancing_;
  int32_t balanced_span_ = -1;  // The spanning paragraph whose text above is balanced, or being balanced.
  size_t balanced_from_ = 0;    // The first of the columns above it.
  size_t open_area_from_ = 0;   // The first of the columns above the area being laid out,
  size_t open_area_at_ = 0;     // the area's first parcel,
  size_t open_areas_ = 0;       // and its parcels: one for a span, the sub-columns of a split.
};

// The range of main text that each frame shows.
std::map<UID, std::pair<int32_t, int32_t>> ShownByFrame(const StoryComposition& composition, UID main) {
  std::map<UID, std::pair<int32_t, int32_t>> shown;
  const auto flow = composition.flows.find(main);
  if (flow == composition.flows.end()) return shown;
  for (const ComposedParcel& parcel : flow->second.parcels) {
    auto& range = shown[parcel.frame];
    if (range.second == 0) range.first = parcel.start;
    range.second += parcel.length;
  }
  return shown;
}

void ComposeStory(Document& document, UID story_uid) {
  const auto* story = document.Model().store.Find<StoryModel>(story_uid);
  if (!story || !document.Holds(story_uid) || story->holders.empty()) return;
  const auto* main = document.Model().store.Find<HolderModel>(story->holders.front());
  const auto previous = document.Text().stories.find(story_uid);
  std::optional<std::map<UID, std::pair<int32_t, int32_t>>> before;
  if (previous != document.Text().stories.end()) before = ShownByFrame(previous->second, main->uid);

  StoryComposition composition;
  FlowComposer composer(document, *story, composition);
  composer.IndexAnchors();
  composer.ComposeMain(*main);
  for (size_t place = 0; place < composition.table_frames.size(); ++place) {
    const TableFrame& frame = composition.table_frames[place];
    composition.table_frame_places.try_emplace(frame.uid, place);
    composition.frames_of_table[frame.table].push_back(place);
    composition.table_frames_in_parcel[frame.parcel].push_back(place);
  }
  document.Text().stories[story_uid] = std::move(composition);

  // Text that composition moved into or out of a frame changed that frame, though no command did it.
  if (!before) return;
  const auto after = ShownByFrame(document.Text().stories[story_uid], main->uid);
  const auto subject = QueryRoot<ISubject>(&document);
  for (const UID frame : story->frames) {
    const auto old_range = before->find(frame);
    const auto new_range = after.find(frame);
    const bool same = (old_range == before->end()) == (new_range == after.end()) &&
                      (old_range == before->end() || old_range->second == new_range->second);
    if (same || !subject) continue;
    UID changed = frame;
    subject->Announce(kInvalidClass, kItemOutsideCommandProtocol, &changed);
  }
}

// Finishes pending composition in idle time, and leaves the loop once nothing is pending.
class CompositionTask final : public CStandaloneUnknown<IIdleTask> {
 public:
  int32_t RunTask(IdleTimer& timer) override {
    for (const auto& document : OpenDocumentList()) {
      TextState& text = document->Text();
      while (!text.pending.empty()) {
        const UID story = *text.pending.begin();
        text.pending.erase(text.pending.begin());
        ComposeStory(*document, story);
        if (timer.GetMillisecondsLeft() <= 0) return 0;
      }
    }
    UninstallTask();
    return 0;
  }
  void InstallTask(int32_t first_delay_ms) override { Host::Current().Idle().Schedule(*this, first_delay_ms); }
  void UninstallTask() override { Host::Current().Idle().Withdraw(*this); }
  const char* GetTaskName() const override { return "composition"; }
};

const ClassTable kTextClasses{
    {kStoryClass, {Bind<ModelObject>()}},
    {kMainChainClass, {Bind<ModelObject>()}},
    {kFootnoteClass, {Bind<ModelObject>()}},
    {kCellContentClass, {Bind<ModelObject>()}},
    {kHiddenTextClass, {Bind<ModelObject>()}},
    {kTableClass, {Bind<ModelObject>()}},
    {kTableFrameClass, {Bind<ModelObject>()}},
    {kVariableInstanceClass, {Bind<ModelObject>()}},
    {kInlineClass, {Bind<ModelObject>(), kSubjectImpl}},
    {kStyleClass, {Bind<ModelObject>()}},
    {kCrossRefSourceClass, {Bind<ModelObject>()}},
    {kCrossRefClass, {Bind<ModelObject>()}},
    {kCompositeFontClass, {Bind<ModelObject>()}},
};

}  // namespace

void MarkPending(Document& document, UID story) {
  document.Text().pending.insert(story);
  Host::Current().State<CompositionTask>().InstallTask(0);
}

void MarkAllPending(Document& document) {
  for (const UID story : document.Model().stories) MarkPending(document, story);
}

bool HasPendingComposition(const Document& document) { return !document.Text().pending.empty(); }

void ComposeNow(Document& document) {
  TextState& text = document.Text();
  while (!text.pending.empty()) {
    const UID story = *text.pending.begin();
    text.pending.erase(text.pending.begin());
    ComposeStory(document, story);
  }
}

const FontFace* FaceOf(const Document& document, const CharacterFormat& format) {
  if (const FontFace* face = document.Text().fonts.Find(format.font, format.font_style)) return face;
  return FontCatalog::Installed().Find(format.font, format.font_style);
}

VXReal WidthScale(const CharacterFormat& format) {
  return format.horizontal_scale / 100 * format.justification_scale / 100;
}

uint32_t GlyphOf(const Document& document, const CharacterFormat& format, char32_t character) {
  if (const FontFace* face = document.Text().fonts.Find(format.font, format.font_style)) {
    return document.Text().fonts.GlyphOf(*face, character);
  }
  const FontFace* face = FontCatalog::Installed().Find(format.font, format.font_style);
  return face ? FontCatalog::Installed().GlyphOf(*face, character) : FontCatalog::kMissingGlyph;
}

std::vector<ShownCharacter> ShownCharacters(const Document& document, const StoryModel& story, int32_t start,
                                            int32_t length) {
  const ModelStore& store = document.Model().store;
  const auto is_footnote_at = [&](int32_t index) {
    return std::ranges::any_of(story.holders, [&](UID uid) {
      const auto* holder = store.Find<HolderModel>(uid);
      return holder && holder->kind == HolderKind::kFootnote && holder->anchor == index;
    });
  };
  std::vector<ShownCharacter> shown;
  const int32_t end = std::min<int32_t>(start + length, static_cast<int32_t>(story.text.size()));
  for (int32_t index = std::max(start, 0); index < end; ++index) {
    const char32_t c = story.text[index];
    if (c == kClosingCharacter) continue;
    if (c == kAnchorCharacter) {
      if (is_footnote_at(index)) shown.push_back({index, U'1'});
      continue;
    }
    shown.push_back({index, c});
  }
  return shown;
}

std::vector<RunGlyph> RunGlyphs(const Document& document, const StoryModel& story, int32_t start, int32_t length,
                                const CharacterFormat& format) {
  const std::vector<ShownCharacter> shown = ShownCharacters(document, story, start, length);
  std::vector<RunGlyph> glyphs;
  const FontCatalog* catalog = &document.Text().fonts;
  const FontFace* face = catalog->Find(format.font, format.font_style);
  if (!face) {
    catalog = &FontCatalog::Installed();
    face = catalog->Find(format.font, format.font_style);
  }
  if (!face) {
    for (const ShownCharacter& each : shown) glyphs.push_back({each.index, FontCatalog::kMissingGlyph});
    return glyphs;
  }
  if (!format.ligatures) {
    for (const ShownCharacter& each : shown) glyphs.push_back({each.index, catalog->GlyphOf(*face, each.shown)});
    return glyphs;
  }
  // Characters join only where they stand side by side: never across an inline or a table.
  for (size_t first = 0; first < shown.size();) {
    size_t end = first + 1;
    while (end < shown.size() && shown[end].index == shown[end - 1].index + 1) ++end;
    std::u32string characters;
    for (size_t i = first; i < end; ++i) characters.push_back(shown[i].shown);
    for (const FontCatalog::ShapedGlyph& glyph : catalog->ShapeWithLigatures(*face, characters)) {
      glyphs.push_back({shown[first + glyph.first].index, glyph.glyph});
    }
    first = end;
  }
  return glyphs;
}

const FormatRun& FormatAt(const StoryModel& story, int32_t index) {
  const auto after = std::ranges::upper_bound(story.formats, index, {}, &FormatRun::start);
  return after == story.formats.begin() ? story.formats.front() : *(after - 1);
}

bool IsHiddenByCondition(const Document& document, const StoryModel& story, int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(story.text.size()) || story.text[index] == kAnchorCharacter) {
    return false;
  }
  const auto& conditions = document.Model().settings.conditions;
  if (std::ranges::all_of(conditions, &ConditionModel::visible)) return false;
  return std::ranges::any_of(FormatAt(story, index).format.conditions, [&](const std::string& name) {
    const auto found = std::ranges::find(conditions, name, &ConditionModel::name);
    return found != conditions.end() && !found->visible;
  });
}

std::optional<size_t> HolderIndexAt(const Document& document, const StoryModel& story, int32_t index) {
  const ModelStore& store = document.Model().store;
  const auto after =
      std::ranges::upper_bound(story.holders, index, {}, [&](UID uid) { return store.Find<HolderModel>(uid)->start; });
  if (after == story.holders.begin()) return std::nullopt;
  const auto* holder = store.Find<HolderModel>(*(after - 1));
  if (index >= holder->start + holder->length) return std::nullopt;
  return static_cast<size_t>(after - story.holders.begin()) - 1;
}

TableCells::TableCells(const Document& document, const AnchoredModel& table) : row_starts_(table.rows + 1, 0) {
  std::vector<const HolderModel*> cells;
  for (const UID uid : table.cells) {
    const auto* cell = document.Model().store.Find<HolderModel>(uid);
    if (cell && cell->row >= 0 && cell->row < table.rows) cells.push_back(cell);
  }
  std::ranges::stable_sort(cells, {}, &HolderModel::row);
  for (const HolderModel* cell : cells) {
    by_row_.push_back(cell->uid);
    ++row_starts_[cell->row + 1];
    by_address_.push_back({cell->row, cell->column, cell->uid});
  }
  for (size_t row = 1; row < row_starts_.size(); ++row) row_starts_[row] += row_starts_[row - 1];
  // The first of two cells at one address is the one found.
  std::ranges::stable_sort(by_address_, {}, [](const Address& at) { return std::pair(at.row, at.column); });
}

UID TableCells::At(int32_t row, int32_t column) const {
  const auto found = std::ranges::lower_bound(by_address_, std::pair(row, column), {},
                                              [](const Address& at) { return std::pair(at.row, at.column); });
  return found != by_address_.end() && found->row == row && found->column == column ? found->cell : kInvalidUID;
}

std::span<const UID> TableCells::InRows(int32_t first, int32_t count) const {
  const auto rows = static_cast<int32_t>(row_starts_.size()) - 1;
  const int32_t from = std::clamp(first, 0, rows);
  const int32_t to = std::clamp(first + count, from, rows);
  return std::span(by_row_).subspan(row_starts_[from], row_starts_[to] - row_starts_[from]);
}

const TableCells& CellsOf(const Document& document, const AnchoredModel& table) {
  auto& cells = document.Text().table_cells;
  auto found = cells.find(table.uid);
  if (found == cells.end()) found = cells.try_emplace(table.uid, document, table).first;
  return found->second;
}

std::span<const FootnoteAnchor> FootnoteAnchors(const Document& document, const StoryModel& story) {
  auto& [counted, anchors] = document.Text().footnote_anchors[story.uid];
  if (counted != document.ChangeCount()) {
    counted = document.ChangeCount();
    anchors.clear();
    for (size_t place = 0; place < story.holders.size(); ++place) {
      const auto* holder = document.Model().store.Find<HolderModel>(story.holders[place]);
      if (holder->kind == HolderKind::kFootnote) anchors.push_back({holder->anchor, place, holder->uid});
    }
    std::ranges::stable_sort(anchors, {}, &FootnoteAnchor::anchor);
  }
  return anchors;
}

std::span<const FootnoteAnchor> FootnoteAnchors(const Document& document, const StoryModel& story, int32_t start,
                                                int32_t length) {
  const auto anchors = FootnoteAnchors(document, story);
  const auto first = std::ranges::lower_bound(anchors, start, {}, &FootnoteAnchor::anchor);
  const auto end =
      std::ranges::lower_bound(first, anchors.end(), start + std::max(length, 0), {}, &FootnoteAnchor::anchor);
  return {first, end};
}

const HolderModel* HolderAt(const Document& document, const StoryModel& story, int32_t index) {
  const std::optional<size_t> place = HolderIndexAt(document, story, index);
  return place ? document.Model().store.Find<HolderModel>(story.holders[*place]) : nullptr;
}

const ComposedFlow* FlowOf(const Document& document, UID story, UID holder) {
  const auto composed = document.Text().stories.find(story);
  if (composed == document.Text().stories.end()) return nullptr;
  const auto flow = composed->second.flows.find(holder);
  return flow == composed->second.flows.end() ? nullptr : &flow->second;
}

const ComposedLine* LineAt(const Document& document, const StoryModel& story, int32_t index) {
  const HolderModel* holder = HolderAt(document, story, index);
  const ComposedFlow* flow = holder ? FlowOf(document, story.uid, holder->uid) : nullptr;
  if (!flow) return nullptr;
  const auto after = std::ranges::upper_bound(flow->lines, index, {}, &ComposedLine::start);
  if (after == flow->lines.begin()) return nullptr;
  const ComposedLine& line = *(after - 1);
  return index < line.start + line.length ? &line : nullptr;
}

FrameText ShownInFrame(const Document& document, UID frame) {
  const ModelStore& store = document.Model().store;
  const auto* item = store.Find<ItemModel>(frame);
  const auto* story = item ? store.Find<StoryModel>(item->story) : nullptr;
  const ComposedFlow* flow = story ? FlowOf(document, story->uid, story->holders.front()) : nullptr;
  if (!flow) return {};
  const auto& frames = document.Text().stories.at(story->uid).frame_parcels;
  const auto parcels = frames.find(frame);
  FrameText text;
  bool found = false;
  const auto [begin, end] = parcels == frames.end() ? std::pair<size_t, size_t>() : parcels->second;
  for (size_t index = begin; index < end; ++index) {
    const ComposedParcel& parcel = flow->parcels[index];
    if (parcel.length == 0) continue;
    if (!found) text.first = parcel.start;
    found = true;
    text.shown = parcel.start + parcel.length - text.first;
  }
  // A deleted frame stays in the thread for undo; the text runs out of the last frame that is left.
  const auto last = std::ranges::find_if(story->frames.rbegin(), story->frames.rend(),
                                         [&](UID threaded) { return document.Holds(threaded); });
  text.overset = flow->first_overset >= 0 && last != story->frames.rend() && *last == frame;
  return text;
}

UID FrameAt(const Document& document, const StoryModel& story, int32_t index) {
  const ComposedLine* line = LineAt(document, story, index);
  if (!line) return kInvalidUID;
  const HolderModel* holder = HolderAt(document, story, index);
  const ComposedFlow* flow = FlowOf(document, story.uid, holder->uid);
  const ComposedParcel* parcel = flow->ParcelOf(line->parcel);
  return parcel ? parcel->frame : kInvalidUID;
}

}  // namespace host
