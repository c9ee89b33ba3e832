/*
 * Checks preflight options in their two homes, the application's workspace and a document's
 * workspace: what they start with, what they accept, and what survives saving, closing and reading
 * again. Changes reach them in two ways: through a command, which announces itself and may leave
 * an undo step, or through setters called straight on the options object. The last three tests
 * save a document, close it and read it back, and two of them alter the stored bytes in between to
 * see that damage is reported.
 */
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "host/core/host_error.h"
#include "host/core/json.h"
#include "host/core/memory_stream.h"
#include "profiles_fixture.h"

namespace test {
namespace {

using OptionsTest = ProfilesTest;

const VXString kDefaultProfileName("kDefaultProfileName");

// These are the values before any test changes them; later tests rely on them, for instance when
// they expect kVisiblePrintableLayers after an undo.
TEST_F(OptionsTest, FreshApplicationOptionsHaveTheirDefaults) {
  const auto options = AppOptions();
  ASSERT_TRUE(options);
  EXPECT_EQ(options->GetPageScope(), PageScope::kAllPages);
  EXPECT_TRUE(options->GetPageRange().IsNull());
  EXPECT_EQ(options->GetLayerScope(), LayerScope::kVisiblePrintableLayers);
  EXPECT_FALSE(options->GetIncludePasteboard());
  EXPECT_FALSE(options->GetIncludeNonPrinting());
  EXPECT_FALSE(options->IsPreflightOff());
  EXPECT_EQ(options->GetProfileSource(), ProfileChoice::kEmbeddedProfile);
  EXPECT_EQ(options->GetWorkingProfileName(), kDefaultProfileName);
  EXPECT_FALSE(options->IsWorkingProfileEmbedded());
  EXPECT_FALSE(options->GetEmbedWorkingProfile());
}

// Products of the locale's families 2 and 4 start with live preflight off.
TEST_F(OptionsTest, FreshOptionsStartOffForSomeProducts) {
  // The family is the value above the low byte, compared as a whole and not bit by bit: 0x0412
  // gives 4 and starts off, 0x0600 gives 6 and does not, although it contains the bits of both 2
  // and 4, and 0x0004 gives 0 because its 4 sits in the low byte.
  for (const auto& [features, off] :
       {std::pair{0x0400, true}, {0x0412, true}, {0x0200, true}, {0x0100, false}, {0x0600, false}, {0x0004, false}}) {
    SCOPED_TRACE(features);
    Restart([&] {
      // Application options outlast a restart, so with the stored workspace left in place a pass
      // could read back earlier values instead of deriving them from the new localeFeatures.
      std::filesystem::remove(File("workspace/workspace.json").Path());
      Write("workspace/settings.json", "{\"localeFeatures\": " + std::to_string(features) + "}");
    });
    EXPECT_EQ(AppOptions()->IsPreflightOff(), off);
  }
}

// The application stores what decides how documents are checked, not the pages of one of them.
TEST_F(OptionsTest, ApplicationOptionsOutliveTheSessionWithoutTheirPages) {
  // A null target means the application's options. Each value set here differs from the fresh one,
  // so what is found after the restart cannot be a default that happens to match.
  ASSERT_EQ(SetOptions(nullptr,
                       [](IPreflightOptions& options) {
                         options.SetPreflightOff(true);
                         options.SetProfileSource(ProfileChoice::kWorkingProfile);
                         options.SetWorkingProfileName(VXString::FromUtf8("Print"));
                         options.SetEmbedWorkingProfile(true);
                         options.SetLayerScope(LayerScope::kAllLayers);
                         options.SetIncludePasteboard(true);
                         options.SetIncludeNonPrinting(true);
                         options.SetPageScope(PageScope::kPageRange);
                         options.SetPageRange(VXString::FromUtf8("2-3"));
                         options.SetWorkingProfileEmbedded(true);
                       }),
            kSuccess);
  Restart();
  const auto options = AppOptions();
  EXPECT_TRUE(options->IsPreflightOff());
  EXPECT_EQ(options->GetProfileSource(), ProfileChoice::kWorkingProfile);
  EXPECT_EQ(options->GetWorkingProfileName(), VXString::FromUtf8("Print"));
  EXPECT_TRUE(options->GetEmbedWorkingProfile());
  EXPECT_EQ(options->GetLayerScope(), LayerScope::kAllLayers);
  EXPECT_TRUE(options->GetIncludePasteboard());
  EXPECT_TRUE(options->GetIncludeNonPrinting());
  EXPECT_EQ(options->GetPageScope(), PageScope::kAllPages);
  EXPECT_TRUE(options->GetPageRange().IsNull());
  EXPECT_FALSE(options->IsWorkingProfileEmbedded());
}

TEST_F(OptionsTest, TheOptionsCommandIsOneUndoStepThatAnnouncesItself) {
  SubjectLog log(Query<ISubject>(AppWorkspace()), {kPreflightOptionsProtocol});
  const size_t steps = History().UndoCount();
  ASSERT_EQ(SetOptions(nullptr, [](IPreflightOptions& options) { options.SetLayerScope(LayerScope::kAllLayers); }),
            kSuccess);
  EXPECT_EQ(AppOptions()->GetLayerScope(), LayerScope::kAllLayers);
  ASSERT_EQ(History().UndoCount(), steps + 1);
  EXPECT_EQ(History().UndoName(), VXString::FromUtf8("Set Preflight Options"));
  // Fields not named here keep their defaults, because the log fills them only for settings
  // records. Undo and redo come after this check, so it covers the first run of the command alone.
  EXPECT_THAT(log.heard, testing::ElementsAre(Heard{.change = 80444, .protocol = 80407}));
  EXPECT_THAT(log.command_classes, testing::ElementsAre(kSetPreflightOptionsCmdClass));

  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(AppOptions()->GetLayerScope(), LayerScope::kVisiblePrintableLayers);
  ASSERT_TRUE(History().Redo());
  EXPECT_EQ(AppOptions()->GetLayerScope(), LayerScope::kAllLayers);
}

TEST_F(OptionsTest, SettingTheStoredValuesChangesNothingButIsStillAnnounced) {
  SubjectLog log(Query<ISubject>(AppWorkspace()), {kPreflightOptionsProtocol});
  const bool unsaved = AppDataBase()->HasUnsavedChanges();
  ASSERT_EQ(SetOptions(nullptr, [](IPreflightOptions&) {}), kSuccess);
  EXPECT_EQ(AppDataBase()->HasUnsavedChanges(), unsaved);
  EXPECT_EQ(log.heard.size(), 1U);
}

// A null name is no name, in both sets; a document never takes the application's choices of profile source and
// embedding.
TEST_F(OptionsTest, ADocumentsOptionsKeepWhatOnlyTheApplicationChooses) {
  host::Document& document = host::OpenDocument(CopyIn(Fixture("layout/facing.json"), "facing.json"));
  const auto options = OptionsOf(document);
  const auto scratch = CreateObject<IPreflightOptions>(kPreflightOptionsClass);
  scratch->SetProfileSource(ProfileChoice::kWorkingProfile);
  scratch->SetEmbedWorkingProfile(true);
  scratch->SetWorkingProfileName(VXString::FromUtf8("Print"));
  // The copy brings the name Print but leaves out the profile source and the embedding choice, so
  // the receiving options decide what they take.
  options->CopyFrom(scratch.get());
  EXPECT_EQ(options->GetProfileSource(), ProfileChoice::kEmbeddedProfile);
  EXPECT_FALSE(options->GetEmbedWorkingProfile());
  for (IPreflightOptions* either : {options.get(), scratch.get()}) {
    // Both objects hold Print by now, the document's through the copy, so a null name must leave
    // that value and not bring back the default.
    either->SetWorkingProfileName(VXString());
    EXPECT_EQ(either->GetWorkingProfileName(), VXString::FromUtf8("Print"));
  }
  // Unlike the name, a page range can be cleared with null. It is set to 1 first, so the null read
  // below comes from the second call.
  options->SetPageRange(VXString::FromUtf8("1"));
  options->SetPageRange(VXString());
  EXPECT_TRUE(options->GetPageRange().IsNull());
}

// The document class of the command makes no undo step, and a document takes none of the application's choices.
TEST_F(OptionsTest, TheDocumentOptionsCommandChangesOnlyWhatADocumentStores) {
  host::Document& document = host::OpenDocument(CopyIn(Fixture("layout/facing.json"), "facing.json"));
  SubjectLog log(Query<ISubject>(WorkspaceOf(document)), {kPreflightOptionsProtocol});
  const size_t steps = History().UndoCount();
  const auto command = CmdUtils::CreateCommand(kSetDocumentPreflightOptionsCmdClass);
  command->SetUndoability(false);
  const auto values = Query<IPreflightOptions>(command);
  // Starting from the document's own values makes the three setters below the only differences; of
  // these, only the layer scope is expected to arrive.
  values->CopyFrom(OptionsOf(document).get());
  values->SetProfileSource(ProfileChoice::kWorkingProfile);
  values->SetEmbedWorkingProfile(true);
  values->SetLayerScope(LayerScope::kAllLayers);
  Query<IStoredRef>(command)->StoreObject(OptionsOf(document));
  ASSERT_EQ(CmdUtils::ProcessCommand(*command), kSuccess);

  const auto options = OptionsOf(document);
  EXPECT_EQ(options->GetLayerScope(), LayerScope::kAllLayers);
  EXPECT_EQ(options->GetProfileSource(), ProfileChoice::kEmbeddedProfile);
  EXPECT_FALSE(options->GetEmbedWorkingProfile());
  EXPECT_EQ(History().UndoCount(), steps);
  EXPECT_THAT(log.heard, testing::ElementsAre(Heard{.change = 80444, .protocol = 80407}));
  EXPECT_EQ(AppOptions()->GetLayerScope(), LayerScope::kVisiblePrintableLayers);
}

// A page range holds while the document is open; reading it back gives all pages and keeps the range text. Its
// options change outside commands, so undo leaves them alone and they are no unsaved edit.
TEST_F(OptionsTest, ADocumentStoresItsPagesAndForgetsAPageRangeScope) {
  host::Document& document = host::OpenDocument(CopyIn(Fixture("layout/facing.json"), "facing.json"));
  const auto options = OptionsOf(document);
  options->SetPageScope(PageScope::kPageRange);
  options->SetPageRange(VXString::FromUtf8("2-3"));
  options->SetLayerScope(LayerScope::kVisibleLayers);
  EXPECT_FALSE(document.HasUnsavedChanges());
  // Saving writes the options although nothing counts as unsaved. Closing before the next open
  // makes the values come from the file and not from the document in memory.
  host::SaveDocument(document, File("saved.json"));
  host::CloseDocument(document);

  host::Document& again = host::OpenDocument(File("saved.json"));
  const auto read = OptionsOf(again);
  EXPECT_EQ(read->GetPageScope(), PageScope::kAllPages);
  EXPECT_EQ(read->GetPageRange(), VXString::FromUtf8("2-3"));
}

// The choices of a document that its data does not store are kept with its settings, and are what the document
// holds as it is read, before its arrival brings them in line with the application's. Damaged settings are an error.
TEST_F(OptionsTest, ADocumentKeepsItsOtherChoicesWithItsSettings) {
  host::Document& document = host::OpenDocument(CopyIn(Fixture("layout/facing.json"), "facing.json"));
  const auto options = OptionsOf(document);
  options->SetPreflightOff(true);
  options->SetWorkingProfileName(VXString::FromUtf8("Print"));
  options->SetLayerScope(LayerScope::kAllLayers);
  options->SetIncludePasteboard(true);
  options->SetIncludeNonPrinting(true);
  host::SaveDocument(document, File("saved.json"));
  host::CloseDocument(document);

  {
    // Load reads the file without the arrival step, so the stored choices can still be seen here;
    // the OpenDocument call further down replaces them.
    const auto read = host::Document::Load(File("saved.json"));
    const auto kept = OptionsOf(*read);
    EXPECT_TRUE(kept->IsPreflightOff());
    EXPECT_EQ(kept->GetWorkingProfileName(), VXString::FromUtf8("Print"));
    EXPECT_EQ(kept->GetLayerScope(), LayerScope::kAllLayers);
    EXPECT_TRUE(kept->GetIncludePasteboard());
    EXPECT_TRUE(kept->GetIncludeNonPrinting());
  }
  // The application still has its fresh options in this test, so Print, kAllLayers and the off
  // state give way to those defaults.
  const auto arrived = OptionsOf(host::OpenDocument(File("saved.json")));
  EXPECT_FALSE(arrived->IsPreflightOff());
  EXPECT_EQ(arrived->GetLayerScope(), LayerScope::kVisiblePrintableLayers);
  EXPECT_EQ(arrived->GetWorkingProfileName(), AppOptions()->GetWorkingProfileName());

  nlohmann::json file = nlohmann::json::parse(Read("saved.json"));
  // The settings are Base64 text within the JSON. They are decoded, cut by one byte and encoded
  // again, so both outer formats stay well formed and only the settings data ends too early.
  std::string bytes = host::JsonValue(file["plugInData"]["documentSettings"], File("saved.json"), "").AsBytes();
  bytes.pop_back();
  file["plugInData"]["documentSettings"] = host::ToBase64(bytes);
  Write("damaged.json", file.dump());
  EXPECT_THROW(host::OpenDocument(File("damaged.json")), host::HostError);
}

// A stored page scope that is neither all pages nor a range is damage, which the host reports; nothing guesses.
TEST_F(OptionsTest, ADamagedPageScopeIsAnError) {
  host::Document& document = host::OpenDocument(CopyIn(Fixture("layout/facing.json"), "facing.json"));
  OptionsOf(document)->SetPageRange(VXString::FromUtf8("7-9"));
  host::SaveDocument(document);
  host::CloseDocument(document);

  nlohmann::json file = nlohmann::json::parse(Read("facing.json"));
  std::string bytes = host::JsonValue(file["plugInData"]["bytes"], File("facing.json"), "").AsBytes();
  host::MemoryStream range;
  // The range text marks the place to patch. Writing the same string to a stream gives it in its
  // stored form, which can then be searched for in the document's bytes.
  VXString::FromUtf8("7-9").ReadWrite(range);
  const size_t found = bytes.find(range.TakeBytes());
  ASSERT_NE(found, std::string::npos);
  for (const int32_t scope : {1, 5}) {
    SCOPED_TRACE(scope);
    // The scope is the four-byte value directly before the range: with the range at offset 20,
    // bytes 16 to 19 are overwritten. The length stays the same, so the offset also holds for the
    // second pass.
    std::memcpy(bytes.data() + found - sizeof scope, &scope, sizeof scope);
    file["plugInData"]["bytes"] = host::ToBase64(bytes);
    Write("facing.json", file.dump());
    // Scope 1 is the counter-check: the patched file still opens, so the failure with 5 comes from
    // the value and not from the patching. That document is closed before the next pass rewrites
    // its file.
    if (scope == 1) {
      host::CloseDocument(host::OpenDocument(File("facing.json")));
    } else {
      EXPECT_THROW(host::OpenDocument(File("facing.json")), host::HostError);
    }
  }
}

}  // namespace
}  // namespace test
