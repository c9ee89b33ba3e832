// Packaging a document through the real host and the `preflight` program.
#include <gmock/gmock.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "api/inventory.h"
#include "api/package.h"
#include "api/plug_in_ids.h"
#include "api/reports.h"
#include "host/api/alerts.h"
#include "host/api/documents.h"
#include "host/api/errors.h"
#include "host/api/inventory_views.h"
#include "host/api/layout_views.h"
#include "host/api/notifications.h"
#include "host/api/package_views.h"
#include "host/api/services.h"
#include "host/api/session.h"
#include "host/core/boss.h"
#include "host/core/file_system.h"
#include "host/layout/composition.h"
#include "host/layout/documents.h"
#include "host/layout/edits.h"
#include "host/layout/fonts.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

// A responder to the signals around a package run, which refuses the first with the code it is given.
struct PackageSignals {
  static inline ErrorCode refusal = kSuccess;
  static inline int before = 0;
  static inline int after = 0;
};

template <ServiceID kSignal>
class SignalOffer final : public CServiceProvider {
 public:
  explicit SignalOffer(IBossIdentity* boss) : CServiceProvider(boss, "PackageSignalRecorder", kSignal) {}
};

class BeforeRecorder final : public CResponder {
 public:
  using CResponder::CResponder;

  void Respond(ISignalMgr&) override {
    ++PackageSignals::before;
    if (PackageSignals::refusal != kSuccess) ErrorUtils::VXSetGlobalErrorCode(PackageSignals::refusal);
  }
};

class AfterRecorder final : public CResponder {
 public:
  using CResponder::CResponder;

  void Respond(ISignalMgr&) override { ++PackageSignals::after; }
};

const ClassTable kSignalRecorders{
    {ClassID::Named("before package recorder"),
     {host::Bind<SignalOffer<kBeforePackageDocumentSignal>>(), host::Bind<BeforeRecorder>()}},
    {ClassID::Named("after package recorder"),
     {host::Bind<SignalOffer<kAfterPackageDocumentSignal>>(), host::Bind<AfterRecorder>()}},
};

class PackageTest : public HostTest {
 protected:
  PackageTest() {
    CopyIn(Fixture("package/leaflet.json"), "doc/leaflet.json");
    Write("doc/Links/photo.tif", "photo");
    // Another file of the same name, which the package must keep beside the first.
    Write("doc/art/photo.tif", "other one");
    Write("doc/copy/story.txt", "story");
  }

  // As the user has it on screen, with its text composed.
  host::Document& Open(const std::string& name) const {
    host::Document& document = host::OpenDocument(File(name));
    host::ComposeNow(document);
    return document;
  }

  PackageResultCode Package(host::Document& document, const std::string& folder) {
    package_ = CreateObject<IW7SPPackage>(kW7SPPackageClass);
    package_->SetDocument(QueryRoot<IHostDocument>(&document).get());
    package_->SetPackageFolder(File(folder));
    return package_->Package();
  }

  // The files that the open document's links name now.
  static std::vector<std::string> LinkedFiles(host::Document& document) {
    std::vector<std::string> files;
    const auto links = QueryRoot<IDocumentLinks>(&document);
    for (const UID uid : links->AllLinks()) {
      const auto link = Query<IFileLink>(&document, uid);
      const auto file = Query<ILinkedFile>(&document, link->ResourceUID());
      files.push_back(fs::weakly_canonical(VXString(file->FullPath()).Utf8()).native());
    }
    return files;
  }

  static InterfacePtr<IW7SPPrefs> Prefs() { return GetExecutionContextSession()->QueryOnAppWorkspace<IW7SPPrefs>(); }
  static std::vector<bool> Options() {
    std::vector<bool> values;
    for (int option = 0; option < static_cast<int>(IW7SPPrefs::Option::kCount); ++option) {
      values.push_back(Prefs()->Get(static_cast<IW7SPPrefs::Option>(option)));
    }
    return values;
  }

  InterfacePtr<IW7SPPackage> package_;
};

TEST_F(PackageTest, AMovedPackageOpensWithAllItsLinksAndFontsFound) {
  const ProgramResult packaged = RunProgram({"package", "doc/leaflet.json", "out"});
  ASSERT_EQ(packaged.status, 0) << packaged.err;
  EXPECT_THAT(packaged.out, HasSubstr("Copied link Links/photo.tif"));
  // The two files named photo.tif both survive, and the shared one is copied once.
  EXPECT_EQ(Read("out/Links/photo.tif"), "photo");
  EXPECT_EQ(Read("out/Links/photo-2.tif"), "other one");
  EXPECT_EQ(Snapshot("out/Links").size(), 3U);

  EXPECT_THAT(Read("out/Instructions.txt"), HasSubstr("Fonts in the package:\r\n- Name: DejaVu Sans Book"));

  fs::rename(File("out").Path(), File("moved").Path());
  fs::remove_all(File("doc").Path());
  const ProgramResult checked = RunProgram({"check", "moved/leaflet.json"});
  EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
  EXPECT_THAT(checked.out, HasSubstr("No problems found."));
  host::Document& copy = host::OpenDocument(File("moved/leaflet.json"));
  const auto links = LinkedFiles(copy);
  ASSERT_EQ(links.size(), 4U);
  for (const std::string& file : links) {
    EXPECT_TRUE(file.starts_with(fs::weakly_canonical(File("moved/Links").Path()).native())) << file;
    EXPECT_TRUE(fs::exists(file)) << file;
  }
  // Packaging the copy again finds nothing missing.
  const ProgramResult again = RunProgram({"package", "moved/leaflet.json", "again"});
  EXPECT_EQ(again.status, 0) << again.out << again.err;
  EXPECT_THAT(again.out, Not(HasSubstr("Not copied")));
  EXPECT_EQ(Read("again/Document fonts/DejaVuSans.ttf"), Read("moved/Document fonts/DejaVuSans.ttf"));
}

// Two linked files of one name and the same content need one copy, which both links name.
TEST_F(PackageTest, FilesOfOneNameAndTheSameContentShareOneCopy) {
  Write("doc/art/photo.tif", "photo");
  host::Document& document = Open("doc/leaflet.json");
  ASSERT_EQ(Package(document, "out"), PackageResultCode::kDone);
  EXPECT_EQ(Snapshot("out/Links"),
            (std::map<std::string, std::string>{{"photo.tif", "photo"}, {"story.txt", "story"}}));
  host::Document& copy = host::OpenDocument(File("out/leaflet.json"));
  const std::string shared = fs::weakly_canonical(File("out/Links/photo.tif").Path()).native();
  EXPECT_EQ(std::ranges::count(LinkedFiles(copy), shared), 3);
}
TEST_F(PackageTest, TheProgramTellsWhatIsMissingAndRefusesAFileForItsFolder) {
  fs::remove(File("doc/art/photo.tif").Path());
  const ProgramResult packaged = RunProgram({"package", "doc/leaflet.json", "out"});
  EXPECT_EQ(packaged.status, 1) << packaged.err;
  // Named as the document names it, beside its own folder.
  EXPECT_THAT(packaged.out, HasSubstr("Not copied: link art/photo.tif is missing\n"));

  Write("plain", "keep me");
  const ProgramResult refused = RunProgram({"package", "doc/leaflet.json", "plain"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_THAT(refused.err, HasSubstr("it is a file, not a folder"));
  EXPECT_EQ(Read("plain"), "keep me");

  // Into the same folder again, only what this run copied is called copied.
  const ProgramResult again = RunProgram({"package", "doc/leaflet.json", "out"});
  EXPECT_EQ(again.status, 1) << again.err;
  EXPECT_THAT(again.out, Not(HasSubstr("Copied link Links/photo.tif\n")));
  EXPECT_THAT(again.out, Not(HasSubstr("Copied link Links/story.txt")));
}

// A font that lists a file which is not there is incomplete: the files that are there go into the package, as for
// a Type 1 font, and the program names the font as not copied whole.
TEST_F(PackageTest, AFontWhoseFilesAreNotAllThereIsNamedAsNotCopied) {
  Write("fonts/doc.json", R"({"fonts": [
      {"family": "Kestrel", "type": 0, "files": ["type/Kestrel.pfb", "type/Kestrel.afm"]},
      {"family": "Merlin", "type": 1, "files": ["type/Merlin.ttf"]},
      {"family": "Osprey", "type": 1, "files": ["type/Osprey.ttf"]}],
    "stories": [{"frames": [20], "text": "Kestrel Merlin Osprey", "runs": [
      {"length": 8, "font": "Kestrel", "fontStyle": "Regular"}, {"length": 7, "font": "Merlin", "fontStyle": "Regular"},
      {"length": 6, "font": "Osprey", "fontStyle": "Regular"}]}],
    "spreads": [{"pages": [{}], "items": [{"kind": "textFrame", "uid": 20, "bounds": [36, 36, 300, 100]}]}]})");
  Write("fonts/type/Kestrel.pfb", "outlines");
  Write("fonts/type/Osprey.ttf", "outlines");
  const ProgramResult packaged = RunProgram({"package", "fonts/doc.json", "out"});
  EXPECT_EQ(packaged.status, 1) << packaged.out << packaged.err;
  EXPECT_THAT(packaged.out, HasSubstr("Copied font Document fonts/Kestrel.pfb\n"));
  EXPECT_THAT(packaged.out, HasSubstr("Copied font Document fonts/Osprey.ttf\n"));
  EXPECT_THAT(packaged.out, HasSubstr("Not copied: font Kestrel Regular has files missing\n"));
  EXPECT_THAT(packaged.out, HasSubstr("Not copied: font Merlin Regular has files missing\n"));
  EXPECT_THAT(packaged.out, Not(HasSubstr("font Osprey Regular")));
}

// An installed font under another family name, its licence restricted or not: a font that only a document's own
// "Document fonts" holds.
std::string RenamedFont(const std::string& family, bool restricted) {
  const host::FontFace* face = host::FontCatalog::Installed().Find("DejaVu Sans", "Book");
  if (!face) return {};
  std::ifstream in(face->files.front().Path(), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string old_family = "DejaVu Sans";
  const auto wide = [](const std::string& text) {
    std::string utf16;
    for (const char c : text) utf16 += std::string{'\0', c};
    return utf16;
  };
  for (const auto& [from, to] : {std::pair{old_family, family}, std::pair{wide(old_family), wide(family)}}) {
    for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at))
      bytes.replace(at, from.size(), to);
  }
  // The licence bits (fsType) stand 8 bytes into the OS/2 table; 2 restricts the font.
  const auto number = [&bytes](size_t at, int size) {
    uint32_t value = 0;
    for (int i = 0; i < size; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
  };
  constexpr size_t kDirectory = 12;
  constexpr size_t kEntry = 16;
  for (uint32_t table = 0; table < number(4, 2); ++table) {
    const size_t entry = kDirectory + table * kEntry;
    if (bytes.compare(entry, 4, "OS/2") != 0) continue;
    const size_t fs_type = number(entry + 8, 4) + 8;
    bytes[fs_type] = 0;
    bytes[fs_type + 1] = restricted ? 2 : 0;
  }
  return bytes;
}

// A font that the document's own folder holds is found there, as the inventory finds it: its licence keeps it out
// of the package when restricted fonts may not be copied, the program says so, and the instructions list it where it
// went.
TEST_F(PackageTest, AFontOfTheDocumentsOwnFolderIsJudgedAndListedAsTheInventoryFindsIt) {
  Write("ws/settings.json", R"({"copyRestrictedFonts": false})");
  for (const bool restricted : {false, true}) {
    SCOPED_TRACE(restricted);
    const std::string font = RenamedFont("Kestrel Pro", restricted);
    ASSERT_FALSE(font.empty());
    Write("own/Document fonts/Kestrel.ttf", font);
    Write("own/doc.json", R"({"stories": [{"frames": [20], "text": "Kestrel",
        "runs": [{"length": 7, "font": "Kestrel Pro", "fontStyle": "Book"}]}],
      "spreads": [{"pages": [{}], "items": [{"kind": "textFrame", "uid": 20, "bounds": [36, 36, 300, 100]}]}]})");
    Write("own/book.json", R"({"chapters": ["doc.json"]})");
    for (const std::string packaged_file : {"own/doc.json", "own/book.json"}) {
      SCOPED_TRACE(packaged_file);
      const ProgramResult packaged = RunProgram({"--workspace", File("ws").Path(), "package", packaged_file, "out"});
      // The user is told of the font that the package holds back, and the package is not clean.
      EXPECT_EQ(packaged.status, restricted ? 1 : 0) << packaged.out << packaged.err;
      EXPECT_EQ(fs::exists(File("out/Document fonts/Kestrel.ttf").Path()), !restricted);
      const std::string held_back = "Not copied: font Kestrel Pro Book is held back, since its licence is restricted\n";
      EXPECT_EQ(packaged.out.find(held_back) != std::string::npos, restricted) << packaged.out;
      EXPECT_THAT(Read("out/Instructions.txt"),
                  HasSubstr(std::string(restricted ? "Fonts not in the package:" : "Fonts in the package:") +
                            "\r\n- Name: Kestrel Pro Book"));
      fs::remove_all(File("out").Path());
    }
  }
}

// A script that names a file, a pipe or a link for the folder is told that there is no package, and that stays.
TEST_F(PackageTest, AScriptNeverReplacesAFileOrALinkWithAPackage) {
  Write("plain", "keep me");
  ASSERT_EQ(mkfifo(File("pipe").Path().c_str(), 0600), 0);
  fs::create_symlink(File("doc/Links/photo.tif").Path(), File("image").Path());
  fs::create_directory_symlink(File("doc/art").Path(), File("art").Path());
  Write("package.skr",
        "local doc = app:open{file = arg[1]}\n"
        "for _, folder in ipairs{'plain', 'pipe', 'image', 'art'} do print(doc:make_package{folder = folder}) end\n");
  const auto originals = Snapshot("doc");
  const ProgramResult result = RunProgram({"script", "package.skr", "doc/leaflet.json"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "false\nfalse\nfalse\nfalse\n");
  EXPECT_EQ(Read("plain"), "keep me");
  EXPECT_TRUE(fs::is_fifo(File("pipe").Path()));
  EXPECT_TRUE(fs::is_symlink(File("image").Path()));
  EXPECT_TRUE(fs::is_symlink(File("art").Path()));
  EXPECT_EQ(Snapshot("doc"), originals);

  const ProgramResult refused = RunProgram({"package", "doc/leaflet.json", "art"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_THAT(refused.err, HasSubstr("/art: it is a link, not a folder.\n"));
  EXPECT_EQ(Snapshot("doc"), originals);
}

// Asked to package nothing that has problems, a script packages a document that has none, inventoried before or not.
TEST_F(PackageTest, AScriptThatRefusesProblemsPackagesADocumentThatHasNone) {
  Write("empty.json", "{}\n");
  Write("package.skr", "print(app:open{file = arg[1]}:make_package{folder = 'out', despite_problems = false})\n");
  const ProgramResult result = RunProgram({"script", "package.skr", "empty.json"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "true\n");
  EXPECT_TRUE(fs::exists(File("out/empty.json").Path()));
  EXPECT_TRUE(fs::exists(File("out/Instructions.txt").Path()));
}

// The document records this plug-in and another that the host lacks: only the other is named, before the
// non-opaque objects.
TEST_F(PackageTest, TheInstructionsNameTheRecordedPlugInThatTheHostLacks) {
  CopyIn(Fixture("package/plug_ins.json"), "doc/plug_ins.json");
  const ProgramResult packaged = RunProgram({"package", "doc/plug_ins.json", "out"});
  ASSERT_EQ(packaged.status, 0) << packaged.err;
  const std::string instructions = Read("out/Instructions.txt");
  EXPECT_THAT(instructions,
              HasSubstr("\r\nMissing plug-ins: 1\r\n\r\nFootnote Tools\r\n\r\n\r\nNon-opaque objects: none\r\n"));
  EXPECT_THAT(instructions, Not(HasSubstr("Live Preflight")));
}

TEST_F(PackageTest, PackagingIntoTheDocumentsOwnFolderLeavesTheOriginalUntouched) {
  const auto before = Snapshot("doc");
  host::Document& document = Open("doc/leaflet.json");
  const auto links = LinkedFiles(document);
  EXPECT_EQ(Package(document, "doc"), PackageResultCode::kSaveFailed);
  auto now = Snapshot("doc");
  for (const auto& [name, bytes] : before) EXPECT_EQ(now[name], bytes) << name;
  EXPECT_EQ(LinkedFiles(document), links);
}

TEST_F(PackageTest, TextLinksAreCopiedWhateverTheOptionsAndTheOpenDocumentGetsThemBack) {
  host::Document& document = Open("doc/leaflet.json");
  const auto links = LinkedFiles(document);
  for (const bool update_graphics : {true, false}) {
    SCOPED_TRACE(update_graphics);
    Prefs()->Set(IW7SPPrefs::Option::kCopyLinks, false);
    Prefs()->Set(IW7SPPrefs::Option::kUpdateGraphicLinks, update_graphics);
    ASSERT_EQ(Package(document, "out"), PackageResultCode::kDone);
    EXPECT_EQ(Read("out/Links/story.txt"), "story");
    EXPECT_FALSE(fs::exists(File("out/Links/photo.tif").Path()));
    EXPECT_EQ(LinkedFiles(document), links);
    // The saved copy points at the copied text and, with copy-links off, at the original graphics.
    const std::string saved = Read("out/leaflet.json");
    EXPECT_THAT(saved, HasSubstr("\"Links/story.txt\""));
    EXPECT_THAT(saved, Not(HasSubstr("\"Links/photo.tif\"")));
    fs::remove_all(File("out").Path());
  }
}

// A file that links reach by several paths is copied once; a second name of its contents is a file of its own.
TEST_F(PackageTest, AFileLinkedByOtherPathsIsCopiedOnceAndASecondNameOfItIsCopiedToo) {
  Write("doc/art/photo.tif", "photo");
  fs::create_hard_link(File("doc/art/photo.tif").Path(), File("doc/art/hard.tif").Path());
  fs::create_directory_symlink("art", File("doc/alias").Path());
  std::string items;
  for (const char* path : {"art/photo.tif", "Links/../art/photo.tif", "art/hard.tif", "alias/photo.tif"}) {
    items += std::string(items.empty() ? "" : ",") +
             R"({"kind": "image", "bounds": [0, 0, 10, 10], "link": {"path": ")" + path +
             R"(", "format": "TIFF", "size": 5}})";
  }
  Write("doc/paths.json", R"({"spreads": [{"pages": [{}], "items": [)" + items + "]}]}");
  host::Document& document = Open("doc/paths.json");
  ASSERT_EQ(Package(document, "out"), PackageResultCode::kDone);
  EXPECT_EQ(Snapshot("out/Links"), (std::map<std::string, std::string>{{"hard.tif", "photo"}, {"photo.tif", "photo"}}));
  host::Document& copy = host::OpenDocument(File("out/paths.json"));
  const std::string photo = fs::weakly_canonical(File("out/Links/photo.tif").Path()).native();
  const std::string hard = fs::weakly_canonical(File("out/Links/hard.tif").Path()).native();
  EXPECT_EQ(LinkedFiles(copy), (std::vector<std::string>{photo, photo, hard, photo}));
}

TEST_F(PackageTest, ALinkWhosePathTakesADetourIsPutBackAndTheRunSucceeds) {
  Write("doc/detour.json", R"({"spreads": [{"pages": [{}], "items": [
    {"kind": "graphicFrame", "uid": 100, "bounds": [0, -100, 100, 0],
     "items": [{"kind": "image", "uid": 101, "bounds": [0, -100, 100, 0],
                "link": {"path": "Links/../art/photo.tif", "format": "TIFF", "size": 9}}]}]}]})");
  host::Document& document = Open("doc/detour.json");
  const auto links = LinkedFiles(document);
  EXPECT_EQ(Package(document, "out"), PackageResultCode::kDone);
  EXPECT_EQ(LinkedFiles(document), links);
  EXPECT_EQ(Read("out/Links/photo.tif"), "other one");
}

TEST_F(PackageTest, TheOpenDocumentsWebLinksKeepTheirAddresses) {
  Write("doc/web.json", R"({"spreads": [{"pages": [{}], "items": [
    {"kind": "textFrame", "uid": 10, "bounds": [0, -100, 100, 0]},
    {"kind": "textFrame", "uid": 20, "bounds": [0, -200, 100, -100]}]}],
    "stories": [
    {"frames": [10], "text": "A", "link": {"path": "https://example.org/a.txt", "format": "Text", "url": true}},
    {"frames": [20], "text": "B",
     "link": {"path": "https://example.org/b.txt", "format": "Text", "url": true, "reachable": false}}]})");
  host::Document& document = Open("doc/web.json");
  EXPECT_EQ(Package(document, "out"), PackageResultCode::kDone);
  host::SaveDocument(document, File("doc/web.json"));
  for (const std::string saved : {"doc/web.json", "out/web.json"}) {
    EXPECT_THAT(Read(saved), HasSubstr(R"("path": "https://example.org/a.txt")")) << saved;
    EXPECT_THAT(Read(saved), HasSubstr(R"("path": "https://example.org/b.txt")")) << saved;
  }
}

TEST_F(PackageTest, AnErrorCodeLeftStandingByTheCallerNeitherFailsTheRunNorIsLost) {
  host::Document& document = Open("doc/leaflet.json");
  ErrorUtils::VXSetGlobalErrorCode(kFailure);
  EXPECT_EQ(Package(document, "out"), PackageResultCode::kDone);
  EXPECT_EQ(ErrorUtils::StandingCode(), kFailure);
  ErrorUtils::VXSetGlobalErrorCode(kSuccess);
}

TEST_F(PackageTest, FontFilesAreCopiedIntoDocumentFontsAndRecorded) {
  host::Document& document = Open("doc/leaflet.json");
  ASSERT_EQ(Package(document, "out"), PackageResultCode::kDone);
  const auto fonts = package_->GetPackagedFontFiles();
  ASSERT_EQ(fonts.size(), 1U);
  EXPECT_EQ(fonts.front(), File("out/Document fonts/DejaVuSans.ttf"));
  EXPECT_TRUE(fs::exists(fonts.front().Path()));
  // A second run finds the file there already: neither copied again nor listed.
  ASSERT_EQ(Package(document, "out"), PackageResultCode::kDone);
  EXPECT_TRUE(package_->GetPackagedFontFiles().empty());
}

TEST_F(PackageTest, APlainFileThatIsTheDocumentItselfIsNeverDeletedForTheFolder) {
  const auto before = Snapshot("doc");
  host::Document& document = Open("doc/leaflet.json");
  EXPECT_EQ(Package(document, "doc/leaflet.json"), PackageResultCode::kFoldersFailed);
  EXPECT_EQ(Snapshot("doc"), before);
}

TEST_F(PackageTest, AFailedOrCancelledRunNeverAnswersDoneWithAFileMissingAndLeavesWhatWasThere) {
  // Where the package goes: a folder that the run makes itself and a failed run takes away again; an earlier package
  // with files of its own, which a later run must keep, but for its copy of the document and its instructions; and an
  // earlier package whose files are links, symbolic and hard, to the document, to its image, to a file outside the
  // package and to each other, none of which a run may write through.
  enum class Place { kNewFolder, kEarlierPackage, kEarlierPackageOfLinks };
  Write("outside.txt", "outside");
  const auto write_earlier = [this](Place place) {
    if (place == Place::kEarlierPackage) {
      Write("out/leaflet.json", "an earlier copy");
      Write("out/Instructions.txt", "earlier instructions");
      Write("out/Links/photo.tif", "older");
      Write("out/Document fonts/old.ttf", "font");
      Write("out/notes.txt", "notes");
    } else if (place == Place::kEarlierPackageOfLinks) {
      fs::create_directories(File("out/Links").Path());
      fs::create_hard_link(File("doc/leaflet.json").Path(), File("out/leaflet.json").Path());
      fs::create_symlink(File("doc/leaflet.json").Path(), File("out/Instructions.txt").Path());
      fs::create_symlink(File("doc/Links/photo.tif").Path(), File("out/Links/photo.tif").Path());
      fs::create_hard_link(File("outside.txt").Path(), File("out/Links/story.txt").Path());
      fs::create_symlink(File("outside.txt").Path(), File("out/notes.txt").Path());
      fs::create_hard_link(File("out/Links/story.txt").Path(), File("out/more notes.txt").Path());
    }
  };
  const auto snapshot_out = [this] {
    return fs::exists(File("out").Path()) ? Snapshot("out") : std::map<std::string, std::string>{};
  };
  // The saved copy is made with the document's setting forced, which the open document must get back.
  Prefs()->Set(IW7SPPrefs::Option::kOverrideDocPreference, true);
  host::Document& document = Open("doc/leaflet.json");
  const auto links = LinkedFiles(document);
  const auto prefs_before = Options();
  const auto setting = QueryPreferences<ISavedCopySetting>(QueryRoot<IHostDocument>(&document).get());
  setting->SetValue(7);
  setting->SetFlag(true);
  const auto originals = Snapshot("doc");
  // Packages as the program does: the run, then its instructions.
  const auto package = [&] {
    const PackageResultCode result = Package(document, "out");
    const auto report = CreateObject<IPackageReport>(kPackageReportClass);
    const bool written = result == PackageResultCode::kDone && report->WriteReport(*package_, nullptr, false);
    return std::pair(result, written);
  };

  std::map<PackageResultCode, int> outcomes;
  for (const Place place : {Place::kEarlierPackage, Place::kNewFolder, Place::kEarlierPackageOfLinks}) {
    SCOPED_TRACE(static_cast<int>(place));
    const auto set_up = [&] {
      fs::remove_all(File("out").Path());
      write_earlier(place);
    };
    set_up();
    const auto earlier = snapshot_out();
    // Both files named photo.tif, beside the earlier package's own.
    std::set<std::string> made;
    switch (place) {
      case Place::kNewFolder:
        made = {"leaflet.json",      "Instructions.txt", "Links/",          "Links/photo.tif",
                "Links/photo-2.tif", "Links/story.txt",  "Document fonts/", "Document fonts/DejaVuSans.ttf"};
        break;
      case Place::kEarlierPackage:
        made = {"leaflet.json",      "Instructions.txt", "Links/photo-2.tif",
                "Links/photo-3.tif", "Links/story.txt",  "Document fonts/DejaVuSans.ttf"};
        break;
      case Place::kEarlierPackageOfLinks:
        made = {"leaflet.json",
                "Instructions.txt",
                "Links/photo-2.tif",
                "Links/photo-3.tif",
                "Links/story-2.txt",
                "Document fonts/",
                "Document fonts/DejaVuSans.ttf"};
        break;
    }

    // One clean run counts the file operations and cancel tests there are to fail.
    int operations = 0;
    TheHost().Files().SetFault([&](host::FileOperation, const TRFile&) {
      ++operations;
      return false;
    });
    ui_.cancel_checks = 0;
    ASSERT_EQ(package(), std::pair(PackageResultCode::kDone, true));
    const int cancel_tests = ui_.cancel_checks;
    ASSERT_GT(operations, 5);
    ASSERT_GT(cancel_tests, 2);
    for (const auto& name : made) EXPECT_TRUE(snapshot_out().contains(name)) << name;
    set_up();

    for (int step = 1; step <= operations + cancel_tests; ++step) {
      SCOPED_TRACE(step);
      const auto [result, written] = RunFailingStep(step, operations, ui_, package);

      auto now = snapshot_out();
      if (result == PackageResultCode::kDone) {
        for (const auto& name : made) {
          if (name != "Instructions.txt" || written) {
            EXPECT_TRUE(now.contains(name)) << name;
          }
        }
        EXPECT_EQ(now.contains("Instructions.txt"), written);
        EXPECT_NE(now["leaflet.json"], "an earlier copy");
        EXPECT_NE(now["leaflet.json"], originals.at("leaflet.json"));
      } else if (place == Place::kNewFolder) {
        EXPECT_FALSE(fs::exists(File("out").Path()));
      }
      // Nothing outside the package changes, the document least of all.
      EXPECT_EQ(Snapshot("doc"), originals);
      EXPECT_EQ(Read("outside.txt"), "outside");
      for (const auto& [name, bytes] : earlier) {
        if (name != "leaflet.json" && name != "Instructions.txt") {
          EXPECT_EQ(now[name], bytes) << name;
        }
      }
      // Nothing else, such as a temporary file, is left.
      for (const auto& [name, bytes] : now) {
        EXPECT_TRUE(earlier.contains(name) || made.contains(name)) << name;
      }
      EXPECT_EQ(LinkedFiles(document), links);
      EXPECT_EQ(Options(), prefs_before);
      EXPECT_EQ(setting->Value(), 7);
      EXPECT_TRUE(setting->Flag());
      set_up();
      ++outcomes[result];
    }
  }
  // Each kind of step was reached and failed.
  for (const PackageResultCode code :
       {PackageResultCode::kCancelled, PackageResultCode::kFoldersFailed, PackageResultCode::kFontsFailed,
        PackageResultCode::kLinksFailed, PackageResultCode::kSaveFailed}) {
    EXPECT_GT(outcomes[code], 0) << static_cast<int>(code);
  }
}

TEST_F(PackageTest, ACancelInTheInventoryThatTheRunTakesEndsTheRun) {
  host::Document& document = Open("doc/leaflet.json");
  ui_.cancel_checks = 0;
  ui_.cancel_at_check = 1;
  EXPECT_EQ(Package(document, "out"), PackageResultCode::kCancelled);
  ui_.cancel_at_check = 0;
  EXPECT_FALSE(fs::exists(File("out").Path()));
  // The next run takes the inventory afresh and packages everything.
  ASSERT_EQ(Package(document, "out"), PackageResultCode::kDone);
  EXPECT_EQ(Read("out/Links/story.txt"), "story");
  EXPECT_EQ(package_->GetPackagedFontFiles().size(), 1U);
}

TEST_F(PackageTest, LinkedDocumentsWithUnsavedChangesAreSavedFirstWhenTheUserAgreesOnce) {
  const std::string linked = R"({"spreads": [{"pages": [{}], "items": [
    {"kind": "textFrame", "uid": 10, "bounds": [0, -100, 100, 0]}]}]})";
  Write("doc/Links/first.json", linked);
  Write("doc/Links/second.json", linked);
  Write("doc/shares.json", R"({"spreads": [{"pages": [{}], "items": [
    {"kind": "textFrame", "uid": 10, "bounds": [0, -300, 300, -200]},
    {"kind": "textFrame", "uid": 20, "bounds": [0, -200, 300, -100]}]}],
    "stories": [
    {"frames": [10], "text": "A", "link": {"path": "Links/first.json", "format": "Text", "sharedContent": true}},
    {"frames": [20], "text": "B", "link": {"path": "Links/second.json", "format": "Text", "sharedContent": true}}]})");
  host::Document& document = Open("doc/shares.json");
  for (const CAlert::Button answer : {CAlert::Button::kCancel, CAlert::Button::kOK}) {
    SCOPED_TRACE(static_cast<int>(answer));
    for (const std::string name : {"doc/Links/first.json", "doc/Links/second.json"}) {
      host::MoveItem(host::OpenDocument(File(name)), UID{10}, 1, 0);
    }
    ui_.questions.clear();
    ui_.answer = answer;
    const auto before = Snapshot("doc/Links");
    ASSERT_EQ(Package(document, "out"), PackageResultCode::kDone);
    EXPECT_EQ(ui_.questions.size(), 1U);
    // Saved, they were copied with the changes.
    const bool saved = answer == CAlert::Button::kOK;
    for (const std::string name : {"first.json", "second.json"}) {
      EXPECT_EQ(Read("doc/Links/" + name) != before.at(name), saved) << name;
      EXPECT_EQ(Read("out/Links/" + name), Read("doc/Links/" + name)) << name;
    }
    fs::remove_all(File("out").Path());
  }
}

TEST_F(PackageTest, WhatTheFolderStepFindsAtThePackagesPlace) {
  host::Document& document = Open("doc/leaflet.json");
  // Whatever stands at the folder's path and is no folder of its own is left as it is, and never followed.
  const struct {
    const char* what;
    std::function<void()> make;
  } kNotFolders[] = {
      {"a plain file", [&] { Write("out", "an old file"); }},
      {"the document's own image",
       [&] { fs::create_hard_link(File("doc/Links/photo.tif").Path(), File("out").Path()); }},
      {"a link to that image", [&] { fs::create_symlink(File("doc/Links/photo.tif").Path(), File("out").Path()); }},
      {"a link to a folder", [&] { fs::create_directory_symlink(File("doc").Path(), File("out").Path()); }},
      {"a link to nothing", [&] { fs::create_symlink(File("nowhere").Path(), File("out").Path()); }},
      {"a pipe", [&] { ASSERT_EQ(mkfifo(File("out").Path().c_str(), 0600), 0); }},
  };
  const auto originals = Snapshot("doc");
  for (const auto& [what, make] : kNotFolders) {
    SCOPED_TRACE(what);
    make();
    const auto status = fs::symlink_status(File("out").Path());
    EXPECT_EQ(Package(document, "out"), PackageResultCode::kFoldersFailed);
    EXPECT_EQ(fs::symlink_status(File("out").Path()).type(), status.type());
    EXPECT_EQ(Snapshot("doc"), originals);
    fs::remove(File("out").Path());
  }
  EXPECT_EQ(Read("doc/Links/photo.tif"), "photo");
  // Nor is a link in the place of a subfolder.
  fs::create_directories(File("out").Path());
  fs::create_directory_symlink(File("doc").Path(), File("out/Links").Path());
  EXPECT_EQ(Package(document, "out"), PackageResultCode::kFoldersFailed);
  EXPECT_EQ(Snapshot("doc"), originals);
  fs::remove_all(File("out").Path());

  // The permission bits count, whoever runs the program.
  Write("out/notes.txt", "notes");
  fs::permissions(File("out").Path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_EQ(Package(document, "out"), PackageResultCode::kFoldersFailed);
  fs::permissions(File("out").Path(), fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(Snapshot("out"), (std::map<std::string, std::string>{{"notes.txt", "notes"}}));

  // A plain file named like a subfolder is left alone, and the copy into it fails.
  Write("out/Links", "not a folder");
  EXPECT_EQ(Package(document, "out"), PackageResultCode::kLinksFailed);
  EXPECT_EQ(Snapshot("out"), (std::map<std::string, std::string>{{"Links", "not a folder"}, {"notes.txt", "notes"}}));
}

TEST_F(PackageTest, ALinkedFileThatCannotBeReadIsNeverTakenForACopyThatIsThere) {
  host::Document& document = Open("doc/leaflet.json");
  // Neither a folder of the linked file's name nor an unreadable source is alike content.
  fs::create_directories(File("out/Links/photo.tif").Path());
  const TRFile source = File("doc/Links/photo.tif");
  TheHost().Files().SetFault([&](host::FileOperation operation, const TRFile& file) {
    return operation == host::FileOperation::kRead && file == source;
  });
  EXPECT_EQ(Package(document, "out"), PackageResultCode::kLinksFailed);
  TheHost().Files().SetFault({});
  // The text link copied before stays in the folder that was there.
  EXPECT_EQ(Snapshot("out"), (std::map<std::string, std::string>{
                                 {"Links/", ""}, {"Links/photo.tif/", ""}, {"Links/story.txt", "story"}}));
}

TEST_F(PackageTest, TheListsOfPackagedFilesHoldTheLastRunsFontsOnly) {
  host::Document& document = Open("doc/leaflet.json");
  ASSERT_EQ(Package(document, "out"), PackageResultCode::kDone);
  const auto lists = QueryRoot<IPackageData>(&document);
  EXPECT_EQ(lists->GetFontFiles().size(), 1U);
  EXPECT_TRUE(lists->GetLinkFiles().empty());
  EXPECT_TRUE(lists->GetProfileFiles().empty());
  // Neither another package object nor a kind of no list changes them.
  const auto another = CreateObject<IW7SPPackage>(kW7SPPackageClass);
  EXPECT_EQ(another->SetDocument(QueryRoot<IHostDocument>(&document).get()), 0);
  lists->AddFile(File("x"), static_cast<IPackageData::Kind>(3));
  EXPECT_EQ(another->GetPackagedFontFiles(), lists->GetFontFiles());
  EXPECT_EQ(lists->GetFontFiles().size() + lists->GetLinkFiles().size() + lists->GetProfileFiles().size(), 1U);
  // The next run starts from empty lists.
  ASSERT_EQ(Package(document, "out"), PackageResultCode::kDone);
  EXPECT_TRUE(lists->GetFontFiles().empty());
}

TEST_F(PackageTest, ARespondersRefusalEndsTheRunBeforeItTouchesAnything) {
  host::Document& document = Open("doc/leaflet.json");
  struct Case {
    ErrorCode refusal;
    PackageResultCode result;
    int after;
  };
  for (const Case& c : {Case{kSuccess, PackageResultCode::kDone, 1}, Case{kCancel, PackageResultCode::kCancelled, 0},
                        Case{kFailure, PackageResultCode::kRefusedByResponder, 0}}) {
    SCOPED_TRACE(c.refusal);
    PackageSignals::refusal = c.refusal;
    PackageSignals::before = PackageSignals::after = 0;
    EXPECT_EQ(Package(document, "out"), c.result);
    PackageSignals::refusal = kSuccess;
    EXPECT_EQ(PackageSignals::before, 1);
    EXPECT_EQ(PackageSignals::after, c.after);
    EXPECT_EQ(fs::exists(File("out").Path()), c.result == PackageResultCode::kDone);
    // The caller's error state comes back whatever the responder left.
    EXPECT_EQ(ErrorUtils::StandingCode(), kSuccess);
    fs::remove_all(File("out").Path());
  }
}

TEST_F(PackageTest, ADocumentFlaggedAsDamagedIsRefusedBeforeAnythingHappens) {
  PackageSignals::before = 0;
  std::string flagged = Read("doc/leaflet.json");
  flagged.insert(flagged.find('{') + 1, R"("settings": {"damaged": true},)");
  Write("doc/leaflet.json", flagged);
  host::Document& document = Open("doc/leaflet.json");
  EXPECT_EQ(Package(document, "out"), PackageResultCode::kRefusedBeforeRun);
  EXPECT_FALSE(fs::exists(File("out").Path()));
  EXPECT_EQ(ui_.cancel_checks, 0);
  EXPECT_EQ(PackageSignals::before, 0);

  // The program says why.
  const ProgramResult refused = RunProgram({"package", "doc/leaflet.json", "out"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err, "The document is flagged as damaged, so it cannot be packaged.\n");
  EXPECT_FALSE(fs::exists(File("out").Path()));
}

TEST_F(PackageTest, TheSavedCopyIsMadeWithTheForcedSettingWhichTheOpenDocumentGetsBack) {
  host::Document& document = Open("doc/leaflet.json");
  const auto setting = QueryPreferences<ISavedCopySetting>(QueryRoot<IHostDocument>(&document).get());
  setting->SetValue(7);
  setting->SetFlag(true);
  for (const bool forced : {false, true}) {
    SCOPED_TRACE(forced);
    Prefs()->Set(IW7SPPrefs::Option::kOverrideDocPreference, forced);
    ASSERT_EQ(Package(document, "out"), PackageResultCode::kDone);
    const std::string expected =
        forced ? R"("savedCopy":{"flag":false,"value":1})" : R"("savedCopy":{"flag":true,"value":7})";
    std::string saved = Read("out/leaflet.json");
    std::erase_if(saved, [](char c) { return c == ' ' || c == '\n'; });
    EXPECT_THAT(saved, HasSubstr(expected));
    EXPECT_EQ(setting->Value(), 7);
    EXPECT_TRUE(setting->Flag());
  }
}

}  // namespace
}  // namespace test
