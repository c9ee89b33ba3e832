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

}  // namespace
}  // namespace test
