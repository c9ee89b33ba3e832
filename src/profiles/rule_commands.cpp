// The commands that add, remove and change the rule instances of a profile. Undo is the host's: the profile, its rule
// list and its rules keep their own state before each change.
#include "api/engine_ids.h"
#include "api/preflight_manager.h"
#include "api/profile.h"
#include "api/profile_command_ids.h"
#include "api/rule_data.h"
#include "api/rule_manager.h"
#include "host/api/class_table.h"
#include "profiles/command_frame.h"

namespace profiles {
namespace {

// What every rule command reads first: the profile that its UID data names, and the rule ID.
struct RuleCommandArguments {
  explicit RuleCommandArguments(const ICommand& command) : ref(StoredRefOf(command)) {
    if (const auto stored = Query<IStoredWideString>(&command)) rule_id = stored->Value();
    if (ref.GetDataBase()) profile = Query<IPreflightProfile>(ref);
    rules = Query<IPreflightProfileRules>(profile);
  }

  UIDRef ref;
  WideString rule_id;
  InterfacePtr<IPreflightProfile> profile;
  InterfacePtr<IPreflightProfileRules> rules;
};

// The frame of the four: announced first on the profile, then on its database's global preflight subject.
template <ClassID kChange, VXIID kProfileProtocol>
class RuleCommand : public Command {
 public:
  using Command::Command;

  void ChooseTarget() override { SetTarget(StoredRefOf(*this).GetDataBase()); }

  void Notify() override {
    const UIDRef ref = StoredRefOf(*this);
    if (ref.GetDataBase()) BroadcastOn(Query<IVXUnknown>(ref, IBossIdentity::kIID), kChange, kProfileProtocol, this);
    BroadcastGlobal(ref.GetDataBase(), kChange, kPreflightProfileProtocol, this);
  }
};

class AddProfileRuleCmd final : public RuleCommand<kAddProfileRuleCmdClass, IPreflightProfileRules::kIID> {
 public:
  using RuleCommand::RuleCommand;

  // The item list names the new rule instance, or kInvalidUID when there was no profile.
  void Execute() override {
    const RuleCommandArguments arguments(*this);
    UID added = kInvalidUID;
    if (arguments.rules) {
      if (arguments.rules->GetRuleIndexByID(arguments.rule_id) >= 0) {
        SetError(kRuleAlreadyInProfileError);
        return;
      }
      const auto manager = QuerySession<IPreflightManager>();
      const auto catalogue = manager ? manager->QueryRuleManager() : nullptr;
      const auto rule = catalogue ? catalogue->CreateRule(arguments.rule_id, arguments.ref.GetDataBase()) : nullptr;
      if (!rule) {
        SetError(kUnknownRuleError);
        return;
      }
      rule->SetOwnerProfile(arguments.profile.get());
      added = UIDOf(rule);
      arguments.rules->AddRule(rule.get());
    }
    SetItemList(UIDList(arguments.ref.GetDataBase(), {added}));
  }

  VXString MakeName() const override { return CommandName("kAddProfileRuleCmd"); }
};

// An empty rule ID removes every rule; the flag also deletes the removed rules' objects.
class RemoveProfileRuleCmd final : public RuleCommand<kRemoveProfileRuleCmdClass, IPreflightProfileRules::kIID> {
 public:
  using RuleCommand::RuleCommand;

  void Execute() override {
    const RuleCommandArguments arguments(*this);
    const auto flag = Query<IStoredFlag>(this);
    const bool delete_rules = flag && flag->Value();
    ErrorCode code = kSuccess;
    if (arguments.rules) {
      if (arguments.rule_id.empty()) {
        arguments.rules->RemoveAllRules(delete_rules);
      } else if (const int32_t index = arguments.rules->GetRuleIndexByID(arguments.rule_id);
                 index < 0 || index >= arguments.rules->GetRuleCount()) {
        code = kRuleNotInProfileError;
      } else {
        const auto removed = arguments.rules->QueryNthRule(index);
        arguments.rules->RemoveRule(index, delete_rules);
      }
    }
    SetError(code);
  }

  VXString MakeName() const override { return CommandName("kRemoveProfileRuleCmd"); }
};

// Changes the rule instance with the command's rule ID. The error code is set in every case, so success clears an
// earlier one.
template <ClassID kChange, VXIID kProfileProtocol>
class ChangeRuleCommand : public RuleCommand<kChange, kProfileProtocol> {
 public:
  using RuleCommand<kChange, kProfileProtocol>::RuleCommand;

  void Execute() final {
    const RuleCommandArguments arguments(*this);
    ErrorCode code = kSuccess;
    if (arguments.rules) {
      const int32_t index = arguments.rules->GetRuleIndexByID(arguments.rule_id);
      if (index < 0) {
        code = kRuleNotInProfileError;
      } else if (const auto rule = arguments.rules->QueryNthRule(index)) {
        Change(*rule);
      }
    }
    SetError(code);
  }

 private:
  virtual void Change(IPreflightRuleInfo& rule) const = 0;
};

// Writes each key of the command's own rule data into the rule's; keys that it does not hold stay as they are.
class ChangeProfileRuleDataCmd final
    : public ChangeRuleCommand<kChangeProfileRuleDataCmdClass, IPreflightRuleData::kIID> {
 public:
  using ChangeRuleCommand::ChangeRuleCommand;

  VXString MakeName() const override { return CommandName("kChangeProfileRuleDataCmd"); }

 private:
  void Change(IPreflightRuleInfo& rule) const override {
    const auto target = Query<IPreflightRuleData>(&rule);
    const auto values = Query<IPreflightRuleData>(this);
    if (!target || !values) return;
    N4Vector<VXString> keys;
    values->GetKeys(keys);
    for (const VXString& key : keys) {
      ScriptData value;
      bool found = false;
      values->GetValue(key, ScriptData(), value, &found);
      if (found) target->SetValue(key, value);
    }
  }
};

// Copies the command's own rule info, rule ID included, into the rule.
class ChangeProfileRuleInfoCmd final
    : public ChangeRuleCommand<kChangeProfileRuleInfoCmdClass, IPreflightRuleInfo::kIID> {
 public:
  using ChangeRuleCommand::ChangeRuleCommand;

  VXString MakeName() const override { return CommandName("kChangeProfileRuleInfoCmd"); }

 private:
  void Change(IPreflightRuleInfo& rule) const override {
    if (const auto values = Query<IPreflightRuleInfo>(this)) rule.CopyFrom(values.get());
  }
};

const Implementation<AddProfileRuleCmd> kAddRuleFactory{kAddProfileRuleCmdImpl};
const Implementation<RemoveProfileRuleCmd> kRemoveRuleFactory{kRemoveProfileRuleCmdImpl};
const Implementation<ChangeProfileRuleDataCmd> kChangeRuleDataFactory{kChangeProfileRuleDataCmdImpl};
const Implementation<ChangeProfileRuleInfoCmd> kChangeRuleInfoFactory{kChangeProfileRuleInfoCmdImpl};

}  // namespace
}  // namespace profiles
