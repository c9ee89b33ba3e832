// The instructions file that a package carries, and the printing instructions that it is written from.
#include <gmock/gmock.h>

#include <filesystem>

#include "api/inventory.h"
#include "api/package.h"
#include "api/reports.h"
#include "host/api/documents.h"
#include "host/api/session.h"
#include "host/core/file_system.h"
#include "host/layout/composition.h"
#include "host/layout/documents.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

namespace fs = std::filesystem;
using Field = IJobTicket::Field;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::MatchesRegex;
using testing::Not;

// A test first sets the ticket and the preferences, then calls PackageDocument, then WriteReport,
// which reads the package that the former left in package_.
class InstructionsTest : public HostTest {
 protected:
  // The logo and the story get real files, but no gone.tif is written, so the reports below count
  // and list that graphic as missing.
  InstructionsTest() {
    CopyIn(Fixture("package/catalogue.json"), "doc/catalogue.json");
    Write("doc/Links/logo.eps", "logo");
    Write("doc/copy/story.txt", "story");
  }

  // Queried anew at each call instead of being kept in a member, so the tests can go on using it
  // after Restart().
  static InterfacePtr<IJobTicket> Ticket() { return GetExecutionContextSession()->QueryOnAppWorkspace<IJobTicket>(); }
  static InterfacePtr<IW7SPPrefs> Prefs() { return GetExecutionContextSession()->QueryOnAppWorkspace<IW7SPPrefs>(); }

  // Opens, composes and packages the document into "out".
  void PackageDocument(const std::string& name = "doc/catalogue.json") {
    // The document is not closed here, so it is still open while the report is written.
    host::Document& document = host::OpenDocument(File(name));
    host::ComposeNow(document);
    package_ = CreateObject<IW7SPPackage>(kW7SPPackageClass);
    package_->SetDocument(QueryRoot<IHostDocument>(&document).get());
    package_->SetPackageFolder(File("out"));
    // A failed ASSERT leaves only this helper, not the test that called it. The test then goes on
    // with a package_ that was not completed.
    ASSERT_EQ(package_->Package(), PackageResultCode::kDone);
  }

  // Each call uses a new report object. With a null folder the file lands in the package folder;
  // otherwise the given location decides.
  bool WriteReport(const TRFile* folder = nullptr, bool show_alerts = false) {
    return CreateObject<IPackageReport>(kPackageReportClass)->WriteReport(*package_, folder, show_alerts);
  }

  // The lines of a file in which every line ends in CR LF.
  std::vector<std::string> Lines(const std::string& name) const {
    const std::string bytes = Read(name);
    // The file is UTF-8 without a byte order mark; the final CR LF checked next belongs to the
    // last line and starts no further one.
    EXPECT_FALSE(bytes.starts_with("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.ends_with("\r\n"));
    std::vector<std::string> lines;
    // A last line without CR LF is read to the end of the file, and ends the loop.
    for (size_t start = 0; start < bytes.size();) {
      // For "a", CR LF, CR LF, "b", CR LF the line ends are found at 1, 3 and 6. That gives "a",
      // "" and "b", and start becomes 8, the size, which ends the loop without an extra empty
      // line.
      const size_t end = bytes.find("\r\n", start);
      lines.push_back(bytes.substr(start, end - start));
      // The split looks for CR LF only, so a bare LF would stay inside a line and is caught here.
      EXPECT_EQ(lines.back().find('\n'), std::string::npos) << lines.back();
      start = end == std::string::npos ? bytes.size() : end + 2;
    }
    return lines;
  }

  // Whole units of 1024 bytes, rounded down as the report does: 2047 bytes give "1K" and 1023
  // bytes give "0K".
  std::string KiloBytes(const std::string& name) const {
    return std::to_string(fs::file_size(File(name).Path()) >> 10) + "K";
  }

  // Null until PackageDocument has run, and replaced by each further call. WriteReport
  // dereferences it without a test.
  InterfacePtr<IW7SPPackage> package_;
};

// Compares the whole file line by line, in order and in number, so an added, dropped or moved line
// fails as surely as a changed one.
TEST_F(InstructionsTest, TellsWhoSentThePackageWhatTheDocumentUsesAndWhichFilesItHolds) {
  // The second address line and the third instruction are set to empty on purpose: each must still
  // take up a line of its own in the file.
  const std::vector<std::pair<Field, std::string>> ticket = {
      {Field::kCompany, "Harbour Press"},  {Field::kContact, "Ada Lind"},
      {Field::kAddress1, "1 Quay Street"}, {Field::kAddress2, ""},
      {Field::kAddress3, "Harbourtown"},   {Field::kAddress4, "Norway"},
      {Field::kPhone, "+47 1234"},         {Field::kFax, "+47 5678"},
      {Field::kEmail, "ada@example.com"},  {Field::kInstructions1, "Proof"},
      {Field::kInstructions2, "on matt"},  {Field::kInstructions3, ""},
      {Field::kInstructions4, "Thanks"}};
  for (const auto& [field, text] : ticket) Ticket()->Set(field, VXString::FromUtf8(text));
  // Read before packaging and compared at the end, since neither the package nor the report may
  // leave this preference changed.
  const bool hidden_before = Prefs()->Get(IW7SPPrefs::Option::kIncludeHiddenContent);
  PackageDocument();
  ASSERT_TRUE(WriteReport());

  // The dates are the clock's and the file system's; only their places are fixed.
  const std::string kDate = "[0-9]{4}-[0-9]{2}-[0-9]{2}";
  // Plain strings must match exactly; only the three lines with dates use a pattern. The counts
  // can be checked against the lists: three fonts used are three font entries, and four process
  // inks and one spot ink are five ink lines. A font heading is repeated whenever the next font
  // falls on the other side, which is why "Fonts not in the package:" stands twice.
  const std::vector<testing::Matcher<std::string>> expected = {
      "Package instructions", "", "Publication: catalogue.json", "",
      MatchesRegex("Report written: " + kDate + " [0-9]{2}:[0-9]{2}"), MatchesRegex("Created: " + kDate),
      MatchesRegex("Last modified: " + kDate), "",
      // The contact block, with an empty address line kept as an empty line.
      "CONTACT", "", "Company: Harbour Press", "Contact: Ada Lind", "Address:", "1 Quay Street", "", "Harbourtown",
      "Norway", "", "Phone: +47 1234", "Fax: +47 5678", "E-mail: ada@example.com", "", "INSTRUCTIONS", "", "Proof",
      "on matt", "", "Thanks", "", "Missing plug-ins: 0", "Non-opaque objects: none", "",
      // A font of a placed graphic, though the host has one of its name, and a missing font were not packaged.
      "FONTS", "3 used; 1 missing, 1 embedded, 0 incomplete, 0 protected", "",
      "Fonts not in the package:", "- Name: DejaVu Sans Bold; Type: unknown, Status: embedded",
      "Fonts in the package:", "- Name: DejaVu Sans Book; Type: TrueType, Status: OK",
      "Fonts not in the package:", "- Name: Garamond Premier Italic; Type: unknown, Status: missing", "", "",
      "COLOURS AND INKS", "4 process inks; 1 spot inks", "",
      "- Ink: Process Cyan; Angle: 45.000; Lines per inch: 150.000",
      "- Ink: Process Magenta; Angle: 45.000; Lines per inch: 150.000",
      "- Ink: Process Yellow; Angle: 45.000; Lines per inch: 150.000",
      "- Ink: Process Black; Angle: 45.000; Lines per inch: 150.000",
      "- Ink: Harbour Blue; Angle: 45.000; Lines per inch: 150.000", "", "",
      // One blank, not a comma, before the inaccessible count; only the missing graphic is listed.
      "LINKS AND IMAGES", "Missing and embedded links are listed below.",
      // The logo's facts leave its colour space out, which makes it RGB.
      "Links and images: 3 found; 0 out of date, 1 missing 0 inaccessible", "Images: 0 embedded, 1 use RGB", "",
      "- Name: gone.tif; Type: TIFFCMYK; Status: missing", "", "PRINT SETTINGS", "Printer: unknown with generic",
      "Printing to: printer", "Copies: 1", "Reader spreads: no", "Even and odd pages: both", "Pages: all", "Proof: no",
      "Tiling: none", "Scale: 100%, 100%", "Page position: upper left", "Layers: visible and printable",
      "Printer's marks: none", "Bleed: 0 pt, 0 pt, 0 pt, 0 pt", "Colour output: composite CMYK", "Trapping: none",
      "Image data: all", "OPI image replacement: no", "Page size: US Letter", "Paper: 612 pt by 792 pt",
      "Orientation: portrait", "Negative: no", "Flip: off", "", "",
      // Copied links are not recorded, so only the document and its font are listed.
      "FILES IN THE PACKAGE", "", "1. catalogue.json; type: document; size: " + KiloBytes("out/catalogue.json"),
      "2. DejaVuSans.ttf; type: font; size: " + KiloBytes("out/Document fonts/DejaVuSans.ttf")};
  EXPECT_THAT(Lines("out/Instructions.txt"), ElementsAreArray(expected));
  EXPECT_EQ(Prefs()->Get(IW7SPPrefs::Option::kIncludeHiddenContent), hidden_before);
}

// Without links recorded the section ends with the counts' own blank line; with links, none of them listed, one more
// blank line follows.
TEST_F(InstructionsTest, TheLinksSectionEndsOneLineShorterWithoutLinksThanWithNoneListed) {
  // A document without any content, and so without a link.
  Write("doc/bare.json", "{}\n");
  // The recorded size of 4 is that of the text "logo" which the fixture writes, and the colour
  // space is given as CMYK. The one link is therefore found, with nothing out of date or missing
  // and no RGB image.
  Write("doc/linked.json", R"({"spreads": [{"pages": [{}], "items": [
    {"kind": "graphicFrame", "bounds": [0, -100, 100, 0], "items": [{"kind": "image", "bounds": [0, -100, 100, 0],
     "link": {"path": "Links/logo.eps", "format": "EPS", "size": 4}, "facts": {"colorSpace": "cmyk"}}]}]}]})");
  // Apart from the number of links, the two sections differ only in the second empty line before
  // "PRINT SETTINGS".
  const struct {
    const char* document;
    std::vector<std::string> section;
  } kCases[] = {
      {"doc/bare.json",
       {"Links and images: 0 found; 0 out of date, 0 missing 0 inaccessible", "Images: 0 embedded, 0 use RGB", "",
        "PRINT SETTINGS"}},
      {"doc/linked.json",
       {"Links and images: 1 found; 0 out of date, 0 missing 0 inaccessible", "Images: 0 embedded, 0 use RGB", "", "",
        "PRINT SETTINGS"}},
  };
  for (const auto& [document, section] : kCases) {
    SCOPED_TRACE(document);
    PackageDocument(document);
    ASSERT_TRUE(WriteReport());
    const std::vector<std::string> lines = Lines("out/Instructions.txt");
    const auto from = std::find(lines.begin(), lines.end(), "Missing and embedded links are listed below.");
    ASSERT_NE(from, lines.end());
    // The slice starts after the introductory line and is as long as the expected section. Ending
    // that section with the next heading pins down the exact number of empty lines before it.
    EXPECT_THAT(std::vector<std::string>(from + 1, from + 1 + static_cast<ptrdiff_t>(section.size())),
                ElementsAreArray(section));
    // Removes the first document's package, so the second round cannot read a report that the
    // first one left.
    fs::remove_all(File("out").Path());
  }
}

TEST_F(InstructionsTest, WithCopyingOffNoFontIsCalledPackagedAndNoGraphicListed) {
  // Both options are set before PackageDocument, because the package and the report have to see
  // the same choice.
  Prefs()->Set(IW7SPPrefs::Option::kCopyFonts, false);
  Prefs()->Set(IW7SPPrefs::Option::kCopyLinks, false);
  PackageDocument();
  ASSERT_TRUE(WriteReport());
  const std::vector<std::string> lines = Lines("out/Instructions.txt");
  // Takes the lines from a heading up to, but without, the next one. If the heading is absent both
  // ends are the end of the list, so the result is empty and the comparison fails without reading
  // past the end.
  const auto section = [&lines](const std::string& heading, const std::string& next) {
    const auto from = std::find(lines.begin(), lines.end(), heading);
    return std::vector<std::string>(from, std::find(from, lines.end(), next));
  };
  // All three fonts now fall on the same side, so one heading serves them all. DejaVu Sans Book
  // keeps the status OK: the status tells of the font, the heading of the copy.
  EXPECT_THAT(
      section("FONTS", "COLOURS AND INKS"),
      ElementsAreArray({"FONTS", "3 used; 1 missing, 1 embedded, 0 incomplete, 0 protected", "",
                        "Fonts not in the package:", "- Name: DejaVu Sans Bold; Type: unknown, Status: embedded",
                        "- Name: DejaVu Sans Book; Type: TrueType, Status: OK",
                        "- Name: Garamond Premier Italic; Type: unknown, Status: missing", "", ""}));
  // The missing graphic is counted, but listed only when graphics are copied.
  EXPECT_THAT(section("LINKS AND IMAGES", "PRINT SETTINGS"),
              ElementsAreArray({"LINKS AND IMAGES", "Missing and embedded links are listed below.",
                                "Links and images: 3 found; 0 out of date, 1 missing 0 inaccessible",
                                "Images: 0 embedded, 1 use RGB", "", ""}));
  // The last line is number 1, so the list of files holds the document alone and no font follows
  // it.
  EXPECT_THAT(lines.back(), testing::StartsWith("1. catalogue.json; type: document; size: "));
}

TEST_F(InstructionsTest, TheFileIsNamedInsideThePackageAndOpensUnderThatName) {
  // An absolute path, to show that even such a name is cut down to its last element and written
  // inside the package.
  const std::string elsewhere = File("elsewhere.txt").Path();
  struct Case {
    std::string recorded;
    std::string written;
  };
  // A last element of ".." or "." names no file, so those cases fall back to the default name just
  // as the empty one does.
  const Case cases[] = {
      {"", "Instructions.txt"},
      {"Notes for press.md", "Notes for press.md"},
      // Only the last path element counts: no name leads out of the folder.
      {"../outside.txt", "outside.txt"},
      {elsewhere, "elsewhere.txt"},
      {"Links/..", "Instructions.txt"},
      {".", "Instructions.txt"},
      // The document's own name would replace the document's copy.
      {"catalogue.json", "catalogue.txt"},
  };
  // Packaged once for all cases; each round only writes the report again under another recorded
  // name.
  PackageDocument();
  package_->SetOpenInstructionsFile(true);
  const std::string copy = Read("out/catalogue.json");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recorded);
    Ticket()->Set(Field::kFileName, VXString::FromUtf8(c.recorded));
    ASSERT_TRUE(WriteReport());
    EXPECT_EQ(Lines("out/" + c.written).front(), "Package instructions");
    // What is opened has to be the file actually written, not the recorded name: for
    // "catalogue.json" that is "catalogue.txt".
    package_->OpenInstructionsFile();
    EXPECT_EQ(ui_.opened.back(), File("out/" + c.written));
    // The report may write under another name, but leaves the recorded one as the user gave it,
    // even when it is empty.
    EXPECT_EQ(Ticket()->Get(Field::kFileName), VXString::FromUtf8(c.recorded));
    // Three cases share "Instructions.txt", so without this a later one could pass on the file of
    // an earlier one.
    fs::remove(File("out/" + c.written).Path());
  }
  EXPECT_FALSE(fs::exists(File("outside.txt").Path()));
  EXPECT_FALSE(fs::exists(elsewhere));
  EXPECT_EQ(Read("out/catalogue.json"), copy);

  // A location that is no folder is the file itself.
  const TRFile own_path = File("notes/for-press.txt");
  // Only the parent folder is made, so the path itself is no folder. The ticket still records
  // "catalogue.json" from the last case, which plays no part when the location names the file.
  fs::create_directory(File("notes").Path());
  ASSERT_TRUE(WriteReport(&own_path));
  EXPECT_EQ(Lines("notes/for-press.txt").front(), "Package instructions");
}

TEST_F(InstructionsTest, TheFileNeverTakesTheNameOfTheDocumentsCopy) {
  // A document that is itself named like a text file: its own name with ".txt" is still the copy's name.
  CopyIn(Fixture("package/catalogue.json"), "doc/notes.txt");
  PackageDocument("doc/notes.txt");
  const std::string copy = Read("out/notes.txt");
  // For "catalogue.json" the change to ".txt" gave a free name. Here it gives "notes.txt" again,
  // so the report has to take its last resort, "Instruction.txt", which lacks the final "s" of the
  // default name.
  Ticket()->Set(Field::kFileName, VXString::FromUtf8("notes.txt"));
  ASSERT_TRUE(WriteReport());
  EXPECT_EQ(Read("out/notes.txt"), copy);
  EXPECT_EQ(Lines("out/Instruction.txt").front(), "Package instructions");
}

// Plug-ins that the document records and the host lacks are named after their count, last recorded first.
TEST_F(InstructionsTest, NamesThePlugInsThatTheDocumentNeedsAndTheHostLacks) {
  // The settings are inserted right after the opening brace and end in a comma, so this relies on
  // the fixture having at least one more key.
  std::string text = Read("doc/catalogue.json");
  text.insert(text.find('{') + 1, R"("settings": {"plugIns": [{"id": 9001, "name": "Hyphenation Pro"},
                                                            {"id": 80385, "name": "Preflight"},
                                                            {"id": 9002, "name": "Table Tools"}]},)");
  Write("doc/catalogue.json", text);
  PackageDocument();
  ASSERT_TRUE(WriteReport());
  const std::vector<std::string> lines = Lines("out/Instructions.txt");
  // Three plug-ins are recorded but only two counted, since the host has Preflight.
  const auto at = std::ranges::find(lines, "Missing plug-ins: 2");
  ASSERT_NE(at, lines.end());
  // Six lines are compared: an empty one, the two names, two empty ones and the next entry. With a
  // count of 0 the next entry follows directly, as the full listing in the first test shows.
  EXPECT_THAT(std::vector(at + 1, at + 7),
              ElementsAreArray({"", "Table Tools", "Hyphenation Pro", "", "", "Non-opaque objects: none"}));
}

// Fails each of the three stages of writing in turn, with and without alerts. The answer has to be
// false in every case, and the alert must appear only when it was asked for.
TEST_F(InstructionsTest, AFileThatCannotBeMadeOrWrittenWholeIsNotCalledWritten) {
  PackageDocument();
  for (const host::FileOperation failing :
       {host::FileOperation::kCreate, host::FileOperation::kWrite, host::FileOperation::kClose}) {
    for (const bool show_alerts : {false, true}) {
      SCOPED_TRACE(static_cast<int>(failing));
      // The alerts of earlier rounds would otherwise still be in the list and spoil the exact
      // comparison below.
      ui_.alerts.clear();
      // Every operation of the chosen kind fails while this is set. It is taken away straight
      // after the write, so that it touches nothing else.
      TheHost().Files().SetFault([&](host::FileOperation operation, const TRFile&) { return operation == failing; });
      EXPECT_FALSE(WriteReport(nullptr, show_alerts));
      TheHost().Files().SetFault({});
      // This holds for a failing close too, when the text has already been written: the file must
      // be removed again.
      EXPECT_FALSE(fs::exists(File("out/Instructions.txt").Path()));
      EXPECT_EQ(ui_.alerts, show_alerts ? std::vector<std::string>{"The report file could not be written."}
                                        : std::vector<std::string>{});
    }
  }
}

TEST_F(InstructionsTest, ATextThatCannotBeWrittenAsUtf8EndsTheWriterAndReachesTheCaller) {
  PackageDocument();
  // A high surrogate with nothing after it is no valid UTF-16, so it has no UTF-8 form.
  Ticket()->Set(Field::kInstructions2, VXString(WideString(std::u16string(u"Proof \xD800"))));
  // Caught by hand rather than with a throw macro, so that the message can be compared as well.
  // Without the failure in the body, a report that threw nothing would pass.
  try {
    WriteReport();
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "unicode: utf16 high surrogate found without low surrogate");
  }
  EXPECT_FALSE(fs::exists(File("out/Instructions.txt").Path())) << "a cut-off file is no instructions file";
  // After a valid text the same package can be reported again, so the failed attempt leaves
  // nothing behind that blocks the next.
  Ticket()->Set(Field::kInstructions2, VXString::FromUtf8("Proof"));
  EXPECT_TRUE(WriteReport());
}

// Kept printing instructions are outside input: one that cannot be written fails the package in one sentence, and
// leaves no cut-off instructions file for the printer to take as whole.
TEST_F(InstructionsTest, AKeptTextThatCannotBeWrittenFailsThePackageAndLeavesNoInstructionsFile) {
  // This time a low surrogate without a high one before it, in the middle of the text, which gives
  // the other of the two messages.
  Ticket()->Set(Field::kInstructions2, VXString(WideString(std::u16string(u"Proof \xDC00 on matt"))));
  // The text must reach the program through the workspace folder, so the application is restarted
  // before the program is run on that folder.
  Restart();
  const ProgramResult result =
      RunProgram({"--workspace", File("workspace").Path(), "package", "doc/catalogue.json", "out"});
  // The program turns the exception into status 2 and one sentence. The package itself is not
  // undone: the document's copy stays, and only the instructions file is absent.
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err,
            "The document is packaged, but its instructions file could not be written: unicode: utf16 low surrogate "
            "found without high surrogate.\n");
  EXPECT_TRUE(fs::exists(File("out/catalogue.json").Path()));
  EXPECT_FALSE(fs::exists(File("out/Instructions.txt").Path()));
}

TEST_F(InstructionsTest, ThePrintingInstructionsLastWithTheApplication) {
  // Before anything is set, each field is null, which is not the same as a text that was set to
  // empty.
  for (int field = 0; field < static_cast<int>(Field::kCount); ++field) {
    EXPECT_TRUE(Ticket()->Get(static_cast<Field>(field)).IsNull()) << field;
  }
  // Fills in the default file name where none is recorded. The second call below shows that a name
  // already given is left alone.
  EXPECT_EQ(Ticket()->ValidateDefaults(), 0);
  EXPECT_EQ(Ticket()->Get(Field::kFileName), VXString::FromUtf8("Instructions.txt"));
  Ticket()->Set(Field::kFileName, VXString::FromUtf8("Press notes.txt"));
  EXPECT_EQ(Ticket()->ValidateDefaults(), 0);
  EXPECT_EQ(Ticket()->Get(Field::kFileName), VXString::FromUtf8("Press notes.txt"));

  // Starts at 1 to spare the file name, which is field 0 and was set above. Each field gets a text
  // with its own number, so two fields swapped on saving or loading would show.
  for (int field = 1; field < static_cast<int>(Field::kCount); ++field) {
    Ticket()->Set(static_cast<Field>(field), VXString::FromUtf8("text " + std::to_string(field)));
  }
  Restart();
  EXPECT_EQ(Ticket()->Get(Field::kFileName), VXString::FromUtf8("Press notes.txt"));
  for (int field = 1; field < static_cast<int>(Field::kCount); ++field) {
    EXPECT_EQ(Ticket()->Get(static_cast<Field>(field)), VXString::FromUtf8("text " + std::to_string(field)));
  }
}

// The program plays the package dialog: every text of the file stands in its place, and a kept workspace keeps them.
TEST_F(InstructionsTest, ThePackageCommandTakesThePrintingInstructionsFromAFileAndKeepsThem) {
  // The address has three lines where the ticket has room for four, and its second is empty; the
  // fields not given must not shift the others.
  Write("ticket.json", R"({"fileName": "For the press.txt", "contact": "Ada Lind", "company": "Harbour Press",
    "address": ["1 Quay Street", "", "Harbourtown"], "phone": "+47 1234", "fax": "+47 5678",
    "email": "ada@example.com", "instructions": ["Proof", "on matt", "", "Thanks"]})");
  // Two empty lines stand before the phone number: the first is the fourth address line, which was
  // not given, and the second closes the address block.
  const std::vector<std::string> block = {"CONTACT",
                                          "",
                                          "Company: Harbour Press",
                                          "Contact: Ada Lind",
                                          "Address:",
                                          "1 Quay Street",
                                          "",
                                          "Harbourtown",
                                          "",
                                          "",
                                          "Phone: +47 1234",
                                          "Fax: +47 5678",
                                          "E-mail: ada@example.com",
                                          "",
                                          "INSTRUCTIONS",
                                          "",
                                          "Proof",
                                          "on matt",
                                          "",
                                          "Thanks",
                                          ""};
  // Cuts out the contact block and the instructions, up to the first line that depends on the
  // document and not on the ticket.
  const auto contact_block = [this](const std::string& name) {
    const std::vector<std::string> lines = Lines(name);
    const auto from = std::find(lines.begin(), lines.end(), "CONTACT");
    const auto to = std::find(from, lines.end(), "Missing plug-ins: 0");
    return std::vector<std::string>(from, to);
  };
  const ProgramResult packaged = RunProgram(
      {"--workspace", File("ws").Path(), "package", "doc/catalogue.json", "out", "--instructions", "ticket.json"});
  EXPECT_EQ(packaged.status, 1) << packaged.err;
  EXPECT_THAT(contact_block("out/For the press.txt"), ElementsAreArray(block));
  EXPECT_FALSE(fs::exists(File("out/Instructions.txt").Path()));

  // The same workspace but no instructions file: the texts, and the file name with them, can only
  // come from what the first run kept.
  const ProgramResult again = RunProgram({"--workspace", File("ws").Path(), "package", "doc/catalogue.json", "again"});
  EXPECT_EQ(again.status, 1) << again.err;
  EXPECT_THAT(contact_block("again/For the press.txt"), ElementsAreArray(block));
}

TEST_F(InstructionsTest, AnInstructionsFileThatTheDialogWouldRefuseIsNamedWithThePlace) {
  // The four kinds of refusal: a key that is not known, a number where a text belongs, a text
  // where a list belongs, and a list that is too long. Places in a list count from 0, so the fifth
  // instruction is reported as instructions[4].
  const struct {
    const char* text;
    const char* place;
  } kCases[] = {
      {R"({"contact": "Ada", "mobile": "+47 1"})", R"(: unknown key "mobile".)"},
      {R"({"phone": 471234})", ", at phone: "},
      {R"({"address": "1 Quay Street"})", ", at address: "},
      {R"({"instructions": ["a", "b", "c", "d", "e"]})", ", at instructions[4]: at most four lines."},
  };
  for (const auto& [text, place] : kCases) {
    SCOPED_TRACE(text);
    Write("ticket.json", text);
    const ProgramResult refused = RunProgram({"package", "doc/catalogue.json", "out", "--instructions", "ticket.json"});
    EXPECT_EQ(refused.status, 2);
    // The message begins with the full path although the command names the file relative to the
    // working folder.
    EXPECT_THAT(refused.err, testing::StartsWith(File("ticket.json").Path()));
    EXPECT_THAT(refused.err, HasSubstr(place));
    // The instructions file is checked before packaging begins, so a refusal leaves no package
    // folder behind.
    EXPECT_FALSE(fs::exists(File("out").Path()));
  }
}

}  // namespace
}  // namespace test
