/*
 * Drives the preflight manager, the process manager and the profile look-ups through opens, saves
 * and closes of documents and through the host's idle loop. The tests of document numbers rest on
 * one rule: a close prunes the entries of closed documents that no process targets. They therefore
 * read a number, close the document, and ask the manager again by that number. The tests of user
 * events post them and run the idle loop before they look at the outcome.
 */
#include "api/engine_ids.h"
#include "api/options.h"
#include "api/preflight_manager.h"
#include "api/preflight_utils.h"
#include "api/process.h"
#include "api/process_manager.h"
#include "api/profile.h"
#include "api/profile_manager.h"
#include "host/api/documents.h"
#include "host/api/host_ids.h"
#include "host/api/idle.h"
#include "host/api/notifications.h"
#include "host/api/session.h"
#include "host/core/idle_loop.h"
#include "host/layout/documents.h"
#include "test_rules.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

class ManagerTest : public HostTest {
 protected:
  static InterfacePtr<IPreflightManager> Manager() {
    return UtilsBoss::QueryUtils<IPreflightUtils>()->QueryPreflightManager();
  }
  static uint32_t NumberOf(host::Document& document) {
    return Manager()->GetDocumentIDOfObject(QueryRoot<IHostDocument>(&document));
  }
  static InterfacePtr<IPreflightProcessManager> Processes() {
    return UtilsBoss::QueryUtils<IPreflightUtils>()->QueryProcessManager();
  }
  // A process that targets the document of the number and outlives it.
  static InterfacePtr<IPreflightProcess> Keeper(uint32_t number) {
    // The new process also stands in the manager's list, so a test can take it out again by its
    // index.
    auto keeper = Processes()->CreateProcess();
    keeper->SetFlagB(false);
    keeper->SetTargetDocumentID(number);
    return keeper;
  }
  host::Document& Open(const std::string& name) {
    // A file that exists is opened as it is, so a second Open of one name reopens the same file; a
    // name not yet there starts as a copy of the layout fixture.
    const TRFile file = FileUtils::DoesFileExist(File(name)) ? File(name) : CopyIn(Fixture("layout/facing.json"), name);
    return host::OpenDocument(file);
  }
};

// With preflight off no process targets these documents, so a closed one keeps no number; an open one keeps its own.
TEST_F(ManagerTest, EachOpenedDocumentGetsANewNumberWhichFollowsItsFileAndIsDroppedAfterClosing) {
  const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
  // The options are changed in a copy and handed back through SetOptions. Success is asserted
  // because a process that targeted one of the documents could keep its number past the close and
  // upset the checks below.
  const auto off = utils->CreateOptionsCopy(utils->QueryOptions(nullptr).get());
  off->SetPreflightOff(true);
  ASSERT_EQ(utils->SetOptions(nullptr, off.get()), kSuccess);
  const auto manager = Manager();
  host::Document& first = Open("first.json");
  host::Document& second = Open("second.json");
  const uint32_t first_number = NumberOf(first);
  const uint32_t second_number = NumberOf(second);
  EXPECT_GE(first_number, 1U);
  // Numbers are compared with the first one and not with constants, so the test does not depend on
  // how many were given out before. Asking again, as the next line does, must not hand out a new
  // one.
  EXPECT_EQ(second_number, first_number + 1);
  EXPECT_EQ(NumberOf(first), first_number);
  EXPECT_EQ(manager->GetDataBase(first_number), &first);
  EXPECT_EQ(manager->QueryDocument(first_number), QueryRoot<IHostDocument>(&first));
  EXPECT_EQ(manager->GetDocumentFile(second_number), File("second.json"));
  // Zero stands for no document in both directions: it has no database, and a null document has
  // the number zero.
  EXPECT_EQ(manager->GetDataBase(0), nullptr);
  EXPECT_EQ(manager->GetDocumentID(nullptr), 0U);

  host::CloseDocument(first);
  EXPECT_EQ(manager->GetDataBase(first_number), nullptr);
  EXPECT_TRUE(manager->GetDocumentFile(first_number).IsEmpty());
  // The pruning of the close keeps the entry of the document that is still open, though no process targets it: its
  // undo steps name it by its number.
  EXPECT_FALSE(utils->QueryDocumentProcess(&second));
  EXPECT_EQ(manager->GetDataBase(second_number), &second);
  EXPECT_EQ(NumberOf(second), second_number);

  host::Document& reopened = Open("first.json");
  // A dropped number is not given out again: if the first two were 1 and 2, the reopened file gets
  // 3 even though 1 is free.
  EXPECT_EQ(NumberOf(reopened), second_number + 1);

  host::SaveDocument(second, File("renamed.json"));
  manager->DocumentFileChanged(*QueryRoot<IHostDocument>(&second));
  EXPECT_EQ(manager->GetDocumentFile(second_number), File("renamed.json"));
  EXPECT_EQ(NumberOf(second), second_number);
}

// A process that outlives its document keeps the document's number, so that reopening the file finds its entry.
TEST_F(ManagerTest, AReopenedFileGetsItsNumberBackWhileAProcessStillTargetsIt) {
  const auto manager = Manager();
  const auto processes = Processes();
  host::Document& document = Open("kept.json");
  const uint32_t number = NumberOf(document);
  const auto keeper = Keeper(number);

  host::CloseDocument(document);
  // While the document is closed its entry has no database but still has the file, by which the
  // reopened document is matched.
  EXPECT_EQ(manager->GetDataBase(number), nullptr);
  EXPECT_EQ(manager->GetDocumentFile(number), File("kept.json"));
  host::Document& reopened = Open("kept.json");
  EXPECT_EQ(NumberOf(reopened), number);
  EXPECT_EQ(manager->GetDataBase(number), &reopened);

  // With the process gone, the open document alone holds the entry, so the close that follows
  // prunes it.
  processes->RemoveProcess(processes->GetProcessIndex(keeper.get()));
  host::CloseDocument(reopened);
  EXPECT_TRUE(manager->GetDocumentFile(number).IsEmpty());
  EXPECT_GT(NumberOf(Open("kept.json")), number);
}

// The look-ups follow a process's new target and ID, keep the order of the list among the processes of one target,
// and shift with the list when one before goes.
TEST_F(ManagerTest, ProcessesAreFoundByTheirTargetsAndIDsAsTheseChangeInTheOrderOfTheList) {
  const auto processes = Processes();
  // The list may already hold processes, so positions count from here: a, b and c stand at first,
  // first + 1 and first + 2.
  const int32_t first = processes->GetProcessCount();
  const auto a = processes->CreateProcess();
  const auto b = processes->CreateProcess();
  const auto c = processes->CreateProcess();
  a->SetProcessClass(kPreflightProcessClass);
  for (const auto& each : {b, c}) each->SetProcessClass(kDocumentProcessClass);
  for (const auto& each : {a, b, c}) each->SetTargetDocumentID(901);
  EXPECT_EQ(processes->FindProcess(kPreflightProcessClass, 901), first);
  EXPECT_EQ(processes->FindProcess(kDocumentProcessClass, 901), first + 1);

  // Only the target changes, not the place in the list: c becomes the first match for 901 at first
  // + 2, and b is found for 902 at first + 1.
  b->SetTargetDocumentID(902);
  EXPECT_EQ(processes->FindProcess(kDocumentProcessClass, 901), first + 2);
  EXPECT_EQ(processes->FindProcess(kDocumentProcessClass, 902), first + 1);
  c->SetTargetDocumentID(902);
  // b leaves 902 and comes back after c has joined it. The answer is still b at first + 1, because
  // the list decides among equal matches and not the order in which targets were set.
  b->SetTargetDocumentID(903);
  b->SetTargetDocumentID(902);
  EXPECT_EQ(processes->FindProcess(kDocumentProcessClass, 902), first + 1);
  EXPECT_EQ(processes->FindProcess(kDocumentProcessClass, 901), -1);

  const uint32_t old_id = a->GetProcessID();
  a->SetProcessID(77777);
  EXPECT_EQ(processes->GetProcessIndexByID(old_id), -1);
  EXPECT_EQ(processes->QueryProcessByID(77777), a);

  // The pointer a keeps the object alive after it leaves the list, so its index can still be asked
  // for and is -1. The two behind it move up by one: b to first and c to first + 1.
  processes->RemoveProcess(processes->GetProcessIndex(a.get()));
  EXPECT_EQ(processes->GetProcessIndex(a.get()), -1);
  EXPECT_EQ(processes->QueryProcessByID(77777), nullptr);
  EXPECT_EQ(processes->FindProcess(kPreflightProcessClass, 901), -1);
  EXPECT_EQ(processes->FindProcess(kDocumentProcessClass, 902), first);
  EXPECT_EQ(processes->GetProcessIndexByID(c->GetProcessID()), first + 1);
  EXPECT_EQ(processes->QueryNthProcess(first + 1), c);
}

// A closed document's entry goes at the next close once the process that kept it targets another document.
TEST_F(ManagerTest, AClosedDocumentsNumberIsDroppedOnceItsProcessTargetsAnotherDocument) {
  const auto manager = Manager();
  host::Document& document = Open("kept.json");
  const uint32_t number = NumberOf(document);
  const auto keeper = Keeper(number);
  host::CloseDocument(document);
  // Closing an unrelated file brings on another pruning while the keeper still targets the number,
  // so the entry has to outlast more than its own document's close.
  host::CloseDocument(Open("other.json"));
  EXPECT_EQ(manager->GetDocumentFile(number), File("kept.json"));

  keeper->SetTargetDocumentID(0);
  host::CloseDocument(Open("other.json"));
  EXPECT_TRUE(manager->GetDocumentFile(number).IsEmpty());
}

TEST_F(ManagerTest, ADocumentsProfileListIsItsOwnAndABookOrNoDatabaseGetsTheApplications) {
  const auto manager = Manager();
  host::Document& document = Open("doc.json");
  const auto own = manager->QueryProfileManagerOfDataBase(&document);
  const auto application = manager->QueryProfileManager(nullptr);
  ASSERT_TRUE(own);
  ASSERT_TRUE(application);
  EXPECT_NE(own, application);
  EXPECT_EQ(GetDataBase(own), &document);
  EXPECT_EQ(manager->QueryProfileManagerOfDataBase(nullptr), application);
  EXPECT_EQ(manager->QueryProfileManager(QueryRoot<IHostDocument>(&document).get()), own);

  const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
  // Null means the application in the manager look-ups above and in the subject look-ups below,
  // but here it gives no profile.
  EXPECT_FALSE(utils->QueryFirstProfile(&document));
  EXPECT_FALSE(utils->QueryFirstProfile(nullptr));
  EXPECT_EQ(utils->QueryProfilesSubject(&document), Query<ISubject>(own));
  EXPECT_EQ(utils->QueryProfilesSubject(nullptr), Query<ISubject>(application));
}

// The working profile is always one of the application's: the one the options name, else the default one.
TEST_F(ManagerTest, WithoutTheNamedProfileTheWorkingProfileIsTheDefaultOneAndWithoutThatNone) {
  const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
  const auto profiles = utils->QueryProfileManagerOfDataBase(nullptr);
  profiles->RemoveAllProfiles(true);
  EXPECT_FALSE(utils->QueryWorkingProfile());
  EXPECT_FALSE(utils->QueryDefaultProfile());

  const auto profile_utils = UtilsBoss::QueryUtils<IPreflightProfileUtils>();
  // A profile is made in the database of the list that will take it. This one has another name, so
  // that the default one must be picked out of two.
  const auto other = profile_utils->CreateProfileObject(GetDataBase(profiles));
  other->SetName(VXString::FromUtf8("Other"));
  profiles->InsertProfile(other.get(), -1);
  const auto fallback = profile_utils->CreateProfileObject(GetDataBase(profiles));
  fallback->SetName(VXString("kDefaultProfileName"));
  profiles->InsertProfile(fallback.get(), -1);
  EXPECT_EQ(utils->QueryDefaultProfile(), fallback);
  EXPECT_EQ(utils->QueryWorkingProfile(), fallback);
}

struct Notice {
  ClassID change;
  void* changed_by;
};

class NoticeRecorder final : public CStandaloneUnknown<IObserver> {
 public:
  void Update(ClassID change, ISubject*, VXIID, void* changed_by) override { notices.push_back({change, changed_by}); }
  void AutoAttach() override {}
  void AutoDetach() override {}

  std::vector<Notice> notices;
};

TEST_F(ManagerTest, EveryUserEventIsAnnouncedOnTheSessionOnce) {
  NoticeRecorder recorder;
  const auto subject = UtilsBoss::QueryUtils<IPreflightUtils>()->QuerySessionSubject();
  ASSERT_TRUE(subject);
  subject->AddObserver(&recorder, kPreflightEventProtocol, IObserver::kIID);
  TheHost().Idle().PostUserEvent(UserEvent(UserEvent::Kind::kKeyDown));
  TheHost().Idle().PostUserEvent(UserEvent(UserEvent::Kind::kLeftMouseDown));
  // A key and a click give the same change, so the count of two after this run shows that each was
  // announced once.
  TheHost().Idle().RunFor(std::chrono::milliseconds(10));
  // Detached before the assertions: a failed ASSERT returns at once, and the recorder on the stack
  // would be gone while the subject still had it attached.
  subject->RemoveObserver(&recorder, kPreflightEventProtocol, IObserver::kIID);
  ASSERT_EQ(recorder.notices.size(), 2U);
  for (const Notice& notice : recorder.notices) EXPECT_EQ(notice.change, kPreflightUserEventChange);
}

// While the user works, preflight waits a second after each key or click.
TEST_F(ManagerTest, AUserEventHoldsEveryProcessBackForASecond) {
  const auto processes = UtilsBoss::QueryUtils<IPreflightUtils>()->QueryProcessManager();
  const auto process = processes->CreateProcess();
  process->SetTargetDocumentID(7);  // No such document: the run finds nothing to do.
  ASSERT_EQ(process->GetState(), ProcessState::kInitializing);
  TheHost().Idle().PostUserEvent(UserEvent(UserEvent::Kind::kKeyDown));
  // 900 ms lies inside the second that the key press starts, so the state must not have moved. The
  // loop then runs for up to another second, to 1900 ms at most, and the process must get its turn
  // within it.
  TheHost().Idle().RunFor(std::chrono::milliseconds(900));
  EXPECT_EQ(process->GetState(), ProcessState::kInitializing);
  EXPECT_TRUE(TheHost().Idle().RunUntil([&] { return process->GetState() == ProcessState::kNothingToDo; },
                                        std::chrono::seconds(1)));
  processes->RemoveProcess(processes->GetProcessIndex(process.get()));
}

// The global observer listens where the host tells of documents, books and profile changes, once each.
TEST_F(ManagerTest, TheGlobalObserverIsAttachedToEachOfItsSubjects) {
  const auto observer = QuerySession<IObserver>(kPreflightGlobalObserverIID);
  ASSERT_TRUE(observer);
  const auto application = GetExecutionContextSession()->QueryHostApplication();
  const std::pair<InterfacePtr<ISubject>, VXIID> kSubjects[] = {
      {Query<ISubject>(application->QueryOpenDocuments()), kDocumentListProtocol},
      {Query<ISubject>(application), kDocumentListProtocol},
      {UtilsBoss::QueryUtils<IPreflightUtils>()->QueryProfilesSubject(nullptr), kPreflightSettingsProtocol},
      {QuerySession<ISubject>(), kBookListProtocol},
  };
  for (const auto& [subject, protocol] : kSubjects) {
    SCOPED_TRACE(protocol.value);
    ASSERT_TRUE(subject);
    EXPECT_TRUE(subject->HasObserver(observer.get(), protocol, kPreflightGlobalObserverIID));
  }
  // The observer is attached already, so this second attach must add nothing: a single detach then
  // has to leave none of the subjects with it.
  observer->AutoAttach();
  observer->AutoDetach();
  for (const auto& [subject, protocol] : kSubjects) {
    EXPECT_FALSE(subject->HasObserver(observer.get(), protocol, kPreflightGlobalObserverIID));
  }
  // The observer belongs to the session and not to the test, so its attachments are put back.
  observer->AutoAttach();
}

}  // namespace
}  // namespace test
