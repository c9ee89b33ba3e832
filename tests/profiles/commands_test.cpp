/*
 * Runs the profile and rule commands directly through CmdUtils, without the facade, and checks
 * their names, their starting data, their error codes and what they announce. SubjectLog objects
 * attached to the application workspace collect the announcements in the order heard, so a log
 * must exist before the command is processed. The error code is global and outlives a command,
 * which is why some tests set it first. Most cases give a command a target that is no profile, to
 * separate what is announced from what is changed.
 */
#include "api/command_data.h"
#include "api/profile.h"
#include "host/api/errors.h"
#include "host/api/host_ids.h"
#include "host/api/services.h"
#include "profiles_fixture.h"

namespace test {
namespace {

using testing::ElementsAre;

class CommandsTest : public ProfilesTest {
 protected:
  // A command of that class, with its UID data and rule ID set when it has them.
  static InterfacePtr<ICommand> RuleCommand(ClassID command_class, const UIDRef& profile, const char* rule_id) {
    auto command = CmdUtils::CreateCommand(command_class);
    Query<IStoredRef>(command)->Store(profile);
    Query<IStoredWideString>(command)->Store(WideString(rule_id));
    return command;
  }

  // Names no profile: the application workspace itself.
  static UIDRef NotAProfile() { return {AppDataBase(), AppDataBase()->RootObject()}; }
};

TEST_F(CommandsTest, EachCommandIsNamedForTheUser) {
  // The names do not identify a command: both option commands are called "Set Preflight Options",
  // and the embedding class bears the name for unembedding, which is also the undo name a user
  // sees after removing an embedded profile.
  const struct {
    ClassID command_class;
    const char* name;
  } kCommands[] = {
      {kNewPreflightProfileCmdClass, "New Preflight Profile"},
      {kAddProfileRuleCmdClass, "Add Preflight Rule"},
      {kRemoveProfileRuleCmdClass, "Remove Preflight Rule"},
      {kChangeProfileRuleDataCmdClass, "Change Preflight Rule Settings"},
      {kDeletePreflightProfileCmdClass, "Delete Preflight Profile"},
      {kChangeProfileRuleInfoCmdClass, "Change Preflight Rule"},
      {kDuplicatePreflightProfileCmdClass, "Duplicate Preflight Profile"},
      {kUpdatePreflightProfileCmdClass, "Change Preflight Profile"},
      {kEmbedPreflightProfileCmdClass, "Unembed Preflight Profile"},
      {kSetPreflightOptionsCmdClass, "Set Preflight Options"},
      {kSetDocumentPreflightOptionsCmdClass, "Set Preflight Options"},
      {kUpdatePreflightProfileAllRulesDataCmdClass, "Update Preflight Rule Settings"},
  };
  for (const auto& [command_class, name] : kCommands) {
    SCOPED_TRACE(command_class.value);
    const auto command = CmdUtils::CreateCommand(command_class);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->MakeName(), VXString::FromUtf8(name));
  }
}

TEST_F(CommandsTest, EachErrorOfTheCommandsAndTheFacadeHasAText) {
  const auto services = QueryProviders<IErrorStringService>(kErrorStringService);
  ASSERT_EQ(services.size(), 1U);
  // The loop counts through the numbers up to and including 80402 instead of listing constants, so
  // an error added above that is checked only once the bound is raised.
  for (ErrorCode code = kUnknownRuleError; code <= 80402; ++code) {
    if (code == 80393) continue;  // No error of preflight has this number.
    SCOPED_TRACE(code);
    EXPECT_TRUE(services[0]->HasUserErrorString(code));
  }
}

TEST_F(CommandsTest, ProfileCommandDataStartEmptyAndTheUpdateTargetIsItsItemList) {
  const auto created = CmdUtils::CreateCommand(kNewPreflightProfileCmdClass);
  const auto fresh = Query<INewPreflightProfileCmdData>(created);
  EXPECT_EQ(fresh->GetDataBase(), nullptr);
  EXPECT_FALSE(fresh->GetWithAllRules());
  EXPECT_TRUE(fresh->GetName().IsNull());
  EXPECT_TRUE(fresh->GetDescription().IsNull());
  EXPECT_EQ(fresh->GetResult(), UIDRef::gNull);

  const auto update = CmdUtils::CreateCommand(kUpdatePreflightProfileCmdClass);
  // SetTarget keeps no separate field that could differ from the item list: the list then holds
  // exactly the one target.
  Query<IUpdatePreflightProfileCmdData>(update)->SetTarget(NotAProfile());
  ASSERT_NE(update->GetItemList(), nullptr);
  EXPECT_EQ(*update->GetItemList(), UIDList(NotAProfile()));

  const auto embed = Query<IEmbedPreflightProfileCmdData>(CmdUtils::CreateCommand(kEmbedPreflightProfileCmdClass));
  EXPECT_EQ(embed->GetPreviousEmbeddedUID(), kInvalidUID);
  EXPECT_EQ(embed->GetNewEmbeddedUID(), kInvalidUID);
  embed->SetProfile(nullptr);
  EXPECT_FALSE(embed->QueryProfile());
}

// Without a profile behind the reference nothing changes and no error is reported, yet the change is announced: the
// collectors record it and undo and redo announce it again.
TEST_F(CommandsTest, ARuleCommandOnNoProfileChangesNothingAndIsStillRecordedForUndo) {
  SubjectLog records(Query<ISubject>(AppWorkspace()), {kPreflightSettingsProtocol});
  SubjectLog commands(Query<ISubject>(AppWorkspace()), {kPreflightProfileProtocol, IPreflightProfileRules::kIID});
  // The add command sets no code of its own here, so the error placed beforehand is what
  // ProcessCommand returns for it.
  ErrorUtils::VXSetGlobalErrorCode(kRuleNotInProfileError);
  const auto add = RuleCommand(kAddProfileRuleCmdClass, NotAProfile(), "CRVL_OversetText");
  EXPECT_EQ(CmdUtils::ProcessCommand(*add), kRuleNotInProfileError);
  // The add command's item list still has its one entry, which stays kInvalidUID because no rule
  // was made.
  EXPECT_EQ(*add->GetItemList(), UIDList(AppDataBase(), {kInvalidUID}));
  // Removing sets the code in every case, so it clears an earlier error.
  EXPECT_EQ(CmdUtils::ProcessCommand(*RuleCommand(kRemoveProfileRuleCmdClass, NotAProfile(), "CRVL_OversetText")),
            kSuccess);

  // Each command is heard once per protocol, 80409 before 80408. The first pair, with change
  // 80427, comes from adding and the second, with 80428, from removing.
  EXPECT_THAT(commands.heard,
              ElementsAre(Heard{.change = 80427, .protocol = 80409}, Heard{.change = 80427, .protocol = 80408},
                          Heard{.change = 80428, .protocol = 80409}, Heard{.change = 80428, .protocol = 80408}));
  const Heard done{.change = 80599,
                   .protocol = 80462,
                   .kind = SettingsChangeKind::kProfileContentsChanged,
                   .profile = NotAProfile(),
                   .application_level = true};
  ASSERT_THAT(records.heard, ElementsAre(done, done));

  records.heard.clear();
  // Only the latest step, the removal, is undone and redone, so one record comes back for each,
  // equal to the first but for its change number: 80599 when done, 80600 when undone, 80601 when
  // redone.
  ASSERT_TRUE(History().Undo());
  Heard undone = done;
  undone.change = 80600;
  Heard redone = done;
  redone.change = 80601;
  ASSERT_TRUE(History().Redo());
  EXPECT_THAT(records.heard, ElementsAre(undone, redone));
}

// Entries that name no profile are skipped by the command and make no record; the deletion is announced all the same.
TEST_F(CommandsTest, DeletingNoProfileRecordsNothing) {
  SubjectLog records(Query<ISubject>(AppWorkspace()), {kPreflightSettingsProtocol, kPreflightProfileListProtocol});
  const auto command = CmdUtils::CreateCommand(kDeletePreflightProfileCmdClass);
  // Two invalid entries still give a single pair of announcements, as these are made per command
  // and not per entry.
  Query<IDeletePreflightProfileCmdData>(command)->SetProfiles(UIDList(AppDataBase(), {kInvalidUID, kInvalidUID}));
  EXPECT_EQ(CmdUtils::ProcessCommand(*command), kSuccess);
  // Here 80462 is a change number heard on protocol 80418. In the records of the settings protocol
  // the same number is the protocol, and none of those may appear.
  EXPECT_THAT(records.heard,
              ElementsAre(Heard{.change = 80431, .protocol = 80418}, Heard{.change = 80462, .protocol = 80418}));
}

// Embedding needs a document: anything else fails after the coming change was announced, and changes nothing.
TEST_F(CommandsTest, EmbeddingOutsideADocumentFails) {
  SubjectLog announced(Query<ISubject>(AppWorkspace()), {kPreflightProfileListProtocol});
  // The casts give both elements one type, without which the braced list has no element type to
  // deduce.
  for (IDataBase* database : {static_cast<IDataBase*>(nullptr), AppDataBase()}) {
    const auto command = CmdUtils::CreateCommand(kEmbedPreflightProfileCmdClass);
    const auto data = Query<IEmbedPreflightProfileCmdData>(command);
    data->SetDocument(database);
    // Without this reset the failure left by the first round could make the second one pass.
    ErrorUtils::VXSetGlobalErrorCode(kSuccess);
    EXPECT_EQ(CmdUtils::ProcessCommand(*command), kFailure);
    EXPECT_EQ(data->GetNewEmbeddedUID(), kInvalidUID);
  }
  const Heard changing{.change = 80554, .protocol = 80418};
  const Heard embedded{.change = 80442, .protocol = 80418};
  // Two announcements per round, for two rounds: both are made although the command fails.
  EXPECT_THAT(announced.heard, ElementsAre(changing, embedded, changing, embedded));
}

}  // namespace
}  // namespace test
