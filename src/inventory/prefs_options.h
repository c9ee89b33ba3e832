// The workspace's preflight and package options, read and switched by the summary and package runs of documents and
// books.
#pragma once

#include "api/inventory.h"
#include "host/api/session.h"

namespace inventory {

inline InterfacePtr<IW7SPPrefs> QueryPrefs() {
  const IHostSession* session = GetExecutionContextSession();
  return session ? session->QueryOnAppWorkspace<IW7SPPrefs>() : nullptr;
}

// False when the workspace has no options.
inline bool GetOption(IW7SPPrefs::Option option) {
  const auto prefs = QueryPrefs();
  return prefs && prefs->Get(option);
}

inline void SetOption(IW7SPPrefs::Option option, bool value) {
  if (const auto prefs = QueryPrefs()) prefs->Set(option, value);
}

// Switches an option for the time of a call, and puts it back.
class [[nodiscard]] OptionOverride {
 public:
  OptionOverride(IW7SPPrefs::Option option, bool value) : option_(option), saved_(GetOption(option)) {
    SetOption(option, value);
  }
  OptionOverride(const OptionOverride&) = delete;
  OptionOverride& operator=(const OptionOverride&) = delete;
  ~OptionOverride() { SetOption(option_, saved_); }

 private:
  IW7SPPrefs::Option option_;
  bool saved_;
};

}  // namespace inventory
