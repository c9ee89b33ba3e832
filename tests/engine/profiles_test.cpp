/*
 * Checks profiles, their ordered rule lists and the rules' parameters, both stored in the
 * application workspace and held in memory without a database. Most tests build profiles through
 * AddAppProfile or CreateProfileObject, reach rules and parameters by querying further interfaces
 * of the same objects, and then compare what is left after a reload, an undo, a removal or a copy.
 * The workspace's profile list and the global error code are shared state, so tests measure the
 * list relative to its current count, empty it first, or reset the code.
 */
#include "api/engine_ids.h"
#include "api/preflight_utils.h"
#include "api/profile.h"
#include "api/profile_command_ids.h"
#include "api/profile_manager.h"
#include "api/rule_data.h"
#include "host/api/commands.h"
#include "host/api/session.h"
#include "host/core/undo_history.h"
#include "test_rules.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

using testing::ElementsAre;

// Key of the one rule parameter that these tests change. An untouched test rule answers 4.0 for
// it, so the other values used below can be told from the default.
const VXString kMinSize = VXString::FromUtf8("minSize");

class ProfilesTest : public HostTest {
 protected:
  // A null database selects the application's own list. The manager is queried on each call and
  // never kept, so the helpers still work after Restart().
  static InterfacePtr<IPreflightProfileManager> AppProfiles() {
    return UtilsBoss::QueryUtils<IPreflightUtils>()->QueryProfileManagerOfDataBase(nullptr);
  }
  static IDataBase* AppDataBase() { return GetDataBase(AppProfiles()); }
  static InterfacePtr<IPreflightProfileUtils> ProfileUtils() { return UtilsBoss::QueryUtils<IPreflightProfileUtils>(); }

  // A profile of the application workspace with the named rules, appended to its list.
  static InterfacePtr<IPreflightProfile> AddAppProfile(const char* name, std::initializer_list<const char*> rule_ids) {
    // Profile and rules must be created in the list's own database, because InsertProfile ignores
    // a profile that is stored elsewhere.
    auto profile = ProfileUtils()->CreateProfileObject(AppDataBase());
    profile->SetName(VXString::FromUtf8(name));
    const auto rules = Query<IPreflightProfileRules>(profile);
    for (const char* rule_id : rule_ids) rules->AddRule(MakeTestRule(rule_id, AppDataBase()).get());
    AppProfiles()->InsertProfile(profile.get(), -1);
    return profile;
  }

  // Keeps the list's order, so an ElementsAre on the result checks the order of the rules as well
  // as their presence.
  static std::vector<std::string> RuleIDs(const IPreflightProfile* profile) {
    std::vector<std::string> rule_ids;
    const auto rules = Query<IPreflightProfileRules>(profile);
    for (int32_t index = 0; index < rules->GetRuleCount(); ++index) {
      rule_ids.push_back(rules->QueryNthRule(index)->GetRuleID().Utf8());
    }
    return rule_ids;
  }

  static VXReal MinSize(const IPreflightRuleInfo* rule) {
    ScriptData value;
    Query<IPreflightRuleData>(rule)->GetValue(kMinSize, ScriptData(), value);
    // Starting from 0 keeps the answer defined should GetVXReal leave it alone; no test expects 0.
    VXReal real = 0;
    value.GetVXReal(real);
    return real;
  }
};

TEST_F(ProfilesTest, ProfilesRulesStatesAndParametersSurviveSavingAndLoadingTheWorkspace) {
  {
    // The block ends before Restart(), so no pointer into the old workspace is held across it.
    // State, flag and size are all moved off their defaults; otherwise a rule that was merely
    // created anew would pass the checks below.
    const auto profile = AddAppProfile("Proof", {"TEST_Alpha", "TEST_Zeta"});
    profile->SetDescription(VXString::FromUtf8("For the proofs"));
    const auto rule = Query<IPreflightProfileRules>(profile)->QueryRuleByID(WideString("TEST_Zeta"));
    rule->SetRuleState(RuleState::kWarning);
    rule->SetFlag(true);
    Query<IPreflightRuleData>(rule)->SetValue(kMinSize, ScriptData(6.5));
  }
  // Counted rather than assumed, since the workspace may hold profiles besides this one.
  const int32_t count = AppProfiles()->GetProfileCount();
  Restart();

  const auto profiles = AppProfiles();
  ASSERT_EQ(profiles->GetProfileCount(), count);
  const int32_t index = profiles->GetProfileIndexByName(VXString::FromUtf8("Proof"));
  ASSERT_GE(index, 0);
  const auto profile = profiles->QueryNthProfile(index);
  EXPECT_EQ(profile->GetDescription(), VXString::FromUtf8("For the proofs"));
  EXPECT_THAT(RuleIDs(profile.get()), ElementsAre("TEST_Alpha", "TEST_Zeta"));
  const auto rules = Query<IPreflightProfileRules>(profile);
  const auto rule = rules->QueryRuleByID(WideString("TEST_Zeta"));
  EXPECT_EQ(rule->GetRuleState(), RuleState::kWarning);
  EXPECT_TRUE(rule->GetFlag());
  EXPECT_EQ(rule->GetRuleSetName(), VXString::FromUtf8(kTestRuleSetName));
  EXPECT_EQ(MinSize(rule.get()), 6.5);
  // The link from a rule back to its profile has to be there again after loading, not just the
  // rule's own values.
  EXPECT_EQ(rule->QueryOwnerProfile(), profile);
  EXPECT_EQ(rules->GetRuleIndex(rule.get()), 1);
}

TEST_F(ProfilesTest, UndoAndRedoTakeBackAndRestoreProfileAndRuleChanges) {
  host::UndoHistory& history = TheHost().History();
  // The sequence makes one undo step of everything AddAppProfile does, so a single Undo() can
  // later take the whole creation back.
  auto sequence = CmdUtils::BeginAutoUndoSequence();
  const auto profile = AddAppProfile("Undone", {"TEST_Alpha"});
  sequence.End();
  const auto rules = Query<IPreflightProfileRules>(profile);
  const UIDRef profile_ref = GetUIDRef(profile);

  // A second step of its own: name, state, parameter and added rule go back and come again
  // together.
  auto edit = CmdUtils::BeginAutoUndoSequence();
  profile->SetName(VXString::FromUtf8("Renamed"));
  rules->QueryNthRule(0)->SetRuleState(RuleState::kError);
  Query<IPreflightRuleData>(rules->QueryNthRule(0))->SetValue(kMinSize, ScriptData(9.0));
  rules->AddRule(MakeTestRule("TEST_Zeta", AppDataBase()).get());
  edit.End();

  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(profile->GetName(), VXString::FromUtf8("Undone"));
  EXPECT_THAT(RuleIDs(profile.get()), ElementsAre("TEST_Alpha"));
  EXPECT_EQ(rules->QueryNthRule(0)->GetRuleState(), RuleState::kDisabled);
  // Back to the default of 4.0, since the 9.0 was the first value ever set.
  EXPECT_EQ(MinSize(rules->QueryNthRule(0).get()), 4.0);

  ASSERT_TRUE(history.Redo());
  EXPECT_EQ(profile->GetName(), VXString::FromUtf8("Renamed"));
  EXPECT_THAT(RuleIDs(profile.get()), ElementsAre("TEST_Alpha", "TEST_Zeta"));
  EXPECT_EQ(rules->QueryNthRule(0)->GetRuleState(), RuleState::kError);
  EXPECT_EQ(MinSize(rules->QueryNthRule(0).get()), 9.0);
  // The added rule had left the list with the undo; the redo must restore its owner too, not only
  // its place.
  EXPECT_EQ(rules->QueryNthRule(1)->QueryOwnerProfile(), profile);

  // Taking back the profile's creation takes it out of the list; the reference stays safe to hold.
  ASSERT_TRUE(history.Undo());
  // The first undo takes back the edit again, this second one the creation. The single redo after
  // it restores only the creation, so the profile is then listed without the edit.
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(AppProfiles()->GetProfileIndexOfUID(profile_ref.GetUID()), -1);
  ASSERT_TRUE(history.Redo());
  EXPECT_GE(AppProfiles()->GetProfileIndexOfUID(profile_ref.GetUID()), 0);
}

TEST_F(ProfilesTest, RemovingAProfileWithDeletionDeletesItsRulesAndWithoutKeepsThem) {
  const auto kept = AddAppProfile("Kept", {"TEST_Alpha"});
  const auto deleted = AddAppProfile("Deleted", {"TEST_Alpha", "TEST_Zeta"});
  // The UIDs are taken while the profiles are still whole; after the removal, a deleted profile
  // could not be asked for its rules. Using the second rule of the deleted profile shows that
  // deletion goes past the first.
  const UID kept_rule = UIDOf(Query<IPreflightProfileRules>(kept)->QueryNthRule(0));
  const UID deleted_rule = UIDOf(Query<IPreflightProfileRules>(deleted)->QueryNthRule(1));
  const auto profiles = AppProfiles();

  profiles->RemoveProfile(profiles->GetProfileIndex(kept.get()), false);
  // The index is looked up again here because the first removal shifts what follows: with the two
  // at 1 and 2, removing 1 moves the second to 1.
  profiles->RemoveProfile(profiles->GetProfileIndex(deleted.get()), true);
  EXPECT_EQ(profiles->GetProfileIndex(kept.get()), -1);
  EXPECT_TRUE(AppDataBase()->Holds(UIDOf(kept)));
  EXPECT_TRUE(AppDataBase()->Holds(kept_rule));
  EXPECT_FALSE(AppDataBase()->Holds(UIDOf(deleted)));
  EXPECT_FALSE(AppDataBase()->Holds(deleted_rule));

  // Inserted at the front, at the end, and not at all when the profile is not stored with the list.
  profiles->InsertProfile(kept.get(), 0);
  EXPECT_EQ(profiles->GetProfileIndex(kept.get()), 0);
  const int32_t count = profiles->GetProfileCount();
  // The profile is already at the front and is listed a second time, neither moved nor refused.
  // With a count of 2 it then stands at 0 and at 2.
  profiles->InsertProfile(kept.get(), count);
  EXPECT_EQ(profiles->GetNthProfileUID(count), UIDOf(kept));
  const auto loose = ProfileUtils()->CreateProfileObject(nullptr);
  profiles->InsertProfile(loose.get(), 0);
  // The one extra entry is the repeated profile above; the loose one added nothing.
  EXPECT_EQ(profiles->GetProfileCount(), count + 1);
}

// A script may hold a rule longer than its in-memory profile lives; the rule then has no owner, never a stale one.
TEST_F(ProfilesTest, AnInMemoryRuleLosesItsOwnerWhenRemovedAndWhenItsProfileGoes) {
  // Declared outside the block so that both rules outlive the profile.
  InterfacePtr<IPreflightRuleInfo> removed;
  InterfacePtr<IPreflightRuleInfo> outliving;
  {
    const auto profile = ProfileUtils()->CreateProfileObject(nullptr);
    const auto rules = Query<IPreflightProfileRules>(profile);
    for (const char* rule_id : {"TEST_Alpha", "TEST_Zeta"}) rules->AddRule(MakeTestRule(rule_id).get());
    removed = rules->QueryNthRule(0);
    outliving = rules->QueryNthRule(1);
    EXPECT_EQ(removed->QueryOwnerProfile(), profile);
    // The false keeps the rule itself; removal alone must cut its link, while the rule that stays
    // keeps its owner.
    rules->RemoveRule(0, false);
    EXPECT_FALSE(removed->QueryOwnerProfile());
    EXPECT_EQ(outliving->QueryOwnerProfile(), profile);
  }
  EXPECT_FALSE(outliving->QueryOwnerProfile());
}

TEST_F(ProfilesTest, CopyingReportsWhatChangedAndComparesRulesByIDInAnyOrder) {
  const auto utils = ProfileUtils();
  const auto source = utils->CreateProfileObject(nullptr);
  source->SetName(VXString::FromUtf8("Source"));
  const auto source_rules = Query<IPreflightProfileRules>(source);
  for (const char* rule_id : {"TEST_Alpha", "TEST_Zeta"}) source_rules->AddRule(MakeTestRule(rule_id).get());
  source_rules->QueryNthRule(1)->SetRuleState(RuleState::kError);

  const auto target = utils->CreateProfileCopy(source.get(), AppDataBase());
  const auto target_rules = Query<IPreflightProfileRules>(target);
  EXPECT_EQ(target->GetName(), VXString::FromUtf8("Source"));
  EXPECT_TRUE(target_rules->IsEqual(source_rules.get()));
  // The copy has rules of its own, stored in the target's database though the source lives in
  // memory.
  EXPECT_NE(target_rules->QueryNthRule(0), source_rules->QueryNthRule(0));
  EXPECT_EQ(GetDataBase(target_rules->QueryNthRule(0)), AppDataBase());

  // The same rules in another order are equal: nothing is copied, and no bit says so.
  const auto reordered = utils->CreateProfileObject(nullptr);
  reordered->SetName(VXString::FromUtf8("Source"));
  const auto reordered_rules = Query<IPreflightProfileRules>(reordered);
  reordered_rules->AddRule(MakeTestRule("TEST_Zeta").get());
  reordered_rules->AddRule(MakeTestRule("TEST_Alpha").get());
  // Index 0 here is TEST_Zeta, which is index 1 in the source. With equal names and equal rule
  // states, the description is the only difference left.
  reordered_rules->QueryNthRule(0)->SetRuleState(RuleState::kError);
  reordered->SetDescription(VXString::FromUtf8("Changed"));
  const auto first_rule = target_rules->QueryNthRule(0);
  // An arbitrary start value: the call must set the bits afresh, not add to what the variable
  // held.
  uint32_t changed = 99;
  utils->CopyProfileContents(reordered.get(), target.get(), false, &changed);
  EXPECT_EQ(changed, ProfileChangeBits::kDescription);
  EXPECT_EQ(target_rules->QueryNthRule(0), first_rule);

  // One parameter that differs makes the lists differ; without the bits the rules are always replaced.
  Query<IPreflightRuleData>(reordered_rules->QueryNthRule(1))->SetValue(kMinSize, ScriptData(5.0));
  EXPECT_FALSE(target_rules->IsEqual(reordered_rules.get()));
  // With true, the differing rules are neither reported nor copied; the next call, with false,
  // still finds the difference.
  utils->CopyProfileContents(reordered.get(), target.get(), true, &changed);
  EXPECT_EQ(changed, 0U);
  utils->CopyProfileContents(reordered.get(), target.get(), false, &changed);
  EXPECT_EQ(changed, ProfileChangeBits::kRules);
  // Replaced rules take the source's order. The earlier copy, which found the lists equal, had
  // left the target's order alone.
  EXPECT_THAT(RuleIDs(target.get()), ElementsAre("TEST_Zeta", "TEST_Alpha"));
  const UID replaced = UIDOf(target_rules->QueryNthRule(0));
  // The lists are equal by now, yet a null pointer for the bits still replaces the rules: the
  // first one gets a new UID and the old one leaves the database.
  utils->CopyProfileContents(reordered.get(), target.get(), false, nullptr);
  EXPECT_NE(UIDOf(target_rules->QueryNthRule(0)), replaced);
  EXPECT_FALSE(AppDataBase()->Holds(replaced));
}

TEST_F(ProfilesTest, ARuleListFindsTheLastInstanceOfAnIDAndCountsAClonedRuleAsEqual) {
  const auto profile = ProfileUtils()->CreateProfileObject(nullptr);
  const auto rules = Query<IPreflightProfileRules>(profile);
  for (const char* rule_id : {"TEST_Alpha", "TEST_Zeta", "TEST_Alpha"}) rules->AddRule(MakeTestRule(rule_id).get());
  // TEST_Alpha stands at 0 and 2, and the later one is found.
  EXPECT_EQ(rules->GetRuleIndexByID(WideString("TEST_Alpha")), 2);
  EXPECT_EQ(rules->GetRuleIndexByID(WideString("TEST_None")), -1);
  // Three rules end at index 2, so 3 is the first index past the end; it and a negative one give
  // an empty pointer.
  EXPECT_FALSE(rules->QueryNthRule(3));
  EXPECT_FALSE(rules->QueryNthRule(-1));

  const auto original = rules->QueryNthRule(1);
  original->SetRuleState(RuleState::kError);
  Query<IPreflightRuleData>(original)->SetValue(kMinSize, ScriptData(7.0));
  const auto clone = Query<IPreflightRuleUtilities>(original)->CloneRule(nullptr);
  EXPECT_EQ(clone->GetRuleState(), RuleState::kError);
  EXPECT_EQ(MinSize(clone.get()), 7.0);
  EXPECT_FALSE(clone->QueryOwnerProfile());
  const auto utilities = Query<IPreflightRuleUtilities>(original);
  // Equal although only the original has an owner: ownership does not count in the comparison.
  EXPECT_TRUE(utilities->IsEqual(clone.get()));
  clone->SetFlag(true);
  EXPECT_FALSE(utilities->IsEqual(clone.get()));
  // Set back so that the size, 7.5 against 7.0, is the only difference in the next check.
  clone->SetFlag(false);
  Query<IPreflightRuleData>(clone)->SetValue(kMinSize, ScriptData(7.5));
  EXPECT_FALSE(utilities->IsEqual(clone.get()));
}

// No profile comes without the caller learning why: a nil answer never leaves the error code at success.
TEST_F(ProfilesTest, AnImportThatBringsNoProfileAlwaysLeavesAnErrorCode) {
  const auto utils = ProfileUtils();
  // The code is global and may still hold an earlier error, which would let the check below pass
  // without the import having set anything.
  ErrorUtils::VXSetGlobalErrorCode(kSuccess);
  EXPECT_FALSE(utils->ImportProfiles(File("missing.xml")));
  EXPECT_EQ(ErrorUtils::StandingCode(), kProfileNotImportedError);

  // Needed again, since the import above has just left its error standing.
  ErrorUtils::VXSetGlobalErrorCode(kSuccess);
  EXPECT_FALSE(utils->ImportProfiles(Write("empty.xml", "<snippet/>")));
  EXPECT_NE(ErrorUtils::StandingCode(), kSuccess);
  ErrorUtils::VXSetGlobalErrorCode(kSuccess);
}

// A free name comes back as it is, like "B 3". A taken one loses its number first and is then
// tried bare and with 1, 2 and so on: for "A 1" with "A" and "A 1" taken, "A" and "A 1" fail and
// "A 2" is the answer, while with only "A 1" taken the bare "A" is already free.
TEST_F(ProfilesTest, AUniqueNameNumbersTheTakenNameWithoutItsOwnNumber) {
  const struct {
    std::vector<const char*> taken;
    const char* base;
    const char* expected;
  } kCases[] = {
      // The text of "kNewProfileName" alone is tried only when every numbered one is taken.
      {{}, "", "New Profile"},
      {{"New Profile 1"}, "", "New Profile"},
      {{"A", "A 1"}, "A", "A 2"},
      {{"A", "A 1"}, "A 1", "A 2"},
      {{"A 1"}, "A 1", "A"},
      {{"A"}, "B 3", "B 3"},
      // No blank before the digits, or digits only: nothing is stripped.
      {{"Proof3"}, "Proof3", "Proof3 1"},
      {{"2024"}, "2024", "2024 1"},
  };
  for (const auto& [taken, base, expected] : kCases) {
    SCOPED_TRACE(base);
    // Names left from the round before would count as taken: the "A" of one case would spoil the
    // next, which expects "A" to be free.
    AppProfiles()->RemoveAllProfiles(true);
    for (const char* name : taken) AddAppProfile(name, {});
    EXPECT_EQ(AppProfiles()->MakeUniqueProfileName(VXString::FromUtf8(base)), VXString::FromUtf8(expected));
  }
}

}  // namespace
}  // namespace test
