#include <regex>

#include "api/facade.h"
#include "api/preflight_utils.h"
#include "api/process.h"
#include "api/profile.h"
#include "api/profile_manager.h"
#include "host/api/host_ids.h"
#include "host/core/signals.h"
#include "host/layout/documents.h"
#include "profiles_fixture.h"

namespace test {
namespace {

using testing::ElementsAre;

class RespondersTest : public ProfilesTest {
 protected:
  static InterfacePtr<IObserver> ObserverOn(const IDataBase& document, VXIID iid) {
    return Query<IObserver>(QueryRoot<IHostDocument>(&document), iid);
  }

  // Whether the document's two settings observers listen where they should.
  static bool Listening(const IDataBase& document) {
    const auto collector = ObserverOn(document, kPreflightDocSettingsObserverIID);
    const auto observer = ObserverOn(document, kPreflightDocObserverIID);
    const auto own = Query<ISubject>(WorkspaceOf(document));
    const auto application = Query<ISubject>(AppWorkspace());
    return collector && observer &&
           own->HasObserver(collector.get(), kPreflightProfileListProtocol, kPreflightDocSettingsObserverIID) &&
           own->HasObserver(collector.get(), kPreflightProfileProtocol, kPreflightDocSettingsObserverIID) &&
           application->HasObserver(observer.get(), kPreflightSettingsProtocol, kPreflightDocObserverIID);
  }
};

// An opened document keeps its pages and its stored working profile only where the application lets it choose.
TEST_F(RespondersTest, AnOpenedDocumentTakesTheApplicationsChoicesAndKeepsItsPages) {
  host::Document& original = host::OpenDocument(CopyIn(Fixture("layout/facing.json"), "facing.json"));
  const auto stored = OptionsOf(original);
  stored->SetPageScope(PageScope::kPageRange);
  stored->SetPageRange(VXString::FromUtf8("1-2"));
  stored->SetWorkingProfileName(VXString::FromUtf8("Own"));
  host::SaveDocument(original);
  host::CloseDocument(original);

  ASSERT_EQ(SetOptions(nullptr,
                       [](IPreflightOptions& options) {
                         options.SetPreflightOff(true);
                         options.SetLayerScope(LayerScope::kAllLayers);
                         options.SetIncludePasteboard(true);
                         options.SetIncludeNonPrinting(true);
                         options.SetWorkingProfileName(VXString::FromUtf8("Print"));
                       }),
            kSuccess);
  host::Document& document = host::OpenDocument(File("facing.json"));
  const auto options = OptionsOf(document);
  EXPECT_TRUE(options->IsPreflightOff());
  EXPECT_EQ(options->GetLayerScope(), LayerScope::kAllLayers);
  EXPECT_TRUE(options->GetIncludePasteboard());
  EXPECT_TRUE(options->GetIncludeNonPrinting());
  // Without an embedded profile the document uses the application's working profile.
  EXPECT_EQ(options->GetWorkingProfileName(), VXString::FromUtf8("Print"));
  EXPECT_FALSE(options->IsWorkingProfileEmbedded());
  EXPECT_EQ(options->GetPageRange(), VXString::FromUtf8("1-2"));
  EXPECT_FALSE(document.HasUnsavedChanges());
}

// The host makes new documents from a file of defaults; the signal comes as it would for a new one.
TEST_F(RespondersTest, ANewDocumentTakesTheApplicationsOptionsAndMayEmbedItsWorkingProfile) {
  const auto facade = UtilsBoss::QueryUtils<Facade::IPreflightFacade>();
  UID proof;
  ASSERT_EQ(facade->CreateProfile(VXString::FromUtf8("Proof"), VXString(), false, &proof), kSuccess);
  ASSERT_EQ(facade->SetWorkingProfile(nullptr, UIDRef(AppDataBase(), proof)), kSuccess);
  ASSERT_EQ(facade->SetEmbedWorkingProfile(true), kSuccess);
  ASSERT_EQ(facade->SetLayerScope(nullptr, LayerScope::kAllLayers), kSuccess);
  const struct {
    ProfileChoice source;
    bool copy_of_file;
    int32_t embedded;
    bool marked;
  } kCases[] = {
      {ProfileChoice::kEmbeddedProfile, false, 1, true},
      {ProfileChoice::kWorkingProfile, false, 1, false},
      // Made from a file, it counts as opened and keeps what it has.
      {ProfileChoice::kEmbeddedProfile, true, 0, false},
  };
  int index = 0;
  for (const auto& [source, copy_of_file, embedded, marked] : kCases) {
    SCOPED_TRACE(index);
    ASSERT_EQ(facade->SetProfileChoice(source), kSuccess);
    host::Document& document =
        host::OpenDocument(CopyIn(Fixture("layout/facing.json"), "new" + std::to_string(index++) + ".json"));
    host::SendDocumentSignal(kDuringNewDocumentSignal, UIDRef(&document, document.RootObject()), copy_of_file);
    const auto options = OptionsOf(document);
    EXPECT_EQ(options->GetLayerScope(), LayerScope::kAllLayers);
    EXPECT_EQ(options->GetWorkingProfileName(), VXString::FromUtf8("Proof"));
    EXPECT_EQ(options->IsWorkingProfileEmbedded(), marked);
    const auto profiles = Query<IPreflightProfileManager>(WorkspaceOf(document));
    EXPECT_EQ(profiles->GetProfileCount(), embedded);
    host::CloseDocument(document);
  }
}

// A document made from a file as from a template arrives as a new one that the file was copied into: it is aligned
// like an opened document, keeps the template's embedded profile as its own, and leaves the file alone.
TEST_F(RespondersTest, ADocumentMadeFromATemplateArrivesLikeAnOpenedOneAndLeavesTheFileAlone) {
  const auto facade = UtilsBoss::QueryUtils<Facade::IPreflightFacade>();
  UID own;
  ASSERT_EQ(facade->CreateProfile(VXString::FromUtf8("House style"), VXString(), false, &own), kSuccess);
  CopyIn(Fixture("objectmodel/Links"), "Templates/Links");
  host::Document& original = host::OpenDocument(CopyIn(Fixture("objectmodel/layout.json"), "Templates/flyer.json"));
  ASSERT_EQ(facade->EmbedProfile(&original, UIDRef(AppDataBase(), own), nullptr), kSuccess);
  std::map<UID, bool> missing;
  for (const UID uid : original.Model().resources) {
    missing[uid] = original.Model().store.Find<host::LinkResourceModel>(uid)->missing;
  }
  host::SaveDocument(original);
  host::CloseDocument(original);
  const std::string stored = Read("Templates/flyer.json");
  UID proof;
  ASSERT_EQ(facade->CreateProfile(VXString::FromUtf8("Proof"), VXString(), false, &proof), kSuccess);
  ASSERT_EQ(facade->SetWorkingProfile(nullptr, UIDRef(AppDataBase(), proof)), kSuccess);
  ASSERT_EQ(facade->SetEmbedWorkingProfile(true), kSuccess);
  ASSERT_EQ(facade->SetLayerScope(nullptr, LayerScope::kAllLayers), kSuccess);

  host::Document& made = host::NewDocumentFrom(File("Templates/flyer.json"));
  EXPECT_FALSE(made.File());
  EXPECT_EQ(made.Name(), VXString::FromUtf8("Untitled-1"));
  const auto options = OptionsOf(made);
  EXPECT_EQ(options->GetLayerScope(), LayerScope::kAllLayers);
  // The application lets each document choose its embedded profile, and this one comes with the template's.
  EXPECT_EQ(options->GetWorkingProfileName(), VXString::FromUtf8("House style"));
  EXPECT_TRUE(options->IsWorkingProfileEmbedded());
  const auto process = UtilsBoss::QueryUtils<IPreflightUtils>()->QueryDocumentProcess(&made);
  ASSERT_TRUE(process && process->QueryProfile());
  EXPECT_EQ(process->QueryProfile()->GetName(), VXString::FromUtf8("House style"));
  EXPECT_EQ(Query<IPreflightProfileManager>(WorkspaceOf(made))->GetProfileCount(), 1);
  EXPECT_EQ(options->GetPageRange(), VXString::FromUtf8("1-5"));
  EXPECT_TRUE(Listening(made));
  // Its links still lead to the template's files.
  for (const UID uid : made.Model().resources) {
    const auto* resource = made.Model().store.Find<host::LinkResourceModel>(uid);
    EXPECT_EQ(resource->missing, missing.at(uid)) << resource->path;
  }
  EXPECT_THAT(missing, testing::Contains(testing::Pair(testing::_, false)));
  host::SaveDocument(made, Write("Jobs/flyer.json", ""));
  EXPECT_EQ(Read("Templates/flyer.json"), stored);
  EXPECT_EQ(host::OpenFailure(File("Templates/flyer.json")), "");

  EXPECT_THROW(host::NewDocumentFrom(File("Templates/none.json")), host::HostError);
}

// The default profile is the application's own, and is never embedded into new documents.
TEST_F(RespondersTest, ANewDocumentNeverEmbedsTheDefaultProfile) {
  const auto facade = UtilsBoss::QueryUtils<Facade::IPreflightFacade>();
  ASSERT_EQ(facade->SetEmbedWorkingProfile(true), kSuccess);
  host::Document& document = host::OpenDocument(CopyIn(Fixture("layout/facing.json"), "facing.json"));
  host::SendDocumentSignal(kDuringNewDocumentSignal, UIDRef(&document, document.RootObject()));
  EXPECT_EQ(Query<IPreflightProfileManager>(WorkspaceOf(document))->GetProfileCount(), 0);
  EXPECT_EQ(OptionsOf(document)->GetWorkingProfileName(), VXString("kDefaultProfileName"));
}

TEST_F(RespondersTest, ADocumentsObserversListenFromItsArrivalToItsClosing) {
  host::Document& document = host::OpenDocument(CopyIn(Fixture("layout/facing.json"), "facing.json"));
  EXPECT_TRUE(Listening(document));

  // The document's collector records what changes in the document, for the application to hear.
  SubjectLog records(Query<ISubject>(AppWorkspace()), {kPreflightSettingsProtocol});
  const UIDRef in_document(&document, document.RootObject());
  const auto command = CmdUtils::CreateCommand(kChangeProfileRuleDataCmdClass);
  Query<IStoredRef>(command)->Store(in_document);
  ASSERT_EQ(CmdUtils::ProcessCommand(*command), kSuccess);
  EXPECT_THAT(records.heard, ElementsAre(Heard{.change = 80599,
                                               .protocol = 80462,
                                               .kind = SettingsChangeKind::kProfileContentsChanged,
                                               .profile = in_document,
                                               .database = &document}));

  const auto observer = ObserverOn(document, kPreflightDocObserverIID);
  host::CloseDocument(document);
  const auto application = Query<ISubject>(AppWorkspace());
  EXPECT_FALSE(application->HasObserver(observer.get(), kPreflightSettingsProtocol, kPreflightDocObserverIID));
}

// Three pages named by their positions.
constexpr std::string_view kThreePages = R"({"spreads": [{"pages": [{}, {}]}, {"pages": [{}]}]})";

TEST_F(RespondersTest, ANewDocumentsPageRangeNamesAllOfItsPages) {
  host::Document& made = host::NewDocument();
  EXPECT_EQ(OptionsOf(made)->GetPageRange(), VXString::FromUtf8("1"));

  // Whatever range it held before.
  host::Document& document = host::OpenDocument(Write("three.json", kThreePages));
  OptionsOf(document)->SetPageRange(VXString::FromUtf8("2"));
  host::SendDocumentSignal(kAfterNewDocumentSignal, UIDRef(&document, document.RootObject()));
  EXPECT_EQ(OptionsOf(document)->GetPageRange(), VXString::FromUtf8("1-3"));
}

// A file of an older version has its stored page range rewritten as it opens; from 8.15 on it is left as stored.
TEST_F(RespondersTest, AnOlderFilesPageRangeIsRewrittenAsItOpens) {
  const struct {
    const char* version;
    const char* stored;
    const char* opened;
  } kCases[] = {
      {"[8, 14]", "", "1-3"},
      {"[8, 14]", "2", "2"},
      // Rewritten in the text that the page list makes.
      {"[8, 14]", "3,1-2", "3, 1-2"},
      // A range that names no page becomes all pages.
      {"[8, 14]", "9", "1-3"},
      {"[7, 0]", "9", "1-3"},
      {"[8, 15]", "9", "9"},
  };
  for (const auto& [version, stored, opened] : kCases) {
    SCOPED_TRACE(std::string(version) + " " + stored);
    host::Document& saved = host::OpenDocument(Write("old.json", kThreePages));
    OptionsOf(saved)->SetPageRange(VXString::FromUtf8(stored));
    host::SaveDocument(saved);
    host::CloseDocument(saved);
    const std::string text = Read("old.json");
    const std::regex current(R"("version":\s*\[\s*8,\s*15\s*\])");
    ASSERT_TRUE(std::regex_search(text, current));
    Write("old.json", std::regex_replace(text, current, std::string(R"("version": )") + version));

    host::Document& document = host::OpenDocument(File("old.json"));
    EXPECT_EQ(OptionsOf(document)->GetPageRange(), VXString::FromUtf8(opened));
    host::CloseDocument(document);
  }
}

}  // namespace
}  // namespace test
