// Every notification that the content observer listens for is sent by some edit of the host, and each invalidates
// what the observer's table says: the whole document, the spreads of the changed items, the story list or the tracked
// changes. What a process visits again once it is at rest shows what was invalidated.
#include <set>

#include "api/engine_ids.h"
#include "api/objectmodel_ids.h"
#include "api/process.h"
#include "api/process_manager.h"
#include "api/profile.h"
#include "expansion_driver.h"
#include "host/api/documents.h"
#include "host/api/host_ids.h"
#include "host/api/notifications.h"
#include "host/api/session.h"
#include "host/core/idle_loop.h"
#include "host/core/undo_history.h"
#include "host/layout/documents.h"
#include "host/layout/edits.h"
#include "host/layout/fonts.h"
#include "host/layout/text_edits.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

using testing::ElementsAreArray;

constexpr auto kRestLimit = std::chrono::seconds(60);

enum class Subject { kDocument, kDocWorkspace, kAppWorkspace, kSession };

// Notes each protocol that reaches it, and on which subject.
class SentProtocols final : public CStandaloneUnknown<IObserver> {
 public:
  void Update(ClassID, ISubject*, VXIID protocol, void*) override { sent.insert({subject, protocol}); }
  void AutoAttach() override {}
  void AutoDetach() override {}

  Subject subject = Subject::kDocument;
  std::set<std::pair<Subject, VXIID>> sent;
};

class ProtocolsTest : public HostTest {
 protected:
  ProtocolsTest() : document_(OpenCopy()) {
    QuerySession<IPreflightObjectModel>()->Startup();
    visited_types = {kOTDocument, kOTSpread, kOTStoryList, kOTTrackedChange};
    AimWithVisitingProfile(*process_, *OptionsForEverything(), document_);
    Revisited();
  }
  ~ProtocolsTest() override {
    for (auto& [subject, recorder] : recorders_) {
      for (const VXIID protocol : recorder.protocols) SubjectOf(subject)->RemoveObserver(&recorder.log, protocol, kIID);
    }
    visited_types.clear();
    visits.clear();
  }

  host::Document& OpenCopy() const {
    CopyIn(Fixture("objectmodel/Links"), "Links");
    return host::OpenDocument(CopyIn(Fixture("objectmodel/protocols.json"), "protocols.json"));
  }

  InterfacePtr<ISubject> SubjectOf(Subject subject) const {
    switch (subject) {
      case Subject::kDocument: return Query<ISubject>(&document_, document_.RootObject());
      case Subject::kDocWorkspace: return Query<ISubject>(&document_, host::Document::kWorkspaceUID);
      case Subject::kAppWorkspace: return Query<ISubject>(GetExecutionContextSession()->QueryAppWorkspace());
      case Subject::kSession: return Query<ISubject>(GetExecutionContextSession());
    }
    return nullptr;
  }

  void Listen(Subject subject, VXIID protocol) {
    Recorder& recorder = recorders_[subject];
    recorder.log.subject = subject;
    recorder.protocols.push_back(protocol);
    SubjectOf(subject)->AddObserver(&recorder.log, protocol, kIID);
  }

  bool WasSent(Subject subject, VXIID protocol) const {
    const auto found = recorders_.find(subject);
    return found != recorders_.end() && found->second.log.sent.contains({subject, protocol});
  }

  void ForgetSent() {
    for (auto& [subject, recorder] : recorders_) recorder.log.sent.clear();
  }

  // What the process visits until it is at rest again: "Document" when it visits the document anew, which brings
  // everything else with it; otherwise the objects it visits, by their descriptions.
  std::vector<std::string> Revisited() {
    visits.clear();
    EXPECT_TRUE(
        TheHost().Idle().RunUntil([&] { return process_->GetState() == ProcessState::kResultsComplete; }, kRestLimit));
    const auto model = QuerySession<IPreflightObjectModel>();
    std::set<std::string> seen;
    for (const PreflightObjectID& id : visits) {
      if (id.ObjectType() == kOTDocument) return {"Document"};
      seen.insert(model->GetObjectDescription(id).Translate().Utf8());
    }
    return {seen.begin(), seen.end()};
  }

  static constexpr VXIID kIID = IObserver::kIID;

  struct Recorder {
    SentProtocols log;
    std::vector<VXIID> protocols;
  };

  host::Document& document_;
  InterfacePtr<IPreflightProcess> process_ = QuerySession<IPreflightProcessManager>()->CreateProcess();
  std::map<Subject, Recorder> recorders_;
};

// The file of an installed face of the text's font, which the test takes away and brings back.
TRFile InstalledFontFile() {
  const host::FontFace* face = host::FontCatalog::Installed().Find("DejaVu Sans", "Book");
  return face && !face->files.empty() ? face->files.front() : TRFile();
}

TEST_F(ProtocolsTest, EachProtocolOfTheContentObserverIsSentByAnEditAndInvalidatesWhatItShould) {
  using host::Document;
  const std::vector<std::string> kWhole = {"Document"};
  const std::vector<std::string> kStoryList = {"Story list"};
  const std::vector<std::string> kFirstSpread = {"Spread 1"};
  const TRFile font = InstalledFontFile();
  ASSERT_FALSE(font.IsEmpty());
  const struct {
    Subject subject;
    VXIID protocol;
    std::function<void(Document&)> edit;
    std::vector<std::string> invalidated;
    bool undoable = true;
  } kEdits[] = {
      // The document's own subject: the whole document.
      {Subject::kDocument, kLayersProtocol, [](Document& d) { host::SetLayerVisibility(d, UID(10), true, false); },
       kWhole},
      {Subject::kDocument, kMasterOverrideProtocol,
       [](Document& d) { host::OverrideMasterItem(d, UID(101), UID(42), true); }, kWhole},
      {Subject::kDocument, kAppliedMasterProtocol, [](Document& d) { host::ApplyMaster(d, UID(201), UID(45)); },
       kWhole},
      {Subject::kDocument, kLinkProtocol, [](Document& d) { host::UpdateLink(d, UID(133)); }, kWhole},
      {Subject::kDocument, kLinkResourceProtocol,
       [this](Document& d) { host::RepointLink(d, UID(133), File("Links/drawing.pdf")); }, kWhole},
      {Subject::kDocument, kCrossReferenceProtocol, [](Document& d) { host::UpdateCrossReference(d, UID(516)); },
       kWhole},
      {Subject::kDocument, kColorSettingsProtocol,
       [](Document& d) { host::AssignProfiles(d, host::ColorProfileModel{.name = "sRGB"}, std::nullopt); }, kWhole},
      // The document's workspace: the whole document.
      {Subject::kDocWorkspace, kSwatchProtocol,
       [](Document& d) {
         host::SetSwatchComponents(d, d.Model().swatches.back(), {0, 0, 0, 90});
       },
       kWhole},
      {Subject::kDocWorkspace, kDocumentSetupProtocol,
       [](Document& d) {
         host::SetBleed(d, {3, 3, 3, 3});
       },
       kWhole},
      {Subject::kDocWorkspace, kInkSettingsProtocol, [](Document& d) { host::SetSpotDefinition(d, 0); }, kWhole},
      {Subject::kDocWorkspace, kInkListProtocol,
       [](Document& d) { host::ChangeInk(d, d.Model().inks.front(), [](host::InkModel& ink) { ink.prints = false; }); },
       kWhole},
      {Subject::kDocWorkspace, kBlendSpaceProtocol, [](Document& d) { host::SetBlendSpace(d, 2); }, kWhole},
      {Subject::kDocWorkspace, kConditionsProtocol, [](Document& d) { host::SetConditionVisible(d, "Draft", false); },
       kWhole},
      // The application's colour settings and the installed fonts: the whole document, though no undo takes them back.
      {Subject::kAppWorkspace, kColorSettingsProtocol, [](Document&) { host::SetColorManagement(false); }, kWhole,
       false},
      {Subject::kSession, kFontsProtocol, [font](Document&) { EXPECT_TRUE(host::RemoveFont(font)); }, kWhole, false},
      {Subject::kSession, kFontsProtocol, [font](Document&) { EXPECT_TRUE(host::InstallFont(font)); }, kWhole, false},
      // Changed items: the spreads that hold them, or the whole document for an item of a master.
      {Subject::kDocument, kItemPropertiesProtocol, [](Document& d) { host::RenameItem(d, UID(121), "Left"); },
       kFirstSpread},
      {Subject::kDocument, kPlacedContentProtocol,
       [](Document& d) { host::SetPlacedLayerShown(d, UID(131), 0, false); }, kFirstSpread},
      {Subject::kDocument, kItemArrivedProtocol,
       [](Document& d) { host::AddItem(d, UID(120), {.kind = host::ItemKind::kGraphicFrame}); }, kFirstSpread},
      {Subject::kDocument, kItemLeavingProtocol, [](Document& d) { host::DeleteItem(d, UID(150)); }, kFirstSpread},
      {Subject::kDocument, kItemTransformProtocol, [](Document& d) { host::MoveItem(d, UID(42), 5, 0); }, kWhole},
      {Subject::kDocument, kItemTransformProtocol, [](Document& d) { host::MoveItem(d, UID(140), 5, 0); },
       kFirstSpread},
      {Subject::kDocument, kItemHierarchyProtocol, [](Document& d) { host::Ungroup(d, UID(120)); }, kFirstSpread},
      {Subject::kDocument, kItemHierarchyProtocol,
       [](Document& d) {
         host::GroupItems(d, {UID(130), UID(140)});
       },
       kFirstSpread},
      {Subject::kDocument, kItemAttributesProtocol, [](Document& d) { host::SetItemNonprinting(d, UID(122), true); },
       kFirstSpread},
      {Subject::kDocument, kInteractiveItemProtocol, [](Document& d) { host::SetItemAnimated(d, UID(140), true); },
       kFirstSpread},
      {Subject::kDocument, kItemVisibilityProtocol, [](Document& d) { host::SetItemHidden(d, UID(121), true); },
       kFirstSpread},
      // A story without frames changes the story list alone; with frames, also their spreads. Text that moves from
      // frame to frame as it is composed tells of those frames outside the command.
      {Subject::kDocument, kStoriesProtocol, [](Document& d) { host::InsertText(d, UID(550), 0, U"Still "); },
       kStoryList},
      {Subject::kDocument,
       kFrameTextProtocol,
       [](Document& d) { host::DeleteText(d, UID(500), 0, 4); },
       {"Spread 1", "Spread 2", "Story list"}},
      {Subject::kDocument,
       kItemOutsideCommandProtocol,
       [](Document& d) { host::InsertText(d, UID(500), 0, U"Far more words at the start\r"); },
       {"Spread 1", "Spread 2", "Story list"}},
      // Masters and definitions: the whole document, and the story list with it.
      {Subject::kDocument, kMasterSpreadsProtocol, [](Document& d) { host::SetMasterBasedOn(d, UID(45), UID(40)); },
       kWhole},
      {Subject::kDocument, kDocumentDefinitionsProtocol,
       [](Document& d) { host::ChangeStyle(d, UID(60), [](host::StyleModel& style) { style.format.size = 20; }); },
       kWhole},
      {Subject::kDocument,
       kTrackedChangesProtocol,
       [](Document& d) { host::AcceptTrackedChanges(d, UID(500)); },
       {"Tracked change"}},
      // Pages and spreads, which change what the spreads are called, last.
      {Subject::kDocument, kPagesProtocol, [](Document& d) { host::AddPage(d, UID(200), 1); }, kWhole},
      {Subject::kDocument, kSpreadsProtocol, [](Document& d) { host::AddSpread(d, 1, 2); }, kWhole},
      {Subject::kDocument, kSpreadsProtocol, [](Document& d) { host::MoveSpread(d, UID(200), 0); }, kWhole},
      {Subject::kDocument, kPagesProtocol, [](Document& d) { host::DeletePage(d, UID(201)); }, kWhole},
      {Subject::kDocument, kSpreadsProtocol, [](Document& d) { host::DeleteSpread(d, UID(200)); }, kWhole},
  };
  for (const auto& row : kEdits) Listen(row.subject, row.protocol);
  const auto observer = Query<IObserver>(QueryRoot<IHostDocument>(&document_), kPreflightContentObserverIID);
  for (const auto& [subject, protocol, edit, invalidated, undoable] : kEdits) {
    SCOPED_TRACE(std::to_string(protocol.value));
    EXPECT_TRUE(SubjectOf(subject)->HasObserver(observer.get(), protocol, kPreflightContentObserverIID));
    ForgetSent();
    edit(document_);
    EXPECT_THAT(Revisited(), ElementsAreArray(invalidated));
    EXPECT_TRUE(WasSent(subject, protocol));
    if (!undoable) continue;
    ASSERT_TRUE(TheHost().History().Undo());
    EXPECT_THAT(Revisited(), ElementsAreArray(invalidated));
    ASSERT_TRUE(TheHost().History().Redo());
    EXPECT_THAT(Revisited(), ElementsAreArray(invalidated));
  }
}

}  // namespace
}  // namespace test
