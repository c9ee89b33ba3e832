// The views through which the plug-in reads what the application's spelling checker found: the misspellings that
// the document records, the checker's preferences in the settings, and where hidden text lies.
#include "host/text/spelling_views.h"

#include <algorithm>

#include "host/api/host_ids.h"
#include "host/api/text_views.h"
#include "host/core/boss.h"
#include "host/core/host.h"
#include "host/layout/documents.h"
#include "host/text/composition.h"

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
    // Edits may have shrunk a stretch to nothing; such a stretch marks no text.
    const auto& marks = story->misspellings;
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

 private:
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
    if (!holder || holder->kind != HolderKind::kHiddenText) return false;
    if (hidden) *hidden = holder->uid;
    return true;
  }
};

const ClassTable kSpellingViewClasses{
    {kAppWorkspaceClass, {Bind<SpellingSettings>()}},
    {kUtilsClass, {Bind<HiddenTextTools>()}},
};

}  // namespace

InterfacePtr<IVXUnknown> QuerySpellingStrand(const Document& document, UID story, VXIID iid) {
  if (!StoryRecord(&document, story)) return nullptr;
  const InterfacePtr<ISpellingMarks> marks(new SpellingMarks(&document, story));
  return marks->QueryInterface(iid);
}

}  // namespace host
