// The spelling watch: once a second it reads whether spelling is enabled and whether each open document holds
// misspelled words, keeps that in the document's spelling state and, when the reading changed, has every preflight
// process look at the document's spelling again. The spelling rule reports only what the state says.
#include "api/engine_ids.h"
#include "api/object_model.h"
#include "api/preflight_utils.h"
#include "api/process_manager.h"
#include "api/rules_ids.h"
#include "api/spell_state.h"
#include "host/api/class_table.h"
#include "host/api/documents.h"
#include "host/api/host_ids.h"
#include "host/api/idle.h"
#include "host/api/session.h"
#include "host/api/text_views.h"

namespace {

constexpr int32_t kWatchInterval = 1000;  // Milliseconds.

bool IsMisspelling(int32_t state) { return state >= 2 && state <= 6; }

class PreflightSpellState final : public CVXUnknown<IPreflightSpellState> {
 public:
  using CVXUnknown::CVXUnknown;

  bool IsValid() const override { return valid_; }
  void SetValid(bool valid) override { valid_ = valid; }
  bool IsSpellingEnabled() const override { return enabled_; }
  void SetSpellingEnabled(bool enabled) override { enabled_ = enabled; }
  bool HasSpellingErrors() const override { return errors_; }
  void SetHasSpellingErrors(bool errors) override { errors_ = errors; }
  bool IsRefreshRequested() const override { return refresh_; }
  void SetRefreshRequested(bool requested) override { refresh_ = requested; }

 private:
  bool valid_ = false;
  bool enabled_ = false;
  bool errors_ = false;
  bool refresh_ = false;
};

struct SpellingReading {
  bool enabled = false;
  bool has_misspellings = false;
};

// Whether the story holds a counted misspelling. Misspellings in hidden text do not count. Once an earlier story
// has one, text that the checker has not reached yet ends the scan: the answer is already known.
bool HoldsMisspelling(const IStoryText& story, const IHiddenTextTools* hidden, bool counted_before) {
  const auto marks = story.QueryStrandOfClass<ISpellingMarks>(kSpellingStrandClass);
  if (!marks) return false;
  for (int32_t position = 0;;) {
    int32_t start = 0;
    int32_t length = 0;
    const int32_t state = marks->MarkAt(position, start, length);
    if (IsMisspelling(state) && !(hidden && hidden->IsInHiddenText(story, position, nullptr))) return true;
    if (state == ISpellingMarks::kNotChecked && counted_before) return false;
    if (length <= 0) return false;
    position = start + length;
  }
}

// The checker's preferences and, for a document, whether its stories hold a misspelling.
SpellingReading ReadSpellingState(const IHostDocument* document) {
  SpellingReading reading;
  const auto session = GetExecutionContextSession();
  const auto settings = Query<ISpellingSettings>(session ? session->QueryAppWorkspace() : nullptr);
  if (!settings || !settings->ChecksWhileTyping() || !settings->MarksMisspellings()) return reading;
  reading.enabled = true;
  const auto stories = Query<IStoryRoster>(document);
  if (!stories) return reading;
  const auto hidden = UtilsBoss::QueryUtils<IHiddenTextTools>();
  int32_t misspellings = 0;
  for (int32_t index = 0; index < stories->StoryCount(); ++index) {
    const auto story = Query<IStoryText>(stories->StoryAt(index));
    if (story && HoldsMisspelling(*story, hidden.get(), misspellings > 0)) ++misspellings;
  }
  reading.has_misspellings = misspellings > 0;
  return reading;
}

class PreflightSpellWatchIdleTask final : public CIdleTask {
 public:
  using CIdleTask::CIdleTask;

  int32_t RunTask(IdleTimer& /*timer*/) override {
    const auto application = QueryApplication<IHostApplication>();
    const auto open = application ? application->QueryOpenDocuments() : nullptr;
    const bool enabled = ReadSpellingState(nullptr).enabled;
    const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
    const auto processes = utils ? utils->QueryProcessManager() : nullptr;
    for (int32_t index = 0; open && index < open->Count(); ++index) {
      IHostDocument* document = open->At(index);
      const auto state = Query<IPreflightSpellState>(document);
      if (!state) continue;
      const bool errors = enabled && ReadSpellingState(document).has_misspellings;
      if (state->IsValid() && state->IsSpellingEnabled() == enabled && state->HasSpellingErrors() == errors &&
          !state->IsRefreshRequested()) {
        continue;
      }
      state->SetValid(true);
      state->SetSpellingEnabled(enabled);
      state->SetHasSpellingErrors(errors);
      state->SetRefreshRequested(false);
      const auto ids = UtilsBoss::QueryUtils<IPreflightObjectModelUtils>();
      if (ids && processes) processes->InvalidateObject(ids->MakeSpellingID(document));
    }
    return kWatchInterval;
  }

  const char* GetTaskName() const override { return "PreflightSpellWatchIdleTask"; }
};

const Implementation<PreflightSpellState> kSpellStateFactory{kPreflightSpellStateImpl};
const Implementation<PreflightSpellWatchIdleTask> kSpellWatchFactory{kPreflightSpellWatchIdleTaskImpl};

const ClassTable kSpellWatchClasses{
    {kSessionClass, {{kPreflightSpellWatchIdleTaskIID, kPreflightSpellWatchIdleTaskImpl}}},
    {kDocumentClass, {kPreflightSpellStateImpl}},
};

}  // namespace
