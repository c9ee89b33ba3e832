#include "host/cli/terminal.h"

#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <iostream>

namespace cli {
namespace {

constexpr const char* kClearLine = "\r\033[K";

volatile std::sig_atomic_t interrupted = 0;

std::string OneLine(std::string text) {
  std::ranges::replace_if(
      text, [](unsigned char c) { return c < ' '; }, ' ');
  return text;
}

}  // namespace

Terminal::Terminal() : is_terminal_(isatty(STDERR_FILENO) != 0) {
  struct sigaction action {};
  action.sa_handler = [](int) { interrupted = 1; };
  action.sa_flags = static_cast<int>(SA_RESETHAND | SA_RESTART);
  sigaction(SIGINT, &action, nullptr);
}

CAlert::Button Terminal::Ask(const std::string& question) {
  Alert(question + " (Answered with Cancel.)");
  return CAlert::Button::kCancel;
}

void Terminal::Alert(const std::string& message) {
  HideProgress();
  std::cerr << OneLine(message) << '\n';
}

void Terminal::ShowProgress(const std::string& title, const std::string& text, double fraction) {
  if (!is_terminal_) return;
  constexpr int kWidth = 20;
  constexpr int kLongestLabel = 55;
  const auto filled = static_cast<size_t>(fraction * kWidth);
  const std::string label = WideString(OneLine(title + " " + text)).Substring(0, kLongestLabel).Utf8();
  const std::string bar = "[" + std::string(filled, '#') + std::string(kWidth - filled, '.') + "] " + label;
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
