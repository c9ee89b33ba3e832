#pragma once

#include <string>

#include "host/api/alerts.h"
#include "host/api/files.h"

namespace host {

// Where alerts and progress go. This base is the unattended one: it shows nothing, never cancels a run, and answers
// every question with Cancel.
class UserInterface {
 public:
  virtual ~UserInterface() = default;

  // Whether someone is there to answer a script's questions.
  virtual bool AllowsInteraction() const { return false; }
  virtual CAlert::Button Ask(const std::string& /*question*/) { return CAlert::Button::kCancel; }
  virtual void Alert(const std::string& /*message*/) {}
  virtual void ShowProgress(const std::string& /*title*/, const std::string& /*text*/, double /*fraction*/) {}
  virtual void HideProgress() {}
  virtual bool CancelRequested() { return false; }
  virtual void OpenFile(const TRFile& /*file*/) {}
};

}  // namespace host
