// The rules that read what a spread draws, checked the way a user does: a document opens, live preflight draws its
// spreads in idle time against a profile of one rule, and the results name each page item with its page, the part
// of it that was drawn and the figures found.
#include "api/facade.h"
#include "api/object_model.h"
#include "api/objectmodel_ids.h"
#include "api/preflight_utils.h"
#include "api/process.h"
#include "api/process_manager.h"
#include "api/profile.h"
#include "api/results.h"
#include "api/rule_manager.h"
#include "api/rule_visitor.h"
#include "api/text_objects.h"
#include "host/api/drawing.h"
#include "host/api/idle.h"
#include "host/api/layout_views.h"
#include "host/api/session.h"
#include "host/core/host.h"
#include "host/core/idle_loop.h"
#include "host/layout/documents.h"
#include "rule_check_fixture.h"

namespace test {
namespace {

// These two give a parameter its exact script type. The type matters: a limit given as an integer
// is not taken for a real number, as the cases for image resolution show.
ScriptData Flag(bool on) { return ScriptData(on); }
ScriptData Real(VXReal value) { return ScriptData(value); }

// The swatches of every document below.
constexpr char kSwatches[] = R"([
  {"name": "Brand Red", "space": "cmyk", "components": [0, 100, 100, 0]},
  {"name": "Faint Cyan", "space": "cmyk", "components": [0.2, 0, 0, 0]},
  {"name": "Whisper Cyan", "space": "cmyk", "components": [0.05, 0, 0, 0]},
  {"name": "Fainter Cyan", "space": "cmyk", "components": [0.1, 0, 0, 0]},
  {"name": "Rich Black", "space": "cmyk", "components": [0, 0, 0, 100]},
  {"name": "No Values", "space": "cmyk"},
  {"name": "Screen White", "space": "rgb", "components": [255, 255, 255]},
  {"name": "Light Gray", "space": "rgb", "components": [252.45, 252.45, 252.45]},
  {"name": "Ink Gray", "space": "gray", "components": [40]},
  {"name": "Paper Lab", "space": "lab", "components": [100, 0, 0]},
  {"name": "Cold Lab", "space": "lab", "components": [100, -40, -40]},
  {"name": "Varnish", "space": "cmyk", "components": [0, 0, 20, 0], "spot": true},
  {"name": "Fade", "space": "cmyk", "gradient": "linear",
   "stops": [{"at": 0, "components": [0, 0, 0, 100]}, {"at": 100, "components": [0, 0, 0, 0]}]},
  {"name": "Red Fade", "space": "cmyk", "gradient": "linear",
   "stops": [{"at": 0, "components": [0, 100, 100, 0]}, {"at": 100, "components": [0, 0, 0, 0]}]},
  {"name": "Red Rise", "space": "cmyk", "gradient": "linear",
   "stops": [{"at": 0, "components": [0, 0, 0, 0]}, {"at": 100, "components": [0, 100, 100, 0]}]},
  {"name": "Red Glow", "space": "cmyk", "gradient": "radial",
   "stops": [{"at": 0, "components": [0, 0, 0, 100]}, {"at": 100, "components": [0, 100, 0, 0]}]},
  {"name": "Screen Fade", "space": "rgb", "gradient": "radial",
   "stops": [{"at": 0, "components": [255, 255, 255]}, {"at": 100, "components": [0, 0, 0]}]}
])";

// A document whose first page shows these items; a second page shows `second`.
std::string Page(const std::string& items, const std::string& second = "") {
  // The second page goes on a spread of its own, with uid 11, and not beside the first. Tests that
  // count drawings rely on this: a document with a second page has two spreads to draw. An empty
  // `second` leaves that spread out altogether.
  std::string spreads = R"({"uid": 10, "pages": [{}], "items": [)" + items + "]}";
  if (!second.empty()) spreads += R"(, {"uid": 11, "pages": [{}], "items": [)" + second + "]}";
  return std::string(R"({"swatches": )") + kSwatches + R"(, "spreads": [)" + spreads + "]}";
}

// A 100 pt frame with these keys.
std::string Frame(const std::string& keys) {
  // The keys follow a comma, so at least one must be given: JSON allows no comma right before a
  // closing brace. They are bare pairs without braces around them.
  return R"({"kind": "graphicFrame", "bounds": [0, 0, 100, 100], )" + keys + "}";
}

// A 100 pt frame that holds a placed graphic of that kind with these facts.
std::string Placed(const std::string& facts, const std::string& kind = "image",
                   const std::string& path = "Links/photo.tif", const std::string& keys = "") {
  // `facts` is a whole JSON object, "{}" when there is nothing to say, while `keys` are bare
  // pairs. The keys land on the graphic and not on the frame around it, so a stroke given there
  // belongs to the graphic. The link is written whether or not a file is at the path, which is how
  // a test makes a missing link.
  return R"({"kind": "graphicFrame", "bounds": [0, 0, 100, 100], "items": [{"kind": ")" + kind +
         R"(", "bounds": [0, 0, 100, 100], "link": {"path": ")" + path + R"(", "size": 4}, "facts": )" + facts +
         (keys.empty() ? "" : ", " + keys) + "}]}";
}

// The results without the fixes and requirements, which the rule's own tests look at.
Lines WithoutFixes(const Lines& lines) {
  // What is kept stays in its order, so the result can be compared line by line.
  Lines kept;
  for (const std::string& line : lines) {
    // The two blanks before the label are the indent that starts a detail line. They keep a node
    // whose text merely holds "Fix: " after a single blank from being dropped.
    if (line.find("  Fix: ") == std::string::npos && line.find("  Required: ") == std::string::npos)
      kept.push_back(line);
  }
  return kept;
}

// Each node below the categories, as the results panel shows it: its text, its name in quotes and its place, then
// each detail ("  label: text"), indented two blanks a level.
class ArtworkRulesTest : public RuleCheckTest {
 protected:
  // Documents name their graphics by paths under "Links", so the folder must be in place before a
  // document is opened; otherwise the default photo would count as missing too.
  ArtworkRulesTest() { CopyIn(Fixture("drawing/Links"), "Links"); }

  // Adds the place to what the base class gives for a node. Without it, equal frames on two pages
  // would read the same in the expected lines.
  std::string Head(const IPreflightResultNodeInfo& node, const IPreflightResultNodeData& data) const override {
    return RuleCheckTest::Head(node, data) + Place(node, data);
  }
};

constexpr char kImageCriteria[] = "Image resolution";
// The name comes from the link's path. A graphic placed as "pdf" or "eps" without a path of its
// own therefore reads as photo.tif as well, and tests for those kinds expect this line too.
const std::string kImage = "  photo.tif \"1\" on page 1";
const std::string kFrame = "  Graphic frame \"1\" on page 1";

std::string Group(const std::string& transform, const std::string& items) {
  // The transform is the usual matrix of six numbers, a, b, c, d and the shift in x and y: x
  // becomes a·x + c·y + shift, and y becomes b·x + d·y + shift. It applies to everything in the
  // group.
  return R"({"kind": "group", "transform": )" + transform + R"(, "items": [)" + items + "]}";
}

TEST_F(ArtworkRulesTest, ImagesAreMeasuredOnThePageAgainstTheLimitsOfTheirKind) {
  // The matrix sends x, y to 400 - 2y, 2x: a quarter turn at twice the size, with the shift
  // keeping x from going below 0. The image has 300 ppi by itself, but its pixels are spread over
  // twice the length, so 300 / 2 = 150 ppi count on the page.
  const std::string turned = Group("[0, 2, -2, 0, 400, 0]", Placed(R"({"ppi": [300, 300]})"));
  // A case is its name, the document, the parameters that differ from the rule's defaults and the
  // lines expected; an empty last list means that nothing is reported. The default minimum of 250
  // has some slack: 249.6 passes and 249.4 does not, which is shown rounded as 249. With uneven
  // resolution the lower figure is held against the minimum and the higher against the maximum, so
  // 300 by 200 can break both at once. An image squeezed to no width has no resolution to report,
  // even with the maximum on.
  const std::vector<Case> kCases = {
      {"just below the minimum and its tolerance",
       Page(Placed(R"({"ppi": [249.4, 249.4]})")),
       {},
       {kImageCriteria, kImage, "    Problem: Colour images must be at least 250 ppi",
        "    Effective resolution: 249 ppi"}},
      {"within the tolerance", Page(Placed(R"({"ppi": [249.6, 249.6]})")), {}, {}},
      {"300 ppi at 200 % in a turned group",
       Page(turned),
       {},
       {kImageCriteria, kImage, "    Problem: Colour images must be at least 250 ppi",
        "    Effective resolution: 150 ppi"}},
      {"the same against a minimum of 150", Page(turned), {{"color_min_res", Real(150)}}, {}},
      {"the same against 151 without tolerance",
       Page(turned),
       {{"color_min_res", Real(151)}, {"tolerance", Real(0)}},
       {kImageCriteria, kImage, "    Problem: Colour images must be at least 151 ppi",
        "    Effective resolution: 150 ppi"}},
      {"uneven, against both limits",
       Page(Placed(R"({"ppi": [300, 200]})")),
       {{"color_max_enabled", Flag(true)}, {"color_max_res", Real(250)}},
       {kImageCriteria, kImage, "    Problem: Colour images must be at least 250 ppi",
        "    Effective resolution: 200 ppi", "    Problem: Colour images must be at most 250 ppi",
        "    Effective resolution: 300 ppi"}},
      {"a maximum that is not switched on", Page(Placed(R"({"ppi": [3000, 3000]})")), {}, {}},
      {"in a group squeezed to nothing",
       Page(Group("[0, 0, 0, 1, 0, 0]", Placed(R"({"ppi": [300, 300]})"))),
       {{"color_max_enabled", Flag(true)}},
       {}},
      {"gray",
       Page(Placed(R"({"colorSpace": "gray", "ppi": [240, 240]})")),
       {},
       {kImageCriteria, kImage, "    Problem: Greyscale images must be at least 250 ppi",
        "    Effective resolution: 240 ppi"}},
      {"gray with its limit switched off",
       Page(Placed(R"({"colorSpace": "gray", "ppi": [240, 240]})")),
       {{"gray_min_enabled", Flag(false)}},
       {}},
      {"1-bit",
       Page(Placed(R"({"colorSpace": "gray", "bitsPerChannel": 1, "ppi": [600, 600]})")),
       {},
       {kImageCriteria, kImage, "    Problem: Black-and-white images must be at least 800 ppi",
        "    Effective resolution: 600 ppi"}},
      {"1-bit at 800", Page(Placed(R"({"colorSpace": "gray", "bitsPerChannel": 1, "ppi": [800, 800]})")), {}, {}},
      // A mistyped limit reads as 0, which nothing is below.
      {"an integer limit", Page(Placed(R"({"ppi": [100, 100]})")), {{"color_min_res", ScriptData(int32_t{250})}}, {}},
      {"the preview of a missing link", Page(Placed(R"({"ppi": [72, 72]})", "image", "Links/gone.tif")), {}, {}},
      {"on the second page",
       Page(Placed(R"({"ppi": [300, 300]})"), Placed(R"({"ppi": [100, 100]})")),
       {},
       {kImageCriteria, "  photo.tif \"2\" on page 2", "    Problem: Colour images must be at least 250 ppi",
        "    Effective resolution: 100 ppi"}},
  };
  // `WithoutFixes` is handed over because the expected lines above leave out fixes and
  // requirements, which the rule reports along with a problem.
  CheckEach("CRVL_ImageResolution", kCases, WithoutFixes);
}

TEST_F(ArtworkRulesTest, TheImageFixDependsOnWhereTheImageWasMade) {
  // The plain lines are searched here, since `WithoutFixes` would drop the very line that is
  // looked for. `Contains` leaves the other lines open.
  EXPECT_THAT(Check(Page(Placed(R"({"ppi": [100, 100]})")), "CRVL_ImageResolution"),
              testing::Contains("    Fix: Place the image in its own file at a resolution that suits its size on the "
                                "page, then update the link"));
}

TEST_F(ArtworkRulesTest, ResolutionLimitsAreValidatedInRangeAndAgainstTheirPartner) {
  // The answers tell two failures apart: a wrong type or an unknown key is an invalid parameter,
  // while a real number that does not fit is out of range. A maximum of 200 is refused although
  // 300 is accepted as a minimum, because it would lie below the colour minimum of 250. The upper
  // end of 9600 has a tiny slack for rounding, so 5e-9 more still passes but 9601 does not. The
  // tolerance and the switches accept values of other types.
  const struct {
    const char* key;
    ScriptData value;
    ErrorCode answer;
  } kCases[] = {
      {"color_min_res", Real(300), kSuccess},
      {"color_min_res", Real(1300), kScriptOutOfRangeError},
      {"color_min_res", ScriptData(int32_t{300}), kScriptInvalidParameterError},
      {"color_max_res", Real(200), kScriptOutOfRangeError},
      {"bw_max_res", Real(9600 + 5e-9), kSuccess},
      {"bw_max_res", Real(9601), kScriptOutOfRangeError},
      {"gray_min_res", Real(0.5), kScriptOutOfRangeError},
      {"tolerance", ScriptData(VXString("any")), kSuccess},
      {"color_min_enabled", Real(3), kSuccess},
      {"minRes", Real(300), kScriptInvalidParameterError},
  };
  // The key is the trace, and some keys come more than once, so the expected answer in a failure
  // tells which case it was.
  for (const auto& [key, value, answer] : kCases) {
    SCOPED_TRACE(key);
    EXPECT_EQ(Validate("CRVL_ImageResolution", key, value), answer);
  }
}

TEST_F(ArtworkRulesTest, WhiteIsReportedOnlyWhereItOverprints) {
  // The criteria is the heading that stands once above the items found.
  const char* criteria = "White set to overprint";
  const std::string problem = "    Problem: Fill is white and set to overprint, so it will not print";
  // White means something else in each space: no ink in CMYK, 255 in all three channels in RGB,
  // and full lightness with both axes at 0 in Lab. Cyan of 0.05 still counts as white and 0.2 does
  // not. Light Gray is 99 % of 255, or 252.45, and is already too dark. Cold Lab has full
  // lightness too, so a test of lightness alone would report it wrongly. A gradient that only ends
  // in white is not reported.
  const std::vector<Case> kCases = {
      {"paper, overprinting",
       Page(Frame(R"("fill": "Paper", "overprintFill": true)")),
       {},
       {criteria, kFrame, problem}},
      {"paper", Page(Frame(R"("fill": "Paper")")), {}, {}},
      {"a stroke of paper",
       Page(Frame(R"("stroke": "Paper", "strokeWeight": 2, "overprintStroke": true)")),
       {},
       {criteria, kFrame, "    Problem: Stroke is white and set to overprint, so it will not print"}},
      {"cyan within the tolerance",
       Page(Frame(R"("fill": "Whisper Cyan", "overprintFill": true)")),
       {},
       {criteria, kFrame, problem}},
      {"cyan beyond it", Page(Frame(R"("fill": "Faint Cyan", "overprintFill": true)")), {}, {}},
      {"screen white",
       Page(Frame(R"("fill": "Screen White", "overprintFill": true)")),
       {},
       {criteria, kFrame, problem}},
      {"a light gray", Page(Frame(R"("fill": "Light Gray", "overprintFill": true)")), {}, {}},
      {"Lab white", Page(Frame(R"("fill": "Paper Lab", "overprintFill": true)")), {}, {criteria, kFrame, problem}},
      {"Lab at full lightness, coloured on both axes",
       Page(Frame(R"("fill": "Cold Lab", "overprintFill": true)")),
       {},
       {}},
      {"a gradient to white", Page(Frame(R"("fill": "Fade", "overprintFill": true)")), {}, {}},
  };
  CheckEach("CRVL_WhiteOverprint", kCases, WithoutFixes);
}

TEST_F(ArtworkRulesTest, ColourPlatesAreFoundInFlatColoursImagesTablesAndRenderedGradients) {
  const char* criteria = "Cyan, magenta or yellow plate";
  // Fill and content are told apart by the drawn part: a frame's own colour is its fill, while the
  // marks of a placed graphic are content.
  const std::string fill = "    Problem: Fill puts ink on the cyan, magenta or yellow plate.";
  const std::string content = "    Problem: Content mark puts ink on the cyan, magenta or yellow plate.";
  // Ink counts only above 0.1: Fainter Cyan lies exactly there and passes, and Faint Cyan with 0.2
  // is reported. Palette entries are bytes, so the single step of cyan in the table is 1 / 255,
  // about 0.39 %, and is enough. RGB has no plates of its own; white leaves them empty, but a gray
  // of 99 % already puts ink on them. Varnish has 20 yellow among its values, but as a spot colour
  // it prints on its own plate.
  const std::vector<Case> kCases = {
      {"red", Page(Frame(R"("fill": "Brand Red")")), {}, {criteria, kFrame, fill}},
      // The profile's options leave out what does not print.
      {"red that does not print", Page(Frame(R"("fill": "Brand Red", "nonprinting": true)")), {}, {}},
      {"cyan above the threshold", Page(Frame(R"("fill": "Faint Cyan")")), {}, {criteria, kFrame, fill}},
      {"cyan at it", Page(Frame(R"("fill": "Fainter Cyan")")), {}, {}},
      {"black", Page(Frame(R"("fill": "Rich Black")")), {}, {}},
      {"a colour without values", Page(Frame(R"("fill": "No Values")")), {}, {}},
      {"gray", Page(Frame(R"("fill": "Ink Gray")")), {}, {}},
      {"screen white", Page(Frame(R"("fill": "Screen White")")), {}, {}},
      {"a light screen gray", Page(Frame(R"("fill": "Light Gray")")), {}, {criteria, kFrame, fill}},
      {"Lab white", Page(Frame(R"("fill": "Paper Lab")")), {}, {}},
      {"Lab at full lightness, coloured", Page(Frame(R"("fill": "Cold Lab")")), {}, {criteria, kFrame, fill}},
      {"a spot colour", Page(Frame(R"("fill": "Varnish")")), {}, {}},
      {"black to white", Page(Frame(R"("fill": "Fade")")), {}, {}},
      {"red to white", Page(Frame(R"("fill": "Red Fade")")), {}, {criteria, kFrame, fill}},
      {"black out to magenta", Page(Frame(R"("fill": "Red Glow")")), {}, {criteria, kFrame, fill}},
      {"a screen gradient", Page(Frame(R"("fill": "Screen Fade")")), {}, {criteria, kFrame, fill}},
      {"a CMYK image", Page(Placed(R"({"colorSpace": "cmyk"})")), {}, {criteria, kImage, content}},
      {"a gray image", Page(Placed(R"({"colorSpace": "gray"})")), {}, {}},
      {"a table of blacks",
       Page(Placed(R"({"colorSpace": "cmyk", "palette": [[0, 0, 0, 255], [0, 0, 0, 0]]})")),
       {},
       {}},
      {"a table with one faint cyan",
       Page(Placed(R"({"colorSpace": "cmyk", "palette": [[0, 0, 0, 255], [1, 0, 0, 0]]})")),
       {},
       {criteria, kImage, content}},
      {"the preview of a missing link", Page(Placed(R"({"colorSpace": "cmyk"})", "image", "Links/gone.tif")), {}, {}},
      // Placed files pair their markers as they like. What one closes without having opened it stays open, and
      // what it leaves open ends with the file's drawing: its marks stay its own, and its preview a preview.
      {"a placed file that closes more than it opened",
       Page(Placed(R"({"artwork": [{"end": "OPI_13"}, {"end": "OPI_13"}, {"end": "PreflightTable"},
                    {"box": [0, 0, 10, 10], "space": "cmyk", "components": [100, 0, 0, 0]}]})",
                   "pdf")),
       {},
       {criteria, kImage, content}},
      {"the preview of a missing file that closes a group",
       Page(Placed(R"({"artwork": [{"end": "OPI_13"},
                    {"box": [0, 0, 10, 10], "space": "cmyk", "components": [100, 0, 0, 0]}]})",
                   "pdf", "Links/gone.pdf")),
       {},
       {}},
      {"a placed file's own shape group",
       Page(Placed(R"({"artwork": [{"begin": "PreflightShape"},
                    {"box": [0, 0, 10, 10], "space": "cmyk", "components": [100, 0, 0, 0]}]})",
                   "pdf")),
       {},
       {criteria, kImage, content}},
      {"the preview of a missing file that closes a shape",
       Page(Placed(R"({"artwork": [{"end": "PreflightShape"},
                    {"box": [0, 0, 10, 10], "space": "cmyk", "components": [100, 0, 0, 0]}]})",
                   "pdf", "Links/gone.pdf")),
       {},
       {}},
      {"the preview of a missing file that leaves a shape open",
       Page(Placed(R"({"artwork": [{"begin": "PreflightShape"},
                    {"box": [0, 0, 10, 10], "space": "gray", "components": [100]}]})",
                   "pdf", "Links/gone.pdf", R"("stroke": "Brand Red", "strokeWeight": 1)")),
       {},
       {criteria, "  gone.pdf \"1\" on page 1", "    Problem: Stroke puts ink on the cyan, magenta or yellow plate."}},
      {"a placed file that leaves a group open",
       Page(Placed(R"({"artwork": [{"begin": "OPI_20"}, {"begin": "PreflightShape"},
                    {"box": [0, 0, 10, 10], "space": "gray", "components": [100]}]})",
                   "pdf") +
            ", " + Frame(R"("fill": "Brand Red")")),
       {},
       {criteria, kFrame, fill}},
  };
  // The cases with markers also guard the state between items: were a placed file's open group to
  // last beyond its drawing, the red frame drawn after it would be lost or taken for a part of it.
  CheckEach("CRVL_CMYPlates", kCases, WithoutFixes);
}

// A page with one frame of text in this fill, with these decorations.
std::string TextIn(const std::string& fill, const std::string& on = "") {
  // The run's length of 10 must match "Fine print"; change both together. `on` goes into a JSON
  // list as it is, so names in it carry their own quotes, and an empty string gives an empty list.
  // The frame of 300 by 100 pt leaves ample room for one line at 10 pt.
  return std::string(R"({"swatches": )") + kSwatches + R"(,
  "stories": [{"uid": 200, "frames": [10], "text": "Fine print",
    "runs": [{"length": 10, "font": "DejaVu Sans", "fontStyle": "Book", "size": 10, "fill": ")" +
         fill + R"(",
              "on": [)" +
         on + R"(]}]}],
  "spreads": [{"uid": 5, "pages": [{}], "items": [{"kind": "textFrame", "uid": 10, "bounds": [0, 0, 300, 100]}]}]})";
}

// Text, and the strokes that decorate it, in a gradient are rendered like any other shading.
TEST_F(ArtworkRulesTest, GradientTextAndItsDecorationsAreRenderedForTheirInks) {
  const char* criteria = "Cyan, magenta or yellow plate";
  // The results show one character more than the document's text has, as a blank at the end:
  // eleven for the ten of "Fine print".
  const std::string text = "  “Fine print ” (11 characters) \"1\" on page 1";
  // The coloured end lies first in Red Fade and last in Red Rise and Red Glow, so looking at one
  // stop alone would miss some of them. Fade runs from black to no ink and must stay silent,
  // underlined or not. In the last case the underline is a problem of its own beside the text,
  // because it is drawn as a separate stroke in the same gradient.
  const std::vector<Case> kCases = {
      {"red to white",
       TextIn("Red Fade"),
       {},
       {criteria, text, "    Problem: Text puts ink on the cyan, magenta or yellow plate."}},
      {"white to red",
       TextIn("Red Rise"),
       {},
       {criteria, text, "    Problem: Text puts ink on the cyan, magenta or yellow plate."}},
      {"black out to magenta",
       TextIn("Red Glow"),
       {},
       {criteria, text, "    Problem: Text puts ink on the cyan, magenta or yellow plate."}},
      {"black to white", TextIn("Fade"), {}, {}},
      {"black to white, underlined", TextIn("Fade", R"("underline")"), {}, {}},
      {"red to white, underlined",
       TextIn("Red Fade", R"("underline")"),
       {},
       {criteria, text, "    Problem: Text puts ink on the cyan, magenta or yellow plate.",
        "    Problem: Underline puts ink on the cyan, magenta or yellow plate."}},
  };
  CheckEach("CRVL_CMYPlates", kCases, WithoutFixes);
}

TEST_F(ArtworkRulesTest, DisallowedColourSpacesAreNamedWithTheSubpartsThatUseThem) {
  const char* criteria = "Colour space not allowed";
  // Switches on the five spaces together, for the cases where it matters which of them is named,
  // or that none is.
  const Params all = {{"no_rgb", Flag(true)},
                      {"no_cmyk", Flag(true)},
                      {"no_gray", Flag(true)},
                      {"no_lab", Flag(true)},
                      {"no_spot", Flag(true)}};
  // What counts is the space a colour is defined in and not the ink it gives: Screen White is
  // reported as RGB, although it leaves the plates empty. Varnish has CMYK values but counts as a
  // spot colour only, and registration counts as none of the five. An image without a colour space
  // among its facts is RGB. One part that uses two spaces gets a single line that names both,
  // while two parts get a line each.
  const std::vector<Case> kCases = {
      {"nothing disallowed", Page(Frame(R"("fill": "Brand Red")")), {}, {}},
      {"CMYK",
       Page(Frame(R"("fill": "Brand Red")")),
       {{"no_cmyk", Flag(true)}},
       {criteria, kFrame, "    Problem: Fill uses CMYK"}},
      {"CMYK where RGB is disallowed", Page(Frame(R"("fill": "Brand Red")")), {{"no_rgb", Flag(true)}}, {}},
      {"an RGB image",
       Page(Placed("{}")),
       {{"no_rgb", Flag(true)}},
       {criteria, kImage, "    Problem: Content mark uses RGB"}},
      {"an RGB gradient",
       Page(Frame(R"("fill": "Screen Fade")")),
       {{"no_rgb", Flag(true)}},
       {criteria, kFrame, "    Problem: Fill uses RGB"}},
      {"an RGB table",
       Page(Placed(R"({"palette": [[255, 255, 255]]})")),
       {{"no_rgb", Flag(true)}},
       {criteria, kImage, "    Problem: Content mark uses RGB"}},
      {"gray",
       Page(Frame(R"("fill": "Ink Gray")")),
       {{"no_gray", Flag(true)}},
       {criteria, kFrame, "    Problem: Fill uses Greyscale"}},
      {"Lab",
       Page(Frame(R"("fill": "Paper Lab")")),
       {{"no_lab", Flag(true)}},
       {criteria, kFrame, "    Problem: Fill uses Lab"}},
      {"a spot colour",
       Page(Frame(R"("fill": "Varnish")")),
       {{"no_spot", Flag(true)}},
       {criteria, kFrame, "    Problem: Fill uses Spot colour"}},
      {"a spot colour where CMYK is disallowed", Page(Frame(R"("fill": "Varnish")")), {{"no_cmyk", Flag(true)}}, {}},
      {"registration", Page(Frame(R"("fill": "Registration")")), all, {}},
      {"process and spot channels",
       Page(Placed(R"({"colorSpace": "cmyk", "spotChannels": 1, "spotNames": ["Gold"]})")),
       {{"no_cmyk", Flag(true)}, {"no_spot", Flag(true)}},
       {criteria, kImage, "    Problem: Content mark uses CMYK, Spot colour"}},
      {"a screen fill and a CMYK stroke",
       Page(Frame(R"("fill": "Screen White", "stroke": "Brand Red", "strokeWeight": 2)")),
       all,
       {criteria, kFrame, "    Problem: Stroke uses CMYK", "    Problem: Fill uses RGB"}},
  };
  CheckEach("CRVL_Colorspace", kCases, WithoutFixes);
}

TEST_F(ArtworkRulesTest, TheColourSpaceRequirementNamesWhatIsDisallowedNow) {
  // The requirement lists what the profile forbids, CMYK and Lab, although the frame breaks only
  // the first. It is compared whole and unfiltered, so the order of problem, requirement and fix
  // is checked as well.
  EXPECT_THAT(Check(Page(Frame(R"("fill": "Brand Red")")), "CRVL_Colorspace",
                    {{"no_cmyk", Flag(true)}, {"no_lab", Flag(true)}}),
              testing::ElementsAre("Colour space not allowed", kFrame, "    Problem: Fill uses CMYK",
                                   "    Required: Colour spaces not allowed: CMYK, Lab",
                                   "    Fix: Change the colour to one of a colour space that the profile allows"));
  // The switches take a string as readily as a flag: validation answers success for "yes".
  for (const char* key : {"no_rgb", "no_cmyk", "no_gray", "no_lab", "no_spot"})
    EXPECT_EQ(Validate("CRVL_Colorspace", key, ScriptData(VXString("yes"))), kSuccess) << key;
  // This rule has no tolerance, so the key itself is refused, whereas the rule for image
  // resolution knows it.
  EXPECT_EQ(Validate("CRVL_Colorspace", "tolerance", Real(1)), kScriptInvalidParameterError);
}

TEST_F(ArtworkRulesTest, RegistrationIsTheColorantNamedAllExactly) {
  const char* criteria = "Registration colour not allowed";
  // The match is on the colorant's name, letter by letter: "All" is registration, while "all" and
  // "All " with a blank at the end are ordinary spot colours. Black on its own plate is not
  // registration either. The frame's stroke and the image reach the rule in different ways, one as
  // a swatch and one as a spot channel, and both are found.
  const std::vector<Case> kCases = {
      {"a stroke of registration",
       Page(Frame(R"("stroke": "Registration", "strokeWeight": 1)")),
       {},
       {criteria, kFrame, "    Problem: Stroke: Registration is applied."}},
      {"an image on every plate",
       Page(Placed(R"({"colorSpace": "spot", "spotChannels": 1, "spotNames": ["All"]})")),
       {},
       {criteria, kImage, "    Problem: Content mark: Registration is applied."}},
      {"a lower-case name", Page(Placed(R"({"colorSpace": "spot", "spotChannels": 1, "spotNames": ["all"]})")), {}, {}},
      {"a trailing blank", Page(Placed(R"({"colorSpace": "spot", "spotChannels": 1, "spotNames": ["All "]})")), {}, {}},
      {"black", Page(Frame(R"("fill": "Rich Black")")), {}, {}},
  };
  CheckEach("CRVL_Registration", kCases, WithoutFixes);
}

TEST_F(ArtworkRulesTest, OPIProxiesAndCommentsAreReportedEvenInAPreview) {
  // Unlike the rules for plates and resolution, which pass over the preview of a missing file,
  // this one must still report a proxy there.
  const char* criteria = "OPI image replacement";
  const std::string problem =
      "    Problem: The artwork relies on OPI, so an OPI server must replace it when it is printed";
  // Only a proxy needs replacing; an image with full OPI data is passed over like one without such
  // data. In a placed file the OPI comment itself is enough, with no fact that says so. The last
  // case has a group marker as well, but of another name, so a marker alone does not make a
  // finding.
  const std::vector<Case> kCases = {
      {"a proxy image", Page(Placed(R"({"opi": "proxy"})")), {}, {criteria, kImage, problem}},
      {"an image with full OPI data", Page(Placed(R"({"opi": "full"})")), {}, {}},
      {"an image without OPI data", Page(Placed("{}")), {}, {}},
      {"a proxy EPS",
       Page(Placed(R"({"colorSpace": "cmyk", "opi": "proxy", "artwork": [{"box": [0, 0, 10, 10]}]})", "eps")),
       {},
       {criteria, kImage, problem}},
      {"a proxy image whose link is missing",
       Page(Placed(R"({"opi": "proxy"})", "image", "Links/gone.tif")),
       {},
       {criteria, "  gone.tif \"1\" on page 1", problem}},
      {"OPI comments in a placed file",
       Page(Placed(R"({"artwork": [{"begin": "OPI_13"}, {"box": [0, 0, 10, 10]}, {"end": "OPI_13"}]})", "pdf")),
       {},
       {criteria, kImage, problem}},
      {"a placed file's own shape group",
       Page(Placed(R"({"artwork": [{"begin": "PreflightShape"}, {"box": [0, 0, 10, 10]}, {"end": "PreflightShape"}]})",
                   "pdf")),
       {},
       {}},
  };
  CheckEach("CRVL_OPI", kCases, WithoutFixes);
}

// Text is reported on the run that drew it, its underline and paragraph rule as the run's own parts, and so is the
// text of a table cell.
TEST_F(ArtworkRulesTest, TextAndTableCellsAreReportedWhereTheyWereDrawn) {
  // The second story's only character is the placeholder that anchors the table at position 0. Its
  // first cell is left in the default colour and must not appear, so a report on the whole table
  // instead of the cell would fail here. The first story's run switches on an underline and a rule
  // above without colours of their own.
  const std::string document = R"({"swatches": [{"name": "Ink Blue", "space": "rgb", "components": [0, 0, 255]}],
  "stories": [
    {"uid": 200, "frames": [10], "text": "Blue words",
     "runs": [{"length": 10, "font": "DejaVu Sans", "fontStyle": "Book", "size": 10, "fill": "Ink Blue",
               "on": ["underline", "ruleAbove"]}]},
    {"uid": 300, "frames": [20], "text": "\uFFFC",
     "tables": [{"uid": 310, "at": 0, "rows": 1, "columns": 2, "cells": [
       {"uid": 311, "row": 0, "column": 0, "text": "Plain"},
       {"uid": 312, "row": 0, "column": 1, "text": "Blue", "runs": [{"length": 4, "fill": "Ink Blue"}]}]}]}],
  "spreads": [{"uid": 5, "pages": [{}], "items": [
    {"kind": "textFrame", "uid": 10, "bounds": [0, 0, 300, 100]},
    {"kind": "textFrame", "uid": 20, "bounds": [0, 200, 300, 300]}]}]})";
  // The three parts of the first run come under one heading, and the cell's text has its own. Both
  // texts count one character more than the document gives them, 11 for 10 and 5 for 4.
  EXPECT_THAT(WithoutFixes(Check(document, "CRVL_Colorspace", {{"no_rgb", Flag(true)}})),
              testing::ElementsAre("Colour space not allowed", "  “Blue words ” (11 characters) \"1\" on page 1",
                                   "    Problem: Paragraph rule above uses RGB", "    Problem: Text uses RGB",
                                   "    Problem: Underline uses RGB", "  “Blue ” (5 characters) \"1\" on page 1",
                                   "    Problem: Text uses RGB"));
}

// Counts the spreads drawn for a check, as each drawing into the check's port opens; told to, the user clicks at
// the first.
class CheckDrawings final : public CStandaloneUnknown<IDrwEvtHandler> {
 public:
  // Subscribes the object itself, so it starts counting as soon as it exists and must live until
  // the check it watches is over.
  explicit CheckDrawings(bool click_at_first) : click_at_first_(click_at_first) {
    QuerySession<IDrawEventHub>()->Subscribe(DrawEventID::kDrawingOpening, this, 1);
  }
  // The hub knows the handler by its address. A copy would not be subscribed, yet its destructor
  // would unsubscribe.
  CheckDrawings(const CheckDrawings&) = delete;
  CheckDrawings& operator=(const CheckDrawings&) = delete;
  // Takes the handler off the hub before its memory goes; a later drawing would otherwise call an
  // object that no longer exists.
  ~CheckDrawings() override { QuerySession<IDrawEventHub>()->Unsubscribe(DrawEventID::kDrawingOpening, this); }

  // Both stay empty because the constructor and destructor already do the subscribing and
  // unsubscribing.
  void Register(IDrawEventHub& /*hub*/) override {}
  void UnRegister(IDrawEventHub& /*hub*/) override {}
  int16_t HandleDrawEvent(DrawEventID /*event*/, const DrawEventInfo& info) override {
    // The event may come without a drawing, or with a drawing that has no options; both read as
    // null and are passed over.
    const IPortOptions* port = info.drawing ? info.drawing->options : nullptr;
    // A drawing for a check is known by the capture option on its port. Where the option is not
    // set it reads as 0, so other drawings, such as those for a view, are not counted.
    if (!port || port->GetOption(kCapturePortOption, 0) == 0) return 0;
    // The count goes up before it is compared, so the click is posted for the first drawing only.
    // Were it posted at each one, the repeated drawing would be stopped as well and the check
    // could not finish.
    if (++drawings == 1 && click_at_first_)
      host::Host::Current().Idle().PostUserEvent(UserEvent(UserEvent::Kind::kLeftMouseDown));
    return 0;
  }

  // Open to the tests, which read it once the check is over.
  int drawings = 0;

 private:
  bool click_at_first_;
};

// The click stops the drawing; the spread is drawn again once the user pauses, and the results miss nothing.
TEST_F(ArtworkRulesTest, AClickWhileASpreadIsDrawnPostponesItsCheck) {
  // Made before the check so that it sees the first drawing; it stays subscribed during the
  // second.
  const CheckDrawings click(true);
  const Lines shown = Check(Page(Frame(R"("fill": "Brand Red")")), "CRVL_CMYPlates");
  // The document has a single spread, so two drawings are the one that was stopped and the one
  // that replaced it.
  EXPECT_EQ(click.drawings, 2) << "the stopped spread is drawn again";
  // The frame is there exactly once: marks gathered before the stop are neither lost nor reported
  // twice.
  EXPECT_EQ(WithoutFixes(shown), (Lines{"Cyan, magenta or yellow plate", kFrame,
                                        "    Problem: Fill puts ink on the cyan, magenta or yellow plate."}));
}

// Drawing a spread costs: a rule that reads page items has the spreads expanded, but none drawn.
TEST_F(ArtworkRulesTest, OnlyRulesThatReadMarksHaveTheSpreadsDrawn) {
  // Two spreads with a red frame on each. Red is no problem for either rule used below, so the
  // counts depend on what the rule needs to read and not on what it finds.
  const std::string document = Page(Frame(R"("fill": "Brand Red")"), Frame(R"("fill": "Brand Red")"));
  {
    // The block ends this handler's subscription before the second check, so each handler counts
    // the drawings of one check only.
    const CheckDrawings counted(false);
    Check(document, "CRVL_HiddenPageItem");
    EXPECT_EQ(counted.drawings, 0);
  }
  const CheckDrawings counted(false);
  Check(document, "CRVL_WhiteOverprint");
  // One drawing for each of the two spreads, even though there is nothing to report.
  EXPECT_EQ(counted.drawings, 2);
}

// A second process on the document, as a script starts one, draws the same spreads; neither takes the other's
// artwork, so both read the same results.
TEST_F(ArtworkRulesTest, TwoProcessesOnOneDocumentBothGetFullResults) {
  // The profile must be in place before the document opens, because live preflight takes it up
  // from there.
  UseRule("CRVL_CMYPlates", {});
  // The first page has a flat fill and an image, the second a gradient that has to be rendered, so
  // each process needs several kinds of artwork from both spreads.
  host::Document& document = host::OpenDocument(
      Write("doc.json", Page(Frame(R"("fill": "Brand Red")") + ", " + Placed(R"({"colorSpace": "cmyk"})"),
                             Frame(R"("fill": "Red Fade")"))));
  const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
  // This process is the document's own, which live preflight runs; the test stops if there is
  // none.
  const auto own = utils->QueryDocumentProcess(&document);
  ASSERT_TRUE(own);
  // The second process gets the same target, profile and options as the first. Any difference in
  // the results can then come only from the two running side by side.
  const auto script = utils->QueryProcessManager()->CreateProcess();
  script->SetTargetDocumentID(own->GetTargetDocumentID());
  script->SetProfile(own->QueryProfile().get());
  script->SetOptions(own->QueryOptions().get());
  // Both work in idle time, so the loop has to run for either to get on. Waiting for the two
  // together, for at most 30 seconds, lets their drawings interleave; waiting for one after the
  // other could hide artwork taken by the wrong process.
  ASSERT_TRUE(TheHost().Idle().RunUntil(
      [&] {
        return own->GetState() == ProcessState::kResultsComplete &&
               script->GetState() == ProcessState::kResultsComplete;
      },
      std::chrono::seconds(30)));
  // Items are listed page by page, and on the first page the frame comes before the image, as in
  // the document.
  const Lines expected = {"Cyan, magenta or yellow plate",
                          kFrame,
                          "    Problem: Fill puts ink on the cyan, magenta or yellow plate.",
                          kImage,
                          "    Problem: Content mark puts ink on the cyan, magenta or yellow plate.",
                          "  Graphic frame \"2\" on page 2",
                          "    Problem: Fill puts ink on the cyan, magenta or yellow plate."};
  // Both lists are held against the same fixed lines and not just against each other, since two
  // processes that missed the same item would still agree.
  EXPECT_EQ(WithoutFixes(Results(*own)), expected);
  EXPECT_EQ(WithoutFixes(Results(*script)), expected);
  // Closed only after both results have been read.
  host::CloseDocument(document);
}

}  // namespace
}  // namespace test
