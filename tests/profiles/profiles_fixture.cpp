/*
 * Implements the log of announcements and the helper that runs an options command. A log observes
 * its subject from construction to destruction, adding one entry for each announcement in the
 * order heard. Tests therefore create it before the command whose announcements they check.
 */
#include "profiles_fixture.h"

#include <algorithm>

namespace test {

void PrintTo(const Heard& heard, std::ostream* out) {
  *out << "{" << heard.change << "/" << heard.protocol << " kind " << static_cast<uint32_t>(heard.kind) << " uid "
       << heard.profile.GetUID().value << " '" << heard.old_name << "' -> '" << heard.new_name << "'"
       << (heard.application_level ? " app" : " doc") << "}";
}

SubjectLog::SubjectLog(InterfacePtr<ISubject> subject, std::vector<VXIID> protocols)
    : subject_(std::move(subject)), protocols_(std::move(protocols)) {
  for (const VXIID protocol : protocols_) subject_->AddObserver(this, protocol, IObserver::kIID);
}

SubjectLog::~SubjectLog() {
  for (const VXIID protocol : protocols_) subject_->RemoveObserver(this, protocol, IObserver::kIID);
}

void SubjectLog::Update(ClassID change, ISubject*, VXIID protocol, void* changed_by) {
  Heard entry{.change = change.value, .protocol = protocol.value};
  // The protocol decides what changed_by points to: a change record for settings, otherwise the
  // command itself. Observing another protocol whose sender passes something else would make the
  // cast below invalid.
  if (protocol == kPreflightSettingsProtocol) {
    const auto& record = *static_cast<const IPreflightSettingsChangeInfo*>(changed_by);
    entry.kind = record.GetKind();
    entry.profile = record.GetProfile();
    entry.old_name = record.GetOldName().Utf8();
    entry.new_name = record.GetNewName().Utf8();
    entry.application_level = record.IsApplicationLevel();
    entry.database = record.GetDataBase();
  } else {
    command_classes.push_back(GetClass(static_cast<ICommand*>(changed_by)));
  }
  heard.push_back(entry);
}

ErrorCode ProfilesTest::SetOptions(IPreflightOptions* options, const std::function<void(IPreflightOptions&)>& change,
                                   ClassID command_class) {
  const auto command = CmdUtils::CreateCommand(command_class);
  const auto values = Query<IPreflightOptions>(command);
  // The command starts with all current values, so the callback alters only what it sets.
  values->CopyFrom(options ? options : AppOptions().get());
  change(*values);
  // The stored reference is what directs the command to a given options object; for the
  // application's it is left out.
  if (options) Query<IStoredRef>(command)->StoreObject(options);
  return CmdUtils::ProcessCommand(*command);
}

}  // namespace test
