// Each fact that a rule reads from what a spread draws or from the document, stated in a small document and checked
// the way a user checks it: `preflight check` against a profile that holds that one rule. A document that breaks the
// rule through the fact stands beside its nearest twin, which does not.
#include <string>
#include <vector>

#include "tests/support/host_fixture.h"

namespace test {
namespace {

using testing::HasSubstr;

// The parameters go verbatim into the profile's XML and the document into doc.json. An empty
// `found` asks for exit status 0, and any line in it for status 1.
struct Case {
  const char* what;
  const char* rule;
  std::string parameters;  // Parameter elements of the rule's instance in the profile.
  std::string document;
  std::vector<std::string> found;  // The lines of the rule's results, in order; none: the check is clean.
};

// The elements need no separator, so a case that sets several joins them with +. The name is
// pasted in unescaped and has to be valid inside an XML attribute.
std::string Flag(const char* name) {
  return std::string(R"(<parameter name=")") + name + R"(" value_type="type_boolean" value="true" />)";
}
// The value is taken as text, so the profile holds exactly the digits that the case gives, such as
// "36".
std::string Real(const char* name, const char* value) {
  return std::string(R"(<parameter name=")") + name + R"(" value_type="type_real" value=")" + value + R"(" />)";
}

// Document puts this whole list into each document, so cases refer to swatches by name. Zero tint
// is reached in two ways: "No Varnish" is a 0 % tint of another swatch, while "Unscreened" is a
// spot swatch with a tint of its own. The gradients share their stops, red at 0 and white from 10
// to 100, and differ only in type, angle or centre. Changing a stop therefore shifts what the
// gradient tests below rely on.
constexpr char kSwatches[] = R"([
  {"name": "Varnish", "space": "cmyk", "components": [0, 0, 20, 0], "spot": true},
  {"name": "No Varnish", "tintOf": "Varnish", "tint": 0},
  {"name": "Full Varnish", "tintOf": "Varnish"},
  {"name": "No Black", "tintOf": "Black", "tint": 0},
  {"name": "Half Black", "tintOf": "Black", "tint": 50},
  {"name": "Half Registration", "tintOf": "Registration", "tint": 50},
  {"name": "Unscreened", "space": "cmyk", "components": [0, 0, 0, 0], "spot": true, "tint": 0},
  {"name": "Screen Red", "space": "rgb", "components": [255, 0, 0]},
  {"name": "Clear", "space": "none"},
  {"name": "Ink Red", "space": "cmyk", "components": [0, 100, 100, 0]},
  {"name": "Red Start", "space": "cmyk", "gradient": "linear",
   "stops": [{"at": 0, "components": [0, 100, 100, 0]}, {"at": 10, "components": [0, 0, 0, 0]},
             {"at": 100, "components": [0, 0, 0, 0]}]},
  {"name": "Red Start At 45", "space": "cmyk", "gradient": "linear", "angle": 45,
   "stops": [{"at": 0, "components": [0, 100, 100, 0]}, {"at": 10, "components": [0, 0, 0, 0]},
             {"at": 100, "components": [0, 0, 0, 0]}]},
  {"name": "Red Start At 90", "space": "cmyk", "gradient": "linear", "angle": 90,
   "stops": [{"at": 0, "components": [0, 100, 100, 0]}, {"at": 10, "components": [0, 0, 0, 0]},
             {"at": 100, "components": [0, 0, 0, 0]}]},
  {"name": "Red Core", "space": "cmyk", "gradient": "radial",
   "stops": [{"at": 0, "components": [0, 100, 100, 0]}, {"at": 10, "components": [0, 0, 0, 0]},
             {"at": 100, "components": [0, 0, 0, 0]}]},
  {"name": "Red Core In The Corner", "space": "cmyk", "gradient": "radial", "center": [0, 0],
   "stops": [{"at": 0, "components": [0, 100, 100, 0]}, {"at": 10, "components": [0, 0, 0, 0]},
             {"at": 100, "components": [0, 0, 0, 0]}]}
])";

// A document of one spread with these keys and items, and these stories.
std::string Document(const std::string& items, const std::string& stories = "[]", const std::string& spread = "",
                     const std::string& setup = "{}") {
  // `spread` lands directly before "pages", so it must be empty or end in a comma, as the one from
  // Bound does. `items` is put between brackets here, while `stories` and `setup` bring their own
  // brackets or braces.
  return std::string(R"({"setup": )") + setup + R"(, "swatches": )" + kSwatches + R"(, "spreads": [{)" + spread +
         R"("pages": [{}, {}], "items": [)" + items + R"(]}], "stories": )" + stories + "}";
}

// A 100 pt frame with these keys.
std::string Frame(const std::string& keys) {
  // A comma stands before the keys, so they must not be empty. Bounds run left, top, right,
  // bottom.
  return R"({"kind": "graphicFrame", "bounds": [0, 0, 100, 100], )" + keys + "}";
}

// A placed PDF that draws this artwork.
std::string PlacedArtwork(const std::string& artwork) {
  // The marks come from the "facts" in the JSON; the file that the link leads to holds nothing but
  // a header line. The PDF has the same bounds as its frame.
  return Document(Frame(R"("items": [{"kind": "pdf", "bounds": [0, 0, 100, 100], "link": {"path": "Links/art.pdf"},
                                      "facts": {"artwork": [)" +
                        artwork + "]}}]"));
}

// A text frame that shows "Hello" in a run with these keys.
std::string Text(const std::string& run) {
  // The story flows into the frame through the uid: "frames" names 10, which the item carries. The
  // results quote six characters, "Hello " with a space at the end, though the text and its run
  // have five, so expected lines must use the longer form.
  return Document(R"({"kind": "textFrame", "uid": 10, "bounds": [0, 0, 200, 50]})",
                  R"([{"frames": [10], "text": "Hello", "runs": [{"length": 5, )" + run + "}]}]");
}

// A text frame that shows "Hi" at 100 pt in a run with these keys.
std::string LargeText(const std::string& run) {
  // The large size leaves room to move a line of text by tens of points and still stay within
  // reach of the text. As with Text, results quote one character more than is given here: "Hi "
  // with 3.
  return Document(R"({"kind": "textFrame", "uid": 10, "bounds": [0, 0, 400, 200]})",
                  R"([{"frames": [10], "text": "Hi", "runs": [{"length": 2, "size": 100, )" + run + "}]}]");
}

// A text frame whose text, which has no fill, holds a frame filled with this swatch.
std::string InlineIn(const std::string& fill) {
  return Document(R"({"kind": "textFrame", "uid": 10, "bounds": [0, 0, 200, 50]})",
                  R"([{"frames": [10], "text": "A\ufffc", "runs": [{"length": 2, "fill": "Clear"}],
                       "inlines": [{"at": 1, "item": {"kind": "graphicFrame", "bounds": [0, 0, 20, 10], "fill": ")" +
                      fill + R"("}}]}])");
}

// A frame that holds a table of one row with these keys, whose first cell has these.
std::string Table(const std::string& table, const std::string& cell) {
  // The two arguments treat commas differently. `table` stands before "cells" and must be empty or
  // end in a comma, whereas `cell` gets its comma here and must not start with one. An empty
  // `cell` leaves a cell with only its place and text.
  return Document(R"({"kind": "textFrame", "uid": 10, "bounds": [0, 0, 200, 200]})",
                  R"([{"frames": [10], "text": "\ufffc", "tables": [{"at": 0, "rows": 1, "columns": 2, )" + table +
                      R"("cells": [{"row": 0, "column": 0, "text": "A")" + (cell.empty() ? "" : ", " + cell) +
                      "}]}]}]");
}

// A placed image of that format whose only layer the document hides.
std::string LayeredImage(const std::string& format) {
  // The path stays photo.psd whatever the format, and that file is a stub, so two cases differ
  // only in the format that the document states.
  return Document(Frame(R"("items": [{"kind": "image", "bounds": [0, 0, 100, 100],
                                      "link": {"path": "Links/photo.psd", "format": ")" +
                        format + R"("}, "facts": {"layers": [{"visibleInDocument": false}]}}])"));
}

// A 570 pt wide frame on a spread of two facing pages bound as given.
std::string Bound(const char* binding, int left) {
  // The binding is written without quotes, as a JSON number. For a left edge of 10 the bounds
  // become 10, -50, 580, 50.
  return Document(R"({"kind": "graphicFrame", "bounds": [)" + std::to_string(left) + ", -50, " +
                      std::to_string(left + 570) + ", 50]}",
                  "[]", std::string(R"("binding": )") + binding + ", ", R"({"facingPages": true})");
}

// Lines after the first carry the indentation of the printed report: four spaces before the object
// and six before its details. The first has none, because CheckEach adds its two.
const std::vector<std::string> kWhiteFill = {"White set to overprint [CRVL_WhiteOverprint]: 1",
                                             "    Graphic frame on page 1",
                                             "      Problem: Fill is white and set to overprint, so it will not print"};

// The minimum of 0.125 pt is what the rule applies when the profile sets no parameters. It is why
// the cases use 0.1 or 0.05 for a stroke that is too thin and 0.5 for one that passes. `weight`
// must be spelled as the report prints it.
std::vector<std::string> ThinStroke(const std::string& object, const std::string& weight, const std::string& fix) {
  return {"Strokes too thin to print [CRVL_StrokeRequirements]: 1", "    " + object + " on page 1",
          "      Required: Minimum stroke weight: 0.125 pt", "      Effective stroke weight: " + weight + " pt",
          "      Fix: " + fix};
}

// The default part is what the report says of a placed file's marks, and also of the fills and
// borders of tables. Fills of frames and underlines are named as such, so those cases pass "Fill"
// or "Underline".
std::vector<std::string> Uses(const std::string& object, const std::string& space,
                              const std::string& part = "Content mark") {
  return {"Colour space not allowed [CRVL_Colorspace]: 1", "    " + object + " on page 1",
          "      Problem: " + part + " uses " + space};
}

// `found` carries its unit and, where several images were judged together, the note on which of
// them it is, such as "100 ppi (lowest)".
std::vector<std::string> Resolution(const std::string& problem, const std::string& found) {
  return {"Image resolution [CRVL_ImageResolution]: 1", "    art.pdf on page 1", "      Problem: " + problem,
          "      Effective resolution: " + found};
}

// GoogleTest makes a new fixture object for each test, so each test starts in a fresh folder,
// while the cases within one test share it.
class DocumentFactsTest : public FolderTest {
 protected:
  // These are the two link targets that the documents name. Each holds just the opening bytes of
  // its format, since the cases state the content as facts in the JSON.
  DocumentFactsTest() {
    Write("Links/art.pdf", "%PDF-1.4\n");
    Write("Links/photo.psd", "8BPS");
  }

  // The cases run one after another and overwrite the same two files. The checks are EXPECTs, so
  // one failing case does not keep the later ones from running, and `what` tells in the failure
  // message which case it was.
  void CheckEach(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      // The profile holds this one rule and nothing else, so results can't come from a
      // neighbouring rule. With empty parameters the element has no children, and the rule's
      // default values apply.
      Write("one.pfprofile", std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<interchange type="preflight-snippet/1">
  <?pgx snippet-type="PreflightProfile"?>
  <profile name="One rule" description="">
    <builtin_instance id=")") + c.rule +
                                 R"(" state="state_error" marked="false">)" + c.parameters + R"(</builtin_instance>
  </profile>
</interchange>
)");
      Write("doc.json", c.document);
      // The program starts in the test's folder, so plain file names are enough here, and the
      // document's "Links/" paths name files in that same folder.
      const ProgramResult result = RunProgram({"check", "doc.json", "--profile", "one.pfprofile"});
      // A clean case is judged by the status alone. The output is not searched, but it is printed
      // if the status is wrong, so that the unexpected result can be seen.
      if (c.found.empty()) {
        EXPECT_EQ(result.status, 0) << c.what << "\n" << result.out << result.err;
        continue;
      }
      // A program that died by a signal comes back with -1, so it passes neither as clean nor as a
      // document with problems.
      EXPECT_EQ(result.status, 1) << c.what << "\n" << result.err;
      // For kWhiteFill the block becomes a newline, two spaces and the heading, then the other two
      // lines with their own indentation. The leading newline ties the heading to the start of a
      // line.
      std::string block;
      // The rule's criteria line stands below its category.
      for (const std::string& line : c.found) block += (block.empty() ? "\n  " : "\n") + line;
      // The closing newline makes the last expected line match to its end: "100 ppi" would not
      // match a line that reads "100 ppi (lowest)". What follows the block is not checked, so a
      // case may list just the first lines of a result.
      EXPECT_THAT(result.out, HasSubstr(block + "\n")) << c.what;
    }
  }
};

// The first five fills all overprint, so the tint alone decides: at 0 % they count as white and
// are reported, at 50 % or full strength they are not. The last two turn to registration, where a
// 50 % tint is still reported as registration, while the same tint of black is not.
TEST_F(DocumentFactsTest, SpotTintsAreDrawnAtTheirTint) {
  CheckEach({
      {"a tint swatch of a spot at 0 %", "CRVL_WhiteOverprint", "",
       Document(Frame(R"("fill": "No Varnish", "overprintFill": true)")), kWhiteFill},
      {"a spot swatch at 0 %", "CRVL_WhiteOverprint", "",
       Document(Frame(R"("fill": "Unscreened", "overprintFill": true)")), kWhiteFill},
      {"a tint swatch of a spot at its full strength",
       "CRVL_WhiteOverprint",
       "",
       Document(Frame(R"("fill": "Full Varnish", "overprintFill": true)")),
       {}},
      {"a tint swatch of black at 0 %", "CRVL_WhiteOverprint", "",
       Document(Frame(R"("fill": "No Black", "overprintFill": true)")), kWhiteFill},
      {"a tint swatch of black at 50 %",
       "CRVL_WhiteOverprint",
       "",
       Document(Frame(R"("fill": "Half Black", "overprintFill": true)")),
       {}},
      {"a tint swatch of registration",
       "CRVL_Registration",
       "",
       Document(Frame(R"("fill": "Half Registration")")),
       {"Registration colour not allowed [CRVL_Registration]: 1", "    Graphic frame on page 1",
        "      Problem: Fill: Registration is applied."}},
      {"a tint swatch of black", "CRVL_Registration", "", Document(Frame(R"("fill": "Half Black")")), {}},
  });
}

// A placed file's marks in spot or no colour used to be drawn as RGB, so that the document seemed to hold RGB.
TEST_F(DocumentFactsTest, APlacedFilesMarksAreDrawnInTheirOwnSpace) {
  // The gold mark is checked twice: it must stay clean against RGB and be reported as a spot
  // colour, which shows that it is drawn, and in which space. The mark of no colour faces all five
  // bans at once. The RGB mark at the end proves that the RGB ban does reach into placed files,
  // without which the first case would mean little.
  CheckEach({
      {"a spot mark, against RGB",
       "CRVL_Colorspace",
       Flag("no_rgb"),
       PlacedArtwork(R"({"box": [0, 0, 50, 50], "space": "spot", "colorant": "Gold", "components": [100]})"),
       {}},
      {"a spot mark, against spot colours", "CRVL_Colorspace", Flag("no_spot"),
       PlacedArtwork(R"({"box": [0, 0, 50, 50], "space": "spot", "colorant": "Gold", "components": [100]})"),
       Uses("art.pdf", "Spot colour")},
      {"a mark of no colour, against every space",
       "CRVL_Colorspace",
       Flag("no_rgb") + Flag("no_cmyk") + Flag("no_gray") + Flag("no_lab") + Flag("no_spot"),
       PlacedArtwork(R"({"box": [0, 0, 50, 50], "space": "none"})"),
       {}},
      {"an RGB mark, against RGB", "CRVL_Colorspace", Flag("no_rgb"),
       PlacedArtwork(R"({"box": [0, 0, 50, 50], "space": "rgb", "components": [255, 0, 0]})"), Uses("art.pdf", "RGB")},
  });
}

// Cells and the table itself are painted separately, so each has its own object name in the
// results. White is made here by a tint of 0 on "Ink Red", not by a white swatch, and is reported
// only together with overprinting. For the table's border it is "tableStrokeOverprint" that
// counts; "edgeStrokeOverprint" on the same border must leave it clean.
TEST_F(DocumentFactsTest, TablesAndCellsAreFilledAndStroked) {
  CheckEach({
      {"a cell filled in RGB", "CRVL_Colorspace", Flag("no_rgb"), Table("", R"("fill": "Screen Red")"),
       Uses("Table cell", "RGB")},
      {"a cell filled in CMYK", "CRVL_Colorspace", Flag("no_rgb"), Table("", R"("fill": "Ink Red")"), {}},
      {"a table bordered in RGB", "CRVL_Colorspace", Flag("no_rgb"),
       Table(R"("stroke": "Screen Red", "strokeWeight": 1, )", ""), Uses("Table", "RGB")},
      {"a thin cell stroke", "CRVL_StrokeRequirements", "", Table("", R"("stroke": "Ink Red", "strokeWeight": 0.1)"),
       ThinStroke("Table cell", "0.1", "Make the stroke heavier, or undo the scaling of its frame or group")},
      {"a cell stroke heavy enough",
       "CRVL_StrokeRequirements",
       "",
       Table("", R"("stroke": "Ink Red", "strokeWeight": 0.5)"),
       {}},
      {"a cell filled at no tint, overprinting",
       "CRVL_WhiteOverprint",
       "",
       Table("", R"("fill": "Ink Red", "fillTint": 0, "on": ["fillOverprint"])"),
       {"White set to overprint [CRVL_WhiteOverprint]: 1", "    Table cell on page 1"}},
      {"a cell filled at no tint", "CRVL_WhiteOverprint", "", Table("", R"("fill": "Ink Red", "fillTint": 0)"), {}},
      {"a table bordered at no tint, overprinting",
       "CRVL_WhiteOverprint",
       "",
       Table(R"("stroke": "Ink Red", "strokeWeight": 1, "strokeTint": 0, "on": ["tableStrokeOverprint"], )", ""),
       {"White set to overprint [CRVL_WhiteOverprint]: 1", "    Table on page 1"}},
      {"a table bordered at no tint, its cells' edges overprinting",
       "CRVL_WhiteOverprint",
       "",
       Table(R"("stroke": "Ink Red", "strokeWeight": 1, "strokeTint": 0, "on": ["edgeStrokeOverprint"], )", ""),
       {}},
  });
}

TEST_F(DocumentFactsTest, TextStrokesAndTheLinesOfTextAreDrawnAsTheRunSetsThem) {
  // Underline and strikethrough share this advice. A stroke on the characters and a paragraph rule
  // each have their own wording, so the advice also shows which kind of line was found.
  const std::string under_strike = "Make the underline or strikethrough heavier in the text's settings";
  // Where no weight is given, the line takes one from the type size, which must come out at 0.125
  // pt or more for those cases to be clean. The cases with the fill "Clear" guard against skipping
  // text as invisible: its stroke, its underline and a frame inside it must still be drawn. In the
  // last case the gaps are set to overprint but have no colour, so there is nothing white to
  // report.
  CheckEach({
      {"a thin stroke on text", "CRVL_StrokeRequirements", "", Text(R"("stroke": "Ink Red", "strokeWeight": 0.1)"),
       ThinStroke("“Hello ” (6 characters)", "0.1",
                  "Make the stroke heavier, or undo the scaling of its frame or group")},
      {"a stroke on text heavy enough",
       "CRVL_StrokeRequirements",
       "",
       Text(R"("stroke": "Ink Red", "strokeWeight": 0.5)"),
       {}},
      {"a thin underline", "CRVL_StrokeRequirements", "", Text(R"("on": ["underline"], "underlineWeight": 0.1)"),
       ThinStroke("“Hello ” (6 characters)", "0.1", under_strike)},
      {"an underline of the type size's weight", "CRVL_StrokeRequirements", "", Text(R"("on": ["underline"])"), {}},
      {"a thin strikethrough", "CRVL_StrokeRequirements", "",
       Text(R"("on": ["strikethrough"], "strikethroughWeight": 0.05)"),
       ThinStroke("“Hello ” (6 characters)", "0.05", under_strike)},
      {"a thin rule below the paragraph", "CRVL_StrokeRequirements", "",
       Text(R"("on": ["ruleBelow"], "ruleBelowWeight": 0.1)"),
       ThinStroke("“Hello ” (6 characters)", "0.1", "Make the paragraph rule heavier in the paragraph's settings")},
      {"a rule below of the type size's weight", "CRVL_StrokeRequirements", "", Text(R"("on": ["ruleBelow"])"), {}},
      {"an underline in RGB", "CRVL_Colorspace", Flag("no_rgb"),
       Text(R"("on": ["underline"], "underlineColor": "Screen Red")"),
       Uses("“Hello ” (6 characters)", "RGB", "Underline")},
      {"an underline in the text's colour", "CRVL_Colorspace", Flag("no_rgb"), Text(R"("on": ["underline"])"), {}},
      {"a strikethrough whose gaps are white and overprint",
       "CRVL_WhiteOverprint",
       "",
       Text(R"("on": ["strikethrough", "strikethroughOverprintGap"], "strikethroughGapColor": "No Varnish")"),
       {"White set to overprint [CRVL_WhiteOverprint]: 1", "    “Hello ” (6 characters) on page 1",
        "      Problem: Strikethrough is white and set to overprint, so it will not print"}},
      {"a thin stroke on text that has no fill", "CRVL_StrokeRequirements", "",
       Text(R"("fill": "Clear", "stroke": "Ink Red", "strokeWeight": 0.1)"),
       ThinStroke("“Hello ” (6 characters)", "0.1",
                  "Make the stroke heavier, or undo the scaling of its frame or group")},
      {"a stroke on text that has no fill, heavy enough",
       "CRVL_StrokeRequirements",
       "",
       Text(R"("fill": "Clear", "stroke": "Ink Red", "strokeWeight": 0.5)"),
       {}},
      {"an underline in RGB under text that has no fill", "CRVL_Colorspace", Flag("no_rgb"),
       Text(R"("fill": "Clear", "on": ["underline"], "underlineColor": "Screen Red")"),
       Uses("“Hello ” (6 characters)", "RGB", "Underline")},
      {"a frame in text that has no fill", "CRVL_Colorspace", Flag("no_rgb"), InlineIn("Screen Red"),
       Uses("Graphic frame", "RGB", "Fill")},
      {"a frame of process colour in text that has no fill",
       "CRVL_Colorspace",
       Flag("no_rgb"),
       InlineIn("Ink Red"),
       {}},
      {"a strikethrough whose gaps overprint but are not painted",
       "CRVL_WhiteOverprint",
       "",
       Text(R"("on": ["strikethrough", "strikethroughOverprintGap"])"),
       {}},
  });
}

// The colour of each gradient lies only near its start: at the oval's edge, or in the corner of its bounds, which
// the oval leaves out.
TEST_F(DocumentFactsTest, GradientsRunAtTheirAngleAndFromTheirCentre) {
  // The lines stop at the object, so these cases pin which frame is reported but not the wording
  // of the problem.
  const std::vector<std::string> inks = {"Cyan, magenta or yellow plate [CRVL_CMYPlates]: 1",
                                         "    Graphic frame on page 1"};
  // Red fades out over the first tenth of each gradient. From left to right that is 10 pt of the
  // 100 pt frame, and the oval touches the left edge, so it takes ink. At 45 degrees the run is
  // the diagonal, 141.4 pt, so red ends 14.1 pt from the corner. The oval comes no nearer to that
  // corner than 70.7 - 50 = 20.7 pt and stays white. The radial gradient from the corner misses it
  // for the same reason, while the one from the centre starts inside it.
  CheckEach({
      {"a linear gradient from left to right", "CRVL_CMYPlates", "",
       Document(Frame(R"("shape": "oval", "fill": "Red Start")")), inks},
      {"a linear gradient at 45 degrees",
       "CRVL_CMYPlates",
       "",
       Document(Frame(R"("shape": "oval", "fill": "Red Start At 45")")),
       {}},
      {"a radial gradient from the centre", "CRVL_CMYPlates", "",
       Document(Frame(R"("shape": "oval", "fill": "Red Core")")), inks},
      {"a radial gradient from the corner",
       "CRVL_CMYPlates",
       "",
       Document(Frame(R"("shape": "oval", "fill": "Red Core In The Corner")")),
       {}},
  });
}

// A gradient that runs up from red at the foot of the run, or of the line, to white: the lines of the text print on
// the colour plates only where their offsets put them near the foot.
TEST_F(DocumentFactsTest, TheLinesOfTextLieWhereTheirOffsetsPutThem) {
  // The two offsets have opposite signs: a negative one raises an underline but lowers a rule
  // above. The underline starts near the foot, in the red, and -30 lifts it into the white. The
  // rule starts at the top, in the white, and -110 brings it down into the red. Red fills a tenth
  // of the height, around 10 pt for type of 100 pt, so both moves go well past its edge.
  CheckEach({
      {"an underline below the baseline",
       "CRVL_CMYPlates",
       "",
       LargeText(R"("on": ["underline"], "underlineColor": "Red Start At 90")"),
       {"Cyan, magenta or yellow plate [CRVL_CMYPlates]: 1", "    “Hi ” (3 characters) on page 1",
        "      Problem: Underline puts ink on the cyan, magenta or yellow plate."}},
      {"an underline raised above the baseline",
       "CRVL_CMYPlates",
       "",
       LargeText(R"("on": ["underline"], "underlineColor": "Red Start At 90", "underlineOffset": -30)"),
       {}},
      {"a rule above moved down to the foot of the line",
       "CRVL_CMYPlates",
       "",
       LargeText(R"("on": ["ruleAbove"], "ruleAboveColor": "Red Start At 90", "ruleAboveOffset": -110)"),
       {"Cyan, magenta or yellow plate [CRVL_CMYPlates]: 1", "    “Hi ” (3 characters) on page 1"}},
      {"a rule above at the top of the line",
       "CRVL_CMYPlates",
       "",
       LargeText(R"("on": ["ruleAbove"], "ruleAboveColor": "Red Start At 90")"),
       {}},
  });
}

// The two images of one colorant have 200 ppi, between the gray minimum of 150 set here and the
// colour minimum of 250. The outcome thus tells how each was classed: the one on the black plate
// passes as gray, the dark blue one fails as colour. Soft masks work alike: at 300 ppi a 1-bit
// mask is held to the 800 ppi of black-and-white images and fails, while the 8-bit one passes.
TEST_F(DocumentFactsTest, APlacedFileDrawsItsImagesSoftMasksAndPatterns) {
  // Both images lie below the minimum of 250 ppi, yet the file gives one result, which quotes the
  // worse of them, 100 rather than 150.
  const std::string two_images = R"({"box": [0, 0, 50, 50], "space": "rgb", "image": {"ppi": [150, 150]}},
                                    {"box": [50, 0, 100, 50], "space": "rgb", "image": {"ppi": [100, 100]}})";
  // Against a maximum the worse image is the finer one, so 1500 is quoted rather than 1300. The
  // maximum is checked only with its flag set, which is why these cases pass "color_max_enabled".
  const std::string two_fine_images = R"({"box": [0, 0, 50, 50], "space": "rgb", "image": {"ppi": [1300, 1300]}},
                                         {"box": [50, 0, 100, 50], "space": "rgb", "image": {"ppi": [1500, 1500]}})";
  // In the absurd boxes 1e15 pt at 100000 ppi makes about 1.4e18 pixels a side, and the report
  // must still say 100000 ppi. The twin at 1200 ppi sits exactly on the maximum, which is allowed,
  // so an error that lifts the computed value visibly above 1200 would make it fail. The marks
  // without a "space" are read by their four components, as CMYK.
  CheckEach({
      {"two coarse images in one file", "CRVL_ImageResolution", "", PlacedArtwork(two_images),
       Resolution("Colour images must be at least 250 ppi", "100 ppi (lowest)")},
      {"two fine images in one file", "CRVL_ImageResolution", Flag("color_max_enabled"), PlacedArtwork(two_fine_images),
       Resolution("Colour images must be at most 1200 ppi", "1500 ppi (highest)")},
      {"a fine image over an absurd box", "CRVL_ImageResolution", Flag("color_max_enabled"),
       PlacedArtwork(R"({"box": [0, 0, 1e15, 1e15], "space": "rgb", "image": {"ppi": [100000, 100000]}})"),
       Resolution("Colour images must be at most 1200 ppi", "100000 ppi")},
      {"an image of its maximum over an absurd box",
       "CRVL_ImageResolution",
       Flag("color_max_enabled"),
       PlacedArtwork(R"({"box": [0, 0, 1e15, 1e15], "space": "rgb", "image": {"ppi": [1200, 1200]}})"),
       {}},
      {"one image in the file",
       "CRVL_ImageResolution",
       "",
       PlacedArtwork(R"({"box": [0, 0, 50, 50], "space": "rgb", "image": {"ppi": [300, 300]}})"),
       {}},
      {"a flat colour through a 1-bit soft mask", "CRVL_ImageResolution", "",
       PlacedArtwork(R"({"box": [0, 0, 50, 50], "components": [0, 0, 0, 100],
                         "softMask": {"ppi": [300, 300], "bitsPerChannel": 1}})"),
       Resolution("Black-and-white images must be at least 800 ppi", "300 ppi")},
      {"a flat colour through an 8-bit soft mask",
       "CRVL_ImageResolution",
       "",
       PlacedArtwork(R"({"box": [0, 0, 50, 50], "components": [0, 0, 0, 100], "softMask": {"ppi": [300, 300]}})"),
       {}},
      {"an image of one colorant that prints on the black plate",
       "CRVL_ImageResolution",
       Real("gray_min_res", "150"),
       PlacedArtwork(R"({"box": [0, 0, 50, 50], "space": "spot", "colorant": "Black", "image": {"ppi": [200, 200]}})"),
       {}},
      {"an image of one spot colorant", "CRVL_ImageResolution", Real("gray_min_res", "150"),
       PlacedArtwork(
           R"({"box": [0, 0, 50, 50], "space": "spot", "colorant": "Dark Blue", "image": {"ppi": [200, 200]}})"),
       Resolution("Colour images must be at least 250 ppi", "200 ppi")},
      {"a recorded pattern of RGB", "CRVL_Colorspace", Flag("no_rgb"),
       PlacedArtwork(R"({"box": [0, 0, 50, 50], "recordedPattern": true,
                         "pattern": [{"box": [0, 0, 5, 5], "space": "rgb", "components": [0, 0, 255]}]})"),
       Uses("art.pdf", "RGB")},
      {"a recorded pattern of CMYK",
       "CRVL_Colorspace",
       Flag("no_rgb"),
       PlacedArtwork(R"({"box": [0, 0, 50, 50], "recordedPattern": true,
                         "pattern": [{"box": [0, 0, 5, 5], "components": [100, 0, 0, 0]}]})"),
       {}},
  });
}

// For images the layers are the same in all three cases, and only the format's name decides
// whether they count. Both the short and the long name of the layered format must be recognised.
TEST_F(DocumentFactsTest, ItemKindsComeFromTheDocumentAndTheFile) {
  // A button with states gives two results for one object, hence the count of 2 and the object
  // line listed twice. In the plain case the last line ends in a newline of its own; with the one
  // that CheckEach adds, a blank line must follow the advice, so no second entry can slip by.
  CheckEach({
      {"an image of a format with layers",
       "CRVL_LayerVisibility",
       "",
       LayeredImage("Photoshop"),
       {"Layers shown otherwise than the placed file saved them [CRVL_LayerVisibility]: 1", "    photo.psd on page 1"}},
      {"an image of a format with layers, named at length",
       "CRVL_LayerVisibility",
       "",
       LayeredImage("Photoshop Document"),
       {"Layers shown otherwise than the placed file saved them [CRVL_LayerVisibility]: 1", "    photo.psd on page 1"}},
      {"an image of a format without layers", "CRVL_LayerVisibility", "", LayeredImage("TIFF"), {}},
      {"a button with states",
       "CRVL_InteractiveContent",
       "",
       Document(R"({"kind": "button", "multiState": true, "bounds": [0, 0, 50, 50]})"),
       {"Interactive element [CRVL_InteractiveContent]: 2", "    Button on page 1",
        "      Problem: The button only works in interactive documents; print shows one still state",
        "      Fix: Convert the button back to ordinary objects, or keep it for interactive exports only",
        "    Button on page 1", "      Problem: Only the shown state of the multi-state object prints"}},
      {"a plain button",
       "CRVL_InteractiveContent",
       "",
       Document(R"({"kind": "button", "bounds": [0, 0, 50, 50]})"),
       {"Interactive element [CRVL_InteractiveContent]: 1", "    Button on page 1",
        "      Problem: The button only works in interactive documents; print shows one still state",
        "      Fix: Convert the button back to ordinary objects, or keep it for interactive exports only\n"}},
  });
}

// The pages of a spread lie with the binding at x = 0: a left edge at 10 lies 10 pt right of the binding of the
// default, which lies between the pages, and beyond the pages of a spread bound after its last page; at -1194 it lies
// 30 pt inside the outer edge of such a spread, within its outside margin of 36 pt but not within the inside one.
TEST_F(DocumentFactsTest, ASpreadIsBoundByDefaultOrAfterItsLastPage) {
  // The outside margin is set to 36 pt, and the flag switches on the check at the binding, whose
  // margin keeps its default.
  const std::string parameters = Real("live_r", "36") + Flag("binding_enabled");
  // Only the heading with its count is compared, so a case does not tell which edge of the frame
  // caused the result.
  const std::vector<std::string> hazard = {"Bleed and trim hazards [CRVL_BleedTrimHazard]: 1"};
  // Two pages reach from the binding to 1194 + 30 = 1224 pt, so each is 612 pt wide. Bound after
  // the last page, they lie left of 0: a frame from 10 to 580 is off the spread, and one from
  // -1194 to -624 sits on the outer page, 30 pt from its edge. In the last case the frame runs
  // from 30 to 600. Its left edge is again 30 pt in, but that edge is now the binding, so the 36
  // pt do not apply.
  CheckEach({
      {"beside the default binding", "CRVL_BleedTrimHazard", parameters, Bound("-1", 10), hazard},
      {"beyond a spread bound after its last page", "CRVL_BleedTrimHazard", parameters, Bound("-2", 10), {}},
      {"in the outside margin of a spread bound after its last page", "CRVL_BleedTrimHazard", parameters,
       Bound("-2", -1194), hazard},
      {"as far in from the edge of a spread bound before its first page",
       "CRVL_BleedTrimHazard",
       parameters,
       Bound("0", 30),
       {}},
  });
}

}  // namespace
}  // namespace test
