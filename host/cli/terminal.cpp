/*
 * Writes alerts, questions and a one-line progress bar to standard error, and turns Ctrl-C into a
 * flag that is polled. The bar and the messages share one line of the screen: bar_ holds what is
 * drawn there, and Ask and Alert remove it before they write. The bar needs standard error to be a
 * terminal; questions wait for an answer only after LetTheUserAnswer has found one on standard
 * input.
 */
#include "host/cli/terminal.h"

#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <iostream>

namespace cli {
namespace {

// Back to the start of the line, then erase to its end, so a shorter bar leaves nothing of a
// longer one.
constexpr const char* kClearLine = "\r\033[K";

// Of the type that a signal handler may write. It is never set back, so a cancel holds until the
// program ends.
volatile std::sig_atomic_t interrupted = 0;

// Compares unsigned bytes, so the bytes of UTF-8 characters beyond ASCII, which are negative as
// signed chars, stay as they are.
std::string OneLine(std::string text) {
  std::ranges::replace_if(
      text, [](unsigned char c) { return c < ' '; }, ' ');
  return text;
}

}  // namespace

Terminal::Terminal() : is_terminal_(isatty(STDERR_FILENO) != 0) {
  struct sigaction action {};
  action.sa_handler = [](int) { interrupted = 1; };
  // SA_RESETHAND restores the default action after the first signal, which is why a second one
  // ends the program; SA_RESTART resumes an interrupted read instead of failing it.
  action.sa_flags = static_cast<int>(SA_RESETHAND | SA_RESTART);
  sigaction(SIGINT, &action, nullptr);
}

void Terminal::LetTheUserAnswer() { interactive_ = isatty(STDIN_FILENO) != 0; }

// Only an answer that begins with o or y is OK; an empty line, another word and the end of input are Cancel.
CAlert::Button Terminal::Ask(const std::string& question) {
  if (!interactive_) {
    Alert(question + " (Answered with Cancel.)");
    return CAlert::Button::kCancel;
  }
  HideProgress();
  std::cerr << OneLine(question) << " [OK/Cancel] " << std::flush;
  std::string answer;
  // At the end of input no Enter has ended the question's line.
  if (!std::getline(std::cin, answer)) std::cerr << '\n';
  const auto first = answer.find_first_not_of(" \t");
  const char initial = first == std::string::npos ? '\0' : static_cast<char>(std::tolower(answer[first]));
  return initial == 'o' || initial == 'y' ? CAlert::Button::kOK : CAlert::Button::kCancel;
}

void Terminal::Alert(const std::string& message) {
  HideProgress();
  std::cerr << OneLine(message) << '\n';
}

void Terminal::ShowProgress(const std::string& title, const std::string& text, double fraction) {
  if (!is_terminal_) return;
  constexpr int kWidth = 20;
  constexpr int kLongestLabel = 55;
  // Needs a fraction from 0 to 1: 0.5 fills 10 of the 20 cells, but more than 1 would make `kWidth
  // - filled` wrap to a huge length.
  const auto filled = static_cast<size_t>(fraction * kWidth);
  // Cut as wide text, not as UTF-8 bytes. With the 23 characters of the bar before it, the line
  // has at most 78.
  const std::string label = WideString(OneLine(title + " " + text)).Substring(0, kLongestLabel).Utf8();
  const std::string bar = "[" + std::string(filled, '#') + std::string(kWidth - filled, '.') + "] " + label;
  // bar_ takes the new text in any case, but an unchanged bar is not drawn again.
  if (bar != std::exchange(bar_, bar)) std::cerr << kClearLine + bar;
}

void Terminal::HideProgress() {
  if (!std::exchange(bar_, {}).empty()) std::cerr << kClearLine;
}

bool Terminal::CancelRequested() { return interrupted != 0; }

void Terminal::OpenFile(const TRFile& file) {
  // The path is absolute, so it cannot be taken for an option.
  std::string program = "xdg-open";
  std::string path = file.Path();
  char* arguments[] = {program.data(), path.data(), nullptr};
  pid_t child = 0;
  posix_spawnp(&child, program.c_str(), nullptr, nullptr, arguments, environ);
}

}  // namespace cli
