// The views through which the plug-in reads what the application's spelling checker found: the misspellings that
// the document records, the checker's preferences in the settings, and where hidden text lies.
#include "host/layout/spelling_views.h"

#include <algorithm>

#include "host/api/host_ids.h"
#include "host/api/text_views.h"
#include "host/core/boss.h"
#include "host/core/host.h"
#include "host/core/idle_loop.h"
#include "host/layout/composition.h"
#include "host/layout/documents.h"

namespace host {
namespace {

const StoryModel* StoryRecord(const IDataBase* database, UID story) {
  const Document* document = FindDocument(database);
  return document && document->Holds(story) ? document->Model().store.Find<StoryModel>(story) : nullptr;
}

// Text that the checker found misspelled, and the correct text between. The stretches are looked up by search, so a
// scan of the whole story stays linear.
class SpellingMarks final : public ISpellingMarks {
 public:
  SpellingMarks(const IDataBase* database, UID story) : database_(database), story_(story) {}

  InterfacePtr<IVXUnknown> QueryInterface(VXIID iid) const override {
    return iid == ISpellingMarks::kIID ? InterfacePtr<IVXUnknown>(const_cast<SpellingMarks*>(this)) : nullptr;
  }
  void AddRef() const override { ++references_; }
  void Release() const override {
    if (--references_ == 0) delete this;
  }

  int32_t MarkAt(int32_t index, int32_t& start, int32_t& length) const override {
    start = index;
    length = 0;
    const StoryModel* story = StoryRecord(database_, story_);
    if (!story || index < 0) return kCorrect;
    const auto end = static_cast<int32_t>(story->text.size());
    if (index >= end) return kCorrect;
    // What the checker has not read yet is neither correct nor misspelled, and what it has read stops where that
    // begins.
    const auto& unchecked = story->unchecked;
    const auto later =
        std::ranges::upper_bound(unchecked, index, {}, [](const auto& stretch) { return stretch.first; });
    if (later != unchecked.begin()) {
      const auto& [first, count] = *std::prev(later);
      if (first + count > index) {
        start = first;
        length = std::min(first + count, end) - first;
        return kNotChecked;
      }
    }
    const int32_t state = CheckedMarkAt(*story, index, start, length);
    if (later != unchecked.end() && later->first < start + length) length = later->first - start;
    return state;
  }

 private:
  static int32_t CheckedMarkAt(const StoryModel& story, int32_t index, int32_t& start, int32_t& length) {
    const auto end = static_cast<int32_t>(story.text.size());
    // Edits may have shrunk a stretch to nothing; such a stretch marks no text.
    const auto& marks = story.misspellings;
    auto next = std::ranges::lower_bound(marks, index, {}, [](const auto& mark) { return mark.first; });
    if (next != marks.begin()) {
      const auto& [first, count] = *std::prev(next);
      if (count > 0 && first + count > index) {
        start = first;
        length = std::min(first + count, end) - first;
        return kMisspelled;
      }
    }
    while (next != marks.end() && next->second <= 0) ++next;
    if (next != marks.end() && next->first == index) {
      length = std::min(next->first + next->second, end) - index;
      return kMisspelled;
    }
    length = (next == marks.end() ? end : std::min(next->first, end)) - index;
    return kCorrect;
  }

  const IDataBase* database_;
  UID story_;
  mutable int32_t references_ = 0;
};

class SpellingSettings final : public CVXUnknown<ISpellingSettings> {
 public:
  using CVXUnknown::CVXUnknown;

  bool ChecksWhileTyping() const override { return Host::Current().GetSettings().checks_spelling_while_typing; }
  bool MarksMisspellings() const override { return Host::Current().GetSettings().marks_misspellings; }
};

class HiddenTextTools final : public CVXUnknown<IHiddenTextTools> {
 public:
  using CVXUnknown::CVXUnknown;

  bool IsInHiddenText(const IStoryText& story, int32_t index, UID* hidden) const override {
    const UIDRef ref = GetUIDRef(&story);
    const Document* document = FindDocument(ref.GetDataBase());
    const StoryModel* record = StoryRecord(ref.GetDataBase(), ref.GetUID());
    const HolderModel* holder = record ? HolderAt(*document, *record, index) : nullptr;
    if (holder && holder->kind != HolderKind::kHiddenText && IsHiddenByCondition(*document, *record, index)) {
      // The application keeps text that a condition hides as hidden text; here it stays where it is, with no object.
      if (hidden) *hidden = kInvalidUID;
      return true;
    }
    if (!holder || holder->kind != HolderKind::kHiddenText) return false;
    if (hidden) *hidden = holder->uid;
    return true;
  }
};

// The checker waits for the user to pause before it reads what was typed.
constexpr int32_t kTypingPauseMs = 2000;

// Reads what was typed in every open document; the host's checker finds no word that the document does not already
// record as misspelled. While spelling is not checked as the user types, typed text stays unchecked.
class SpellingChecker final : public CStandaloneUnknown<IIdleTask> {
 public:
  int32_t RunTask(IdleTimer&) override {
    UninstallTask();
    if (!Host::Current().GetSettings().checks_spelling_while_typing) return 0;
    for (const auto& document : OpenDocumentList()) {
      for (const UID uid : document->Model().stories) {
        if (auto* story = document->Model().store.Find<StoryModel>(uid)) story->unchecked.clear();
      }
    }
    return 0;
  }
  void InstallTask(int32_t first_delay_ms) override { Host::Current().Idle().Schedule(*this, first_delay_ms); }
  void UninstallTask() override { Host::Current().Idle().Withdraw(*this); }
  const char* GetTaskName() const override { return "spelling checker"; }
};

const ClassTable kSpellingViewClasses{
    {kAppWorkspaceClass, {Bind<SpellingSettings>()}},
    {kUtilsClass, {Bind<HiddenTextTools>()}},
};

}  // namespace

void AwaitSpellingCheck() { Host::Current().State<SpellingChecker>().InstallTask(kTypingPauseMs); }

InterfacePtr<IVXUnknown> QuerySpellingStrand(const Document& document, UID story, VXIID iid) {
  if (!StoryRecord(&document, story)) return nullptr;
  const InterfacePtr<ISpellingMarks> marks(new SpellingMarks(&document, story));
  return marks->QueryInterface(iid);
}

}  // namespace host
