/*
 * Checks the inventory and its report from two sides. SummaryProgramTest runs the program with its
 * command line on files in the test's folder and judges it by exit status, standard error and the
 * bytes of the report. InventoryTest works on the objects themselves: it opens a document in the
 * host, runs the preflight on it and reads the font, link, ink and colour results. Nearly every
 * test writes a small JSON document first, so the expected names and counts can be worked out from
 * that text. Options that hide or filter content are often switched after the run, and the same
 * inventory then has to give shorter lists.
 */
#include <filesystem>
#include <map>
#include <regex>

#include "api/inventory.h"
#include "api/reports.h"
#include "host/api/documents.h"
#include "host/api/errors.h"
#include "host/api/files.h"
#include "host/api/inventory_views.h"
#include "host/api/layout_views.h"
#include "host/api/session.h"
#include "host/core/file_system.h"
#include "host/layout/composition.h"
#include "host/layout/documents.h"
#include "recorded_ids.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

namespace fs = std::filesystem;

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Pair;

// The ü takes two bytes in UTF-8, and the clef takes four and a surrogate pair in UTF-16. Every
// test that opens the brochure by this name therefore also sends such a name through the path
// conversions.
constexpr const char* kBrochure = "Brochüre 𝄞.json";

// The seconds count from the Unix epoch. The file clock's own epoch is left open by the standard,
// so the time is built on the system clock and converted with from_sys; a file time made straight
// from the number could be off by centuries.
void SetModified(const TRFile& file, int64_t seconds) {
  fs::last_write_time(file.Path(),
                      std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(seconds))));
}

// What the user reads when the program could not do its work.
MATCHER(IsOneSentence, "is one sentence on one line") {
  // The first line feed has to be the last character, which rules out a second line. "It
  // failed.\n" has 11 characters and its line feed at index 10, so it matches; "A.\nB.\n" has one
  // at index 2 of 6 and does not. The empty text is turned away first because size() - 1 would
  // wrap round to the value that find gives for "not found".
  return !arg.empty() && arg.find('\n') == arg.size() - 1 && arg.ends_with(".\n");
}

// The test framework makes a new object for each test, so each test starts from its own copy of
// the brochure and its own settings, and may change or delete files without touching the next one.
class SummaryProgramTest : public FolderTest {
 protected:
  // The order matters: the files are copied first and dated afterwards, since copying may give
  // them the time of the test run. The settings fix the clock, the offset from UTC and the decimal
  // separator, so dates and angles in the report come out the same on each machine and day.
  SummaryProgramTest() {
    CopyIn(Fixture("inventory/brochure"), "doc");
    // 1 June 2026, 12:00 UTC.
    for (const char* name :
         {"doc/Links/photo.tif", "doc/Links/screen.png", "doc/Links/logo.eps", "doc/Links/map.pdf"}) {
      // These four dates appear in the report as "File last modified: 2026-06-01 12:00" for the
      // links whose files are there.
      SetModified(File(name), 1780315200);
    }
    // The document's own date is the report's "Last modified" line, which gives the day without
    // the time.
    SetModified(File(std::string("doc/") + kBrochure), 1780315200);
    // 2 January 2027, 09:30 UTC.
    Write("ws/settings.json", R"({"wallClock": 1798882200, "utcOffsetMinutes": 0, "decimalSeparator": ","})");
  }

  // The document is usually given by its full path, while most reports are given by a bare name
  // and read back from the test's folder. The tests below rely on the status: 2 means that the
  // work could not be done, 1 that the report was written and the document has problems.
  ProgramResult Summary(const std::string& document, const std::string& report) const {
    return RunProgram({"--workspace", File("ws").Path(), "summary", document, report});
  }
};

// The raw bytes are examined first, for the byte order mark and the line ends, because the later
// comparison works on a copy in which both kinds of line end would look alike.
TEST_F(SummaryProgramTest, WritesTheWholeReportInUtf8WithCrLf) {
  const ProgramResult result = Summary(File(std::string("doc/") + kBrochure).Path(), "report 𝄞.txt");
  // A missing link, an out-of-date one and a font without files are problems.
  EXPECT_EQ(result.status, 1) << result.err;
  // Problems of the document are told by status 1 and by the report. Standard error stays empty as
  // long as the program could do its work.
  EXPECT_EQ(result.err, "");
  const std::string bytes = Read("report 𝄞.txt");
  ASSERT_FALSE(bytes.empty());
  EXPECT_FALSE(bytes.starts_with("\xEF\xBB\xBF"));
  EXPECT_TRUE(bytes.ends_with("Flip: off\r\n"));
  // The pattern needs one character before the line feed, so it finds each bare line feed except
  // one at the very start; the comparison of the whole text covers that place.
  EXPECT_EQ(std::regex_search(bytes, std::regex("[^\r]\n")), false) << "every line ends in CR LF";

  std::string text = std::regex_replace(bytes, std::regex("\r\n"), "\n");
  // The document's birth time is the disk's, and cannot be set.
  const std::regex created("\nCreated: \\d{4}-\\d{2}-\\d{2}\n");
  // The day of creation can't be known beforehand, so its shape is checked here, and the line is
  // then replaced by a fixed word. That keeps the comparison of the rest exact.
  EXPECT_TRUE(std::regex_search(text, created));
  text = std::regex_replace(text, created, "\nCreated: (birth)\n");
  // The report gives resolved paths. If the test's folder is reached through a symbolic link, its
  // plain path would differ from the Path lines, so the canonical one is put into the expected
  // text.
  const std::string folder = File("doc/Links").CanonicalPath();
  // The counts can be checked against the lists. Vellum Grotesk and 𝔉raktur Mono are the 2 missing
  // fonts, Kestrel-Bold the embedded and Ödön Sans the incomplete one; logo.eps and map.pdf are
  // the 2 that use RGB. Names are ordered by character code and not by alphabet, so Ö comes after
  // V and 𝔉 last. "45,000" is 45 with three decimals and the comma from the settings, not a
  // thousand times as much.
  EXPECT_EQ(text, R"(Preflight report

Publication: Brochüre 𝄞.json

Report written: 2027-01-02 09:30
Created: (birth)
Last modified: 2026-06-01
SUMMARY

Content on hidden and non-printing layers is included.

Fonts: 4 used; 2 missing, 1 embedded, 1 incomplete, 0 protected

Links and images: 4 found; 1 out of date, 1 missing, 0 inaccessible
Images: 0 embedded, 2 use RGB
Placed graphics with layer visibility overrides: 1

Colours and inks: 4 process inks; 1 spot inks, 1 duplicate spot colours
Colour management is on.



Missing plug-ins: 0



Non-opaque objects: none




FONTS

4 used; 2 missing, 1 embedded, 1 incomplete, 0 protected

- Name: Kestrel-Bold; Type: unknown, Status: embedded
File name: n/a
Full name: Kestrel-Bold
First used on page: 1 (EPS) logo.eps
Protected: no

- Name: Vellum Grotesk; Type: unknown, Status: missing
File name: not installed
Full name: Vellum Grotesk
First used on page: 1
Protected: unknown

- Name: Ödön Sans Regular; Type: TrueType, Status: incomplete
File name: n/a
Full name: Ödön Sans Regular
First used on page: 1
Protected: no

- Name: 𝔉raktur Mono; Type: Type 1, Status: missing
File name: not installed
Full name: 𝔉raktur Mono
First used on page: 1
Protected: unknown




LINKS AND IMAGES

Links and images: 4 found; 1 out of date, 1 missing, 0 inaccessible
Images: 0 embedded, 2 use RGB
Placed graphics with layer visibility overrides: 1

- Name: gone.tif; Type: TIFFCMYK; Status: missing
File name: gone.tif
Link updated:  
File last modified:  
Actual ppi: 300x300   Effective ppi: 300x300
Layer visibility overrides: n/a
Path: )" + folder + R"(/gone.tif
Profile:   none
on page  1

- Name: logo.eps; Type: Encapsulated PostScriptRGB; Status: out of date
File name: logo.eps
Link updated:  
File last modified: 2026-06-01 12:00
Actual ppi: 300x300   Effective ppi: 300x300
Layer visibility overrides: n/a
Path: )" + folder + R"(/logo.eps
Profile:   none
on page  1

- Name: map.pdf; Type: Portable Document FormatRGB; Status: linked
File name: map.pdf
Link updated:  
File last modified: 2026-06-01 12:00
Actual ppi: 300x300   Effective ppi: 300x300
Layer visibility overrides: yes (1)
Path: )" + folder + R"(/map.pdf
Profile:   none
on page  1

- Name: photo.tif; Type: TIFFCMYK; Status: linked
File name: photo.tif
Link updated:  
File last modified: 2026-06-01 12:00
Actual ppi: 300x300   Effective ppi: 600x600
Layer visibility overrides: n/a
Path: )" + folder + R"(/photo.tif
Profile:   none
on page  1




COLOURS AND INKS



4 process inks; 1 spot inks, 1 duplicate spot colours

- Ink: Process Cyan; Angle: 45,000; Lines per inch: 150,000
- Ink: Process Magenta; Angle: 45,000; Lines per inch: 150,000
- Ink: Process Yellow; Angle: 45,000; Lines per inch: 150,000
- Ink: Process Black; Angle: 45,000; Lines per inch: 150,000
- Ink: Gold; Angle: 45,000; Lines per inch: 150,000



PRINT SETTINGS

Printer: a prepress file with device independent
Printing to: prepress file
Copies: 2
Reader spreads: no
Even and odd pages: both
Pages: 1-2
Proof: no
Tiling: manual, overlapping by 18 pt
Scale: 100%, 100%
Page position: upper left
Layers: visible and printable
Printer's marks: crop marks, colour bars
Bleed: 9 pt, 9 pt, 9 pt, 9 pt
Colour output: in-RIP separations, 6 inks
Trapping: none
Image data: all
OPI image replacement: no
Page size: US Letter
Paper: 612 pt by 792 pt
Orientation: portrait
Negative: no
Flip: off
)");
}

TEST_F(SummaryProgramTest, WhatCannotBeDoneGivesStatusTwoAndOneSentence) {
  Write("notes.txt", "not a document");
  // The last two cases use a document that is known to work, so that nothing but the place of the
  // report can make them fail.
  const std::string document = File(std::string("doc/") + kBrochure).Path();
  // The cases fail at different stages: opening the document, reading it, creating the report, and
  // writing it. /dev/full is the Linux device that can be opened but answers each write with "no
  // space left", so it reaches the last stage without filling a disk.
  const struct {
    const char* what;
    std::string document;
    std::string report;
  } kCases[] = {
      {"an absent document", File("absent.json").Path(), "a.txt"},
      {"a file that is no document", File("notes.txt").Path(), "b.txt"},
      {"a report in a folder that is not there", document, File("nowhere/c.txt").Path()},
      {"a full disk", document, "/dev/full"},
  };
  for (const auto& c : kCases) {
    const ProgramResult result = Summary(c.document, c.report);
    EXPECT_EQ(result.status, 2) << c.what;
    EXPECT_THAT(result.err, IsOneSentence()) << c.what;
  }
  // When the document can't be read, no empty or partial report may be left under the name that
  // the user gave.
  EXPECT_FALSE(fs::exists(File("a.txt").Path()));
  EXPECT_FALSE(fs::exists(File("b.txt").Path()));
}

// A report named by a link, symbolic or hard, to another file replaces the link and leaves that file as it was.
TEST_F(SummaryProgramTest, AReportNeverWritesThroughALinkAtItsName) {
  // Both names below lead to this file: the symbolic link by its path, the hard link by being the
  // same file on the disk. Opening either of them for writing and cutting it off would destroy
  // this text.
  Write("outside.txt", "outside");
  fs::create_symlink(File("outside.txt").Path(), File("linked.txt").Path());
  fs::create_hard_link(File("outside.txt").Path(), File("named.txt").Path());
  const std::string document = File(std::string("doc/") + kBrochure).Path();
  for (const std::string report : {"linked.txt", "named.txt"}) {
    SCOPED_TRACE(report);
    const ProgramResult result = Summary(document, report);
    EXPECT_EQ(result.status, 1) << result.err;
    // This check bites for the symbolic link alone, since a hard link never counts as one. For the
    // hard link the proof is that outside.txt keeps its text while the report's name has a new
    // one.
    EXPECT_FALSE(fs::is_symlink(File(report).Path()));
    EXPECT_THAT(Read(report), testing::StartsWith("Preflight report\r\n"));
    EXPECT_EQ(Read("outside.txt"), "outside");
  }
  // Nor is a file that may not be written replaced, or removed.
  Write("kept.txt", "kept");
  // The remove option takes away just these three bits and leaves the others. On POSIX systems,
  // renaming a new file over an old one asks for write permission on the folder and not on the
  // file, so a report that is put in place by renaming has to look at the old file's permission as
  // well.
  fs::permissions(File("kept.txt").Path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_EQ(Summary(document, "kept.txt").status, 2);
  EXPECT_EQ(Read("kept.txt"), "kept");
  // A link to a device is neither written through nor replaced.
  fs::create_symlink("/dev/null", File("device.txt").Path());
  // /dev/null accepts and drops whatever is written to it, so a write through the link would look
  // like success. The status and the link that is still there are what show the refusal.
  const ProgramResult refused = Summary(document, "device.txt");
  EXPECT_EQ(refused.status, 2);
  EXPECT_THAT(refused.err, IsOneSentence());
  EXPECT_TRUE(fs::is_symlink(File("device.txt").Path()));
  // A link to the program's own standard output, as /dev/stdout is, takes the report there and stays a link.
  fs::create_symlink("/proc/self/fd/1", File("stdout").Path());
  // "self" is resolved for the process that opens the path, so the link leads to the program's
  // standard output and not to that of the test. The report is therefore expected in the captured
  // output.
  const ProgramResult shown = Summary(document, "stdout");
  EXPECT_EQ(shown.status, 1) << shown.err;
  EXPECT_THAT(shown.out, testing::StartsWith("Preflight report\r\n"));
  EXPECT_TRUE(fs::is_symlink(File("stdout").Path()));
}

// Plug-ins that the document records and the host lacks are named after their count, last recorded first.
TEST_F(SummaryProgramTest, NamesThePlugInsThatTheDocumentNeedsAndTheHostLacks) {
  // Three plug-ins are recorded and two are reported. Number 80385 does not appear because the
  // host has it. The other two come in reverse order of this list, 9002 before 9001.
  Write("plug_ins.json", R"({"settings": {"plugIns": [{"id": 9001, "name": "Hyphenation Pro"},
                                                      {"id": 80385, "name": "Preflight"},
                                                      {"id": 9002, "name": "Table Tools"}]},
                             "spreads": [{"pages": [{}]}]})");
  const ProgramResult result = Summary(File("plug_ins.json").Path(), "report.txt");
  // Any status but 2 will do here and in similar tests: it proves that the report was written and
  // leaves open whether the document has problems.
  EXPECT_NE(result.status, 2) << result.err;
  // The expected piece runs from the count to the next section's line, so a third name or a
  // different order would break the match.
  EXPECT_THAT(Read("report.txt"), HasSubstr("Missing plug-ins: 2\r\n\r\nTable Tools\r\nHyphenation Pro\r\n"
                                            "\r\n\r\n\r\n\r\n\r\nNon-opaque objects: none\r\n"));
}

// A page size that the application knows is named, upright or turned; any other is given by its dimensions.
TEST_F(SummaryProgramTest, AKnownPageSizeIsNamedAndAnyOtherMeasured) {
  // 595.2755905511812 by 841.8897637795276 points is 210 by 297 mm at 72 points to 25.4 mm. The
  // rounded 595.28 by 841.89 differs by about 0.0044 and 0.0002 points and is already measured
  // instead of named, so the comparison is much finer than the two decimals printed. The measured
  // sizes keep a point as separator although the settings ask for a comma.
  const struct {
    const char* size;
    const char* line;
  } kCases[] = {
      {R"("pageWidth": 612, "pageHeight": 792)", "Page size: US Letter"},
      {R"("pageWidth": 792, "pageHeight": 612)", "Page size: US Letter"},
      {R"("pageWidth": 595.2755905511812, "pageHeight": 841.8897637795276)", "Page size: A4"},
      {R"("pageWidth": 595.28, "pageHeight": 841.89)", "Page size: custom, 595.28 pt by 841.89 pt"},
      {R"("pageWidth": 420, "pageHeight": 595)", "Page size: custom, 420 pt by 595 pt"},
  };
  for (const auto& c : kCases) {
    Write("sized.json", std::string(R"({"setup": {)") + c.size + R"(}, "spreads": [{"pages": [{}]}]})");
    const ProgramResult result = Summary(File("sized.json").Path(), "report.txt");
    EXPECT_NE(result.status, 2) << result.err;
    // The line ends on both sides make this a match of a whole line; without them, "Page size: A4"
    // would also be found at the start of a longer name.
    EXPECT_THAT(Read("report.txt"), HasSubstr(std::string("\r\n") + c.line + "\r\n")) << c.size;
  }
}

// A one-channel image printed in chosen inks is told by their number; an image of spot channels alone by its inks.
TEST_F(SummaryProgramTest, AnImageInChosenInksIsToldByTheirNumber) {
  // The contents are plain words and no images. Colour space and inks come from the facts in the
  // document, and the files are there just so that the links have something to point to.
  Write("Links/duo.tif", "duo");
  Write("Links/mono.tif", "mono");
  Write("Links/gray.tif", "gray");
  Write("Links/varnish.tif", "varnish");
  Write("tones.json", R"({"spreads": [{"pages": [{}], "items": [
      {"kind": "graphicFrame", "bounds": [0, 0, 100, 100],
       "items": [{"kind": "image", "bounds": [0, 0, 100, 100], "link": {"path": "Links/duo.tif", "format": "TIFF"},
                  "facts": {"colorSpace": "gray", "toneInks": 2}}]},
      {"kind": "graphicFrame", "bounds": [100, 0, 200, 100],
       "items": [{"kind": "image", "bounds": [100, 0, 200, 100], "link": {"path": "Links/mono.tif", "format": "TIFF"},
                  "facts": {"colorSpace": "gray", "toneInks": 1}}]},
      {"kind": "graphicFrame", "bounds": [200, 0, 300, 100],
       "items": [{"kind": "image", "bounds": [200, 0, 300, 100], "link": {"path": "Links/gray.tif", "format": "TIFF"},
                  "facts": {"colorSpace": "gray"}}]},
      {"kind": "graphicFrame", "bounds": [300, 0, 400, 100],
       "items": [{"kind": "image", "bounds": [300, 0, 400, 100],
                  "link": {"path": "Links/varnish.tif", "format": "TIFF"},
                  "facts": {"colorSpace": "spot", "spotChannels": 2}}]}]}]})");
  const ProgramResult result = Summary(File("tones.json").Path(), "report.txt");
  EXPECT_NE(result.status, 2) << result.err;
  const std::string text = Read("report.txt");
  // The type is the link's format with the colour words set directly behind it, hence
  // "TIFFduotone" without a space. Two tone inks give duotone, one gives monotone, and none leaves
  // greyscale; the image of two spot channels becomes "two inks". The closing semicolon makes sure
  // that nothing follows.
  for (const char* line : {"- Name: duo.tif; Type: TIFFduotone;", "- Name: mono.tif; Type: TIFFmonotone;",
                           "- Name: gray.tif; Type: TIFFgreyscale;", "- Name: varnish.tif; Type: TIFFtwo inks;"}) {
    EXPECT_THAT(text, HasSubstr(line));
  }
}

TEST_F(SummaryProgramTest, AFontOfTextOnAPageIsFirstUsedOnThatPage) {
  CopyIn(Fixture("inventory/story_fonts.json"), "story_fonts.json");
  const ProgramResult result = Summary(File("story_fonts.json").Path(), "report.txt");
  EXPECT_EQ(result.status, 1) << result.err;
  const std::string text = Read("report.txt");
  for (const char* font : {"Kestrel Text Regular", "Ödön Serif Italic"}) {
    // After the name's line the pattern skips exactly two lines, those of the file name and the
    // full name, before it asks for the page. No part of it can run past a carriage return by
    // itself, so the page found belongs to this font and not to a later one.
    const std::regex block(std::string("- Name: ") + font + "; [^\r]*\r\n(?:[^\r]*\r\n){2}First used on page: 1\r\n");
    EXPECT_TRUE(std::regex_search(text, block)) << font;
  }
}

TEST_F(SummaryProgramTest, AMissingFontOfAnEPSTextIsCountedMissingAndIsAProblem) {
  // The font is named by the item itself and there is no story, so the record can't come from the
  // text of a text frame. With this one font in the document, the count and the list have to agree
  // on it.
  Write("eps_text.json", R"({"spreads": [{"pages": [{}], "items": [
    {"kind": "epsText", "bounds": [0, 100, 100, 120], "font": "Nowhere Grotesk"}]}]})");
  const ProgramResult result = Summary(File("eps_text.json").Path(), "report.txt");
  EXPECT_EQ(result.status, 1) << result.err;
  const std::string text = Read("report.txt");
  EXPECT_THAT(text, HasSubstr("\r\nFonts: 1 used; 1 missing, 0 embedded, 0 incomplete, 0 protected\r\n"));
  EXPECT_THAT(text, HasSubstr("- Name: Nowhere Grotesk; Type: Type 1, Status: missing\r\n"));
}

// A document whose counts differ where a reader could mix them up: four fonts, one missing, and three that the
// document declares without files, which makes them incomplete, two of those protected (either code forbids
// embedding); four links on the page, two of them missing and one out of date.
constexpr char kCounted[] = R"({
  "fonts": [{"family": "Guarded Serif", "protection": [3]}, {"family": "Guarded Sans", "protection": [5]},
            {"family": "Open Mono"}],
  "stories": [{"frames": [10], "text": "abcd", "runs": [
    {"length": 1, "font": "Guarded Serif", "fontStyle": "Regular"},
    {"length": 1, "font": "Guarded Sans", "fontStyle": "Regular"},
    {"length": 1, "font": "Open Mono", "fontStyle": "Regular"},
    {"length": 2, "font": "Absent Face", "fontStyle": "Regular"}]}],
  "spreads": [{"pages": [{}], "items": [
    {"kind": "textFrame", "uid": 10, "bounds": [0, 0, 300, 50]},
    {"kind": "image", "bounds": [0, 100, 50, 150], "link": {"path": "Links/kept.tif", "size": 4},
     "facts": {"colorSpace": "cmyk"}},
    {"kind": "image", "bounds": [0, 160, 50, 210], "link": {"path": "Links/changed.tif", "size": 3},
     "facts": {"colorSpace": "cmyk"}},
    {"kind": "image", "bounds": [0, 220, 50, 270], "link": {"path": "Links/gone.tif"},
     "facts": {"colorSpace": "cmyk"}},
    {"kind": "image", "bounds": [0, 280, 50, 330], "link": {"path": "Links/lost.tif"},
     "facts": {"colorSpace": "cmyk"}}]}]})";

// The summary report and the package's instructions, of the document and of a book that holds it, count each kind
// of font and link apart.
TEST_F(SummaryProgramTest, TheCountsOfFontsAndLinksAreEachTheirOwn) {
  // The book lies in the same folder and names its chapter without a path, so both documents lead
  // to the same fonts and links and must give the same counts.
  Write("counted/doc.json", kCounted);
  Write("counted/book.json", R"({"chapters": ["doc.json"]})");
  Write("counted/Links/kept.tif", "data");
  // The document records a size of 3 for this link, but "data" has 4 bytes, so it is out of date.
  // kept.tif is recorded with 4 and matches. gone.tif and lost.tif are not written at all and are
  // the two missing ones.
  Write("counted/Links/changed.tif", "data");
  // The groups overlap: 1 missing and 3 incomplete make the 4 used, and the 2 protected fonts are
  // among the incomplete ones. As the numbers 4, 1, 0, 3 and 2 all differ, two counts that were
  // swapped would show.
  const std::string fonts = "4 used; 1 missing, 0 embedded, 3 incomplete, 2 protected";
  for (const char* name : {"counted/doc.json", "counted/book.json"}) {
    SCOPED_TRACE(name);
    const ProgramResult summary = Summary(File(name).Path(), "summary.txt");
    EXPECT_EQ(summary.status, 1) << summary.err;
    const std::string report = Read("summary.txt");
    EXPECT_THAT(report, HasSubstr("\r\nFonts: " + fonts + "\r\n"));
    EXPECT_THAT(report, HasSubstr("\r\nLinks and images: 4 found; 1 out of date, 2 missing, 0 inaccessible\r\n"));

    const ProgramResult packaged = RunProgram({"--workspace", File("ws").Path(), "package", name, "out"});
    EXPECT_EQ(packaged.status, 1) << packaged.err;
    const std::string instructions = Read("out/Instructions.txt");
    EXPECT_THAT(instructions, HasSubstr("\r\nFONTS\r\n" + fonts + "\r\n"));
    // The instructions set no comma before the inaccessible count.
    EXPECT_THAT(instructions, HasSubstr("\r\nLinks and images: 4 found; 1 out of date, 2 missing 0 inaccessible\r\n"));
    // The folder is cleared so that the instructions read in the second round can't be those left
    // by the first.
    fs::remove_all(File("out").Path());
  }
}

// Links of one name and one file are listed by page, and a link with no page, anchored in hidden text, last: here
// the image on page 1 at 300 ppi, the one inline on page 2 at 150 ppi, the hidden one at 72 ppi. The document holds
// them in another order.
TEST_F(SummaryProgramTest, LinksOfOneFileAreListedByPageAndOneWithoutAPageLast) {
  Write("paged/Links/same.png", "png");
  // All three links share one name and one file, so the resolution is the mark by which the
  // report's entries are told apart afterwards.
  const auto image = [](int ppi, int uid) {
    return R"({"kind": "image", "uid": )" + std::to_string(uid) +
           R"(, "bounds": [0, 0, 30, 20], "link": {"path": "Links/same.png", "size": 3}, "facts": {"ppi": [)" +
           std::to_string(ppi) + ", " + std::to_string(ppi) + R"(], "colorSpace": "cmyk"}})";
  };
  // The position counts through the whole story, hidden text included, and has to be that of an
  // object character.
  const auto inline_frame = [&](int at, int ppi, int uid) {
    return R"({"at": )" + std::to_string(at) + R"(, "item": {"kind": "graphicFrame", "bounds": [0, 0, 30, 20],
      "items": [)" +
           image(ppi, uid) + "]}}";
  };
  // "Visit" fills positions 0 to 4, and the object characters stand at 5, where the hidden text is
  // anchored, and at 6, where the 150 ppi image is. With the closing paragraph end these are 8
  // characters, so the hidden "see " fills 8 to 11 and its object character is at 12, the place of
  // the 72 ppi image. The uids 90, 60 and 50 fall while the expected order rises, so a list sorted
  // by uid would come out exactly reversed.
  Write("paged/doc.json", R"({
    "stories": [{"frames": [10], "text": "Visit\ufffc\ufffc", "hidden": [{"at": 5, "text": "see \ufffc"}],
                 "inlines": [)" +
                              inline_frame(6, 150, 60) + ", " + inline_frame(12, 72, 50) + R"(]}],
    "spreads": [{"pages": [{}], "items": [{"kind": "graphicFrame", "bounds": [0, 0, 30, 20], "items": [)" +
                              image(300, 90) + R"(]}]},
                {"pages": [{}], "items": [{"kind": "textFrame", "uid": 10, "bounds": [0, 0, 300, 300]}]}]})");
  const ProgramResult summary = Summary(File("paged/doc.json").Path(), "summary.txt");
  ASSERT_NE(summary.status, 2) << summary.err;
  const std::string report = Read("summary.txt");
  std::vector<std::string> listed;
  // The pattern takes the number before the "x", for example 300 from "300x300". The matches come
  // in the order of the text, which is the order that is being tested.
  const std::regex actual("\r\nActual ppi: (\\d+)x");
  for (auto at = std::sregex_iterator(report.begin(), report.end(), actual); at != std::sregex_iterator(); ++at)
    listed.push_back((*at)[1]);
  EXPECT_THAT(listed, ElementsAre("300", "150", "72"));
}

// Runs the inventory inside the test, without the program or its command line, so that single
// records, summaries and error codes can be read directly.
class InventoryTest : public HostTest {
 protected:
  InventoryTest() { CopyIn(Fixture("inventory/brochure"), "doc"); }

  // Text that is laid out lies in its frames; without `composed` it stands in none.
  InterfacePtr<IW7SPPreflight> Preflight(const std::string& name, bool composed = false) {
    // The steps have to come in this order: the text is laid out before the run, because the frame
    // and page of a font or link may depend on it, and the document is set before Preflight is
    // called. The outcome is not checked here, so that a test can also look at a run that was
    // cancelled.
    host::Document& document = host::OpenDocument(File(name));
    if (composed) host::ComposeNow(document);
    auto preflight = CreateObject<IW7SPPreflight>(kW7SPPreflightClass);
    preflight->SetDocument(QueryRoot<IHostDocument>(&document).get());
    preflight->Preflight();
    return preflight;
  }

  // The preferences are fetched anew at each call, so a test that restarts the host gets those of
  // the new session. Several tests change an option after the run and then find the lists changed,
  // so the options take effect when a list is asked for.
  static InterfacePtr<IW7SPPrefs> Prefs() { return GetExecutionContextSession()->QueryOnAppWorkspace<IW7SPPrefs>(); }
};

TEST_F(InventoryTest, AnInstalledFontAskedForUnderTwoNamesIsOneRecordWithItsFiles) {
  Write("Links/a.eps", "eps");
  Write("Links/b.eps", "eps");
  // The two graphics name the same installed font, one in its hyphenated form without spaces and
  // the other by its full name. Two records here would mean that fonts are compared by the name
  // asked for instead of the font found. The links record 3 bytes, the length of "eps", so that no
  // link problem disturbs IsAllOK.
  Write("fonts.json", R"({"spreads": [{"pages": [{}], "items": [
    {"kind": "graphicFrame", "bounds": [0, 0, 100, 100], "items": [
      {"kind": "eps", "bounds": [0, 0, 100, 100], "link": {"path": "Links/a.eps", "size": 3},
       "facts": {"fontsUsed": ["DejaVuSans-Bold"]}}]},
    {"kind": "graphicFrame", "bounds": [0, 100, 100, 200], "items": [
      {"kind": "eps", "bounds": [0, 100, 100, 200], "link": {"path": "Links/b.eps", "size": 3},
       "facts": {"fontsUsed": ["DejaVu Sans Bold"]}}]}]}]})");
  const auto preflight = Preflight("fonts.json");
  const auto records = preflight->GetFontRecords();
  ASSERT_TRUE(records);
  ASSERT_EQ(records->size(), 1U);
  const FontDesc& font = *records->front();
  EXPECT_EQ(font.name.Utf8(), "DejaVu Sans Bold");
  EXPECT_EQ(font.status, FontStatus::kOK);
  EXPECT_EQ(preflight->GetFontSummary()->fonts, 1);
  EXPECT_TRUE(preflight->IsAllOK());
  // The report names the font's file.
  const auto report = CreateObject<IPreflightReport>(kPreflightReportClass);
  ASSERT_TRUE(report->WriteReport(File("report.txt"), *preflight->GetDocument(), false));
  std::smatch file;
  // The text needs a variable of its own because the match object keeps positions inside it and is
  // read after the search.
  const std::string text = Read("report.txt");
  // The slash at the start of the group demands an absolute path. Where the font lies depends on
  // the machine, so the test asks whether the file exists and does not compare it with a fixed
  // path.
  ASSERT_TRUE(std::regex_search(text, file, std::regex("\nFile name: (/[^\r]*)\r\n")));
  EXPECT_TRUE(fs::exists(file[1].str()));
}

TEST_F(InventoryTest, TextAfterALoneParagraphEndInItsFormatNamesItsFont) {
  CopyIn(Fixture("inventory/story_fonts.json"), "story_fonts.json");
  const auto preflight = Preflight("story_fonts.json");
  const auto records = preflight->GetFontRecords();
  ASSERT_TRUE(records);
  std::vector<std::string> names;
  for (const FontDesc* font : *records) names.push_back(font->name.Utf8());
  EXPECT_THAT(names, ElementsAre("Kestrel Text Regular", "Ödön Serif Italic"));
  // Both listed fonts are missing on the host, and a missing font still has to get a record under
  // the name that the text gives it.
  EXPECT_EQ(preflight->GetFontSummary()->missing, 2);
}

TEST_F(InventoryTest, ATablesFontsAreFirstUsedInTheFrameBeforeItsAnchor) {
  // The table does not fit below the first line, so it starts the second frame, on page 2.
  Write("table.json", R"({
    "spreads": [{"pages": [{}], "items": [{"kind": "textFrame", "uid": 10, "bounds": [0, 0, 300, 20]}]},
                {"pages": [{}], "items": [{"kind": "textFrame", "uid": 11, "bounds": [0, 0, 300, 300]}]}],
    "stories": [{"frames": [10, 11], "text": "Intro\r\ufffc",
                 "runs": [{"length": 8, "font": "Kestrel Text", "fontStyle": "Regular"}],
                 "tables": [{"at": 6, "rows": 1, "columns": 2, "cells": [
                   {"row": 0, "column": 0, "text": "Cell", "runs": [{"length": 5, "font": "Ödön Serif", "fontStyle": "Italic"}]},
                   {"row": 0, "column": 1, "text": "Wide", "runs": [{"length": 2, "font": "Ödön Serif", "fontStyle": "Bold"},
                                                                   {"length": 3, "font": "Kestrel Text", "fontStyle": "Regular"}]}]}]}]})");
  // The text has to be composed here: without frames that hold it, there would be no frame before
  // the table's anchor to record as first use.
  const auto preflight = Preflight("table.json", true);
  const auto records = preflight->GetFontRecords();
  ASSERT_TRUE(records);
  std::map<std::string, UID> first_use;
  for (const FontDesc* font : *records) first_use[font->name.Utf8()] = font->first_use_item;
  // The table itself stands in frame 11, yet its fonts are recorded with frame 10, the one in
  // which the text before the anchor ends.
  EXPECT_THAT(first_use, ElementsAre(Pair("Kestrel Text Regular", UID(10)), Pair("Ödön Serif Bold", UID(10)),
                                     Pair("Ödön Serif Italic", UID(10))));
  EXPECT_EQ(preflight->GetFontSummary()->fonts, 3);
}

TEST_F(InventoryTest, ALinkAnchoredInHiddenTextIsCountedAndListedOnlyWithHiddenContent) {
  Write("Links/seen.png", "png");
  Write("Links/unseen.png", "png");
  // The object character at position 6 carries the visible image. The hidden text begins after the
  // 8 characters of the main text, so its fifth character, the anchor of the other image, is at
  // position 12.
  Write("hidden.json", R"({
    "spreads": [{"pages": [{}], "items": [{"kind": "textFrame", "uid": 10, "bounds": [0, 0, 300, 300]}]}],
    "stories": [{"frames": [10], "text": "Visit\ufffc\ufffc",
                 "hidden": [{"at": 5, "text": "see \ufffc"}],
                 "inlines": [
                   {"at": 6, "item": {"kind": "graphicFrame", "bounds": [0, 0, 30, 20], "items": [
                     {"kind": "image", "bounds": [0, 0, 30, 20], "link": {"path": "Links/seen.png", "size": 3}}]}},
                   {"at": 12, "item": {"kind": "graphicFrame", "bounds": [0, 0, 30, 20], "items": [
                     {"kind": "image", "bounds": [0, 0, 30, 20], "link": {"path": "Links/unseen.png", "size": 3}}]}}]}]})");
  const auto preflight = Preflight("hidden.json", true);
  // Hidden content is included by default, so both links are counted. The link in the hidden text
  // is told apart by its special owner.
  EXPECT_EQ(preflight->GetLinkSummary()->links, 2);
  const auto links = preflight->GetLinkDescs();
  ASSERT_TRUE(links);
  std::map<std::string, bool> special;
  for (const auto& link : *links) special[link->GetName().Utf8()] = link->HasSpecialOwner();
  EXPECT_THAT(special, ElementsAre(Pair("seen.png", false), Pair("unseen.png", true)));

  // There is no second run after this change: the inventory keeps the hidden link, and the list
  // leaves it out when it is asked for again.
  Prefs()->Set(IW7SPPrefs::Option::kIncludeHiddenContent, false);
  const auto shown = preflight->GetLinkDescs();
  ASSERT_TRUE(shown);
  ASSERT_EQ(shown->size(), 1U);
  EXPECT_EQ(shown->front()->GetName().Utf8(), "seen.png");
}

TEST_F(InventoryTest, AnImagesProfileFileThatIsGoneIsAProblemOfItsLink) {
  for (const char* name : {"Links/kept.tif", "Links/lost.tif", "Links/builtin.tif", "Profiles/press.icc"}) {
    Write(name, "data");
  }
  // Each link records 4 bytes, the length of "data", so the files themselves are in order. What
  // remains is the profile: one with its file, one without a path that counts as built in, and one
  // whose file is gone.
  Write("profiles.json", R"({"spreads": [{"pages": [{}], "items": [
    {"kind": "image", "bounds": [0, 0, 100, 100], "link": {"path": "Links/kept.tif", "size": 4},
     "facts": {"colorSpace": "cmyk", "assignedProfile": {"name": "Press", "kind": 1, "path": "Profiles/press.icc"}}},
    {"kind": "image", "bounds": [0, 100, 100, 200], "link": {"path": "Links/builtin.tif", "size": 4},
     "facts": {"colorSpace": "cmyk", "assignedProfile": {"name": "Coated", "kind": 3}}},
    {"kind": "image", "bounds": [0, 200, 100, 300], "link": {"path": "Links/lost.tif", "size": 4},
     "facts": {"colorSpace": "cmyk", "assignedProfile": {"name": "Gone", "kind": 1, "path": "Profiles/gone.icc"}}}]}]})");
  const auto preflight = Preflight("profiles.json");
  // No link is missing or out of date here, so the one absent profile file is enough to make both
  // the links and the whole result fail.
  EXPECT_FALSE(preflight->IsAllOK());
  EXPECT_EQ(preflight->GetLinkSummary()->profile_files_missing, 1);
  EXPECT_FALSE(preflight->GetLinkSummary()->all_ok);
  const auto links = preflight->GetLinkDescs();
  ASSERT_TRUE(links);
  std::map<std::string, ILinkDesc::ProfileStatus> statuses;
  for (const auto& link : *links) statuses[link->GetName().Utf8()] = link->GetProfileStatus();
  EXPECT_THAT(statuses, ElementsAre(Pair("builtin.tif", ILinkDesc::ProfileStatus::kBuiltIn),
                                    Pair("kept.tif", ILinkDesc::ProfileStatus::kFilePresent),
                                    Pair("lost.tif", ILinkDesc::ProfileStatus::kFileMissing)));

  // With the file back, nothing is wrong.
  Write("Profiles/gone.icc", "data");
  // A new run is made, because the absence of the file was found and counted by the first one.
  const auto again = Preflight("profiles.json");
  EXPECT_TRUE(again->IsAllOK());
  EXPECT_EQ(again->GetLinkSummary()->profile_files_missing, 0);
}

TEST_F(InventoryTest, ALoneSpecialCharacterOfTheHostNamesTheFontOfItsRunAndALoneTabDoesNot) {
  // The runs of 4, 1, 1 and 3 characters cover "Note", the special character, the tab and "End".
  // Each of the two single characters has a font that appears nowhere else, so a record shows
  // directly whether its character was counted as a use.
  Write("special.json", R"({
    "spreads": [{"pages": [{}], "items": [{"kind": "textFrame", "uid": 10, "bounds": [0, -300, 300, 0]}]}],
    "stories": [{"frames": [10], "text": "Note\u0007\tEnd",
                 "runs": [{"length": 4, "font": "Kestrel Text", "fontStyle": "Regular"},
                          {"length": 1, "font": "Kestrel Symbols", "fontStyle": "Regular"},
                          {"length": 1, "font": "Kestrel Tabs", "fontStyle": "Regular"},
                          {"length": 3, "font": "Kestrel Text", "fontStyle": "Regular"}]}]})");
  const auto preflight = Preflight("special.json");
  const auto records = preflight->GetFontRecords();
  ASSERT_TRUE(records);
  std::vector<std::string> names;
  for (const FontDesc* font : *records) names.push_back(font->name.Utf8());
  EXPECT_THAT(names, ElementsAre("Kestrel Symbols Regular", "Kestrel Text Regular"));
}

TEST_F(InventoryTest, ACompositeFontBringsItsComponentsWhichFollowItToALaterVisibleUse) {
  // Stories are taken from the last, so the hidden use comes first.
  Write("composite.json", R"({
    "compositeFonts": [{"name": "Mixed", "components": [{"family": "DejaVu Sans", "style": "Book"},
                                                         {"family": "Legacy Serif", "style": "Roman"}]}],
    "fonts": [{"family": "Legacy Serif", "style": "Roman"}],
    "layers": [{"name": "Front"}, {"name": "Notes", "visible": false}],
    "stories": [{"frames": [11], "text": "shown", "runs": [{"length": 6, "font": "Mixed", "fontStyle": "Regular"}]},
                {"frames": [10], "text": "hidden", "runs": [{"length": 7, "font": "Mixed", "fontStyle": "Regular"}]}],
    "spreads": [{"pages": [{}], "items": [
      {"kind": "textFrame", "uid": 10, "bounds": [0, 0, 200, 100], "layer": "Notes"},
      {"kind": "textFrame", "uid": 11, "bounds": [0, 200, 200, 300]}]}]})");
  host::Document& document = host::OpenDocument(File("composite.json"));
  host::ComposeNow(document);
  const auto preflight = CreateObject<IW7SPPreflight>(kW7SPPreflightClass);
  preflight->SetDocument(QueryRoot<IHostDocument>(&document).get());
  preflight->Preflight();
  // The text names one font, and its two components are counted beside it as fonts of their own.
  EXPECT_EQ(preflight->GetFontSummary()->fonts, 3);

  Prefs()->Set(IW7SPPrefs::Option::kIncludeHiddenContent, false);
  const auto records = preflight->GetFontRecords();
  ASSERT_TRUE(records);
  std::vector<std::string> names;
  for (const FontDesc* font : *records) names.push_back(font->name.Utf8());
  // If the records still had the hidden frame as their first use, the filter would drop them now.
  // The composite font has to move to the visible frame together with its components, or just one
  // of the three names would be left.
  EXPECT_THAT(names, ElementsAre("DejaVu Sans Book", "Legacy Serif Roman", "Mixed"));
  EXPECT_EQ(records->back()->type, FontType::kComposite);
  const auto report = CreateObject<IPreflightReport>(kPreflightReportClass);
  ASSERT_TRUE(report->WriteReport(File("report.txt"), *preflight->GetDocument(), false));
  // The components are joined by a comma without a space. The page is that of the visible use,
  // since the report is written with hidden content left out.
  EXPECT_THAT(Read("report.txt"),
              HasSubstr("\r\nFull name: Mixed\r\nComponents: DejaVu Sans Book,Legacy Serif Roman\r\n"
                        "First used on page: 1\r\n"));
}

// The fonts that need leave to be copied come first, each group by name.
TEST_F(InventoryTest, RestrictedFontsAreListedFirstEvenWhenTheirNamesSortLast) {
  // Zeta Script and Beta Sans have technology 2 and form the first group; Alpha Serif without a
  // value and Delta Mono with 1 form the second. Sorting by name alone would put Alpha Serif
  // first, and sorting by group alone would leave Zeta Script before Beta Sans.
  Write("restricted.json", R"({
    "fonts": [{"family": "Zeta Script", "style": "Regular", "technology": 2},
              {"family": "Alpha Serif", "style": "Regular"},
              {"family": "Beta Sans", "style": "Regular", "technology": 2},
              {"family": "Delta Mono", "style": "Regular", "technology": 1}],
    "stories": [{"frames": [10], "text": "zabd", "runs": [
      {"length": 1, "font": "Zeta Script", "fontStyle": "Regular"},
      {"length": 1, "font": "Alpha Serif", "fontStyle": "Regular"},
      {"length": 1, "font": "Beta Sans", "fontStyle": "Regular"},
      {"length": 2, "font": "Delta Mono", "fontStyle": "Regular"}]}],
    "spreads": [{"pages": [{}], "items": [{"kind": "textFrame", "uid": 10, "bounds": [0, 0, 200, 100]}]}]})");
  const auto preflight = Preflight("restricted.json", true);
  const auto records = preflight->GetFontRecords();
  ASSERT_TRUE(records);
  std::vector<std::string> names;
  for (const FontDesc* font : *records) names.push_back(font->name.Utf8());
  EXPECT_THAT(names,
              ElementsAre("Beta Sans Regular", "Zeta Script Regular", "Alpha Serif Regular", "Delta Mono Regular"));
}

TEST_F(InventoryTest, RubyKentenBulletsAndNumbersNameTheirFontsWhereTheyHaveOne) {
  // The first story names all its extra fonts and each gets a record. In the second, kenten kind 1
  // brings no kenten font, and list kind 2 brings the number font but not the bullet font, so the
  // two families called unused must stay out. Body Serif appears in both stories and is listed
  // once.
  Write("marks.json", R"({
    "stories": [
      {"frames": [10], "text": "marked", "runs": [{"length": 7, "font": "Body Serif", "fontStyle": "Roman",
        "rubyFont": {"family": "Ruby Sans", "style": "Light"},
        "kentenKind": 11, "kentenFont": {"family": "Kenten Marks", "style": "Regular"},
        "listKind": 1, "bulletFont": {"family": "Bullet Dingbats", "style": "Regular"},
        "numberFont": {"family": "Number Serif", "style": "Bold"}}]},
      {"frames": [11], "text": "plain", "runs": [{"length": 6, "font": "Body Serif", "fontStyle": "Roman",
        "kentenKind": 1, "kentenFont": {"family": "Unused Kenten", "style": "Regular"},
        "listKind": 2, "bulletFont": {"family": "Unused Bullets", "style": "Regular"},
        "numberFont": {"family": "Numbers Only", "style": "Regular"}}]}],
    "spreads": [{"pages": [{}], "items": [{"kind": "textFrame", "uid": 10, "bounds": [0, 0, 200, 100]},
                                          {"kind": "textFrame", "uid": 11, "bounds": [0, 200, 200, 300]}]}]})");
  const auto records = Preflight("marks.json")->GetFontRecords();
  ASSERT_TRUE(records);
  std::vector<std::string> names;
  for (const FontDesc* font : *records) names.push_back(font->name.Utf8());
  EXPECT_THAT(names, ElementsAre("Body Serif Roman", "Bullet Dingbats Regular", "Kenten Marks Regular",
                                 "Number Serif Bold", "Numbers Only Regular", "Ruby Sans Light"));
}

TEST_F(InventoryTest, AFontOfTheTextThatAPlacedGraphicNamesTooIsOneRecord) {
  Write("Links/a.eps", "eps");
  // The text names the font by family and style, while the graphic gives the bare name "Ödön Sans"
  // without a style. They have to meet in one record, and that record keeps the style that the
  // text knows.
  Write("shared.json", R"({
    "fonts": [{"family": "Ödön Sans", "style": "Regular"}],
    "stories": [{"frames": [10], "text": "text", "runs": [{"length": 5, "font": "Ödön Sans", "fontStyle": "Regular"}]}],
    "spreads": [{"pages": [{}], "items": [{"kind": "textFrame", "uid": 10, "bounds": [0, 0, 200, 100]},
      {"kind": "graphicFrame", "bounds": [0, 200, 100, 300], "items": [
        {"kind": "eps", "bounds": [0, 200, 100, 300], "link": {"path": "Links/a.eps", "size": 3},
         "facts": {"fontsUsed": ["Ödön Sans"]}}]}]}]})");
  const auto preflight = Preflight("shared.json");
  const auto records = preflight->GetFontRecords();
  ASSERT_TRUE(records);
  ASSERT_EQ(records->size(), 1U);
  EXPECT_EQ(records->front()->style_name.Utf8(), "Regular");
  EXPECT_EQ(preflight->GetFontSummary()->fonts, 1);
}

TEST_F(InventoryTest, AMissingSourceProfileFileCountsOnlyWhileColourManagementIsOn) {
  Write("profiles/rgb.icc", "profile");
  // The file of the first profile is written above and that of the second is not, which gives the
  // count of 1.
  Write("profiled.json", R"({"settings": {
    "rgbProfile": {"name": "Screen", "kind": 1, "path": "profiles/rgb.icc"},
    "cmykProfile": {"name": "Press", "kind": 1, "path": "profiles/press.icc"}},
    "spreads": [{"pages": [{}]}]})");
  const auto managed = Preflight("profiled.json");
  EXPECT_EQ(managed->GetColorSummary()->missing_source_profiles, 1);
  EXPECT_FALSE(managed->GetColorSummary()->all_ok);

  TheHost().GetSettings().color_management = false;
  // The same object runs again and replaces its earlier summary. The profile file is still absent,
  // so the result changes through the setting alone.
  managed->Preflight();
  EXPECT_EQ(managed->GetColorSummary()->missing_source_profiles, 0);
  EXPECT_TRUE(managed->IsAllOK());
}

TEST_F(InventoryTest, InksComeFromDrawingThePagesAndHiddenContentMarksThemUnused) {
  const auto preflight = Preflight(std::string("doc/") + kBrochure);
  // The list is asked for anew at each call, so the same function shows the effect of an option
  // changed in between. No inventory reads as an empty list, which then fails the comparison
  // instead of stopping the test.
  const auto names = [&preflight] {
    std::vector<std::string> listed;
    const auto inks = preflight->GetInkDescs();
    for (const auto& ink : inks.value_or(N4Vector<InterfacePtr<IInkDesc>>{})) listed.push_back(ink->GetName().Utf8());
    return listed;
  };
  // The swatches "Gold 2", "Gold 3" and "Brand Red" paint nothing, so their inks are not listed.
  EXPECT_THAT(names(), ElementsAre("Gold", "Process Black", "Process Cyan", "Process Magenta", "Process Yellow"));
  // Gold disappears without a second run, so it is painted by hidden content alone, and the count
  // of spot inks falls to 0 with it. The process inks stay.
  Prefs()->Set(IW7SPPrefs::Option::kIncludeHiddenContent, false);
  EXPECT_THAT(names(), ElementsAre("Process Black", "Process Cyan", "Process Magenta", "Process Yellow"));
  EXPECT_EQ(preflight->GetColorSummary()->spot_inks, 0);
}

// Drawn for its inks, text puts down the paint of each run that shows a character or a rule, and of what is anchored
// in it; a run that holds only a paragraph's end shows nothing.
TEST_F(InventoryTest, TextGivesTheInksOfItsShownRunsRulesAndInlineFrames) {
  // Teal covers the 7 letters of "Harbour". Amber covers the return alone and paints nothing.
  // Slate covers the object character at position 8 and "Quay", and the frame anchored there
  // brings its own fill, Coral. Moss covers just the last return too, but its underline draws a
  // rule and so puts ink down. Four of the five swatches are therefore expected, and no process
  // ink.
  Write("text_inks.json", R"({
    "swatches": [{"name": "Teal", "space": "cmyk", "components": [90, 0, 40, 0], "spot": true},
                 {"name": "Amber", "space": "cmyk", "components": [0, 40, 100, 0], "spot": true},
                 {"name": "Coral", "space": "cmyk", "components": [0, 60, 50, 0], "spot": true},
                 {"name": "Slate", "space": "cmyk", "components": [50, 30, 0, 60], "spot": true},
                 {"name": "Moss", "space": "cmyk", "components": [40, 0, 90, 40], "spot": true}],
    "spreads": [{"pages": [{}], "items": [{"kind": "textFrame", "uid": 10, "bounds": [0, 0, 300, 300]}]}],
    "stories": [{"frames": [10], "text": "Harbour\r\ufffcQuay\r",
                 "runs": [{"length": 7, "fill": "Teal"}, {"length": 1, "fill": "Amber"},
                          {"length": 5, "fill": "Slate"}, {"length": 1, "fill": "Moss", "on": ["underline"]}],
                 "inlines": [{"at": 8, "item": {"kind": "graphicFrame", "bounds": [0, 0, 30, 20], "fill": "Coral"}}]}]})");
  const auto preflight = Preflight("text_inks.json", true);
  std::vector<std::string> names;
  // The loop may run over this expression directly because value_or returns the list by value, and
  // the loop keeps that value alive until it ends.
  for (const auto& ink : preflight->GetInkDescs().value_or(N4Vector<InterfacePtr<IInkDesc>>{})) {
    names.push_back(ink->GetName().Utf8());
  }
  EXPECT_THAT(names, ElementsAre("Coral", "Moss", "Slate", "Teal"));
}

TEST_F(InventoryTest, AStoryPlacedFromATextFileIsATextLinkOnThePageOfItsFrame) {
  Write("Links/copy.txt", "copy");
  // The link belongs to the story and not to an item on the page. Its page has to be reached
  // through the frame that holds the story.
  Write("text_link.json", R"({
    "spreads": [{"pages": [{}], "items": [{"kind": "textFrame", "uid": 10, "bounds": [0, -300, 300, 0]}]}],
    "stories": [{"frames": [10], "text": "Copy", "link": {"path": "Links/copy.txt", "format": "Text", "size": 4}}]})");
  const auto preflight = Preflight("text_link.json");
  const auto links = preflight->GetLinkDescs();
  ASSERT_TRUE(links && links->size() == 1);
  EXPECT_EQ(links->front()->GetName().Utf8(), "copy.txt");
  EXPECT_EQ(links->front()->GetKind(), ILinkDesc::Kind::kText);
  EXPECT_NE(links->front()->GetPageUID(), kInvalidUID);
  EXPECT_EQ(preflight->GetLinkSummary()->links, 1);
}

TEST_F(InventoryTest, TheUtilitiesTellPagesLayersAndStoredContent) {
  host::Document& document = host::OpenDocument(File(std::string("doc/") + kBrochure));
  // No preflight is run here: these questions are answered from the document alone.
  const auto utils = UtilsBoss::QueryUtils<IW7SPUtils>();
  ASSERT_TRUE(utils);
  const auto host_document = QueryRoot<IHostDocument>(&document);
  EXPECT_TRUE(utils->DocumentHasHiddenOrNonPrintingLayers(*host_document));
  // The numbers are uids of items in the brochure. Each pair of checks sets an item that passes
  // against one that fails for a single reason, so a function that always gave the same answer
  // would be noticed.
  EXPECT_TRUE(utils->IsOnPageOrMaster(UID(101), *host_document));
  EXPECT_FALSE(utils->IsOnPageOrMaster(UID(111), *host_document)) << "on the pasteboard";
  EXPECT_TRUE(utils->IsOnVisiblePrintableLayer(&document, UID(141)));
  EXPECT_FALSE(utils->IsOnVisiblePrintableLayer(&document, UID(140))) << "on a hidden layer";
  EXPECT_FALSE(utils->IsItemLinkEmbedded({&document, UID(101)}));
}

TEST_F(InventoryTest, TheUtilitiesRelinkAMovedFileAndReadALinksFileAgain) {
  Write("Links/moved.tif", "four");
  // Item 20 names a folder that is not there, but a file of the same name lies in Links. Item 21
  // names a file that is written later, at exactly this path. Item 22 names a file that exists
  // nowhere.
  Write("relink.json", R"({"spreads": [{"pages": [{}], "items": [
    {"kind": "image", "uid": 20, "bounds": [0, 0, 100, 100], "link": {"path": "Old/moved.tif", "size": 4}},
    {"kind": "image", "uid": 21, "bounds": [0, 100, 100, 200], "link": {"path": "Links/late.tif", "size": 4}},
    {"kind": "image", "uid": 22, "bounds": [0, 200, 100, 300], "link": {"path": "Old/absent.tif", "size": 4}}]}]})");
  host::Document& document = host::OpenDocument(File("relink.json"));
  const auto links = QueryRoot<IDocumentLinks>(&document);
  const auto utils = UtilsBoss::QueryUtils<IW7SPUtils>();
  ASSERT_TRUE(links && utils);
  // An item without a link would have no first element, so these helpers are for items that have
  // one. Link and file are looked up again at each call, because relinking may give the link
  // another resource.
  const auto link_of = [&](UID item) { return UIDRef(&document, links->LinksOfItem(item).front()); };
  const auto file_of = [&](UID item) {
    return Query<ILinkedFile>(&document, Query<IFileLink>(link_of(item))->ResourceUID());
  };
  const auto path_of = [&](UID item) { return VXString(file_of(item)->FullPath()).Utf8(); };

  EXPECT_TRUE(utils->RelinkToResolvedFile(link_of(UID(20))));
  EXPECT_EQ(path_of(UID(20)), File("Links/moved.tif").Path());
  // A search that finds nothing must leave the link as it was, which the unchanged path shows.
  EXPECT_FALSE(utils->RelinkToResolvedFile(link_of(UID(22)))) << "no file of its name is near the document";
  EXPECT_EQ(path_of(UID(22)), File("Old/absent.tif").Path());

  // A file that turns up after the document was opened is found when the link is read again.
  ASSERT_EQ(file_of(UID(21))->Availability(), 1);
  Write("Links/late.tif", "four");
  EXPECT_TRUE(utils->UpdateLink(link_of(UID(21))));
  EXPECT_EQ(file_of(UID(21))->Availability(), 0);

  const auto conversion = UtilsBoss::QueryUtils<IUriConversion>();
  // Relinking to a given address does not compare names: the link to absent.tif now leads to
  // late.tif.
  EXPECT_TRUE(utils->RelinkLink(link_of(UID(22)), conversion->UriOf(File("Links/late.tif"))));
  EXPECT_EQ(path_of(UID(22)), File("Links/late.tif").Path());
}

// A linked file is named by the last element of its path that is not "." or empty; a path of "." alone names the
// folder that the program runs in, as the file of that path is named.
TEST_F(InventoryTest, ALinkedFileIsNamedByTheLastElementOfItsPath) {
  // Each pair holds the path in the link and the name expected. "./Links/./photo.tif/." loses its
  // final "." and "Links//photo.tif/" its empty end, and both give photo.tif. ".." is kept as a
  // name and not resolved to a folder.
  const std::pair<std::string, std::string> cases[] = {
      {"Links/photo.tif", "photo.tif"},          {"./Links/./photo.tif/.", "photo.tif"},
      {"Links//photo.tif/", "photo.tif"},        {"Links/..", ".."},
      {File("Other/art.pdf").Path(), "art.pdf"}, {".", std::filesystem::current_path().filename().string()},
  };
  std::string items;
  for (size_t i = 0; i < std::size(cases); ++i) {
    // The uid is 20 plus the case's index, which is how the second loop finds the item of each
    // case again.
    items += std::string(i == 0 ? "" : ",") + R"({"kind": "image", "uid": )" + std::to_string(20 + i) +
             R"(, "bounds": [0, 0, 10, 10], "link": {"path": ")" + cases[i].first + R"(", "size": 4}})";
  }
  Write("names.json", R"({"spreads": [{"pages": [{}], "items": [)" + items + "]}]}");
  host::Document& document = host::OpenDocument(File("names.json"));
  const auto links = QueryRoot<IDocumentLinks>(&document);
  ASSERT_TRUE(links);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto link = Query<IFileLink>(&document, links->LinksOfItem(UID(20 + static_cast<uint32_t>(i))).front());
    EXPECT_EQ(Query<ILinkedFile>(&document, link->ResourceUID())->Name().Utf8(), cases[i].second) << cases[i].first;
  }
}

TEST_F(InventoryTest, APlacedPDFsFontsLoseTheirSubsetTagsAndKeepNamesOfAnyLength) {
  // 300 characters are far more than a usual font name has, so a fixed limit on the way from the
  // file to the record would show as a shortened name.
  const std::string long_name(300, 'Q');
  Write("Links/fonts.pdf", "pdf");
  // The name is what stands between the first plus sign and the next. "ABCDEF+Quill" gives
  // "Quill", and so does "XYZ+Quill", so the tag's length is not checked. "AB+CD+Quill Three"
  // gives "CD", and "+Quill Two" stays whole because nothing stands before its plus sign.
  Write("pdf_fonts.json", R"({"spreads": [{"pages": [{}], "items": [
    {"kind": "graphicFrame", "bounds": [0, 0, 100, 100], "items": [
      {"kind": "pdf", "bounds": [0, 0, 100, 100], "link": {"path": "Links/fonts.pdf", "size": 3},
       "facts": {"fontsUsed": ["ABCDEF+Quill", "+Quill Two", "AB+CD+Quill Three", ")" +
                              long_name + R"("], "fontsIncluded": ["XYZ+Quill"]}}]}]}]})");
  const auto preflight = Preflight("pdf_fonts.json");
  const auto records = preflight->GetFontRecords();
  ASSERT_TRUE(records);
  std::vector<std::pair<std::string, FontStatus>> fonts;
  for (const FontDesc* font : *records) fonts.emplace_back(font->name.Utf8(), font->status);
  // "Quill" is listed twice: once as used and missing, once as included in the PDF. Records of one
  // name with different statuses are not merged. The name beginning with a plus sign sorts before
  // the letters, and the long row of Q before "Quill".
  EXPECT_THAT(fonts, ElementsAre(std::pair("+Quill Two", FontStatus::kMissing), std::pair("CD", FontStatus::kMissing),
                                 std::pair(long_name, FontStatus::kMissing), std::pair("Quill", FontStatus::kMissing),
                                 std::pair("Quill", FontStatus::kInPlacedPDF)));
}

TEST_F(InventoryTest, NonOpaqueObjectsAreNamedByTheirPagesInOrder) {
  // The first bound decides the page: 10 and 30 fall on the page named 3, 620 on 1, 1240 on A, and
  // 3000 beside them all. Reduced opacity, a blend mode and an effect each make an object count,
  // and 99.9999999 is still below full opacity.
  Write("opacity.json", R"({"spreads": [{"pages": [{"name": "3"}, {"name": "1"}, {"name": "A"}], "items": [
    {"kind": "graphicFrame", "bounds": [10, 0, 20, 10], "opacity": 50},
    {"kind": "graphicFrame", "bounds": [620, 0, 630, 10], "blendMode": "multiply"},
    {"kind": "graphicFrame", "bounds": [1240, 0, 1250, 10], "effects": true},
    {"kind": "graphicFrame", "bounds": [3000, 0, 3010, 10], "opacity": 99.9999999},
    {"kind": "graphicFrame", "bounds": [30, 0, 40, 10], "opacity": 99.999999999}]}]})");
  const auto preflight = Preflight("opacity.json");
  // The pasteboard comes first and the pages follow by name, 1, 3, A, although they lie in the
  // order 3, 1, A. Page 3 holds two of the objects and is named once.
  EXPECT_EQ(preflight->GetNonOpaqueObjectsText().Utf8(), "Non-opaque objects: on page pasteboard, 1, 3, A");
}

// The roster goes from each recorded plug-in to the next; an empty one still answers a first plug-in, one that the
// host has, so that a walk which always takes a first entry finds nothing missing.
TEST_F(InventoryTest, ThePlugInRosterFollowsTheRecordAndAnEmptyOneBeginsWithAPlugInTheHostHas) {
  Write("recorded.json", R"({"settings": {"plugIns": [{"id": 9001, "name": "Footnote Tools"},
                                                      {"id": 9002, "name": "Map Layers"}]}})");
  // First and After answer the plug-in's number and put its details into the entry. Walking the
  // roster means passing each answer to After until the invalid number comes back.
  const auto roster = QueryRoot<IRecordedPlugIns>(&host::OpenDocument(File("recorded.json")))->QueryRoster();
  PlugInEntry entry;
  ASSERT_EQ(roster->Count(), 2);
  EXPECT_EQ(roster->First(entry), kFootnoteToolsPlugIn);
  EXPECT_EQ(entry.name.Utf8(), "Footnote Tools");
  EXPECT_EQ(roster->After(kFootnoteToolsPlugIn, entry), kMapLayersPlugIn);
  EXPECT_EQ(entry.name.Utf8(), "Map Layers");
  EXPECT_EQ(roster->After(kMapLayersPlugIn, entry), kInvalidPlugin);
  // After gives the same answer for the last plug-in and for one that is not recorded, so it can't
  // tell whether a plug-in is in the roster. Find can.
  EXPECT_EQ(roster->After(kUnrecordedPlugIn, entry), kInvalidPlugin);
  EXPECT_FALSE(roster->Find(kUnrecordedPlugIn, entry));
  EXPECT_TRUE(roster->Find(kFootnoteToolsPlugIn, entry));
  // The walk had last put Map Layers into the entry, so this name shows that Find fills it as
  // well.
  EXPECT_EQ(entry.name.Utf8(), "Footnote Tools");

  Write("none.json", "{}");
  const auto empty = QueryRoot<IRecordedPlugIns>(&host::OpenDocument(File("none.json")))->QueryRoster();
  EXPECT_EQ(empty->Count(), 0);
  EXPECT_TRUE(QuerySession<IInstalledPlugIns>()->IsPresent(empty->First(entry)));
}

TEST_F(InventoryTest, ACancelStopsTheInventory) {
  // This has to be set before the helper is called, since the helper opens the document and runs
  // the inventory in one go.
  ui_.cancel_at_check = 1;
  const auto preflight = Preflight(std::string("doc/") + kBrochure);
  EXPECT_FALSE(preflight->IsPreflighted());
  EXPECT_EQ(ErrorUtils::StandingCode(), kCancel);
  // After a cancel the lists have no value at all, which is different from being empty. A caller
  // can't mistake a stopped run for a document without links or fonts.
  EXPECT_EQ(preflight->GetLinkDescs(), std::nullopt);
  EXPECT_EQ(preflight->GetFontSummary(), std::nullopt);
}

TEST_F(InventoryTest, AFontFirstUsedOnAHiddenLayerIsKeptForItsLaterVisibleUse) {
  // The option is switched off before the run here, while other tests do it afterwards. The
  // inventory must still note the later visible use, or the font would be missing from the list.
  Prefs()->Set(IW7SPPrefs::Option::kIncludeHiddenContent, false);
  const auto preflight = Preflight(std::string("doc/") + kBrochure);
  std::vector<std::string> names;
  const auto records = preflight->GetFontRecords();
  ASSERT_TRUE(records);
  for (const FontDesc* font : *records) names.push_back(font->name.Utf8());
  EXPECT_THAT(names, ElementsAre("Kestrel-Bold", "Vellum Grotesk", "Ödön Sans Regular", "𝔉raktur Mono"));
  // The second use made no record of its own.
  EXPECT_EQ(preflight->GetFontSummary()->fonts, 4);
}

TEST_F(InventoryTest, OnlyFontsWithProblemsAndLinksThatNeedAttentionAreListedWhenAsked) {
  Prefs()->Set(IW7SPPrefs::Option::kFontProblemsOnly, true);
  Prefs()->Set(IW7SPPrefs::Option::kLinkProblemsOnly, true);
  const auto preflight = Preflight(std::string("doc/") + kBrochure);
  std::vector<std::string> fonts;
  const auto records = preflight->GetFontRecords();
  ASSERT_TRUE(records);
  for (const FontDesc* font : *records) fonts.push_back(font->name.Utf8());
  // Kestrel-Bold is left out because an embedded font is no problem. In the links below, photo.tif
  // is left out: its file is up to date and its colour is CMYK.
  EXPECT_THAT(fonts, ElementsAre("Vellum Grotesk", "Ödön Sans Regular", "𝔉raktur Mono"));
  std::vector<std::string> links;
  const auto descs = preflight->GetLinkDescs();
  ASSERT_TRUE(descs);
  for (const auto& link : *descs) links.push_back(link->GetName().Utf8());
  // The map is RGB, as its facts say by leaving the colour space out.
  EXPECT_THAT(links, ElementsAre("gone.tif", "logo.eps", "map.pdf"));
  // The count takes every link, and leaves the option as it was.
  EXPECT_EQ(preflight->GetLinkSummary()->links, 4);
  EXPECT_TRUE(preflight->GetLinkProblemsOnly());
}

TEST_F(InventoryTest, AGraphicScaledToNothingOrOfAnImpossibleResolutionHasNoEffectiveResolution) {
  // In the first case the horizontal scale is 0, so dividing the resolution by it has no result;
  // the actual resolution is still shown. In the second the scale is 1, but the resolution of
  // 40000 can't be held, so both texts are empty.
  const struct {
    const char* what;
    const char* transform;
    const char* ppi;
    const char* actual;
  } kCases[] = {
      {"scaled to nothing", "[0, 0, 0, 1, 0, 0]", "[300, 300]", "300x300"},
      {"a resolution that does not fit", "[1, 0, 0, 1, 0, 0]", "[40000, 300]", ""},
  };
  int n = 0;
  for (const auto& c : kCases) {
    // Each case gets a file name of its own, scaled0 and then scaled1, so the second round opens a
    // new document and not the one already open.
    const std::string name = "scaled" + std::to_string(n++) + ".json";
    Write(name, std::string(R"({"spreads": [{"pages": [{}], "items": [
      {"kind": "graphicFrame", "bounds": [0, 0, 100, 100], "items": [
        {"kind": "image", "bounds": [0, 0, 100, 100], "transform": )") +
                    c.transform + R"(, "link": {"path": "doc/Links/photo.tif", "size": 10},
         "facts": {"colorSpace": "cmyk", "ppi": )" +
                    c.ppi + "}}]}]}]}");
    const auto links = Preflight(name)->GetLinkDescs();
    ASSERT_TRUE(links && links->size() == 1) << c.what;
    EXPECT_EQ(links->front()->GetActualPPIText().Utf8(), c.actual) << c.what;
    EXPECT_THAT(links->front()->GetEffectivePPIText().Utf8(), IsEmpty()) << c.what;
  }
}

TEST_F(InventoryTest, ADocumentWithoutInventoryHasNoListsAndNoReport) {
  host::Document& document = host::OpenDocument(File(std::string("doc/") + kBrochure));
  const auto host_document = QueryRoot<IHostDocument>(&document);
  const auto preflight = CreateObject<IW7SPPreflight>(kW7SPPreflightClass);
  // The document is accepted but has had no run yet, and the false tells just that. The calls
  // below must then cope with a document that has no results.
  EXPECT_FALSE(preflight->SetDocument(host_document.get()));
  EXPECT_EQ(preflight->GetLinkSummary(), std::nullopt);
  EXPECT_EQ(preflight->GetFontRecords(), std::nullopt);
  EXPECT_THAT(preflight->GetNonOpaqueObjectsText().Utf8(), HasSubstr("none"));
  const auto report = CreateObject<IPreflightReport>(kPreflightReportClass);
  // Without an inventory the report is refused before anything is created, and the user gets no
  // alert. A failed write, in contrast, gives one in the next test.
  EXPECT_FALSE(report->WriteReport(File("report.txt"), *host_document, true));
  EXPECT_FALSE(fs::exists(File("report.txt").Path()));
  EXPECT_THAT(ui_.alerts, IsEmpty());
}

TEST_F(InventoryTest, AReportThatCouldNotBeWrittenWholeLeavesTheNameAsItWas) {
  const auto preflight = Preflight(std::string("doc/") + kBrochure);
  const auto report = CreateObject<IPreflightReport>(kPreflightReportClass);
  // Closing is tested as well as writing because an error may show itself first when the file is
  // closed. A writer that ignores that result would put an incomplete report in place.
  for (const host::FileOperation failing : {host::FileOperation::kWrite, host::FileOperation::kClose}) {
    for (const bool earlier : {false, true}) {
      SCOPED_TRACE(earlier);
      // A file that the user had at that name is neither cut off nor lost.
      fs::remove(File("report.txt").Path());
      if (earlier) Write("report.txt", "an earlier report");
      // Each round expects exactly one alert, so those of the round before have to go.
      ui_.alerts.clear();
      // The fault strikes any path that ends in "report.txt". A temporary file is therefore hit as
      // long as its name keeps that ending; with another ending, the write would go through and
      // the test would no longer reach the failure.
      TheHost().Files().SetFault([failing](host::FileOperation operation, const TRFile& file) {
        return operation == failing && file.Path().ends_with("report.txt");
      });
      EXPECT_FALSE(report->WriteReport(File("report.txt"), *preflight->GetDocument(), true));
      // The fault is taken away before the next round, which writes report.txt itself again.
      TheHost().Files().SetFault({});
      if (earlier) {
        EXPECT_EQ(Read("report.txt"), "an earlier report");
      } else {
        EXPECT_FALSE(fs::exists(File("report.txt").Path()));
      }
      // A name that begins with a dot would be a temporary file left behind by the failed attempt.
      // The iterator does not give the entries "." and ".." themselves, so they can't trip this
      // check.
      for (const auto& entry : fs::directory_iterator(File(".").Path())) {
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
      }
      EXPECT_EQ(ui_.alerts.size(), 1U);
    }
  }
}

TEST_F(InventoryTest, TheOptionsStartAtTheirDefaultsAndAreKeptWithTheWorkspace) {
  using Option = IW7SPPrefs::Option;
  const struct {
    Option option;
    bool initially;
  } kDefaults[] = {{Option::kCopyFonts, true},
                   {Option::kIncludeHiddenLayers, false},
                   {Option::kIncludeHiddenContent, true},
                   {Option::kLinkProblemsOnly, false},
                   {Option::kBookCopyLinks, true},
                   {Option::kBookIncludeHiddenContent, false}};
  for (const auto& [option, initially] : kDefaults) {
    EXPECT_EQ(Prefs()->Get(option), initially) << static_cast<int>(option);
    // Each option is set to the opposite of its default. After the restart, an option that was not
    // stored would fall back to the default and fail, which it would not if the default itself had
    // been written.
    Prefs()->Set(option, !initially);
  }
  Restart();
  for (const auto& [option, initially] : kDefaults) EXPECT_EQ(Prefs()->Get(option), !initially);
}

TEST_F(InventoryTest, TheSourceHolderKeepsWhatItIsGivenUntilItIsGivenSomethingElse) {
  // A new holder has no source and kind 0. The two values are then set together, negative kinds
  // are kept as they are, and setting no source still stores the kind given with it.
  const auto holder = CreateObject<IPreflightSrcData>(kPreflightSrcDataClass);
  ASSERT_TRUE(holder);
  EXPECT_EQ(holder->GetSource(), nullptr);
  EXPECT_EQ(holder->GetKind(), 0);
  const auto source = CreateObject<IW7SPPreflight>(kW7SPPreflightClass);
  holder->Set(source, -3);
  EXPECT_EQ(holder->GetSource(), source.get());
  EXPECT_EQ(holder->GetKind(), -3);
  holder->Set(nullptr, 3);
  EXPECT_EQ(holder->GetSource(), nullptr);
  EXPECT_EQ(holder->GetKind(), 3);
}

// A full name that the record cannot give gives way to the font's name, unless the host's font of that name is of the
// technology whose fonts keep their own full name: then the record's full name stands, whatever it is.
TEST_F(InventoryTest, TheSummaryKeepsTheRecordsFullNameForAFontOfTheNativeNameTechnology) {
  Write("Links/logo.eps", "eps");
  // Both fonts are declared without a full name and named as included in the graphic, so their
  // records are alike except for the technology. Any difference in the report therefore comes from
  // that value.
  Write("native.json", R"({
    "fonts": [{"family": "Native", "style": "Mono", "technology": 1}, {"family": "Plain", "style": "Mono"}],
    "spreads": [{"pages": [{}], "items": [{"kind": "graphicFrame", "uid": 10, "bounds": [0, -100, 100, 0],
      "items": [{"kind": "eps", "uid": 11, "bounds": [0, -100, 100, 0],
                 "link": {"path": "Links/logo.eps", "format": "Encapsulated PostScript", "size": 3},
                 "facts": {"fontsIncluded": ["Native Mono", "Plain Mono"]}}]}]}]})");
  const auto preflight = Preflight("native.json");
  const auto report = CreateObject<IPreflightReport>(kPreflightReportClass);
  ASSERT_TRUE(report->WriteReport(File("report.txt"), *preflight->GetDocument(), false));
  const std::string text = Read("report.txt");
  // With technology 1 the "n/a" of the record is printed as it stands. For Plain Mono below, the
  // same "n/a" is replaced by the font's name.
  EXPECT_THAT(text, HasSubstr("- Name: Native Mono; Type: unknown, Status: embedded\r\nFile name: n/a\r\n"
                              "Full name: n/a\r\n"));
  EXPECT_THAT(text, HasSubstr("- Name: Plain Mono; Type: unknown, Status: embedded\r\nFile name: n/a\r\n"
                              "Full name: Plain Mono\r\n"));
}

}  // namespace
}  // namespace test
