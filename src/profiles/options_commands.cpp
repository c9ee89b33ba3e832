// The command that changes the options of the application workspace or of a document.
#include "api/options.h"
#include "api/profile_command_ids.h"
#include "api/profiles_ids.h"
#include "host/api/class_table.h"
#include "profiles/command_frame.h"

namespace profiles {
namespace {

// The options that the command's UID data names; the application's without one.
InterfacePtr<IPreflightOptions> OptionsToChange(const ICommand& command) {
  const UIDRef named = StoredRefOf(command);
  return named.GetDataBase() ? Query<IPreflightOptions>(named) : QueryOnWorkspace<IPreflightOptions>(nullptr);
}

// Carries the new values in an IPreflightOptions of its own. For a document it also brings the document's own process
// in line; the document class of the command makes no undo step.
class SetPreflightOptionsCmd final : public Command {
 public:
  using Command::Command;

  void ChooseTarget() override {
    if (IDataBase* database = StoredRefOf(*this).GetDataBase()) {
      SetTarget(database);
    } else {
      SetTargetToAppWorkspace();
    }
  }

  void Execute() override {
    const auto values = Query<IPreflightOptions>(this);
    if (!values) return;
    IDataBase* database = StoredRefOf(*this).GetDataBase();
    if (IsDocument(database)) {
      if (const auto utils = Utils()) utils->ApplyDocumentOptions(database, values.get());
      return;
    }
    if (const auto options = OptionsToChange(*this)) options->CopyFrom(values.get());
  }

  void Notify() override {
    BroadcastOn(OptionsToChange(*this), kSetPreflightOptionsCmdClass, kPreflightOptionsProtocol, this);
  }

  VXString MakeName() const override { return CommandName("kSetPreflightOptionsCmd"); }
};

const Implementation<SetPreflightOptionsCmd> kSetOptionsFactory{kSetPreflightOptionsCmdImpl};

}  // namespace
}  // namespace profiles
