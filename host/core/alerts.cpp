/*
 * Translates messages for the user and hands them to the current host's UserInterface. Progress
 * bars may nest: a count in the host's state lets only the outermost one draw or hide, while a
 * cancel seen through any of them holds for all until the last is gone.
 */
#include "host/api/alerts.h"

#include <algorithm>

#include "host/core/host.h"

namespace {

struct OpenBars {
  int count = 0;
  bool cancelled = false;
};

OpenBars& Bars() { return host::Host::Current().State<OpenBars>(); }

host::UserInterface& UI() { return host::Host::Current().UI(); }

std::string Shown(const VXString& text) { return Translated(text).Utf8(); }

}  // namespace

CAlert::Button CAlert::ModalAlert(const VXString& message) { return UI().Ask(Shown(message)); }

void CAlert::WarningAlert(const VXString& message, ErrorCode code) {
  std::string text = Shown(message);
  // The blank only separates: with an empty message the error's text stands alone.
  if (code != kSuccess) text += (text.empty() ? "" : " ") + host::ErrorText(code);
  UI().Alert(text);
}

void CAlert::ErrorAlert(const VXString& message) { UI().Alert(Shown(message)); }

// The count before the increment decides: the first bar sees 0 and draws, one made inside it sees
// 1 and stays silent.
ProgressBar::ProgressBar(const VXString& title) : title_(title), outermost_(Bars().count++ == 0) { Show({}, 0); }

ProgressBar::~ProgressBar() {
  Hide();
  if (--Bars().count == 0) Bars().cancelled = false;
}

bool ProgressBar::CancelRequested() const {
  // Once kept, a cancel is not asked for again.
  Bars().cancelled = Bars().cancelled || UI().CancelRequested();
  return Bars().cancelled;
}

void ProgressBar::Show(const VXString& text, double fraction) const {
  if (outermost_) UI().ShowProgress(Shown(title_), Shown(text), std::clamp(fraction, 0.0, 1.0));
}

void ProgressBar::Hide() const {
  if (outermost_) UI().HideProgress();
}

void TaskProgressBar::DoTask(const VXString& text) {
  // Counts the tasks before this one: with done_ at 2 of 4 the bar shows 0.5, and done_ becomes 3.
  // A task count of 0 divides by 1 instead.
  Show(text, static_cast<double>(done_++) / std::max(task_count_, 1));
}

void RangeProgressBar::SetTaskText(const VXString& text) {
  text_ = text;
  MoveTo(percent_);
}

void RangeProgressBar::MoveTo(int32_t percent) {
  percent_ = percent;
  Show(text_, percent / 100.0);
}
