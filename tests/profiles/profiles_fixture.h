// What the tests of options, commands and settings records share: the host with the plug-in, and a log of what the
// preflight subjects announce.
#pragma once

#include "api/engine_ids.h"
#include "api/options.h"
#include "api/profile_command_ids.h"
#include "api/profiles_ids.h"
#include "api/settings_change.h"
#include "host/api/commands.h"
#include "host/api/documents.h"
#include "host/api/notifications.h"
#include "host/api/session.h"
#include "host/api/value_holders.h"
#include "host/core/undo_history.h"
#include "host/layout/documents.h"
#include "tests/support/host_fixture.h"

namespace test {

// One announcement as a reader of the log sees it.
struct Heard {
  uint32_t change = 0;
  uint32_t protocol = 0;
  // For settings records:
  SettingsChangeKind kind = SettingsChangeKind::kNone;
  UIDRef profile;
  std::string old_name;
  std::string new_name;
  bool application_level = false;
  IDataBase* database = nullptr;

  bool operator==(const Heard&) const = default;
};

void PrintTo(const Heard& heard, std::ostream* out);

// Logs what it hears on one subject, for the protocols it is given.
class SubjectLog final : public CStandaloneUnknown<IObserver> {
 public:
  SubjectLog(InterfacePtr<ISubject> subject, std::vector<VXIID> protocols);
  ~SubjectLog() override;

  void Update(ClassID change, ISubject*, VXIID protocol, void* changed_by) override;
  void AutoAttach() override {}
  void AutoDetach() override {}

  std::vector<Heard> heard;
  // The class of each command that announced, taken while it lived.
  std::vector<ClassID> command_classes;

 private:
  InterfacePtr<ISubject> subject_;
  std::vector<VXIID> protocols_;
};

class ProfilesTest : public HostTest {
 protected:
  static host::UndoHistory& History() { return TheHost().History(); }

  static InterfacePtr<IHostWorkspace> AppWorkspace() { return GetExecutionContextSession()->QueryAppWorkspace(); }
  static IDataBase* AppDataBase() { return GetDataBase(AppWorkspace()); }
  static InterfacePtr<IPreflightOptions> AppOptions() { return Query<IPreflightOptions>(AppWorkspace()); }
  static InterfacePtr<IHostWorkspace> WorkspaceOf(const IDataBase& document) {
    return Query<IHostWorkspace>(QueryRoot<IHostDocument>(&document)->WorkspaceRef());
  }
  static InterfacePtr<IPreflightOptions> OptionsOf(const IDataBase& document) {
    return Query<IPreflightOptions>(WorkspaceOf(document));
  }

  // Processes the options command on the options of a document, or of the application for nil, with the current
  // values changed by `change`.
  static ErrorCode SetOptions(IPreflightOptions* options, const std::function<void(IPreflightOptions&)>& change,
                              ClassID command_class = kSetPreflightOptionsCmdClass);
};

}  // namespace test
