#include "host/layout/text_edits.h"

#include <algorithm>

#include "host/api/host_ids.h"
#include "host/core/host_error.h"
#include "host/layout/edits.h"
#include "host/layout/spelling_views.h"

namespace host {
namespace {

// Every index at or after `from` moves by `delta`.
void Shift(Document& document, StoryModel& story, int32_t from, int32_t delta) {
  for (FormatRun& run : story.formats) {
    if (run.start > from || (run.start == from && delta < 0 && run.start != 0)) run.start += delta;
  }
  for (const UID uid : story.holders) {
    HolderModel& holder = *document.Change<HolderModel>(uid);
    if (holder.start > from) {
      holder.start += delta;
    } else if (from < holder.start + holder.length) {
      holder.length += delta;
    }
    if (holder.anchor >= from) holder.anchor += delta;
  }
  for (const UID uid : story.anchored) {
    AnchoredModel& anchored = *document.Change<AnchoredModel>(uid);
    if (anchored.index >= from) anchored.index += delta;
  }
  for (auto* stretches : {&story.misspellings, &story.tracked_changes, &story.unchecked}) {
    for (auto& [start, length] : *stretches) {
      if (start >= from) {
        start += delta;
      } else if (from < start + length) {
        length += delta;
      }
    }
  }
  for (const UID uid : story.sources) {
    CrossRefSourceModel& source = *document.Change<CrossRefSourceModel>(uid);
    if (source.start >= from) {
      source.start += delta;
    } else if (from < source.start + source.length) {
      source.length += delta;
    }
  }
}

// Stretches lose the characters from `index` on that are removed; one left empty goes. The spelling checker's marks
// and the tracked changes must not slide over the text that follows a deleted word.
void RemoveFromStretches(std::vector<std::pair<int32_t, int32_t>>& stretches, int32_t index, int32_t count) {
  const auto moved = [&](int32_t at) { return at <= index ? at : std::max(index, at - count); };
  for (auto& [start, length] : stretches) {
    const int32_t end = moved(start + length);
    start = moved(start);
    length = end - start;
  }
  std::erase_if(stretches, [](const auto& stretch) { return stretch.second <= 0; });
}

void EditText(Document& document, UID story_uid, const std::function<void(Document&, StoryModel&)>& change) {
  const auto* story = document.Model().store.Find<StoryModel>(story_uid);
  if (!story || !document.Holds(story_uid))
    throw HostError("There is no story " + std::to_string(story_uid.value) + ".");
  // A frame that was deleted stays in the story's thread, so that undo finds its place again; it is told nothing.
  std::vector<UID> frames;
  std::ranges::copy_if(story->frames, std::back_inserter(frames), [&](UID frame) { return document.Holds(frame); });
  ApplyEdit(
      document,
      {.protocol = kStoriesProtocol, .also = kFrameTextProtocol, .items = frames, .change = [=](Document& changed) {
         change(changed, *changed.Change<StoryModel>(story_uid));
         MarkPending(changed, story_uid);
       }});
}

}  // namespace

void InsertText(Document& document, UID story, int32_t index, const std::u32string& text) {
  const auto* model = document.Model().store.Find<StoryModel>(story);
  if (model && (index < 0 || index >= static_cast<int32_t>(model->text.size()))) {
    throw HostError("The index " + std::to_string(index) + " lies outside the story.");
  }
  const auto length = static_cast<int32_t>(text.size());
  EditText(document, story, [=](Document& changed, StoryModel& edited) {
    edited.text.insert(static_cast<size_t>(index), text);
    Shift(changed, edited, index, length);
    // Text typed into unchecked text is unchecked already, since that stretch grew over it.
    auto& unchecked = edited.unchecked;
    const auto after =
        std::ranges::upper_bound(unchecked, index, {}, [](const auto& stretch) { return stretch.first; });
    const bool covered = after != unchecked.begin() && std::prev(after)->first + std::prev(after)->second > index;
    if (!covered && length > 0) unchecked.insert(after, {index, length});
    AwaitSpellingCheck();
  });
}

void ChangeFormat(Document& document, UID story, int32_t start, int32_t end,
                  const std::function<void(CharacterFormat&)>& change) {
  const auto* model = document.Model().store.Find<StoryModel>(story);
  const HolderModel* holder = model ? HolderAt(document, *model, start) : nullptr;
  if (!holder || end <= start || end > holder->start + holder->length) {
    throw HostError("The characters to format do not lie within one text of the story.");
  }
  EditText(document, story, [=](Document&, StoryModel& edited) {
    // Runs start at both ends, so that the change stays between them.
    for (const int32_t at : {start, end}) {
      if (at >= static_cast<int32_t>(edited.text.size())) continue;
      const FormatRun& in_force = FormatAt(edited, at);
      if (in_force.start == at) continue;
      const FormatRun split{at, in_force.format};
      edited.formats.insert(std::ranges::upper_bound(edited.formats, at, {}, &FormatRun::start), split);
    }
    for (FormatRun& run : edited.formats) {
      if (run.start >= start && run.start < end) change(run.format);
    }
  });
}

void DeleteText(Document& document, UID story, int32_t index, int32_t count) {
  const auto* model = document.Model().store.Find<StoryModel>(story);
  const HolderModel* holder = nullptr;
  if (model) {
    for (const UID uid : model->holders) {
      const auto* candidate = document.Model().store.Find<HolderModel>(uid);
      if (index >= candidate->start && index < candidate->start + candidate->length) holder = candidate;
    }
  }
  if (!holder || count < 0 || index + count >= holder->start + holder->length) {
    throw HostError("The characters to delete do not lie within one text of the story.");
  }
  for (int32_t at = index; at < index + count; ++at) {
    if (model->text[at] == kAnchorCharacter) throw HostError("An anchored object would lose its place.");
  }
  EditText(document, story, [=](Document& changed, StoryModel& edited) {
    edited.text.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    // A run that starts among the removed characters goes on from the first one kept.
    for (FormatRun& run : edited.formats) {
      if (run.start > index && run.start < index + count) run.start = index + count;
    }
    auto misspellings = std::move(edited.misspellings);
    auto tracked_changes = std::move(edited.tracked_changes);
    auto unchecked = std::move(edited.unchecked);
    edited.misspellings.clear();
    edited.tracked_changes.clear();
    edited.unchecked.clear();
    // Cross-reference sources lose the removed characters as the stretches do; one with none left goes from the
    // story, which no file may hold empty and which must not take over the text that follows.
    std::vector<std::pair<int32_t, int32_t>> sources;
    for (const UID uid : edited.sources) {
      const CrossRefSourceModel& source = *changed.Model().store.Find<CrossRefSourceModel>(uid);
      sources.emplace_back(source.start, source.length);
    }
    Shift(changed, edited, index + count, -count);
    const auto moved = [&](int32_t at) { return at <= index ? at : std::max(index, at - count); };
    std::vector<UID> kept;
    for (size_t i = 0; i < sources.size(); ++i) {
      const auto [start, length] = sources[i];
      const int32_t end = moved(start + length);
      if (end <= moved(start)) continue;
      CrossRefSourceModel& source = *changed.Change<CrossRefSourceModel>(edited.sources[i]);
      source.start = moved(start);
      source.length = end - source.start;
      kept.push_back(edited.sources[i]);
    }
    edited.sources = std::move(kept);
    // Of the runs that now start together only the last has characters left; an empty run is kept nowhere, and no
    // file may hold one.
    const auto emptied = std::ranges::unique(edited.formats.rbegin(), edited.formats.rend(), {}, &FormatRun::start);
    edited.formats.erase(edited.formats.begin(), emptied.begin().base());
    RemoveFromStretches(misspellings, index, count);
    RemoveFromStretches(tracked_changes, index, count);
    RemoveFromStretches(unchecked, index, count);
    edited.misspellings = std::move(misspellings);
    edited.tracked_changes = std::move(tracked_changes);
    edited.unchecked = std::move(unchecked);
  });
}

void AcceptTrackedChanges(Document& document, UID story) {
  if (!document.Model().store.Find<StoryModel>(story) || !document.Holds(story))
    throw HostError("There is no story " + std::to_string(story.value) + ".");
  ApplyEdit(document, {.protocol = kTrackedChangesProtocol, .change = [=](Document& changed) {
                         changed.Change<StoryModel>(story)->tracked_changes.clear();
                       }});
}

void ChangeStyle(Document& document, UID style, const std::function<void(StyleModel&)>& change) {
  if (!document.Model().store.Find<StyleModel>(style) || !document.Holds(style))
    throw HostError("There is no style " + std::to_string(style.value) + ".");
  ApplyEdit(document, {.protocol = kDocumentDefinitionsProtocol,
                       .change = [=](Document& changed) { change(*changed.Change<StyleModel>(style)); }});
}

}  // namespace host
