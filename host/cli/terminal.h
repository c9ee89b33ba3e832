#pragma once

#include "host/core/user_interface.h"

namespace cli {

// Alerts go to standard error, and so does a progress bar when that is a terminal. Ctrl-C is the bar's Cancel; a second
// one ends the program. Questions are shown and answered with Cancel.
class Terminal final : public host::UserInterface {
 public:
  Terminal();

  CAlert::Button Ask(const std::string& question) override;
  void Alert(const std::string& message) override;
  void ShowProgress(const std::string& title, const std::string& text, double fraction) override;
  void HideProgress() override;
  bool CancelRequested() override;
  void OpenFile(const TRFile& file) override;

 private:
  bool is_terminal_;
  std::string bar_;
};

}  // namespace cli
