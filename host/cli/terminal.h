#pragma once

#include "host/core/user_interface.h"

namespace cli {

// Alerts go to standard error, and so does a progress bar when that is a terminal. Ctrl-C is the bar's Cancel; a second
// one ends the program. Questions are shown and answered with Cancel, unless a command lets the user at the screen
// answer them.
class Terminal final : public host::UserInterface {
 public:
  Terminal();

  // From now on a question waits for its answer on standard input, when that is a terminal.
  void LetTheUserAnswer();

  bool AllowsInteraction() const override { return interactive_; }
  CAlert::Button Ask(const std::string& question) override;
  void Alert(const std::string& message) override;
  void ShowProgress(const std::string& title, const std::string& text, double fraction) override;
  void HideProgress() override;
  bool CancelRequested() override;
  void OpenFile(const TRFile& file) override;

 private:
  bool is_terminal_;
  bool interactive_ = false;
  std::string bar_;
};

}  // namespace cli
