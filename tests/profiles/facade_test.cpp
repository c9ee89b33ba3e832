/*
 * Exercises the preflight facade end to end against a running host: profiles and rules are changed
 * through it, and the results are read back from the workspace, the documents, the options and the
 * undo history. A SubjectLog on the application workspace gathers the settings records, for
 * changes in documents as well, and TakeRecords empties it between steps so that each check sees
 * only its own. A null database stands for the application in the facade's calls, and a UID means
 * something only together with its database. Tests that restart the host must first let go of the
 * log and query every interface again afterwards.
 */
#include "api/facade.h"
#include "api/preflight_utils.h"
#include "api/process.h"
#include "api/profile.h"
#include "api/profile_manager.h"
#include "api/rule_data.h"
#include "api/rule_manager.h"
#include "host/api/class_table.h"
#include "profiles_fixture.h"

namespace test {
namespace {

using testing::ElementsAre;
using enum SettingsChangeKind;

// A rule instance of no rule service: what a profile holds of a rule, without the rule.
constexpr auto kBareRuleClass = ClassID::Named("bare rule instance");
// The class has the rule's info, data and utilities but no service behind it, which lets the tests
// put rules with any ID into a profile without the rule manager knowing them.
const ClassTable kBareRuleClasses{
    {kBareRuleClass, {kPreflightRuleInfoImpl, kPreflightRuleDataImpl, kPreflightRuleUtilitiesImpl}}};

class FacadeTest : public ProfilesTest {
 protected:
  // The vector is spelled out because make_unique cannot forward a bare braced list. The log
  // starts with the fixture, so setup done inside a test is recorded too and has to be dropped
  // with TakeRecords.
  FacadeTest()
      : records_(
            std::make_unique<SubjectLog>(Query<ISubject>(AppWorkspace()), std::vector{kPreflightSettingsProtocol})) {}

  static InterfacePtr<Facade::IPreflightFacade> TheFacade() {
    return UtilsBoss::QueryUtils<Facade::IPreflightFacade>();
  }
  static InterfacePtr<IPreflightProfileManager> AppProfiles() {
    return Query<IPreflightProfileManager>(AppWorkspace());
  }
  // An embedded profile is found only through its document's own manager. It never counts among
  // those of AppProfiles, and its UID has to be paired with the document.
  static InterfacePtr<IPreflightProfileManager> ProfilesOf(const IDataBase& document) {
    return Query<IPreflightProfileManager>(WorkspaceOf(document));
  }
  static std::string NameOf(const UIDRef& profile) {
    VXString name;
    TheFacade()->GetProfileName(profile, name);
    return name.Utf8();
  }

  // A new application profile by that name, as the user makes one.
  static UIDRef NewProfile(const char* name) {
    // ASSERT needs a function that returns void, so a failed creation is only reported here and
    // the reference is returned all the same. The profile may end up with a numbered name if the
    // given one is taken.
    UID created;
    EXPECT_EQ(TheFacade()->CreateProfile(VXString::FromUtf8(name), VXString(), false, &created), kSuccess);
    return {GetDataBase(AppProfiles()), created};
  }

  // Appended to the profile as it stood; with an empty ID, as a damaged or scripted one may have it.
  static UIDRef AddBareRule(const UIDRef& profile, const char* rule_id, RuleState state) {
    // Writes to the profile's rule list directly, past the facade and its commands, since AddRule
    // of the facade refuses an ID that the rule manager does not know.
    const auto rule = CreateObject<IPreflightRuleInfo>(profile.GetDataBase(), kBareRuleClass);
    rule->SetRuleID(WideString(rule_id));
    rule->SetRuleState(state);
    Query<IPreflightProfileRules>(profile)->AddRule(rule.get());
    return GetUIDRef(rule);
  }

  // The records heard so far, which are then forgotten.
  std::vector<Heard> TakeRecords() { return std::exchange(records_->heard, {}); }

  // Builds the record a test expects. Without a document it is an application record; with one,
  // application_level is false and the database is that document. The change number tells how it
  // came about: 80599 for doing, 80600 for undoing and 80601 for redoing.
  static Heard Record(uint32_t change, SettingsChangeKind kind, const UIDRef& profile, const char* old_name,
                      const char* new_name, IDataBase* document = nullptr) {
    return {.change = change,
            .protocol = 80462,
            .kind = kind,
            .profile = profile,
            .old_name = old_name,
            .new_name = new_name,
            .application_level = document == nullptr,
            .database = document};
  }

  // Held apart, so that it can go before the session does.
  std::unique_ptr<SubjectLog> records_;
};

// A fresh workspace holds the default profile, under its key, without rules: the new-workspace responder made it.
TEST_F(FacadeTest, AFreshWorkspaceStartsWithTheDefaultProfile) {
  const auto profiles = AppProfiles();
  ASSERT_GE(profiles->GetProfileCount(), 1);
  // The default profile stores keys, not display text. Keys are built with the plain VXString
  // constructor here and texts with FromUtf8, and the two must not be swapped in a comparison.
  EXPECT_EQ(profiles->GetProfileIndexByName(VXString("kDefaultProfileName")), 0);
  const auto first = profiles->QueryNthProfile(0);
  EXPECT_EQ(first->GetDescription(), VXString("kDefaultProfileDescription"));
}

TEST_F(FacadeTest, CreatingAProfileIsRecordedAndItsUndoAndRedoAnnounceTheReverseAndTheSame) {
  const UIDRef proof = NewProfile("Proof");
  ASSERT_TRUE(proof.IsValid());
  EXPECT_EQ(NameOf(proof), "Proof");
  const Heard adding = Record(80599, kProfileAdding, proof, "", "Proof");
  const Heard added = Record(80599, kProfileAdded, proof, "", "Proof");
  EXPECT_THAT(TakeRecords(), ElementsAre(adding, added));

  // A taken name gets a number.
  EXPECT_EQ(NameOf(NewProfile("Proof")), "Proof 1");
  TakeRecords();
  // The first undo takes back "Proof 1" and the second "Proof".
  ASSERT_TRUE(History().Undo());
  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(AppProfiles()->GetProfileIndexOfUID(proof.GetUID()), -1);
  // A superset is enough because the undoing of "Proof 1" left its own records in the same log.
  EXPECT_THAT(TakeRecords(), testing::IsSupersetOf({Record(80600, kProfileDeleting, proof, "Proof", ""),
                                                    Record(80600, kProfileDeleted, proof, "Proof", "")}));
  // One redo restores only the profile made first, and under its old UID, so the reference taken
  // before the undo is good again.
  ASSERT_TRUE(History().Redo());
  EXPECT_THAT(TakeRecords(), ElementsAre(Record(80601, kProfileAdding, proof, "", "Proof"),
                                         Record(80601, kProfileAdded, proof, "", "Proof")));
  EXPECT_EQ(NameOf(proof), "Proof");
}

TEST_F(FacadeTest, ProfilesMadeThroughTheFacadeOutliveTheSession) {
  const UIDRef proof = NewProfile("Proof");
  ASSERT_EQ(TheFacade()->SetProfileDescription(proof, VXString::FromUtf8("For proofs")), kSuccess);
  // The log is attached to a workspace object of the session that Restart ends, so it has to go
  // first.
  records_.reset();
  Restart();
  // Managers from before the restart belong to the ended session. The profile is looked up by name
  // to show that it was read back from the saved workspace.
  const auto profiles = AppProfiles();
  const int32_t index = profiles->GetProfileIndexByName(VXString::FromUtf8("Proof"));
  ASSERT_GE(index, 0);
  EXPECT_EQ(profiles->QueryNthProfile(index)->GetDescription(), VXString::FromUtf8("For proofs"));
}

TEST_F(FacadeTest, DuplicatingTheDefaultProfileGivesANewNameAndDescription) {
  const UIDRef basic(GetDataBase(AppProfiles()), AppProfiles()->GetNthProfileUID(0));
  UID copy;
  ASSERT_EQ(TheFacade()->DuplicateProfile(basic.GetDataBase(), basic, &copy), kSuccess);
  const UIDRef copied(basic.GetDataBase(), copy);
  EXPECT_EQ(NameOf(copied), "New Profile");
  VXString description;
  TheFacade()->GetProfileDescription(copied, description);
  EXPECT_EQ(description, VXString::FromUtf8("A copy of the basic preflight profile."));
  // The adding record still carries the name of the source, as the copy gets its own name only
  // afterwards; the added record has the final one.
  EXPECT_THAT(TakeRecords(), ElementsAre(Record(80599, kProfileAdding, copied, "", "kDefaultProfileName"),
                                         Record(80599, kProfileAdded, copied, "", "New Profile")));
  ASSERT_EQ(TheFacade()->DuplicateProfile(basic.GetDataBase(), basic, &copy), kSuccess);
  EXPECT_EQ(NameOf(UIDRef(basic.GetDataBase(), copy)), "New Profile 1");
}

// A source that names no profile makes nothing; that is a failure, so that no caller takes it for a copy.
TEST_F(FacadeTest, DuplicatingWhatIsNoProfileFailsAndRecordsNothing) {
  // The 7 is a marker: finding kInvalidUID afterwards proves that the failing call wrote the
  // result. AddRule, by contrast, leaves its result alone on failure.
  UID copy{7};
  EXPECT_EQ(TheFacade()->DuplicateProfile(AppDataBase(), UIDRef(AppDataBase(), AppDataBase()->RootObject()), &copy),
            kFailure);
  EXPECT_EQ(copy, kInvalidUID);
  EXPECT_TRUE(TakeRecords().empty());
}

// A target that names no profile is not updated: nothing is copied into it, no working profile is renamed after it and
// no record says otherwise.
TEST_F(FacadeTest, RenamingWhatIsNoProfileChangesNothing) {
  const VXString working = AppOptions()->GetWorkingProfileName();
  const UIDRef root(AppDataBase(), AppDataBase()->RootObject());
  // Two ways of naming no profile: an object that exists but is something else, and a UID that
  // names nothing at all.
  TheFacade()->SetProfileName(root, VXString::FromUtf8("Press"));
  TheFacade()->SetProfileName(UIDRef(AppDataBase(), kInvalidUID), VXString::FromUtf8("Press"));
  EXPECT_EQ(AppOptions()->GetWorkingProfileName(), working);
  EXPECT_EQ(AppProfiles()->GetProfileIndexByName(VXString::FromUtf8("Press")), -1);
  EXPECT_TRUE(TakeRecords().empty());
}

TEST_F(FacadeTest, RenamingIsRecordedWithBothNamesAndRenamesTheWorkingProfile) {
  const UIDRef proof = NewProfile("Proof");
  ASSERT_EQ(TheFacade()->SetWorkingProfile(nullptr, proof), kSuccess);
  TakeRecords();
  ASSERT_EQ(TheFacade()->SetProfileName(proof, VXString::FromUtf8("Press")), kSuccess);
  EXPECT_EQ(AppOptions()->GetWorkingProfileName(), VXString::FromUtf8("Press"));
  EXPECT_THAT(TakeRecords(), ElementsAre(Record(80599, kProfileUpdated, proof, "Proof", "Press")));
  // The same name, and a new description, change no name.
  ASSERT_EQ(TheFacade()->SetProfileName(proof, VXString::FromUtf8("Press")), kSuccess);
  ASSERT_EQ(TheFacade()->SetProfileDescription(proof, VXString::FromUtf8("For the press")), kSuccess);
  EXPECT_TRUE(TakeRecords().empty());

  // Two undos cover three calls. The first takes back the description, silently, and the second
  // the rename, so setting the name it already had left no step in the history.
  ASSERT_TRUE(History().Undo());
  ASSERT_TRUE(History().Undo());
  EXPECT_THAT(TakeRecords(), ElementsAre(Record(80600, kProfileUpdated, proof, "Press", "Proof")));
}

TEST_F(FacadeTest, AnUpdateOfNameAndRulesIsTwoRecordsThatUndoInReverse) {
  const UIDRef proof = NewProfile("Proof");
  // The source lives in memory only, and its rule is made with a null database. UpdateProfile
  // copies from it, so neither becomes part of the workspace.
  const auto source = CreateObject<IPreflightProfile>(kInMemoryProfileClass);
  source->SetName(VXString::FromUtf8("Press"));
  const auto rule = CreateObject<IPreflightRuleInfo>(nullptr, kBareRuleClass);
  rule->SetRuleID(WideString("TEST_Rule"));
  Query<IPreflightProfileRules>(source)->AddRule(rule.get());
  TakeRecords();
  ASSERT_EQ(UtilsBoss::QueryUtils<IPreflightUtils>()->UpdateProfile(proof, source.get()), kSuccess);
  EXPECT_EQ(TheFacade()->GetRuleCount(proof), 1);
  // One update that changes both parts gives two records, the name before the contents, and both
  // carry the old and the new name.
  EXPECT_THAT(TakeRecords(), ElementsAre(Record(80599, kProfileUpdated, proof, "Proof", "Press"),
                                         Record(80599, kProfileContentsChanged, proof, "Proof", "Press")));
  // A single undo reverts name and rules together. The records come in the opposite order with the
  // names exchanged, so a listener can treat them like an ordinary change from "Press" to "Proof".
  ASSERT_TRUE(History().Undo());
  EXPECT_THAT(TakeRecords(), ElementsAre(Record(80600, kProfileContentsChanged, proof, "Press", "Proof"),
                                         Record(80600, kProfileUpdated, proof, "Press", "Proof")));
  EXPECT_EQ(NameOf(proof), "Proof");
  EXPECT_EQ(TheFacade()->GetRuleCount(proof), 0);
}

TEST_F(FacadeTest, DeletingTheWorkingProfileFallsBackToTheDefaultName) {
  const UIDRef proof = NewProfile("Proof");
  ASSERT_EQ(TheFacade()->SetWorkingProfile(nullptr, proof), kSuccess);
  EXPECT_EQ(TheFacade()->GetCurrentProfile(nullptr), proof);
  TakeRecords();
  ASSERT_EQ(TheFacade()->DeleteProfiles(proof), kSuccess);
  EXPECT_EQ(AppOptions()->GetWorkingProfileName(), VXString("kDefaultProfileName"));
  // The deleted record has no name, unlike the one that undoing a creation gives, so a listener
  // that needs the name must take it from the deleting record.
  EXPECT_THAT(TakeRecords(), ElementsAre(Record(80599, kProfileDeleting, proof, "Proof", ""),
                                         Record(80599, kProfileDeleted, proof, "", "")));
  // One undo brings back the working name as well, so the fallback to the default belongs to the
  // same step as the deletion.
  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(AppOptions()->GetWorkingProfileName(), VXString::FromUtf8("Proof"));
}

// Embedding, replacing and removing a document's profile each say what the document had and what it has now, and the
// document's working profile follows.
TEST_F(FacadeTest, EmbeddingReplacingAndUnembeddingAreRecordedForTheDocument) {
  host::Document& document = host::OpenDocument(CopyIn(Fixture("layout/facing.json"), "facing.json"));
  const UIDRef proof = NewProfile("Proof");
  const UIDRef press = NewProfile("Press");
  TakeRecords();

  UID first;
  ASSERT_EQ(TheFacade()->EmbedProfile(&document, proof, &first), kSuccess);
  const UIDRef embedded(&document, first);
  EXPECT_EQ(NameOf(embedded), "Proof");
  EXPECT_THAT(TakeRecords(), ElementsAre(Record(80599, kEmbeddedProfileAdded, embedded, "", "", &document)));
  // Embedding alone does not make the profile the document's working one; that takes this second
  // call with the document's own copy.
  ASSERT_EQ(TheFacade()->SetWorkingProfile(&document, embedded), kSuccess);
  EXPECT_TRUE(OptionsOf(document)->IsWorkingProfileEmbedded());
  EXPECT_EQ(TheFacade()->GetCurrentProfile(&document), embedded);

  UID second;
  ASSERT_EQ(TheFacade()->EmbedProfile(&document, press, &second), kSuccess);
  const UIDRef replacing(&document, second);
  // A document holds at most one embedded profile here: the second embedding replaces the first,
  // and the count stays at one.
  EXPECT_THAT(ProfilesOf(document)->GetProfileCount(), 1);
  // The two records name different objects. Replacing points at the profile on its way out, while
  // replaced points at the new one and gives the name of the old as its old name.
  EXPECT_THAT(TakeRecords(), ElementsAre(Record(80599, kEmbeddedProfileReplacing, embedded, "", "", &document),
                                         Record(80599, kEmbeddedProfileReplaced, replacing, "Proof", "", &document)));
  // The document takes the new profile's name, but no longer as its embedded one.
  EXPECT_EQ(OptionsOf(document)->GetWorkingProfileName(), VXString::FromUtf8("Press"));
  EXPECT_FALSE(OptionsOf(document)->IsWorkingProfileEmbedded());

  // With false no copy is kept for the application, so removal is the only change and the only
  // record.
  ASSERT_EQ(TheFacade()->UnembedProfile(&document, false), kSuccess);
  EXPECT_EQ(ProfilesOf(document)->GetProfileCount(), 0);
  EXPECT_THAT(TakeRecords(), ElementsAre(Record(80599, kEmbeddedProfileRemoved, replacing, "", "", &document)));
}

// Keeping a copy of an embedded profile whose name the application lacks copies it and unembeds in one step.
TEST_F(FacadeTest, UnembeddingKeepsACopyInOneStepOnlyForANewName) {
  host::Document& document = host::OpenDocument(CopyIn(Fixture("layout/facing.json"), "facing.json"));
  const UIDRef proof = NewProfile("Proof");
  ASSERT_EQ(TheFacade()->EmbedProfile(&document, proof, nullptr), kSuccess);
  const int32_t count = AppProfiles()->GetProfileCount();
  // The application still has "Proof", so the request for a copy adds nothing and the step bears
  // the plain name of the unembedding command.
  ASSERT_EQ(TheFacade()->UnembedProfile(&document, true), kSuccess);
  EXPECT_EQ(AppProfiles()->GetProfileCount(), count);
  EXPECT_EQ(History().UndoName(), VXString::FromUtf8("Unembed Preflight Profile"));

  ASSERT_EQ(TheFacade()->EmbedProfile(&document, proof, nullptr), kSuccess);
  // Deleting the application's profile makes the name free, which is the case where a copy is
  // really made.
  ASSERT_EQ(TheFacade()->DeleteProfiles(proof), kSuccess);
  const size_t steps = History().UndoCount();
  ASSERT_EQ(TheFacade()->UnembedProfile(&document, true), kSuccess);
  EXPECT_EQ(History().UndoCount(), steps + 1);
  // One profile fewer after the deletion and one more from the copy, which is back at the first
  // count.
  EXPECT_EQ(AppProfiles()->GetProfileCount(), count - 1 + 1);
  EXPECT_GE(AppProfiles()->GetProfileIndexByName(VXString::FromUtf8("Proof")), 0);
  EXPECT_EQ(ProfilesOf(document)->GetProfileCount(), 0);
  // One undo removes the copy and embeds the profile again, so the two can never be left half
  // undone.
  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(AppProfiles()->GetProfileIndexByName(VXString::FromUtf8("Proof")), -1);
  EXPECT_EQ(ProfilesOf(document)->GetProfileCount(), 1);
}

// An embedded profile is the document's own, and goes with it.
TEST_F(FacadeTest, AnEmbeddedProfileIsSavedWithItsDocument) {
  host::Document& document = host::OpenDocument(CopyIn(Fixture("layout/facing.json"), "facing.json"));
  ASSERT_EQ(TheFacade()->EmbedProfile(&document, NewProfile("Proof"), nullptr), kSuccess);
  host::SaveDocument(document);
  // The reference is dead once the document is closed. Opening the same file again shows that the
  // profile came from disk and not from memory.
  host::CloseDocument(document);
  host::Document& again = host::OpenDocument(File("facing.json"));
  const auto profiles = ProfilesOf(again);
  ASSERT_EQ(profiles->GetProfileCount(), 1);
  EXPECT_EQ(profiles->QueryNthProfile(0)->GetName(), VXString::FromUtf8("Proof"));
}

// A document that is not open is opened to load its embedded profile, and closed again whatever it holds; a file
// that does not open as a document is not read.
TEST_F(FacadeTest, AProfileIsLoadedFromADocumentThatIsNotOpen) {
  host::Document& saved = host::OpenDocument(CopyIn(Fixture("layout/facing.json"), "proof.json"));
  ASSERT_EQ(TheFacade()->EmbedProfile(&saved, NewProfile("Proof"), nullptr), kSuccess);
  host::SaveDocument(saved);
  host::CloseDocument(saved);
  CopyIn(Fixture("layout/facing.json"), "plain.json");
  // A lone brace is not complete JSON, so this file cannot be opened as a document.
  Write("broken.json", "{");
  // The list is queried once and follows the host's documents, so its count can be read again
  // after each import to see that the document was closed.
  const auto open_documents = QueryApplication<IHostApplication>()->QueryOpenDocuments();

  UID imported = kInvalidUID;
  EXPECT_EQ(TheFacade()->ImportProfile(File("proof.json"), &imported, false), kSuccess);
  // NewProfile left a "Proof" in the application, so the imported one is numbered.
  EXPECT_EQ(NameOf({AppDataBase(), imported}), "Proof 1");
  EXPECT_EQ(History().UndoName(), VXString("kImportPreflightProfileCmdSequence"));
  EXPECT_EQ(open_documents->Count(), 0);

  // The last argument chooses how a failure is told. With true the user gets an alert and no error
  // code is left standing; with false there is no alert and the code stands for the caller. The
  // returned code is the same either way.
  EXPECT_EQ(TheFacade()->ImportProfile(File("plain.json"), &imported, true), kNoEmbeddedProfileError);
  EXPECT_EQ(imported, kInvalidUID);
  EXPECT_EQ(open_documents->Count(), 0);
  EXPECT_EQ(TheFacade()->ImportProfile(File("broken.json"), &imported, false), kProfileNotImportedError);
  EXPECT_EQ(ErrorUtils::StandingCode(), kProfileNotImportedError);
  EXPECT_EQ(TheFacade()->ImportProfile(File("broken.json"), &imported, true), kProfileNotImportedError);
  EXPECT_EQ(ErrorUtils::StandingCode(), kSuccess);
  EXPECT_EQ(open_documents->Count(), 0);
  // Of the three failing imports, two asked for an alert.
  ASSERT_EQ(ui_.alerts.size(), 2U);
  EXPECT_EQ(ui_.alerts[0], "This document has no embedded preflight profile to load.");
  EXPECT_THAT(ui_.alerts[1], testing::StartsWith("The document could not be opened to load its preflight profile."));
}

TEST_F(FacadeTest, TheApplicationsSwitchReachesEveryOpenDocumentThatIsNotThereYet) {
  host::Document& first = host::OpenDocument(CopyIn(Fixture("layout/facing.json"), "first.json"));
  host::Document& second = host::OpenDocument(CopyIn(Fixture("layout/facing.json"), "second.json"));
  ASSERT_EQ(TheFacade()->TurnPreflightOff(&first), kSuccess);
  EXPECT_FALSE(TheFacade()->IsPreflightOn(&first));
  EXPECT_TRUE(TheFacade()->IsPreflightOn(&second));
  EXPECT_TRUE(TheFacade()->IsPreflightOn(nullptr));

  // The first document is off already and the second still on. Afterwards the application and both
  // documents are off.
  ASSERT_EQ(TheFacade()->TurnPreflightOff(nullptr), kSuccess);
  for (IDataBase* database :
       {static_cast<IDataBase*>(nullptr), static_cast<IDataBase*>(&first), static_cast<IDataBase*>(&second)}) {
    EXPECT_FALSE(TheFacade()->IsPreflightOn(database));
  }
  // Turning one document on does not touch the other, which stays off.
  ASSERT_EQ(TheFacade()->TurnPreflightOn(&second), kSuccess);
  EXPECT_TRUE(TheFacade()->IsPreflightOn(&second));
  EXPECT_FALSE(TheFacade()->IsPreflightOn(&first));
}

TEST_F(FacadeTest, OptionsChangeOneFieldAtATime) {
  const auto facade = TheFacade();
  ASSERT_EQ(facade->SetPageScope(nullptr, PageScope::kPageRange, nullptr), kSuccess);
  host::Document& document = host::OpenDocument(CopyIn(Fixture("layout/facing.json"), "facing.json"));
  const VXString range = VXString::FromUtf8("2");
  ASSERT_EQ(facade->SetPageScope(&document, PageScope::kPageRange, &range), kSuccess);
  // A null range means leave the stored one as it is, so "2" survives the change to all pages and
  // is there if the user goes back to a range.
  ASSERT_EQ(facade->SetPageScope(&document, PageScope::kAllPages, nullptr), kSuccess);
  VXString stored;
  facade->GetPageRange(&document, stored);
  EXPECT_EQ(stored, range);
  EXPECT_EQ(facade->GetPageScope(&document), PageScope::kAllPages);

  ASSERT_EQ(facade->SetLayerScope(&document, LayerScope::kVisibleLayers), kSuccess);
  ASSERT_EQ(facade->SetIncludePasteboard(&document, true), kSuccess);
  // Set on the application while the document is open, this does not reach the document, whose own
  // value is still false below. The on/off switch is the setting that does spread.
  ASSERT_EQ(facade->SetIncludeNonPrinting(nullptr, true), kSuccess);
  // This option and the profile choice take no database, as they exist for the application alone.
  ASSERT_EQ(facade->SetEmbedWorkingProfile(true), kSuccess);
  ASSERT_EQ(facade->SetProfileChoice(ProfileChoice::kWorkingProfile), kSuccess);
  EXPECT_EQ(facade->GetLayerScope(&document), LayerScope::kVisibleLayers);
  EXPECT_EQ(facade->GetLayerScope(nullptr), LayerScope::kVisiblePrintableLayers);
  EXPECT_TRUE(facade->GetIncludePasteboard(&document));
  EXPECT_FALSE(facade->GetIncludeNonPrinting(&document));
  EXPECT_TRUE(facade->GetIncludeNonPrinting(nullptr));
  EXPECT_TRUE(facade->GetEmbedWorkingProfile());
  EXPECT_EQ(facade->GetProfileChoice(), ProfileChoice::kWorkingProfile);
}

TEST_F(FacadeTest, ADocumentThatLosesItsProfileFallsBackToTheApplicationsWorkingProfile) {
  host::Document& document = host::OpenDocument(CopyIn(Fixture("layout/facing.json"), "facing.json"));
  const UIDRef proof = NewProfile("Proof");
  // Application and document are given different working profiles, so the fallback to "Press" can
  // be told from the document merely keeping its name.
  ASSERT_EQ(TheFacade()->SetWorkingProfile(nullptr, NewProfile("Press")), kSuccess);
  ASSERT_EQ(TheFacade()->SetWorkingProfile(&document, proof), kSuccess);
  ASSERT_EQ(TheFacade()->DeleteProfiles(proof), kSuccess);
  EXPECT_EQ(OptionsOf(document)->GetWorkingProfileName(), VXString::FromUtf8("Press"));

  UID embedded;
  ASSERT_EQ(TheFacade()->EmbedProfile(&document, NewProfile("Own"), &embedded), kSuccess);
  ASSERT_EQ(TheFacade()->SetWorkingProfile(&document, UIDRef(&document, embedded)), kSuccess);
  ASSERT_TRUE(OptionsOf(document)->IsWorkingProfileEmbedded());
  // The second way to lose a profile: the working one is embedded and is removed with the
  // embedding. The flag has to be cleared along with the name, or the document would look for
  // "Press" among its embedded profiles.
  ASSERT_EQ(TheFacade()->UnembedProfile(&document, false), kSuccess);
  EXPECT_EQ(OptionsOf(document)->GetWorkingProfileName(), VXString::FromUtf8("Press"));
  EXPECT_FALSE(OptionsOf(document)->IsWorkingProfileEmbedded());
}

// A document saved before the default profile was the application's alone renames the default profile it embeds; one
// saved before some rules went loses them.
TEST_F(FacadeTest, AnOlderDocumentIsBroughtUpToDateAsItOpens) {
  int32_t embedded_rules = 0;
  {
    host::Document& document = host::OpenDocument(CopyIn(Fixture("layout/facing.json"), "facing.json"));
    const UIDRef basic(AppDataBase(), AppProfiles()->GetNthProfileUID(0));
    // Two of these IDs are obsolete, and "CRVL_OversetText" is the control that has to survive
    // every version.
    for (const char* rule_id : {"CRVL_PlacedPDF", "CRVL_OversetText", "TestingHelper"}) {
      AddBareRule(basic, rule_id, RuleState::kError);
    }
    ASSERT_EQ(TheFacade()->EmbedProfile(&document, basic, nullptr), kSuccess);
    // Counted on the source after the rules were added, so it is the number the embedded copy
    // starts with before any are removed.
    embedded_rules = TheFacade()->GetRuleCount(basic);
    host::SaveDocument(document);
    host::CloseDocument(document);
  }
  // The version that the plug-in's data records, as the file states it.
  const std::string saved = Read("facing.json");
  const size_t key = saved.find("\"version\"");
  ASSERT_NE(key, std::string::npos);
  const size_t from = saved.find('[', key);
  // The text from the opening bracket up to and including the closing one is replaced by another
  // version, while the rest of the saved document stays as written.
  const size_t to = saved.find(']', from) + 1;
  const struct {
    const char* version;
    bool renamed;
    // The rename applies below 8.13 and the removal below 8.14, so 8.13 loses rules but keeps its
    // name. The last row shows that the major number is compared first: 7.99 counts as older than
    // 8.12 although 99 is greater than 12.
    int32_t removed;  // The two obsolete rules of the three that were added.
  } kVersions[] = {{"[8, 12]", true, 2}, {"[8, 13]", false, 2}, {"[8, 14]", false, 0}, {"[7, 99]", true, 2}};
  for (const auto& [version, renamed, removed] : kVersions) {
    SCOPED_TRACE(version);
    const std::string older = saved.substr(0, from) + version + saved.substr(to);
    host::Document& document = host::OpenDocument(Write("older.json", older));
    const UIDRef embedded(&document, ProfilesOf(document)->GetNthProfileUID(0));
    EXPECT_EQ(NameOf(embedded), renamed ? "[Basic] (document)" : "kDefaultProfileName");
    EXPECT_EQ(TheFacade()->GetRuleCount(embedded), embedded_rules - removed);
    EXPECT_NE(TheFacade()->GetRuleUID(embedded, WideString("CRVL_OversetText")), kInvalidUID);
    // The next round writes the same file name, so this document has to be closed first.
    host::CloseDocument(document);
  }
}

// Application defaults saved before the default profile was rebuilt get it anew, with every catalogued rule.
TEST_F(FacadeTest, OlderApplicationDefaultsGetTheDefaultProfileAnew) {
  const UIDRef first(AppDataBase(), AppProfiles()->GetNthProfileUID(0));
  // The name and the obsolete rule are traces of the old state, and both must be gone after the
  // rebuild.
  ASSERT_EQ(TheFacade()->SetProfileName(first, VXString::FromUtf8("Old")), kSuccess);
  AddBareRule(first, "CRVL_PlacedPDF", RuleState::kError);
  records_.reset();
  // The function runs between the two sessions, when the workspace file has been written and not
  // yet read, so the version edited here is what the next session finds.
  Restart([&] {
    std::string saved = Read("workspace/workspace.json");
    const size_t from = saved.find('[', saved.find("\"version\""));
    // The length counts both brackets: with the opening one at 10 and the closing one at 16, it is
    // 16 + 1 - 10 = 7 characters.
    saved.replace(from, saved.find(']', from) + 1 - from, "[8, 12]");
    Write("workspace/workspace.json", saved);
  });
  const UIDRef basic(AppDataBase(), AppProfiles()->GetNthProfileUID(0));
  // The profile is rebuilt in place and keeps its UID, so references to it remain good.
  EXPECT_EQ(basic.GetUID(), first.GetUID());
  EXPECT_EQ(NameOf(basic), "kDefaultProfileName");
  VXString description;
  TheFacade()->GetProfileDescription(basic, description);
  EXPECT_EQ(description, VXString("kDefaultProfileDescription"));
  const auto catalogue = UtilsBoss::QueryUtils<IPreflightUtils>()->QueryRuleManager();
  EXPECT_EQ(TheFacade()->GetRuleCount(basic), static_cast<int32_t>(catalogue->GetAllRuleIDs().size()));
  EXPECT_EQ(TheFacade()->GetRuleUID(basic, WideString("CRVL_PlacedPDF")), kInvalidUID);
}

// The document's own process runs with the document's options, and follows them.
TEST_F(FacadeTest, AnOptionsChangeReachesTheDocumentsProcess) {
  host::Document& document = host::OpenDocument(CopyIn(Fixture("layout/facing.json"), "facing.json"));
  const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
  ASSERT_TRUE(utils->QueryDocumentProcess(&document));
  ASSERT_EQ(TheFacade()->SetIncludePasteboard(&document, true), kSuccess);
  // The process is asked for again after the change, since an options change need not keep the
  // same object.
  EXPECT_TRUE(utils->QueryDocumentProcess(&document)->QueryOptions()->GetIncludePasteboard());
  ASSERT_EQ(TheFacade()->TurnPreflightOff(&document), kSuccess);
  EXPECT_FALSE(utils->QueryDocumentProcess(&document));
  // Turning the application on reaches the document although only the document was off, and its
  // process exists again.
  ASSERT_EQ(TheFacade()->TurnPreflightOn(nullptr), kSuccess);
  EXPECT_TRUE(utils->QueryDocumentProcess(&document));
}

TEST_F(FacadeTest, AProfileChangeReachesTheDocumentsProcess) {
  const UIDRef proof = NewProfile("Proof");
  ASSERT_EQ(TheFacade()->SetWorkingProfile(nullptr, NewProfile("Press")), kSuccess);
  host::Document& document = host::OpenDocument(CopyIn(Fixture("layout/facing.json"), "facing.json"));
  ASSERT_EQ(TheFacade()->SetWorkingProfile(&document, proof), kSuccess);
  // This pointer is held across the deletion on purpose: the running process itself has to move on
  // to "Press".
  const auto process = UtilsBoss::QueryUtils<IPreflightUtils>()->QueryDocumentProcess(&document);
  ASSERT_TRUE(process);
  ASSERT_TRUE(process->QueryProfile());
  EXPECT_EQ(process->QueryProfile()->GetName(), VXString::FromUtf8("Proof"));
  ASSERT_EQ(TheFacade()->DeleteProfiles(proof), kSuccess);
  ASSERT_TRUE(process->QueryProfile());
  EXPECT_EQ(process->QueryProfile()->GetName(), VXString::FromUtf8("Press"));
}

// A working profile name that no profile has leaves the first application profile in use.
TEST_F(FacadeTest, TheCurrentProfileOfANameThatNoProfileHasIsTheFirst) {
  const UIDRef proof = NewProfile("Proof");
  host::Document& document = host::OpenDocument(CopyIn(Fixture("layout/facing.json"), "facing.json"));
  ASSERT_EQ(TheFacade()->SetWorkingProfile(&document, proof), kSuccess);
  EXPECT_FALSE(OptionsOf(document)->IsWorkingProfileEmbedded());
  EXPECT_EQ(TheFacade()->GetCurrentProfile(&document), proof);
  ASSERT_EQ(TheFacade()->SetProfileName(proof, VXString::FromUtf8("Press")), kSuccess);
  // The document used it by name, and follows the rename.
  EXPECT_EQ(OptionsOf(document)->GetWorkingProfileName(), VXString::FromUtf8("Press"));
  // Written to the options directly, because SetWorkingProfile takes a profile and so cannot give
  // a name that none has.
  OptionsOf(document)->SetWorkingProfileName(VXString::FromUtf8("Gone"));
  // The fallback is the profile at index 0, not the one the document used before, although that
  // one still exists.
  EXPECT_EQ(TheFacade()->GetCurrentProfile(&document), UIDRef(AppDataBase(), AppProfiles()->GetNthProfileUID(0)));
}

TEST_F(FacadeTest, RuleChangesThatFindNothingToChangeSayWhy) {
  const UIDRef proof = NewProfile("Proof");
  TakeRecords();
  // The 7 is a marker that must still be there after the refusal, as AddRule writes its result
  // only when a rule was added.
  UID added{7};
  EXPECT_EQ(TheFacade()->AddRule(proof, WideString("NO_SuchRule"), &added), kUnknownRuleError);
  EXPECT_EQ(added, UID{7});
  EXPECT_EQ(TheFacade()->RemoveAllRules(proof), kSuccess);
  EXPECT_EQ(TheFacade()->GetRuleCount(proof), 0);
  // Both ends of the range on an empty profile: an index below zero and one equal to the count
  // give kInvalidUID instead of failing.
  EXPECT_EQ(TheFacade()->GetRuleUIDAt(proof, -1), kInvalidUID);
  EXPECT_EQ(TheFacade()->GetRuleUIDAt(proof, 0), kInvalidUID);
  EXPECT_EQ(TheFacade()->GetRuleUID(proof, WideString("NO_SuchRule")), kInvalidUID);
  // Each rule command is a change of the profile's contents, whether or not it found anything to change.
  const Heard changed = Record(80599, kProfileContentsChanged, proof, "", "");
  // One record each for AddRule and RemoveAllRules; the lookups make none.
  EXPECT_THAT(TakeRecords(), ElementsAre(changed, changed));

  ScriptData value;
  bool found = true;
  // The reference names a profile and not a rule, which is a failure. Starting found at true shows
  // that the call clears it even then.
  EXPECT_EQ(TheFacade()->GetRuleDataValue(proof, VXString::FromUtf8("minSize"), value, &found), kFailure);
  EXPECT_FALSE(found);
  EXPECT_EQ(TheFacade()->UpdateAllRulesData(UIDList(proof.GetDataBase())), kSuccess);
}

TEST_F(FacadeTest, RulesAreEnabledRemovedAndGivenValuesThroughTheirProfile) {
  const UIDRef proof = NewProfile("Proof");
  const UIDRef rule = AddBareRule(proof, "TEST_Rule", RuleState::kWarning);
  TakeRecords();
  EXPECT_EQ(TheFacade()->GetRuleUID(proof, WideString("TEST_Rule")), rule.GetUID());
  EXPECT_EQ(TheFacade()->GetRuleUIDAt(proof, 0), rule.GetUID());
  UID added{7};
  EXPECT_EQ(TheFacade()->AddRule(proof, WideString("TEST_Rule"), &added), kRuleAlreadyInProfileError);
  EXPECT_EQ(added, UID{7});

  // Enabling always gives the error state.
  EXPECT_TRUE(TheFacade()->IsRuleEnabled(rule));
  // The rule began as a warning, so enabling it is not neutral: the earlier state is lost.
  ASSERT_EQ(TheFacade()->SetRuleEnabled(rule, true), kSuccess);
  EXPECT_EQ(Query<IPreflightRuleInfo>(rule)->GetRuleState(), RuleState::kError);
  ASSERT_EQ(TheFacade()->SetRuleEnabled(rule, false), kSuccess);
  EXPECT_FALSE(TheFacade()->IsRuleEnabled(rule));

  const VXString key = VXString::FromUtf8("minSize");
  ASSERT_EQ(TheFacade()->SetRuleDataValue(rule, key, ScriptData(6.5)), kSuccess);
  ScriptData value;
  bool found = false;
  EXPECT_EQ(TheFacade()->GetRuleDataValue(rule, key, value, &found), kSuccess);
  EXPECT_TRUE(found);
  EXPECT_EQ(value, ScriptData(6.5));
  // A key that the rule lacks is no error: the call succeeds and only found tells. Callers must
  // check both, since a reference that is no rule fails instead.
  EXPECT_EQ(TheFacade()->GetRuleDataValue(rule, VXString::FromUtf8("none"), value, &found), kSuccess);
  EXPECT_FALSE(found);
  // The failed addition is announced too.
  EXPECT_EQ(TakeRecords().size(), 4U);

  // Undo takes the value back.
  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(TheFacade()->GetRuleDataValue(rule, key, value, &found), kSuccess);
  EXPECT_FALSE(found);

  ASSERT_EQ(TheFacade()->RemoveRule(rule), kSuccess);
  EXPECT_EQ(TheFacade()->GetRuleCount(proof), 0);
  // Removal only detaches the rule. The object stays in the database without an owner, so its UID
  // still resolves and must not be taken as proof that a profile holds it.
  EXPECT_TRUE(rule.GetDataBase()->Holds(rule.GetUID()));
  EXPECT_FALSE(Query<IPreflightRuleInfo>(rule)->QueryOwnerProfile());
}

// An empty rule ID would tell the command to remove every rule of the profile.
TEST_F(FacadeTest, ARuleWithoutAnIDIsNotRemovedAndNeitherAreTheOthers) {
  const UIDRef proof = NewProfile("Proof");
  AddBareRule(proof, "TEST_Rule", RuleState::kError);
  const UIDRef unnamed = AddBareRule(proof, "", RuleState::kError);
  TakeRecords();
  // The facade refuses before any command is processed, which is why there is no record either.
  EXPECT_EQ(TheFacade()->RemoveRule(unnamed), kRuleNotInProfileError);
  EXPECT_EQ(TheFacade()->GetRuleCount(proof), 2);
  EXPECT_TRUE(TakeRecords().empty());
  // Asked for openly, removing every rule takes the one without an ID too.
  EXPECT_EQ(TheFacade()->RemoveAllRules(proof), kSuccess);
  EXPECT_EQ(TheFacade()->GetRuleCount(proof), 0);
}

}  // namespace
}  // namespace test
