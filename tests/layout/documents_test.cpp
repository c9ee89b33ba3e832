/*
 * Opens, creates, saves and closes documents through the host's functions and checks what was
 * announced, what the list of open documents then answers, and what the loaded model or the error
 * text holds. A responder takes the signals and an observer takes the list's changes, and both
 * append to one shared log, so comparing the whole log also checks the order between the two.
 * Entries record whether the document could be found in the list at the moment of the call. The
 * fixture empties the log and attaches the observer before a test body runs, and detaches it
 * afterwards. Tests that care about one step alone clear the log again just before it.
 */
#include <filesystem>

#include "host/api/documents.h"
#include "host/api/host_ids.h"
#include "host/api/layout_ids.h"
#include "host/api/services.h"
#include "host/api/session.h"
#include "host/core/memory_stream.h"
#include "host/layout/documents.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// What the session told its responders and the observers of the document list, in order.
std::vector<std::string>& Log() {
  // One vector for the whole process, built on the first call. It outlives a single test, so
  // whatever an earlier test logged stays here until the fixture's constructor clears it.
  static std::vector<std::string> log;
  return log;
}

// Looks the database up at the moment of the call, so an entry tells whether the document was
// already, or still, in the list when the notice went out. The observer may pass null here, when
// its command has no item list.
std::string ListedState(const IDataBase* database) { return host::FindDocument(database) ? "listed" : "unlisted"; }

// The provider half of the recorder: it says which signals the responder below is to be called
// for. A signal absent from GetServiceIDs leaves no entry, so a test that expects an exact log
// says nothing about it.
class DocumentSignalOffer final : public CServiceProvider {
 public:
  explicit DocumentSignalOffer(IBossIdentity* boss)
      : CServiceProvider(boss, "DocumentSignalRecorder", kAfterOpenDocumentSignal) {}

  // The constructor can name one service only; answering true here goes with the list of seven
  // below, of which the constructor's service is one.
  bool HasMultipleIDs() const override { return true; }
  N4Vector<ServiceID> GetServiceIDs() const override {
    return {kConversionSignal,          kDuringNewDocumentSignal, kAfterNewDocumentSignal,   kAfterOpenDocumentSignal,
            kAfterSaveAsDocumentSignal, kAfterSaveDocumentSignal, kBeforeCloseDocumentSignal};
  }
};

class DocumentSignalRecorder final : public CResponder {
 public:
  using CResponder::CResponder;

  // Writes the signal's number and, when the signal manager also offers a document notice, whether
  // that document is listed: "signal 3598 listed". A signal without a notice gives the number
  // alone, as the conversion test expects with "signal 394".
  void Respond(ISignalMgr& signal) override {
    std::string entry = "signal " + std::to_string(signal.CurrentSignal().value);
    if (const auto notice = Query<IDocumentNotice>(&signal))
      entry += " " + ListedState(notice->DocumentRef().GetDataBase());
    Log().push_back(entry);
  }
};

// One class carries both interfaces, the provider that lists the signals and the responder that
// receives them. The table is a constant at namespace scope, so it is built before any test runs.
const ClassTable kRecorderClasses{
    {ClassID::Named("document signal recorder"),
     {host::Bind<DocumentSignalOffer>(), host::Bind<DocumentSignalRecorder>()}},
};

// Watches the list of open documents. It belongs to no boss object: the fixture holds it as a
// plain member, so it must be detached before that member is destroyed.
class ListObserver final : public CStandaloneUnknown<IObserver> {
 public:
  // Builds entries such as "change 3589 on 3585 listed with its file": the change, the protocol,
  // the list state, and the last words only if the database has a file. A new document therefore
  // logs the same form without those words.
  void Update(ClassID change, ISubject*, VXIID protocol, void* changed_by) override {
    // The cast is unchecked: it holds only because changes under this protocol are sent by a
    // command that passes itself as the ICommand pointer. Attaching this observer to a subject
    // that passes something else would break it.
    const UIDList* items = static_cast<ICommand*>(changed_by)->GetItemList();
    const IDataBase* database = items ? items->GetDataBase() : nullptr;
    Log().push_back("change " + std::to_string(change.value) + " on " + std::to_string(protocol.value) + " " +
                    ListedState(database) + (database && database->File() ? " with its file" : ""));
  }
  // Left empty because the fixture attaches and detaches by hand, with the subject and protocol it
  // wants.
  void AutoAttach() override {}
  void AutoDetach() override {}
};

class DocumentsTest : public HostTest {
 protected:
  // The log is cleared before the observer is attached, so a test starts from an empty log
  // whatever ran before it.
  DocumentsTest() {
    Log().clear();
    ListSubject()->AddObserver(&observer_, kDocumentListProtocol, IObserver::kIID);
  }
  // Must name the same subject, protocol and interface as the constructor did. The body runs
  // before observer_ is destroyed, and it needs a running host, which is why a test that shuts the
  // host down has to start it again.
  ~DocumentsTest() override { ListSubject()->RemoveObserver(&observer_, kDocumentListProtocol, IObserver::kIID); }

  // The subject is a second interface of the same object that List() returns, so changes to the
  // list are observed on the list itself.
  static InterfacePtr<ISubject> ListSubject() {
    return Query<ISubject>(QueryApplication<IHostApplication>()->QueryOpenDocuments());
  }
  static InterfacePtr<IOpenDocuments> List() { return QueryApplication<IHostApplication>()->QueryOpenDocuments(); }
  // The front document as the session's execution context sees it; null once no document is open.
  static IHostDocument* Front() { return GetExecutionContextSession()->FrontContext()->FrontDocument(); }

  ListObserver observer_;
};

// A document names a linked file from its own folder, as the file's path is written once ".." is resolved.
TEST_F(DocumentsTest, ALinkedFileIsNamedFromTheDocumentsFolder) {
  // The copy puts the document two folders down, in a/b, so that paths can lead below it, beside
  // it and above it.
  host::Document& document = host::OpenDocument(CopyIn(Fixture("documents/every_kind.json"), "a/b/doc.json"));
  const std::string folder = File("a/b").Path();
  // The folder a/bc begins with the same letters as a/b but is another folder, so a comparison by
  // text alone would take its file for one inside. The last three cases resolve ".." first:
  // a/b/Links/.. is the document's own folder and gives ".", while a/b/.. is its parent and gives
  // "../" with the slash kept.
  const std::pair<std::string, std::string> cases[] = {
      {folder + "/photo.tif", "photo.tif"},
      {folder + "/Links/photo.tif", "Links/photo.tif"},
      {File("a/bc/photo.tif").Path(), "../bc/photo.tif"},
      {File("a/photo.tif").Path(), "../photo.tif"},
      {File("photo.tif").Path(), "../../photo.tif"},
      {folder, "."},
      {folder + "/../b/Links/../photo.tif", "photo.tif"},
      {folder + "/Links/..", "."},
      {folder + "/..", "../"},
  };
  for (const auto& [file, expected] : cases) EXPECT_EQ(document.PathToFile(TRFile(file)), expected) << file;
  host::CloseDocument(document);
}

TEST_F(DocumentsTest, OpeningAndClosingAnnounceInTheirOrder) {
  host::Document& document = host::OpenDocument(Fixture("layout/facing.json"));
  // On opening, the list changes first and the signal follows, so a responder can already find the
  // document in the list.
  EXPECT_THAT(Log(), ElementsAre("change 3589 on 3585 listed with its file", "signal 3598 listed"));
  ASSERT_EQ(List()->Count(), 1);
  IHostDocument* listed = List()->At(0);
  EXPECT_EQ(GetDataBase(listed), &document);
  EXPECT_EQ(List()->WithFile(Fixture("layout/facing.json")), listed);
  // The path takes a detour through ".." to the same file, so a match on the path as typed would
  // fail here.
  EXPECT_EQ(List()->WithFile(Fixture("layout/../layout/facing.json")), listed) << "by the file, however it is named";
  EXPECT_EQ(List()->WithFile(Fixture("layout/places.json")), nullptr);
  EXPECT_EQ(Front(), listed);
  EXPECT_EQ(listed->Name(), "facing.json");
  EXPECT_EQ(listed->WorkspaceRef(), UIDRef(&document, document.WorkspaceUID()));
  EXPECT_TRUE(Query<IHostWorkspace>(listed->WorkspaceRef()));
  EXPECT_FALSE(List()->IsEdited(*listed));

  // Drops the entries from opening, so that the next comparison covers closing alone.
  Log().clear();
  host::CloseDocument(document);
  // Closing runs the other way round: the signal comes first, then the change. Both still find the
  // document with its file, so the observer can read it; it is gone from the list only when
  // CloseDocument has returned.
  EXPECT_THAT(Log(), ElementsAre("signal 3610 listed", "change 3590 on 3585 listed with its file"));
  EXPECT_EQ(List()->Count(), 0);
  EXPECT_EQ(Front(), nullptr);
}

// The name a document was opened by finds it for as long as it is open, even once a folder link on the way points
// elsewhere.
TEST_F(DocumentsTest, AnOpenDocumentIsFoundByItsNameAfterAFolderLinkMoves) {
  CopyIn(Fixture("layout/facing.json"), "first/facing.json");
  CopyIn(Fixture("layout/facing.json"), "second/facing.json");
  // A relative link target is resolved from the folder that holds the link, so "first" means the
  // folder beside "current", whatever the working directory is.
  std::filesystem::create_directory_symlink("first", File("current").Path());
  host::Document& document = host::OpenDocument(File("current/facing.json"));
  IHostDocument* listed = List()->At(0);
  // Opened through the link, the document is also found under the real folder's name.
  EXPECT_EQ(List()->WithFile(File("first/facing.json")), listed);

  // Removes the link itself and leaves the folder "first" with its file in place.
  std::filesystem::remove(File("current").Path());
  std::filesystem::create_directory_symlink("second", File("current").Path());
  // The name now leads to second/facing.json, a different file that is not open. The document is
  // still found, so the name used for opening must be kept and not only the file it led to at that
  // time.
  EXPECT_EQ(List()->WithFile(File("current/facing.json")), listed) << "by the name it was opened by";
  host::CloseDocument(document);
  // The kept name goes with the document; otherwise this would still answer with one that has been
  // closed.
  EXPECT_EQ(List()->WithFile(File("current/facing.json")), nullptr) << "closed";
}

TEST_F(DocumentsTest, ANewDocumentIsSignalledBeforeItIsAnnouncedAndHasNoFile) {
  host::Document& document = host::NewDocument(500, 700);
  // Unlike opening, both signals come before the change, yet the document is already listed at the
  // first of them.
  EXPECT_THAT(Log(), ElementsAre("signal 3595 listed", "signal 3596 listed", "change 3588 on 3585 listed"));
  EXPECT_FALSE(document.File());
  EXPECT_EQ(Front()->Name(), "Untitled-1");
  ASSERT_EQ(document.Model().pages.size(), 1U);
  EXPECT_EQ(document.Model().store.Find<host::PageModel>(document.Model().pages[0])->width, 500);
  EXPECT_EQ(document.Model().swatches.size(), 3U);
  // With no file there is nowhere to save to, so saving without a name must throw; giving a file
  // in the next call both saves the document and renames it.
  EXPECT_THROW(host::SaveDocument(document), host::HostError);
  host::SaveDocument(document, File("named.json"));
  EXPECT_EQ(Front()->Name(), "named.json");
  // The number goes on to 2 although the first document is no longer called "Untitled-1": a number
  // once used is not given out again.
  EXPECT_EQ(host::NewDocument().Name(), "Untitled-2");
}

TEST_F(DocumentsTest, TheFrontDocumentIsTheLastOpenedThatIsStillOpen) {
  host::Document& first = host::OpenDocument(Fixture("layout/facing.json"));
  // The second document comes from a copy under its own name, so the two are different files and
  // the list holds two entries.
  host::Document& second = host::OpenDocument(CopyIn(Fixture("layout/facing.json"), "second.json"));
  EXPECT_EQ(GetDataBase(Front()), &second);
  EXPECT_EQ(List()->At(1)->Name(), "second.json");
  host::CloseDocument(second);
  EXPECT_EQ(GetDataBase(Front()), &first);
  // With one document left, index 1 lies past the end, and the list answers null for it.
  EXPECT_EQ(List()->At(1), nullptr);
}

TEST_F(DocumentsTest, TheSessionClosesWhatIsStillOpenWhenItEnds) {
  host::OpenDocument(Fixture("layout/facing.json"));
  Log().clear();
  TheHost().Shutdown();
  // Shutting down gives the same two entries in the same order as CloseDocument does.
  EXPECT_THAT(Log(), ElementsAre("signal 3610 listed", "change 3590 on 3585 listed with its file"));
  Restart();
  // Shutdown ended the session whose list was being observed. The fixture's destructor will remove
  // the observer from the current list, so it has to be attached to the new one first.
  ListSubject()->AddObserver(&observer_, kDocumentListProtocol, IObserver::kIID);
}

// A document made from a file as from a template is signalled as new but made from a file, and announced as opened,
// since it brings all that the file held; the file stays the template's.
TEST_F(DocumentsTest, ADocumentMadeFromAFileIsSignalledAsACopyAndHasNoFile) {
  host::Document& document = host::NewDocumentFrom(Fixture("layout/facing.json"));
  // The two signals are those of a new document, but the change is 3589, the one for opening,
  // where an empty new document gives 3588. No file is named, since the document has none of its
  // own.
  EXPECT_THAT(Log(), ElementsAre("signal 3595 listed", "signal 3596 listed", "change 3589 on 3585 listed"));
  EXPECT_FALSE(document.File());
  EXPECT_EQ(Front()->Name(), "Untitled-1");
  EXPECT_EQ(List()->WithFile(Fixture("layout/facing.json")), nullptr);
  // The width comes from the source file, which shows that its contents were brought over and not
  // just its name dropped.
  EXPECT_EQ(document.Model().setup.page_width, 500);
}

// Saving elsewhere rewrites the paths of linked files from the new folder, and leaves web addresses as they are.
TEST_F(DocumentsTest, SavingElsewhereKeepsWebAddresses) {
  Write("Links/photo.tif", "pixels");
  // Two images, one linked to a file beside the document and one marked as a web address with
  // "url". Saving into Jobs moves the document one folder down, so "Links/photo.tif" has to become
  // "../Links/photo.tif", while the address must not be treated as a path.
  host::Document& document = host::OpenDocument(Write("doc.json", R"({"spreads": [{"pages": [{}], "items": [
      {"kind": "graphicFrame", "bounds": [0, 0, 10, 10], "items": [{"kind": "image", "bounds": [0, 0, 10, 10],
        "link": {"path": "Links/photo.tif"}}]},
      {"kind": "graphicFrame", "bounds": [20, 0, 30, 10], "items": [{"kind": "image", "bounds": [20, 0, 30, 10],
        "link": {"path": "https://example.com/photo.tif", "url": true}}]}]}]})"));
  // The folder is made here, so the test does not depend on saving to create it.
  std::filesystem::create_directories(File("Jobs").Path());
  host::SaveDocument(document, File("Jobs/doc.json"));
  std::vector<std::string> paths;
  for (const UID uid : document.Model().resources) {
    paths.push_back(document.Model().store.Find<host::LinkResourceModel>(uid)->path);
  }
  // Compared in no particular order, since the order of the link resources is not what is being
  // tested.
  EXPECT_THAT(paths, testing::UnorderedElementsAre("../Links/photo.tif", "https://example.com/photo.tif"));
}

TEST_F(DocumentsTest, SavingUnderANewNameSignalsItButACopyDoesNot) {
  host::Document& document = host::OpenDocument(CopyIn(Fixture("layout/facing.json"), "facing.json"));
  Log().clear();
  // A copy leaves the open document as it was, with its name and file, so nobody is told.
  host::WriteDocumentCopy(document, File("copy.json"));
  EXPECT_THAT(Log(), ElementsAre());
  host::SaveDocument(document, File("renamed.json"));
  // A new name gives two signals, 3601 and then 3603; saving in place further down gives the
  // second alone.
  EXPECT_THAT(Log(), ElementsAre("signal 3601 listed", "signal 3603 listed"));
  EXPECT_EQ(List()->At(0)->Name(), "renamed.json");
  Log().clear();
  List()->SaveInPlace(*List()->At(0));
  EXPECT_THAT(Log(), ElementsAre("signal 3603 listed"));
  EXPECT_EQ(ErrorUtils::StandingCode(), kSuccess);
}

TEST_F(DocumentsTest, AnOlderFileIsConvertedBeforeItIsAnnounced) {
  // Makes the smallest stored data that can be read: a count of zero, written by the host's own
  // stream and then encoded as base64 for the JSON text.
  host::MemoryStream empty;
  empty.TransferCount(0);
  const std::string bytes = host::ToBase64(empty.TakeBytes());
  Write("old.json", R"({"spreads": [{"pages": [{}]}], "plugInData": {"version": [7, 0], "bytes": ")" + bytes + "\"}}");
  host::Document& document = host::OpenDocument(File("old.json"));
  // The conversion comes before the document is announced, and its entry has no list state because
  // that signal brings no document notice.
  EXPECT_THAT(Log(), ElementsAre("signal 394", "change 3589 on 3585 listed with its file", "signal 3598 listed"));
  // Converting leaves the recorded version alone: it still tells which version the file was stored
  // with.
  EXPECT_EQ(document.StoredVersion(), (DataVersion{7, 0}));
}

TEST_F(DocumentsTest, SpreadsPagesLayersAndMastersComeFromTheFile) {
  const host::Document& document = host::OpenDocument(Fixture("layout/facing.json"));
  const host::DocumentModel& model = document.Model();
  EXPECT_EQ(model.setup.page_width, 500);
  EXPECT_TRUE(model.setup.facing_pages);
  EXPECT_EQ(model.setup.bleed, (VXRect{9, 9, 9, 9}));
  EXPECT_EQ(model.setup.slug, (VXRect{0, 0, 0, 36}));

  ASSERT_EQ(model.layers.size(), 2U);
  EXPECT_EQ(model.layers[0], UID(20));
  const auto* art = model.store.Find<host::LayerModel>(model.layers[1]);
  EXPECT_EQ(art->name, "Art");
  EXPECT_FALSE(art->visible);
  EXPECT_FALSE(art->printable);
  EXPECT_EQ(document.ClassOf(model.layers[1]), kDocumentLayerClass);

  ASSERT_EQ(model.masters.size(), 2U);
  const auto* body = model.store.Find<host::SpreadModel>(model.masters[0]);
  const auto* cover = model.store.Find<host::SpreadModel>(model.masters[1]);
  EXPECT_EQ(body->pages.size(), 2U);
  EXPECT_EQ(body->first_right_page, 1);
  EXPECT_EQ(cover->based_on, body->uid);
  EXPECT_EQ(document.ClassOf(cover->uid), kMasterSpreadClass);
  EXPECT_EQ(model.store.Find<host::PageModel>(cover->pages[0])->width, 520);

  ASSERT_EQ(model.spreads.size(), 3U);
  EXPECT_EQ(model.spreads[0], UID(30));
  std::vector<std::string> names;
  std::vector<UID> masters;
  std::vector<VXReal> lefts;
  for (const UID page_uid : model.pages) {
    const auto* page = model.store.Find<host::PageModel>(page_uid);
    names.push_back(host::PageName(document, *page));
    masters.push_back(page->master);
    // The horizontal offset is the page's left edge on its spread. A left-hand page 500 wide
    // starts at -500, so that its right edge meets the binding at 0, where a right-hand page
    // starts.
    lefts.push_back(page->to_spread.tx);
    EXPECT_EQ(document.ClassOf(page_uid), kPageClass);
  }
  // Pages are counted by position: the fourth is "4" although the third is called "iv".
  EXPECT_THAT(names, ElementsAre("1", "2", "iv", "4"));
  EXPECT_THAT(masters, ElementsAre(cover->uid, body->uid, kInvalidUID, body->uid));
  // The first page is a right-hand page; the next spread has its binding between its two pages.
  EXPECT_THAT(lefts, ElementsAre(0, -500, 0, -500));
  // A page of a master spread has no number of its own and is named by the spread's prefix.
  EXPECT_EQ(host::PageName(document, *model.store.Find<host::PageModel>(body->pages[1])), "A");

  const auto* spread = model.store.Find<host::SpreadModel>(model.spreads[1]);
  // A spread holds its own layer object for each of the document's two layers, in the same order,
  // and each points back to both its document layer and its spread.
  ASSERT_EQ(spread->layers.size(), 2U);
  const auto* art_here = model.store.Find<host::SpreadLayerModel>(spread->layers[1]);
  EXPECT_EQ(art_here->layer, model.layers[1]);
  EXPECT_EQ(art_here->spread, spread->uid);
  EXPECT_EQ(document.ClassOf(art_here->uid), kSpreadLayerClass);
}

TEST_F(DocumentsTest, AMalformedFileIsRefusedWithItsNameAndThePlace) {
  std::string many_pages = "{}";
  // One page to begin with and 100 more make 101, one past the limit.
  for (int page = 1; page <= 100; ++page) many_pages += ",{}";
  std::string deep_items = R"({"kind": "group"})";
  // Wraps the innermost group 31 times, which makes 32 groups inside each other, past the limit of
  // 30.
  for (int level = 0; level < 31; ++level) deep_items = R"({"kind": "group", "items": [)" + deep_items + "]}";
  // Each table stands in the cell of the one before, whose text is its anchor alone.
  std::string deep_tables;
  // Builds 31 tables, so the one at index 30 is the first too deep. A one-character text takes two
  // positions, the character and the end of the text, as the runs case with its range from 1 to 2
  // also shows. The anchors therefore stand at 0, 2, 4 and so on up to 60.
  for (int level = 0; level < 31; ++level) {
    deep_tables += std::string(level == 0 ? "" : ", ") + R"({"at": )" + std::to_string(level == 0 ? 0 : 2 * level) +
                   R"(, "rows": 1, "columns": 1, "cells": [{"row": 0, "column": 0, "text": "\uFFFC"}]})";
  }
  // Puts one item on the only spread of a minimal document, so its errors are reported at
  // spreads[0].items[0].
  const auto on_spread = [](const std::string& item) {
    return R"({"spreads": [{"pages": [{}], "items": [)" + item + "]}]}";
  };
  // Pairs a text with a part of the expected message. The first text is 29 characters long, so its
  // end is reported at column 30. Master spreads may name a later one as their base, so two that
  // name each other are refused as a circle; a style may only name an earlier one, so the same
  // mistake there is refused as an unknown name.
  const std::pair<std::string, std::string> kCases[] = {
      {R"({"spreads": [{"pages": [{}]}])",
       "is not valid JSON at line 1, column 30: unexpected end of input; expected '}'."},
      {R"({"spreads": [{"pages": [{"colour": 1}]}]})", "at spreads[0].pages[0]: unknown key \"colour\""},
      {R"({"setup": {"facingPages": "yes"}})", "at setup.facingPages: expected true or false"},
      {R"({"settings": {"print": {"cropMarks": 1}}})", "at settings.print.cropMarks: expected true or false"},
      {R"({"setup": {"pageWidth": -5}})", "at setup.pageWidth: expected a number from 1 to 15552"},
      {R"({"spreads": [{"pages": [{"master": "Z-None"}]}]})",
       "at spreads[0].pages[0].master: no master spread is named \"Z-None\""},
      {R"({"masters": [{"prefix": "A", "basedOn": "B-Master", "pages": 1},
                       {"prefix": "B", "basedOn": "A-Master", "pages": 1}]})",
       "at masters[0].basedOn: the master spreads are based on each other in a circle"},
      {R"({"masters": [{"prefix": "A", "basedOn": "A-Master", "pages": 1}]})", "based on each other in a circle"},
      {R"({"spreads": [{"pages": [{"uid": 7}]}, {"pages": [{"uid": 7}]}]})",
       "at spreads[1].pages[0].uid: the UID 7 is given twice"},
      {R"({"spreads": [{"pages": [{"uid": 1}]}]})", "at spreads[0].pages[0].uid: expected a whole number from 3"},
      {R"({"spreads": [{"pages": [)" + many_pages + "]}]}", "at spreads[0].pages: expected from 1 to 100 pages"},
      {R"({"masters": [{"pages": 100000}]})", "at masters[0].pages: expected a whole number from 1 to 100"},
      {R"({"spreads": [{"pages": []}]})", "at spreads[0].pages: expected from 1 to 100 pages"},
      {std::string(200, '[') + std::string(200, ']'), "nested too deeply"},
      {R"({"layers": [{"name": "A"}, {"name": "A"}]})", "at layers[1]: another layer is named \"A\""},
      {R"({"spreads": [{"pages": [{"name": "1-2"}]}]})", "a page's name holds neither , nor -"},
      {R"({"spreads": [{"pages": [{}, {"name": "1"}]}]})", "at spreads[0].pages[1]: another page is numbered \"1\""},
      {on_spread(R"({"kind": "circle"})"), "at spreads[0].items[0].kind: expected one of \"graphicFrame\""},
      {on_spread(R"({"kind": "group", "items": [{"kind": "image", "fill": "Nope"}]})"),
       "at spreads[0].items[0].items[0].fill: no swatch is named \"Nope\""},
      {on_spread(R"({"kind": "group", "layer": "Nope"})"), "at spreads[0].items[0].layer: no layer is named \"Nope\""},
      {on_spread(R"({"kind": "image", "link": {"size": 4}})"),
       "at spreads[0].items[0].link: the key \"path\" is missing"},
      {on_spread(R"({"kind": "group", "bounds": [10, 0, 0, 10]})"), "the right and bottom lie before the left and top"},
      {on_spread(deep_items), "items are nested more than 30 deep"},
      {R"({"stories": [{"text": "\uFFFC", "tables": [)" + deep_tables + "]}]}",
       "at stories[0].tables[30].at: tables are nested more than 30 deep"},
      {R"({"stories": [{"text": "a\uFFFCb"}]})", "at stories[0]: nothing is anchored at the anchor character 1"},
      {R"({"stories": [{"text": "ab", "footnotes": [{"at": 1, "text": "x"}]}]})",
       "at stories[0].footnotes[0].at: the text has no anchor character (U+FFFC) there"},
      {R"({"stories": [{"text": "a", "frames": [77]}]})", "at stories[0].frames[0]: no text frame has the UID 77"},
      {R"({"stories": [{"text": "\uFFFC", "tables": [{"at": 0, "rows": 1, "columns": 2,
           "cells": [{"row": 0, "column": 0, "columnSpan": 2}, {"row": 0, "column": 1}]}]}]})",
       "at stories[0].tables[0].cells[1]: the cell overlaps another"},
      {R"({"stories": [{"text": "a", "runs": [{"length": 3}]}]})",
       "at stories[0].runs[0].length: expected a whole number from 1 to 2"},
      {R"({"stories": [{"text": "a", "runs": [{"length": 1, "on": ["blinking"]}]}]})",
       "at stories[0].runs[0].on[0]: no text attribute is named \"blinking\""},
      {R"({"stories": [{"text": "a", "runs": [{"length": 1, "kerningMethod": "tight"}]}]})",
       "at stories[0].runs[0].kerningMethod: expected \"metrics\", \"optical\" or \"none\""},
      // Only a paragraph's settings can be the application's own.
      {R"({"stories": [{"text": "a", "runs": [{"length": 1, "setByApplication": ["size"]}]}]})",
       "at stories[0].runs[0].setByApplication[0]: no paragraph setting is named \"size\""},
      {R"({"compositeFonts": [{"name": "A", "components": [{"family": "B"}]}, {"name": "B", "components": [{"family": "A"}]}]})",
       "at compositeFonts[1].components[0]: the composite fonts contain each other in a circle"},
      {R"({"stories": [{"text": "\uFFFC", "variables": [{"at": 0, "name": "Nowhere"}]}]})",
       "at stories[0].variables[0].name: no variable is named \"Nowhere\""},
      {R"({"stories": [{"text": "\uFFFC", "tables": [{"at": 0, "rows": 1, "columns": 1, "on": ["sparkle"]}]}]})",
       "at stories[0].tables[0].on[0]: no table attribute is named \"sparkle\""},
      {R"({"styles": {"paragraph": [{"name": "A", "basedOn": "B"}, {"name": "B", "basedOn": "A"}]}})",
       "at styles.paragraph[0].basedOn: no earlier style is named \"B\""},
      {R"({"settings": {"plugIns": [{"id": 9001, "name": "A"}, {"id": 9001, "name": "B"}]}})",
       "at settings.plugIns[1].id: the plug-in 9001 is recorded twice"},
      {R"({"plugInData": {"version": [8, 15], "bytes": "AAAA"}})",
       "at plugInData: the stored preflight data is damaged"},
  };
  for (const auto& [text, complaint] : kCases) {
    // Writes over the same file for each case, so one name serves them all.
    const TRFile file = Write("bad.json", text);
    try {
      host::OpenDocument(file);
      // Reached only if the file opened without an error; the text tells which case it was.
      ADD_FAILURE() << "opened " << text;
    } catch (const host::HostError& error) {
      // The message must name both the file and the place in it, so the two parts are looked for
      // separately.
      EXPECT_THAT(error.what(), HasSubstr(file.Path())) << text;
      EXPECT_THAT(error.what(), HasSubstr(complaint)) << text;
    }
    // A refused file must leave nothing behind in the list, and that is checked after each case,
    // so that a leftover is reported with the text that caused it.
    EXPECT_EQ(List()->Count(), 0) << text;
  }
  // Even files whose fault is found late, such as damaged plug-in data, are refused before any
  // signal or change goes out.
  EXPECT_THAT(Log(), ElementsAre());
}

}  // namespace
}  // namespace test
