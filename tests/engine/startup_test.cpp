/*
 * Tests what preflight sets up when the host starts and when a document opens: the filled default
 * profile, the document's options, and the process that runs a profile for it. Most tests save a
 * document with its own profile, change the application's options, and open the document
 * afterwards, because the options are taken over at opening. Others restart the host to compare
 * what persists or to catch the signal sent at the end of the start. A small responder class
 * records that moment in static fields, where the test can read it.
 */
#include "api/engine_ids.h"
#include "api/facade.h"
#include "api/options.h"
#include "api/plug_in_ids.h"
#include "api/preflight_manager.h"
#include "api/preflight_utils.h"
#include "api/process.h"
#include "api/profile.h"
#include "api/profile_manager.h"
#include "api/rule_data.h"
#include "api/rule_manager.h"
#include "host/api/documents.h"
#include "host/api/host_ids.h"
#include "host/api/notifications.h"
#include "host/api/services.h"
#include "host/api/session.h"
#include "host/core/boss.h"
#include "host/core/undo_history.h"
#include "host/layout/documents.h"
#include "test_rules.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

// Filling the default profile and giving documents their options go through the profile and options commands.
class StartupTest : public HostTest {
 protected:
  // Queried anew at each call, so the tests can go on using it after a restart of the host.
  static InterfacePtr<IPreflightUtils> Utils() { return UtilsBoss::QueryUtils<IPreflightUtils>(); }

  static std::map<std::string, RuleState> States(const IPreflightProfile* profile) {
    std::map<std::string, RuleState> states;
    const auto rules = Query<IPreflightProfileRules>(profile);
    for (int32_t index = 0; index < rules->GetRuleCount(); ++index) {
      const auto rule = rules->QueryNthRule(index);
      // An insertion that fails means that the profile holds two rules with one ID, which the map
      // alone would hide.
      EXPECT_TRUE(states.emplace(rule->GetRuleID().Utf8(), rule->GetRuleState()).second) << "twice";
    }
    return states;
  }

  // Changes the application's options through their command.
  static void SetApplicationOptions(const std::function<void(IPreflightOptions&)>& change) {
    // Edits a copy, so the live options change only when SetOptions takes the copy over. A failed
    // assertion leaves this helper but does not stop the test that called it.
    const auto options = Utils()->CreateOptionsCopy(Utils()->QueryOptions(nullptr).get());
    change(*options);
    ASSERT_EQ(Utils()->SetOptions(nullptr, options.get()), kSuccess);
  }

  // A document file whose own profile is "Embedded".
  TRFile DocumentWithProfile(const std::string& name) {
    host::Document& document = host::OpenDocument(CopyIn(Fixture("layout/two_spreads.json"), name));
    const auto profile = UtilsBoss::QueryUtils<IPreflightProfileUtils>()->CreateProfileObject(&document);
    profile->SetName(VXString::FromUtf8("Embedded"));
    Query<IPreflightProfileRules>(profile)->AddRule(MakeTestRule("TEST_Alpha", &document).get());
    const auto profiles = Utils()->QueryProfileManagerOfDataBase(&document);
    // Leaves "Embedded" as the document's only profile, so the one at index 0 is known.
    profiles->RemoveAllProfiles(true);
    profiles->InsertProfile(profile.get(), 0);
    host::SaveDocument(document);
    host::CloseDocument(document);
    return File(name);
  }
};

// The rules that a new application profile switches on.
const std::string kBasicRules[] = {"CRVL_MissingModifiedGraphics", "CRVL_InaccessibleUrlLinks", "CRVL_OversetText",
                                   "CRVL_MissingFonts", "CRVL_UnresolvedCaption"};

TEST_F(StartupTest, TheFirstStartFillsTheDefaultProfileWithEveryRuleAndALaterStartChangesNothing) {
  std::map<std::string, RuleState> expected;
  UID rule_uid;
  {
    // The block releases its interface pointers before the restart; only the expected states and
    // the plain UID are carried over it.
    const auto profiles = Utils()->QueryProfileManagerOfDataBase(nullptr);
    ASSERT_GE(profiles->GetProfileCount(), 1);
    const auto first = profiles->QueryNthProfile(0);
    // The name is compared as a string key, unlike the literal texts that FromUtf8 makes for named
    // profiles elsewhere in these tests.
    EXPECT_EQ(first->GetName(), VXString("kDefaultProfileName"));
    EXPECT_EQ(first->GetDescription(), VXString("kDefaultProfileDescription"));

    // Builds the expectation from the registered rules: "CRVL_OversetText" is in the basic list
    // and expects kError, while "TEST_Alpha" is not and expects kDisabled.
    for (const auto& rule_id : Utils()->QueryRuleManager()->GetAllRuleIDs()) {
      const bool basic = std::ranges::count(kBasicRules, rule_id.Utf8()) > 0;
      expected[rule_id.Utf8()] = basic ? RuleState::kError : RuleState::kDisabled;
    }
    // Without any registered rule, two empty maps would compare equal and the test would prove
    // nothing.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(States(first.get()), expected);
    const auto rule = Query<IPreflightProfileRules>(first)->QueryRuleByID(WideString("TEST_Alpha"));
    ScriptData min_size;
    Query<IPreflightRuleData>(rule)->GetValue(VXString::FromUtf8("minSize"), ScriptData(), min_size);
    EXPECT_EQ(min_size, ScriptData(4.0));
    rule_uid = UIDOf(rule);
  }
  Restart();
  const auto again = Utils()->QueryProfileManagerOfDataBase(nullptr)->QueryNthProfile(0);
  EXPECT_EQ(States(again.get()), expected);
  // Equal states alone would also result from deleting the rules and making them again. An
  // unchanged UID shows that the stored rule was kept.
  EXPECT_EQ(UIDOf(Query<IPreflightProfileRules>(again)->QueryRuleByID(WideString("TEST_Alpha"))), rule_uid);
}

TEST_F(StartupTest, AnOpenedDocumentRunsTheProfileThatTheApplicationsChoiceNames) {
  const TRFile file = DocumentWithProfile("doc.json");
  const struct {
    ProfileChoice choice;
    const char* profile;
    bool embedded;
  } kCases[] = {
      {ProfileChoice::kEmbeddedProfile, "Embedded", true},
      {ProfileChoice::kWorkingProfile, "kDefaultProfileName", false},
  };
  for (const auto& [choice, profile, embedded] : kCases) {
    SCOPED_TRACE(profile);
    // Set before the document is opened, since opening is what hands these choices on to it.
    SetApplicationOptions([&](IPreflightOptions& options) {
      options.SetPreflightOff(false);
      options.SetProfileSource(choice);
      // Both cases name the default profile here, so in the first case "Embedded" can only come
      // from the document itself.
      options.SetWorkingProfileName(VXString("kDefaultProfileName"));
      options.SetLayerScope(LayerScope::kVisibleLayers);
    });
    host::Document& document = host::OpenDocument(file);
    const auto options = Utils()->QueryOptions(&document);
    EXPECT_FALSE(options->IsPreflightOff());
    EXPECT_EQ(options->GetWorkingProfileName(), VXString(profile));
    EXPECT_EQ(options->IsWorkingProfileEmbedded(), embedded);
    EXPECT_EQ(options->GetLayerScope(), LayerScope::kVisibleLayers);
    const auto process = Utils()->QueryDocumentProcess(&document);
    ASSERT_TRUE(process);
    const auto running = process->QueryProfile();
    ASSERT_TRUE(running);
    EXPECT_EQ(running->GetName(), VXString(profile));
    // A document's profile runs as a copy, the application's as itself.
    EXPECT_EQ(GetDataBase(running) == nullptr, embedded);
    // Closed without saving, so the next case opens the same file and takes its options from the
    // application again.
    host::CloseDocument(document);
  }
}

// A document made for another use than print runs the application's other default profile in place of the default.
// An opened document takes the application's working profile again once it is open, so the document is added, as a
// new one is.
TEST_F(StartupTest, ADocumentNotMadeForPrintRunsTheAlternateDefaultProfile) {
  // A setting of the host and not of a document; it is put back at the end of the test.
  TheHost().GetSettings().alternate_profile_name = "Screen";
  const auto facade = UtilsBoss::QueryUtils<Facade::IPreflightFacade>();
  ASSERT_EQ(facade->CreateProfile(VXString::FromUtf8("Screen"), VXString(), false, nullptr), kSuccess);
  ASSERT_EQ(facade->CreateProfile(VXString::FromUtf8("Proof"), VXString(), false, nullptr), kSuccess);
  // The alternate profile applies only when the purpose is 2 and the working profile is the
  // default one. Purpose 2 with "Proof" chosen runs "Proof", so an explicit choice wins.
  const struct {
    int purpose;
    VXString working;
    const char* runs;
  } kCases[] = {
      {0, VXString("kDefaultProfileName"), "kDefaultProfileName"},
      {1, VXString("kDefaultProfileName"), "kDefaultProfileName"},
      {2, VXString("kDefaultProfileName"), "Screen"},
      {2, VXString::FromUtf8("Proof"), "Proof"},
  };
  int count = 0;
  for (const auto& [purpose, working, runs] : kCases) {
    SCOPED_TRACE(runs);
    SetApplicationOptions([&](IPreflightOptions& options) {
      options.SetPreflightOff(false);
      options.SetProfileSource(ProfileChoice::kWorkingProfile);
      options.SetWorkingProfileName(working);
    });
    // The counter gives the cases separate files, doc1.json to doc4.json, which differ only in
    // their purpose.
    host::Document& document = host::OpenDocument(
        Write("doc" + std::to_string(++count) + ".json",
              R"({"setup": {"purpose": )" + std::to_string(purpose) + R"(}, "spreads": [{"pages": [{}]}]})"));
    Utils()->QueryPreflightManager()->DocumentAdded(*QueryRoot<IHostDocument>(&document));
    const auto process = Utils()->QueryDocumentProcess(&document);
    ASSERT_TRUE(process);
    EXPECT_EQ(process->QueryProfile()->GetName().Utf8(), runs);
    host::CloseDocument(document);
  }
  // Points the alternate name back at the default profile, so a purpose other than print no longer
  // selects "Screen".
  TheHost().GetSettings().alternate_profile_name = "kDefaultProfileName";
}

// The document's profile runs as a copy, which follows every change of the profile: made, undone, redone and saved.
TEST_F(StartupTest, ARuleChangeOfTheEmbeddedProfileReachesTheRunningCopy) {
  const TRFile file = DocumentWithProfile("doc.json");
  SetApplicationOptions([](IPreflightOptions& options) {
    options.SetPreflightOff(false);
    options.SetProfileSource(ProfileChoice::kEmbeddedProfile);
  });
  const auto facade = UtilsBoss::QueryUtils<Facade::IPreflightFacade>();
  // Looks the rule up in the running profile at each call, because a change may replace the copy.
  // A missing rule counts as disabled.
  const auto running_state = [](const IPreflightProcess& process) {
    const auto rule = Query<IPreflightProfileRules>(process.QueryProfile())->QueryRuleByID(WideString("TEST_Alpha"));
    return rule ? rule->GetRuleState() : RuleState::kDisabled;
  };
  // A pointer rather than a reference, because the test closes this document and later refers to
  // the reopened one.
  host::Document* document = &host::OpenDocument(file);
  const auto embedded = GetUIDRef(Utils()->QueryProfileManagerOfDataBase(document)->QueryNthProfile(0));
  // Names the rule in the document's stored profile. The change is made there, and only the effect
  // is read from the running copy.
  const UIDRef rule(document, facade->GetRuleUID(embedded, WideString("TEST_Alpha")));
  auto process = Utils()->QueryDocumentProcess(document);
  ASSERT_TRUE(process);
  ASSERT_EQ(running_state(*process), RuleState::kDisabled);

  // The order is fixed: undo takes back the enabling, and redo needs that undo before it.
  const struct {
    const char* step;
    std::function<bool()> change;
    RuleState state;
  } kSteps[] = {
      {"enable", [&] { return facade->SetRuleEnabled(rule, true) == kSuccess; }, RuleState::kError},
      {"undo", [] { return TheHost().History().Undo(); }, RuleState::kDisabled},
      {"redo", [] { return TheHost().History().Redo(); }, RuleState::kError},
  };
  for (const auto& [step, change, state] : kSteps) {
    SCOPED_TRACE(step);
    // Brings the process to complete results before the change. Otherwise kInitializing afterwards
    // could simply mean that it had never run.
    process->RunForTimeSlice(nullptr, true);
    ASSERT_EQ(process->GetState(), ProcessState::kResultsComplete);
    ASSERT_TRUE(change());
    EXPECT_EQ(process->GetState(), ProcessState::kInitializing);
    EXPECT_EQ(running_state(*process), state);
  }

  // The last step was the redo, so the rule is saved as enabled and must come back as kError.
  host::SaveDocument(*document);
  host::CloseDocument(*document);
  document = &host::OpenDocument(file);
  // The earlier process belonged to the closed document, so the one of the reopened document is
  // queried.
  process = Utils()->QueryDocumentProcess(document);
  ASSERT_TRUE(process);
  EXPECT_EQ(running_state(*process), RuleState::kError);
  host::CloseDocument(*document);
}

TEST_F(StartupTest, WithPreflightOffAnOpenedDocumentGetsNoProcess) {
  const TRFile file = DocumentWithProfile("doc.json");
  SetApplicationOptions([](IPreflightOptions& options) { options.SetPreflightOff(true); });
  host::Document& document = host::OpenDocument(file);
  // No process is made at all; the answer is null, not a process that stands idle.
  EXPECT_FALSE(Utils()->QueryDocumentProcess(&document));
  host::CloseDocument(document);
}

// Products whose high feature byte is 0xFF set up no document for preflight.
TEST_F(StartupTest, AProductThatSetsUpNoDocumentsGivesAnOpenedDocumentNoProcess) {
  const TRFile file = DocumentWithProfile("doc.json");
  // 0xFF00 has the high byte 0xFF. The locale is set before the opening, which is when the process
  // would be made.
  TheHost().GetSettings().locale = VXLocaleId(0xFF00, 1);
  host::Document& document = host::OpenDocument(file);
  EXPECT_FALSE(Utils()->QueryDocumentProcess(&document));
  host::CloseDocument(document);
  // With the former locale back, the same file does get a process. This shows that the locale, and
  // not the document or the options, kept it away.
  TheHost().GetSettings().locale = VXLocaleId();
  host::Document& again = host::OpenDocument(file);
  EXPECT_TRUE(Utils()->QueryDocumentProcess(&again));
  host::CloseDocument(again);
}

// What the responders of the preflight-started signal found when it came.
struct StartedSignal {
  // Static, because the host creates the responder and the test has no pointer to it.
  static inline int count = 0;
  static inline bool observers_attached = false;
  static inline int32_t default_rules = 0;
};

// Registers for the started signal. It is bound together with StartedRecorder in one class, so
// that the host finds the responder through this service.
class StartedOffer final : public CServiceProvider {
 public:
  explicit StartedOffer(IBossIdentity* boss) : CServiceProvider(boss, "StartedRecorder", kPreflightStartedSignal) {}
};

// Takes down the state at the moment of the signal. Looking only after the restart could not show
// whether the observers and rules were there before the signal or came later.
class StartedRecorder final : public CResponder {
 public:
  using CResponder::CResponder;

  void Respond(ISignalMgr&) override {
    ++StartedSignal::count;
    const auto observer = QuerySession<IObserver>(kPreflightGlobalObserverIID);
    const auto subject = QuerySession<ISubject>();
    // Both pointers are tested first, so a session without the observer or the subject is recorded
    // as false instead of ending in a null access.
    StartedSignal::observers_attached =
        observer && subject && subject->HasObserver(observer.get(), kBookListProtocol, kPreflightGlobalObserverIID);
    const auto profiles = UtilsBoss::QueryUtils<IPreflightUtils>()->QueryProfileManagerOfDataBase(nullptr);
    const auto first = profiles ? profiles->QueryNthProfile(0) : nullptr;
    // -1 stands for a missing default profile, which keeps it apart from a profile that exists
    // with 0 rules.
    StartedSignal::default_rules = first ? Query<IPreflightProfileRules>(first)->GetRuleCount() : -1;
  }
};

const ClassTable kStartedClasses{
    {ClassID::Named("started signal recorder"), {host::Bind<StartedOffer>(), host::Bind<StartedRecorder>()}},
};

TEST_F(StartupTest, PreflightAnnouncesItsStartOnceEverythingElseHasStarted) {
  // Cleared just before the restart, so an earlier start of the host is not counted.
  StartedSignal::count = 0;
  Restart();
  EXPECT_EQ(StartedSignal::count, 1);
  EXPECT_TRUE(StartedSignal::observers_attached);
  // The profile already had as many rules at the signal as are registered, so filling it came
  // before the announcement.
  EXPECT_EQ(StartedSignal::default_rules, static_cast<int32_t>(Utils()->QueryRuleManager()->GetAllRuleIDs().size()));
}

}  // namespace
}  // namespace test
