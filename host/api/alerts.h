// Alerts and progress bars. Each translates the keys that it is given.
#pragma once

#include "host/api/errors.h"

namespace CAlert {

enum class Button { kOK = 1, kCancel = 2 };

// Unattended, the answer is Cancel.
Button ModalAlert(const VXString& message);
// With a code, its text follows the message.
void WarningAlert(const VXString& message, ErrorCode code = kSuccess);
void ErrorAlert(const VXString& message);

}  // namespace CAlert

// Bars nest. A cancel that one of them has seen stays visible until the outermost has ended.
class ProgressBar {
 public:
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  // Leaves the global error code to the caller.
  bool CancelRequested() const;

 protected:
  explicit ProgressBar(const VXString& title);
  ~ProgressBar();

  void Show(const VXString& text, double fraction) const;
  void Hide() const;

 private:
  VXString title_;
  bool outermost_;
};

class TaskProgressBar : public ProgressBar {
 public:
  // The count may be 0, and tasks may stay undone.
  TaskProgressBar(const VXString& title, int32_t task_count) : ProgressBar(title), task_count_(task_count) {}

  void DoTask(const VXString& text);
  // Ends the bar of a failed run.
  void GiveUp() const { Hide(); }

 private:
  int32_t task_count_;
  int32_t done_ = 0;
};

class RangeProgressBar : public ProgressBar {
 public:
  explicit RangeProgressBar(const VXString& title) : ProgressBar(title) {}

  void SetTaskText(const VXString& text);
  void MoveTo(int32_t percent);

 private:
  VXString text_;
  int32_t percent_ = 0;
};
