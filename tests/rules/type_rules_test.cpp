// The rules that read drawn type and strokes, and the spot colour setup, checked the way a user does: a document opens,
// live preflight draws its spreads in idle time against a profile of one rule, and the results show each problem
// with its page and figures.
#include "api/artwork.h"
#include "api/facade.h"
#include "api/object_model.h"
#include "api/objectmodel_ids.h"
#include "api/preflight_utils.h"
#include "api/process.h"
#include "api/profile.h"
#include "api/results.h"
#include "api/rule_data.h"
#include "api/rule_manager.h"
#include "api/rule_visitor.h"
#include "api/text_objects.h"
#include "host/api/errors.h"
#include "host/api/layout_views.h"
#include "host/api/session.h"
#include "host/core/idle_loop.h"
#include "host/layout/documents.h"
#include "rule_check_fixture.h"

namespace test {
namespace {

// The C++ type of the argument decides what kind of value the rule is given, and rules tell the
// kinds apart: the validation table at the end expects min_width to refuse Integer(1) and
// max_spots to refuse Real(2.0). These three helpers keep that choice visible in each row and free
// of silent numeric conversions.
ScriptData Flag(bool on) { return ScriptData(on); }
ScriptData Real(VXReal value) { return ScriptData(value); }
ScriptData Integer(int32_t value) { return ScriptData(value); }

// Only the lines that hold one of the words.
Lines Holding(const Lines& lines, std::initializer_list<const char*> words) {
  // Lines keep their order and repeats, so the result can be compared with an expected list by
  // plain equality. The match is a case-sensitive search anywhere in the line, indentation and
  // figures included. Empty input gives an empty list.
  Lines kept;
  for (const std::string& line : lines) {
    for (const char* word : words) {
      if (line.find(word) != std::string::npos) {
        kept.push_back(line);
        // One matching word is enough. Going on would add the same line again for every further
        // word that it holds.
        break;
      }
    }
  }
  return kept;
}

// Components are percentages in the order cyan, magenta, yellow, black. Rich Black prints in two
// inks and Half Black is a 50 % tint, so neither passes as solid black in the trap-safe cases.
// Varnish and Gold are the spot colours of this list, which the spot colour counts rely on. The
// tests also use Black and Registration, which this list does not declare.
constexpr char kSwatches[] = R"([
  {"name": "Rich Black", "space": "cmyk", "components": [60, 0, 0, 100]},
  {"name": "Half Black", "space": "cmyk", "components": [0, 0, 0, 50]},
  {"name": "Varnish", "space": "cmyk", "components": [0, 0, 20, 0], "spot": true},
  {"name": "Gold", "space": "cmyk", "components": [0, 20, 80, 10], "spot": true}
])";

// A page with one frame of this text, of that many characters, set in one run of this format. `place` wraps the
// frame: "%" stands for it.
std::string TextPage(const std::string& format, const std::string& place = "%", const std::string& fonts = "[]",
                     const std::string& text = "Fine print", size_t length = 10) {
  // The uid must stay 10, because the story below names its frame by that number.
  const std::string frame = R"({"kind": "textFrame", "uid": 10, "bounds": [0, 0, 300, 100]})";
  std::string item = place;
  // Just the first "%" is replaced, so a wrapper must hold exactly one. A place without any makes
  // find return npos, and replace then throws std::out_of_range. The search runs on the wrapper
  // before the text is added, so a "%" in the text or the format is left alone.
  item.replace(item.find('%'), 1, frame);
  return std::string(R"({"swatches": )") + kSwatches + R"(, "fonts": )" + fonts +
         R"(, "stories": [{"uid": 200, "frames": [10], "text": ")" + text + R"(", "runs": [{"length": )" +
         std::to_string(length) + ", " + format + R"(}]}], "spreads": [{"uid": 5, "pages": [{}], "items": [)" + item +
         "]}]}";
}

// A group of that transform around "%".
std::string Group(const std::string& transform, const std::string& inner = "%") {
  // The default inner keeps the "%", so the result is itself a valid place for TextPage. Nesting
  // reads from the outside in: Group(A, Group(B)) puts B next to the frame and A around it, so B
  // acts on the type first and A acts on what B made of it.
  return R"({"kind": "group", "transform": )" + transform + R"(, "items": [)" + inner + "]}";
}

// A page with frames of these keys.
std::string Frames(const std::vector<std::string>& frames, const std::string& settings = "{}") {
  // Keys are the members of one frame without a leading comma, and they may not be empty. All
  // frames share the same bounds and lie on top of each other, which does not matter to rules that
  // judge each stroke or count colours. An empty list gives a page with no items, as the cases
  // that test document settings alone need.
  std::string items;
  for (const std::string& keys : frames) {
    if (!items.empty()) items += ", ";
    items += R"({"kind": "graphicFrame", "bounds": [0, 0, 100, 100], )" + keys + "}";
  }
  // The settings are a whole JSON object, not a list of keys, so the default has to be "{}" and
  // not an empty string.
  return std::string(R"({"swatches": )") + kSwatches + R"(, "settings": )" + settings +
         R"(, "spreads": [{"uid": 5, "pages": [{}], "items": [)" + items + "]}]}";
}

// A page with a placed PDF whose recorded artwork is these marks, and a second one of those.
std::string PlacedFile(const std::string& artwork, const std::string& second = "") {
  // Both frames link to the same path, yet each carries recorded marks of its own in its facts.
  // This is how a test gets two placed objects with different artwork from a single file on disk.
  std::string items;
  for (const std::string& marks : {artwork, second}) {
    // A call with one argument leaves the second string empty, and skipping it yields one frame
    // instead of a second one with no marks.
    if (marks.empty()) continue;
    if (!items.empty()) items += ", ";
    // The size of 4 is the length of "%PDF", the content that the fixture's constructor writes to
    // this path. Change the two together.
    items += R"({"kind": "graphicFrame", "bounds": [0, 0, 100, 100], "items": [{"kind": "pdf",
      "bounds": [0, 0, 100, 100], "link": {"path": "Links/art.pdf", "size": 4}, "facts": {"artwork": [)" +
             marks + "]}}]}";
  }
  return std::string(R"({"swatches": )") + kSwatches + R"(, "spreads": [{"uid": 5, "pages": [{}], "items": [)" + items +
         "]}]}";
}

// A mark of the placed file that sets the characters in the font that the file embeds, with these further keys.
std::string PlacedText(const std::string& font, int type, const std::string& keys = "") {
  // The mark is a solid gray of 100, a single ink at full strength. Further keys land inside the
  // text object right after the type, so they must start with a comma, as in R"(, "size": 3)". The
  // box stays the same whatever size is given; the size key is what the small text cases vary.
  return R"({"box": [10, 10, 90, 20], "space": "gray", "components": [100], "text": {"characters": "Small print",
    "font": ")" +
         font + R"(", "type": )" + std::to_string(type) + keys + "}}";
}

// Each node below the categories, indented two blanks a level: criteria and text nodes by their text, the document by
// its text, any other object by its place; then each detail as "  label: text".
class TypeRulesTest : public RuleCheckTest {
 protected:
  // The file has to exist before a test opens a document that links to it, so it is written here
  // rather than in each test. Documents without a placed file simply do not refer to it.
  TypeRulesTest() { Write("Links/art.pdf", "%PDF"); }

  // This supplies the text that the expected lines show for a node, without its indentation or its
  // details.
  std::string Head(const IPreflightResultNodeInfo& node, const IPreflightResultNodeData& data) const override {
    // Criteria and font nodes leave here, so the data's object ID is read for object nodes alone.
    if (node.GetKind() != ResultNodeKind::kObject) return node.GetText().Translate().Utf8();
    // The spot colour rule reports the document itself, which has no place on a page. Its line
    // shows the node's own text instead, as in "document: Too many spot colours".
    if (data.GetObjectID().ObjectType() == kOTDocument) return "document: " + node.GetText().Translate().Utf8();
    // Place supplies the rest, its leading blank included, which gives "object on page 1" in the
    // expected lists.
    return "object" + Place(node, data);
  }
};

// A font that has no free sample, declared with its facts.
std::string Declared(const std::string& family, int type, const std::string& extra = "") {
  // The result is the complete fonts array of a document, with one font in it. Extra keys must
  // start with a comma. The cases below show how the type numbers are read: 0 is reported as Type
  // 1, 6 as OpenType with CFF outlines, 1 counts as TrueType, and 4 is a technology the rule does
  // not know.
  return R"([{"family": ")" + family + R"(", "type": )" + std::to_string(type) + extra + "}]";
}
// The style is part of the name that the results show, so text set in Kestrel is listed under
// "Kestrel Regular". The family must match the one given to Declared; with no such declaration the
// font counts as missing, as Nowhere Grotesk does.
std::string SetIn(const std::string& family) { return R"("font": ")" + family + R"(", "fontStyle": "Regular")"; }

// Results of this rule have one level more than those of the others here: criteria, then font,
// then object, then details. The cases also fix the defaults: Type 1 and multiple-master fonts
// pass unless ruled out, while protected ones are reported unless no_protected is switched off. In
// the document's own text an OpenType font with CFF outlines is named as such even when Type 1 is
// ruled out too; embedded in a placed file the same type number falls under no_Type1 and not under
// no_OpenTypeCFF.
TEST_F(TypeRulesTest, FontUsageReportsRuledOutTechnologiesProtectedAndMultipleMasterFontsByFont) {
  const Lines kCriteria = {"Fonts that the job does not allow"};
  // This holds the bare sentence, since the case with two files adds the "      Fix: " label
  // itself for each object.
  const std::string kPlacedFix =
      "Open the placed file in its own application and change or outline the font, then update the link";
  // Here names is the list as the problem line prints it, joined with commas. A font with three
  // problems gives one line, such as "Type 1, protected against embedding, multiple master", and
  // not three nodes. The lambda covers text set in the document; placed files get another fix and
  // spell out their lines.
  const auto reported = [&](const std::string& font, const std::string& names) {
    Lines lines = kCriteria;
    lines.insert(lines.end(), {"  " + font, "    object on page 1",
                               "      Problem: The text is set in a font that is ruled out: " + names,
                               "      Fix: Set the text in an allowed font, or ask the printer whether this font "
                               "can be used"});
    return lines;
  };
  // Each row gives a name, a document, the parameters that differ from the rule's defaults, and
  // the full list of lines expected. An empty last list means that the rule must report nothing,
  // so a row with empty parameters and an empty list tests the defaults.
  CheckEach(
      "CRVL_FontUsage",
      {
          {"a ruled-out Type 1 font",
           TextPage(SetIn("Kestrel"), "%", Declared("Kestrel", 0)),
           {{"no_Type1", Flag(true)}},
           reported("Kestrel Regular", "Type 1")},
          {"an allowed Type 1 font", TextPage(SetIn("Plover"), "%", Declared("Plover", 0)), {}, {}},
          // Another document may give the same family a face of its own.
          {"the same family as TrueType in another document",
           TextPage(SetIn("Kestrel"), "%", Declared("Kestrel", 1)),
           {{"no_Type1", Flag(true)}},
           {}},
          {"a ruled-out installed TrueType font",
           TextPage(R"("font": "DejaVu Sans", "fontStyle": "Book")"),
           {{"no_TrueType", Flag(true)}},
           reported("DejaVu Sans", "TrueType")},
          {"an OpenType font with CFF outlines",
           TextPage(SetIn("Merlin"), "%", Declared("Merlin", 6)),
           {{"no_OpenTypeCFF", Flag(true)}, {"no_Type1", Flag(true)}},
           reported("Merlin Regular", "OpenType (CFF outlines)")},
          // Protected fonts are ruled out by default; an ordinary font permits embedding.
          {"a protected font",
           TextPage(SetIn("Osprey"), "%", Declared("Osprey", 1, R"(, "protection": [3])")),
           {},
           reported("Osprey Regular", "protected against embedding")},
          {"a protected font allowed",
           TextPage(SetIn("Heron"), "%", Declared("Heron", 1, R"(, "protection": [3])")),
           {{"no_protected", Flag(false)}},
           {}},
          // One mark, three problems: one node names them all in the order of their codes.
          {"a protected multiple-master Type 1 font",
           TextPage(SetIn("Egret"), "%", Declared("Egret", 0, R"(, "protection": [3], "designAxes": 2)")),
           {{"no_Type1", Flag(true)}, {"no_MultipleMaster", Flag(true)}},
           reported("Egret Regular", "Type 1, protected against embedding, multiple master")},
          // A technology that the engine does not know is never ruled out, though the font may still be protected.
          {"a protected font of an unknown technology",
           TextPage(SetIn("Shrike"), "%", Declared("Shrike", 4, R"(, "protection": [3])")),
           {{"no_Type1", Flag(true)},
            {"no_TrueType", Flag(true)},
            {"no_CID", Flag(true)},
            {"no_GBX", Flag(true)},
            {"no_Bitmap", Flag(true)},
            {"no_OpenTypeCFF", Flag(true)},
            {"no_OpenTypeCID", Flag(true)},
            {"no_OpenTypeTT", Flag(true)}},
           reported("Shrike Regular", "protected against embedding")},
          {"a multiple-master font allowed",
           TextPage(SetIn("Crane"), "%", Declared("Crane", 0, R"(, "designAxes": 2)")),
           {},
           {}},
          // A placed file embeds the subset of an OpenType font, which counts as its outlines and goes by the font's
          // own name.
          {"an embedded OpenType font with CFF outlines",
           PlacedFile(PlacedText("KLMNOP+Fraunces-Bold", 6)),
           {{"no_Type1", Flag(true)}},
           {"Fonts that the job does not allow", "  Fraunces-Bold", "    object on page 1",
            "      Problem: The text is set in a font that is ruled out: Type 1",
            "      Fix: Open the placed file in its own application and change or outline the font, then update the "
            "link"}},
          // Each font has a node of its own, with every object that uses it below.
          {"two files, one with two fonts",
           PlacedFile(PlacedText("KLMNOP+Fraunces-Bold", 6) + ", " + PlacedText("QRSTUV+Inter-Light", 8),
                      PlacedText("KLMNOP+Fraunces-Bold", 6)),
           {{"no_Type1", Flag(true)}, {"no_TrueType", Flag(true)}},
           {"Fonts that the job does not allow", "  Fraunces-Bold", "    object on page 1",
            "      Problem: The text is set in a font that is ruled out: Type 1", "      Fix: " + kPlacedFix,
            "    object on page 1", "      Problem: The text is set in a font that is ruled out: Type 1",
            "      Fix: " + kPlacedFix, "  Inter-Light", "    object on page 1",
            "      Problem: The text is set in a font that is ruled out: TrueType", "      Fix: " + kPlacedFix}},
          {"an embedded OpenType font with CFF outlines, CFF ruled out",
           PlacedFile(PlacedText("KLMNOP+Fraunces-Bold", 6)),
           {{"no_OpenTypeCFF", Flag(true)}},
           {}},
          {"an embedded OpenType font with TrueType outlines",
           PlacedFile(PlacedText("QRSTUV+Inter-Light", 8)),
           {{"no_TrueType", Flag(true)}},
           {"Fonts that the job does not allow", "  Inter-Light", "    object on page 1",
            "      Problem: The text is set in a font that is ruled out: TrueType",
            "      Fix: Open the placed file in its own application and change or outline the font, then update the "
            "link"}},
          // The missing fonts rule reports text in a font that is not there.
          {"a missing font",
           TextPage(SetIn("Nowhere Grotesk")),
           {{"no_Type1", Flag(true)}, {"no_TrueType", Flag(true)}, {"no_OpenTypeCFF", Flag(true)}},
           {}},
      });
}

// The distortion is the larger of the two scales divided by the smaller, so it is 100 % or more,
// and the direction names the larger one. A horizontal scale of 50 gives 100 / 50 = 200.0 percent
// vertically, and 98 gives 102.0. The default limit lies between 100.4, which passes, and 101,
// which is reported. With a justification of 98 and a user scale of 90 the result is 100 / 90 =
// 111.1, which shows that justification is left out by default; counting both would give about
// 113.4.
TEST_F(TypeRulesTest, ScaledTypeReportsTypeDistortedBeyondTheLargestRatio) {
  const std::string kPlacedFix =
      "Open the placed file in its own application and set the type at 100 %, then update the link";
  // The default fix is the one for text set in the document. Rows with a placed file pass
  // kPlacedFix or write their lines out. The actual text includes the direction and, where several
  // marks were compared, the suffix "(largest)".
  const auto reported = [](const std::string& actual,
                           const std::string& fix =
                               "Set the horizontal and vertical scale of the type to 100 %, and "
                               "scale its frame proportionally") {
    return Lines{"Non-proportional type scaling", "  object on page 1",
                 "    Problem: The characters are drawn wider or narrower than the font designs them",
                 "    Distortion: " + actual, "    Fix: " + fix};
  };
  // In the turned and squeezed group the inner quarter turn lays the type's height along the
  // page's horizontal axis, and the outer group then halves that axis. The type loses height, not
  // width, so the same factor of 0.5 that reads "vertically" without the turn reads "horizontally"
  // with it. The last row lowers the limit to 99, so undistorted type at 100.0 exceeds it; equal
  // scales are given as horizontal.
  CheckEach("CRVL_ScaledType",
            {
                {"squeezed to half its width",
                 TextPage(R"("horizontalScale": 50)"),
                 {},
                 reported("200.0 percent (vertically)")},
                {"stretched to twice its width",
                 TextPage(R"("horizontalScale": 200)"),
                 {},
                 reported("200.0 percent (horizontally)")},
                {"just beyond the default ratio",
                 TextPage(R"("horizontalScale": 101)"),
                 {},
                 reported("101.0 percent (horizontally)")},
                {"just within the default ratio", TextPage(R"("horizontalScale": 100.4)"), {}, {}},
                {"within a larger ratio", TextPage(R"("horizontalScale": 101)"), {{"max_scale", Real(101.5)}}, {}},
                {"in a group squeezed to half its width",
                 TextPage(R"("size": 12)", Group("[0.5, 0, 0, 1, 0, 0]")),
                 {},
                 reported("200.0 percent (vertically)")},
                {"in a group turned and squeezed",
                 TextPage(R"("size": 12)", Group("[0.5, 0, 0, 1, 0, 0]", Group("[0, 1, -1, 0, 200, 0]"))),
                 {},
                 reported("200.0 percent (horizontally)")},
                // Justification may squeeze the glyphs of a line; the user did not ask for that.
                {"squeezed by justification", TextPage(R"("justificationScale": 98)"), {}, {}},
                {"squeezed by justification, which counts",
                 TextPage(R"("justificationScale": 98)"),
                 {{"ignore_justification", Flag(false)}},
                 reported("102.0 percent (vertically)")},
                {"squeezed by justification and by the user",
                 TextPage(R"("justificationScale": 98, "horizontalScale": 90)"),
                 {},
                 reported("111.1 percent (vertically)")},
                {"in a group scaled evenly", TextPage(R"("size": 12)", Group("[3, 0, 0, 3, 0, 0]")), {}, {}},
                {"in a placed file",
                 PlacedFile(PlacedText("Lark-Regular", 1, R"(, "horizontalScale": 50)")),
                 {},
                 {"Non-proportional type scaling", "  object on page 1",
                  "    Problem: The characters are drawn wider or narrower than the font designs them",
                  "    Distortion: 200.0 percent (vertically)",
                  "    Fix: Open the placed file in its own application and set the type at 100 %, then update the "
                  "link"}},
                // Of several marks the most distorted is shown; on a tie, the one that is wider than designed.
                {"a placed file's marks distorted both ways",
                 PlacedFile(PlacedText("Lark-Regular", 1, R"(, "horizontalScale": 50)") + ", " +
                            PlacedText("Lark-Regular", 1, R"(, "horizontalScale": 300)")),
                 {},
                 reported("300.0 percent (horizontally) (largest)", kPlacedFix)},
                {"a placed file's marks distorted both ways alike",
                 PlacedFile(PlacedText("Lark-Regular", 1, R"(, "horizontalScale": 50)") + ", " +
                            PlacedText("Lark-Regular", 1, R"(, "horizontalScale": 200)")),
                 {},
                 reported("200.0 percent (horizontally) (largest)", kPlacedFix)},
                // Below 100 % every mark is out of proportion.
                {"against a ratio below 1",
                 TextPage(R"("size": 12)"),
                 {{"max_scale", Real(99.0)}},
                 reported("100.0 percent (horizontally)")},
            });
}

// The group multiplies widths by 0, so the ratio of the two scales would divide by zero. The rule
// is expected to pass over such type instead of reporting an endless distortion.
TEST_F(TypeRulesTest, ScaledTypeFlattenedToNothingIsNotMeasured) {
  EXPECT_EQ(Check(TextPage(R"("size": 12)", Group("[0, 0, 0, 1, 0, 0]")), "CRVL_ScaledType"), Lines{});
}

// What counts is the height of the type after all groups around it have acted. A size of 8 in a
// group scaled to 0.4 in height gives 3.2 pt, while 10 pt squeezed to 0.3 in width keeps its
// height and passes. With the inner quarter turn that same squeeze falls on the height and gives 3
// pt. The limit itself is allowed: 4 pt passes and 3.99 pt is reported.
TEST_F(TypeRulesTest, SmallTextReportsTypeBelowTheMinimumSizeOnThePage) {
  // "Smallest size" is the limit in force, and "Size on the page" is what was measured. The
  // default of 4 pt is the rule's own default minimum, so a row that sets minSize must also pass
  // the second argument.
  const auto reported = [](const std::string& actual, const std::string& required = "4 pt") {
    return Lines{"Text too small to print cleanly", "  object on page 1", "    Smallest size: " + required,
                 "    Size on the page: " + actual,
                 "    Fix: Enlarge the text, or undo the scaling of its frame or group"};
  };
  // A placed object with several marks gets one node that shows the worst of them, marked
  // "(smallest)": sizes of 3 and 2 give 2 pt. The trap-safe parameter frees type in solid black,
  // but not in Rich Black, which needs two inks to line up.
  CheckEach(
      "CRVL_SmallText",
      {
          {"just below the minimum", TextPage(R"("size": 3.99)"), {}, reported("3.99 pt")},
          {"at the minimum", TextPage(R"("size": 4)"), {}, {}},
          {"below a larger minimum", TextPage(R"("size": 5)"), {{"minSize", Real(6.0)}}, reported("5 pt", "6 pt")},
          // The nearest group applies first: the turn makes the squeeze act on the type's height.
          {"in a turned group inside a squeezed one",
           TextPage(R"("size": 10)", Group("[0.3, 0, 0, 1, 0, 0]", Group("[0, 1, -1, 0, 200, 0]"))),
           {},
           reported("3 pt")},
          {"in a squeezed group only", TextPage(R"("size": 10)", Group("[0.3, 0, 0, 1, 0, 0]")), {}, {}},
          {"in a group scaled to 40 % in height",
           TextPage(R"("size": 8)", Group("[1, 0, 0, 0.4, 0, 0]")),
           {},
           reported("3.2 pt")},
          // One solid ink neither misregisters nor needs trapping.
          {"in a placed file",
           PlacedFile(PlacedText("Lark-Regular", 1, R"(, "size": 3)")),
           {},
           {"Text too small to print cleanly", "  object on page 1", "    Smallest size: 4 pt",
            "    Size on the page: 3 pt",
            "    Fix: Open the placed file in its own application and enlarge the text, or place the file larger"}},
          {"a placed file's marks of two sizes",
           PlacedFile(PlacedText("Lark-Regular", 1, R"(, "size": 3)") + ", " +
                      PlacedText("Lark-Regular", 1, R"(, "size": 2)")),
           {},
           {"Text too small to print cleanly", "  object on page 1", "    Smallest size: 4 pt",
            "    Size on the page: 2 pt (smallest)",
            "    Fix: Open the placed file in its own application and enlarge the text, or place the file larger"}},
          {"in solid black, trap-safe exempt", TextPage(R"("size": 3)"), {{"minSize_trap_safe_only", Flag(true)}}, {}},
          {"in two inks, trap-safe exempt",
           TextPage(R"("size": 3, "fill": "Rich Black")"),
           {{"minSize_trap_safe_only", Flag(true)}},
           reported("3 pt")},
          {"in solid black, not exempt", TextPage(R"("size": 3)"), {}, reported("3 pt")},
      });
}

// A rule keeps what it read of its parameters only until they change: the check that follows a change reads them anew.
TEST_F(TypeRulesTest, SmallTextReadsAMinimumChangedWhileTheDocumentIsOpen) {
  // The size of 5 lies between the default minimum of 4 and the 6 set later, so the same text
  // passes first and fails afterwards.
  host::Document& document = Open(TextPage(R"("size": 5)"), "CRVL_SmallText");
  // This first check is needed for more than its empty result. It makes the rule run and read its
  // parameters once, so that a value kept past the change would show up in the second check.
  EXPECT_EQ(Results(document), Lines{});
  // The change has to reach the rule in the profile that this open document is being checked
  // against, so the way there leads through the document's own process.
  const auto process = UtilsBoss::QueryUtils<IPreflightUtils>()->QueryDocumentProcess(&document);
  // A missing process gives a null rules pointer here instead of a call through null, and the
  // assertion that follows covers both cases.
  const auto rules = process ? Query<IPreflightProfileRules>(process->QueryProfile()) : nullptr;
  // ASSERT_TRUE leaves the test on failure, so the rule at index 0 is asked for only when it is
  // there and is the single one.
  ASSERT_TRUE(rules && rules->GetRuleCount() == 1);
  const auto facade = UtilsBoss::QueryUtils<Facade::IPreflightFacade>();
  // The new limit is given as a Real, because minSize refuses other kinds of value. If it were not
  // stored, the comparison below would mean nothing, so a failure ends the test here.
  ASSERT_EQ(facade->SetRuleDataValue(GetUIDRef(rules->QueryNthRule(0)), VXString::FromUtf8("minSize"), Real(6.0)),
            kSuccess);
  // Now 5 is below 6, and the required size in the lines shows that the new limit was used. The
  // extra parentheses keep the preprocessor from taking the commas inside the braces as separators
  // of macro arguments.
  EXPECT_EQ(Results(document), (Lines{"Text too small to print cleanly", "  object on page 1",
                                      "    Smallest size: 6 pt", "    Size on the page: 5 pt",
                                      "    Fix: Enlarge the text, or undo the scaling of its frame or group"}));
  // This test opened the document itself, so it also closes it, after the last read of its
  // results.
  host::CloseDocument(document);
}

// The effective weight is the stroke's weight times the smaller of the frame's two scales. A
// weight of 1 under scales of 0.5 and 2 gives 0.5 pt, below the 0.6 asked for; under 1 and 2 it
// stays 1 pt and passes. A weight equal to the minimum passes as well. A fill without a stroke and
// a stroke of weight 0 are not strokes to this rule, so even a minimum of 100 pt does not report
// the fill.
TEST_F(TypeRulesTest, StrokeRequirementsReportsStrokesThinnerThanTheMinimumWeight) {
  // The default of 0.125 pt is the rule's default minimum. Rows that set min_width pass their own
  // figure.
  const auto reported = [](const std::string& actual, const std::string& required = "0.125 pt") {
    return Lines{"Strokes too thin to print", "  object on page 1", "    Required: Minimum stroke weight: " + required,
                 "    Effective stroke weight: " + actual,
                 "    Fix: Make the stroke heavier, or undo the scaling of its frame or group"};
  };
  // The last two rows differ in their swatch alone: the trap-safe parameter frees a thin stroke in
  // Black, but the 50 % tint of Half Black is still reported.
  CheckEach(
      "CRVL_StrokeRequirements",
      {
          {"at the minimum", Frames({R"("stroke": "Rich Black", "strokeWeight": 0.125)"}), {}, {}},
          {"below the minimum", Frames({R"("stroke": "Rich Black", "strokeWeight": 0.1)"}), {}, reported("0.1 pt")},
          // The axis that is scaled down most decides.
          {"in a frame squeezed and stretched",
           Frames({R"("stroke": "Rich Black", "strokeWeight": 1, "transform": [0.5, 0, 0, 2, 0, 0])"}),
           {{"min_width", Real(0.6)}},
           reported("0.5 pt", "0.6 pt")},
          {"in a frame stretched only",
           Frames({R"("stroke": "Rich Black", "strokeWeight": 1, "transform": [1, 0, 0, 2, 0, 0])"}),
           {{"min_width", Real(0.6)}},
           {}},
          {"a fill only", Frames({R"("fill": "Rich Black")"}), {{"min_width", Real(100.0)}}, {}},
          {"a stroke of no weight", Frames({R"("stroke": "Rich Black", "strokeWeight": 0)"}), {}, {}},
          {"in a placed file",
           PlacedFile(R"({"box": [10, 10, 90, 90], "space": "gray", "components": [100], "strokeWeight": 0.1})"),
           {},
           {"Strokes too thin to print", "  object on page 1", "    Required: Minimum stroke weight: 0.125 pt",
            "    Effective stroke weight: 0.1 pt",
            "    Fix: Open the placed file in its own application and make the line heavier, then update the link"}},
          {"a placed file's strokes of two weights",
           PlacedFile(R"({"box": [10, 10, 90, 90], "space": "gray", "components": [100], "strokeWeight": 0.1},
                        {"box": [20, 20, 80, 80], "space": "gray", "components": [100], "strokeWeight": 0.05})"),
           {},
           {"Strokes too thin to print", "  object on page 1", "    Required: Minimum stroke weight: 0.125 pt",
            "    Effective stroke weight: 0.05 pt (smallest)",
            "    Fix: Open the placed file in its own application and make the line heavier, then update the link"}},
          {"in solid black, trap-safe exempt",
           Frames({R"("stroke": "Black", "strokeWeight": 0.1)"}),
           {{"min_width_trap_safe_only", Flag(true)}},
           {}},
          {"in a tint, trap-safe exempt",
           Frames({R"("stroke": "Half Black", "strokeWeight": 0.1)"}),
           {{"min_width_trap_safe_only", Flag(true)}},
           reported("0.1 pt")},
      });
}

// Underlines and strikethroughs weigh a twentieth of the type's size, paragraph rules a twelfth; each is fixed in the
// text's own settings.
TEST_F(TypeRulesTest, ThinUnderlinesAndParagraphRulesAreStrokesOfTheirText) {
  // The fix depends on which kind of line is too thin, since underlines and strikethroughs belong
  // to the text's settings and rules to the paragraph's.
  const std::string kUnderStrike = "    Fix: Make the underline or strikethrough heavier in the text's settings";
  const std::string kRules = "    Fix: Make the paragraph rule heavier in the paragraph's settings";
  // The weights follow from the sizes: 1 / 20 = 0.05 and 2 / 20 = 0.1 for the lines on the text,
  // 1.2 / 12 = 0.1 for the paragraph rules. An underline on 3 pt type weighs 3 / 20 = 0.15, above
  // the default minimum of 0.125, and is not reported. Were the paragraph rules weighed like
  // underlines, 1.2 would show 0.06 instead.
  const struct {
    const char* what;
    const char* format;
    // These are the lines that remain after Holding, in the order in which the results print them:
    // the weight first, then the fix.
    Lines shown;
  } kCases[] = {
      {"an underline", R"("size": 1, "on": ["underline"])", {"    Effective stroke weight: 0.05 pt", kUnderStrike}},
      {"a strikethrough",
       R"("size": 2, "on": ["strikethrough"])",
       {"    Effective stroke weight: 0.1 pt", kUnderStrike}},
      {"a rule above", R"("size": 1.2, "on": ["ruleAbove"])", {"    Effective stroke weight: 0.1 pt", kRules}},
      {"a rule below", R"("size": 1.2, "on": ["ruleBelow"])", {"    Effective stroke weight: 0.1 pt", kRules}},
      {"an underline heavy enough", R"("size": 3, "on": ["underline"])", {}},
  };
  for (const auto& [what, format, shown] : kCases) {
    // All rows share one expectation, so the trace is what tells which of them failed.
    SCOPED_TRACE(what);
    // The heading, object and requirement lines are the same as for frame strokes and are tested
    // above, so they are dropped here. An empty expected list means that neither a weight nor a
    // fix was reported.
    EXPECT_EQ(Holding(Check(TextPage(format), "CRVL_StrokeRequirements"), {"Effective stroke weight", "Fix:"}), shown);
  }
}

// A character of a private plane, which no installed font has, between ten that they all have.
constexpr char kBeyondTheFont[] = "Fine \\uDB80\\uDC00print";

// Reports are made per character, not per run: two such characters in one run give two object
// nodes with the same text. Text in a font that is missing, or that is merely declared to the
// document, gives nothing even though it holds the same character. For a placed file the recorded
// "lacks" key decides, here a "p" that occurs in "Small print".
TEST_F(TypeRulesTest, MissingGlyphReportsCharactersThatTheFontLacks) {
  // This list fits one character in the document's own text. A placed file gets another fix, so
  // its row writes out its lines.
  const Lines kReported = {
      "Characters missing from their font", "  object on page 1",
      "    Problem: The font has no glyph for this character, so it would print as a blank box",
      "    Fix: Set the character in a font that has it, or replace it with one that the font has"};
  // The last argument of TextPage must grow with the text: 11 with one added character, 12 with
  // two, each surrogate pair counting as one.
  CheckEach(
      "CRVL_MissingGlyph",
      {
          {"a character beyond the font", TextPage(R"("size": 12)", "%", "[]", kBeyondTheFont, 11), {}, kReported},
          // Each character that the run shows with the font's missing glyph is an object of its own.
          {"two characters beyond the font",
           TextPage(R"("size": 12)", "%", "[]", "Fine \\uDB80\\uDC00pri\\uDB80\\uDC01nt", 12),
           {},
           {"Characters missing from their font", "  object on page 1",
            "    Problem: The font has no glyph for this character, so it would print as a blank box",
            "    Fix: Set the character in a font that has it, or replace it with one that the font has",
            "  object on page 1",
            "    Problem: The font has no glyph for this character, so it would print as a blank box",
            "    Fix: Set the character in a font that has it, or replace it with one that the font has"}},
          {"characters the font has", TextPage(R"("size": 12)"), {}, {}},
          {"a character that a placed file's subset lacks",
           PlacedFile(PlacedText("WXYZAB+Lark-Regular", 1, R"(, "lacks": "p")")),
           {},
           {"Characters missing from their font", "  object on page 1",
            "    Problem: The font has no glyph for this character, so it would print as a blank box",
            "    Fix: Open the placed file in its own application and set the character in a font that has it"}},
          {"a placed file's subset with every character", PlacedFile(PlacedText("WXYZAB+Lark-Regular", 1)), {}, {}},
          // The missing fonts rule reports text whose font is not there at all.
          {"a missing font", TextPage(SetIn("Nowhere Grotesk"), "%", "[]", kBeyondTheFont, 11), {}, {}},
          {"a declared font", TextPage(SetIn("Avocet"), "%", Declared("Avocet", 0), kBeyondTheFont, 11), {}, {}},
      });
}

// A frame with a placed image in CMYK and one spot channel.
constexpr char kSpotImage[] = R"("items": [{"kind": "image", "bounds": [0, 0, 100, 100],
  "link": {"path": "Links/art.pdf", "size": 4}, "facts": {"colorSpace": "cmyk", "spotChannels": 1,
  "spotNames": ["Varnish"], "ppi": [300, 300]}}])";

// The rule has two independent tests, each with its own switch: how many different spot colours
// the artwork uses, and whether spots are defined by Lab or by process values. Colours are counted
// by name, so Varnish used twice, or as a swatch and as an image channel, is one, while Varnish
// and Gold are two and exceed the default limit of 1. Registration and process colours do not
// count.
TEST_F(TypeRulesTest, SpotColorSetupCountsTheSpotColoursOfTheArtworkAndTestsTheirDefinition) {
  // The problem belongs to the document and not to an object on a page, so the details stand one
  // level below a "document:" line and are indented by two blanks. The requirement's wording
  // follows the number: "1 spot colour" here, but "0 spot colours" where none may be used.
  const Lines kTooMany = {"document: Too many spot colours", "  Spot colours used: 2",
                          "  Required: At most 1 spot colour",
                          "  Fix: Convert the spot colours that the job does not print as extra plates to process "
                          "colours"};
  // The heading and the fix are the same in both directions. Only the requirement tells whether
  // Lab or process values are wanted.
  const auto lab = [](const char* required) {
    return Lines{"document: Spot colours defined the wrong way", std::string("  Required: ") + required,
                 "  Fix: Change how spot colours are defined in the document's ink settings"};
  };
  // Counting is switched off so that the definition test stands alone. The lab_spots parameter is
  // left at its default, which asks for Lab values; the last row sets it to false to ask for
  // process values instead.
  const Params kLabOn = {{"max_spots_enabled", Flag(false)}, {"lab_spots_enabled", Flag(true)}};
  // A document without a spotDefinition setting counts as using process values, and a setting of 0
  // counts as using Lab values. That gives the three definition rows: process against Lab is
  // reported, Lab against Lab passes, and Lab against process is reported.
  CheckEach(
      "CRVL_SpotColorSetup",
      {
          {"two spot colours", Frames({R"("fill": "Varnish")", R"("fill": "Gold")"}), {}, kTooMany},
          {"one spot colour twice",
           Frames({R"("fill": "Varnish")", R"("stroke": "Varnish", "strokeWeight": 2)"}),
           {},
           {}},
          // An image's spot channel and a swatch of the same name are one plate.
          {"an image's spot channel and the same spot colour", Frames({kSpotImage, R"("fill": "Varnish")"}), {}, {}},
          {"an image's spot channel and another spot colour", Frames({kSpotImage, R"("fill": "Gold")"}), {}, kTooMany},
          {"registration and process colours",
           Frames({R"("fill": "Registration")", R"("fill": "Rich Black")", R"("fill": "Varnish")"}),
           {},
           {}},
          {"one spot colour where none may be",
           Frames({R"("fill": "Varnish")"}),
           {{"max_spots", Integer(0)}},
           {"document: Too many spot colours", "  Spot colours used: 1", "  Required: At most 0 spot colours",
            "  Fix: Convert the spot colours that the job does not print as extra plates to process colours"}},
          {"not counted",
           Frames({R"("fill": "Varnish")", R"("fill": "Gold")"}),
           {{"max_spots_enabled", Flag(false)}},
           {}},
          {"process values where Lab values are required", Frames({}), kLabOn,
           lab("Spot colours use their Lab values")},
          {"Lab values as required", Frames({}, R"({"spotDefinition": 0})"), kLabOn, {}},
          {"Lab values where process values are required",
           Frames({}, R"({"spotDefinition": 0})"),
           {{"max_spots_enabled", Flag(false)}, {"lab_spots_enabled", Flag(true)}, {"lab_spots", Flag(false)}},
           lab("Spot colours use their process values")},
      });
}

// What a script may store in each rule's parameters, and what an updated rule no longer holds.
TEST_F(TypeRulesTest, ParametersAreValidatedAsEachRuleDeclaresThem) {
  // The table separates three outcomes. A key that the rule does not declare, or a value of the
  // wrong kind, is an invalid parameter; a value of the right kind beyond the limits is out of
  // range. Switches also take numbers, as no_Bitmap takes 3 and lab_spots takes 7, but measures
  // need a real and max_spots an integer. The upper limit of min_width has a small tolerance, so
  // 100 + 5e-9 passes and 101 does not. The missing glyph rule accepts any key tried here.
  const struct {
    const char* rule;
    const char* key;
    ScriptData value;
    ErrorCode expected;
  } kCases[] = {
      {"CRVL_FontUsage", "no_Bitmap", Integer(3), kSuccess},
      {"CRVL_FontUsage", "no_Type3", Flag(true), kScriptInvalidParameterError},
      {"CRVL_FontUsage", "no_SVG", Flag(true), kScriptInvalidParameterError},
      {"CRVL_ScaledType", "max_scale", Real(5000.0), kSuccess},
      {"CRVL_ScaledType", "min_scale", Real(100.0), kScriptInvalidParameterError},
      {"CRVL_MissingGlyph", "anything", Flag(true), kSuccess},
      {"CRVL_SmallText", "minSize", Real(0.1), kSuccess},
      {"CRVL_SmallText", "minSize", Real(1296.0), kSuccess},
      {"CRVL_SmallText", "minSize", Real(0.05), kScriptOutOfRangeError},
      {"CRVL_SmallText", "minSize", Real(1300.0), kScriptOutOfRangeError},
      {"CRVL_SmallText", "minSize", Flag(true), kScriptInvalidParameterError},
      {"CRVL_SmallText", "minSize_trap_safe_only", Real(2.0), kSuccess},
      {"CRVL_SmallText", "min_size_trap_safe", Flag(true), kScriptInvalidParameterError},
      {"CRVL_StrokeRequirements", "min_width", Real(0.001), kSuccess},
      {"CRVL_StrokeRequirements", "min_width", Real(100.0 + 5e-9), kSuccess},
      {"CRVL_StrokeRequirements", "min_width", Real(0.0005), kScriptOutOfRangeError},
      {"CRVL_StrokeRequirements", "min_width", Real(101.0), kScriptOutOfRangeError},
      {"CRVL_StrokeRequirements", "min_width", Integer(1), kScriptInvalidParameterError},
      {"CRVL_StrokeRequirements", "min_width_enabled", Flag(true), kScriptInvalidParameterError},
      {"CRVL_SpotColorSetup", "max_spots", Integer(32), kSuccess},
      {"CRVL_SpotColorSetup", "max_spots", Integer(33), kScriptOutOfRangeError},
      {"CRVL_SpotColorSetup", "max_spots", Integer(-1), kScriptOutOfRangeError},
      {"CRVL_SpotColorSetup", "max_spots", Real(2.0), kScriptInvalidParameterError},
      {"CRVL_SpotColorSetup", "lab_spots", Integer(7), kSuccess},
  };
  for (const auto& [rule, key, value, expected] : kCases) {
    // Several rows test the same parameter with different values, so the trace gives both the rule
    // and the key to narrow a failure down.
    SCOPED_TRACE(std::string(rule) + " " + key);
    EXPECT_EQ(Validate(rule, key, value), expected);
  }
}

// Marks are visited only while the spots are counted.
TEST_F(TypeRulesTest, SpotColorSetupVisitsMarksOnlyWhileItCountsSpots) {
  // The rule is made on its own, without a document or a profile, because what it asks to visit
  // can be read from it directly.
  const auto visitor = NewRule("CRVL_SpotColorSetup");
  // The rule is used through this pointer from here on, so the test stops if it could not be made.
  ASSERT_TRUE(visitor);
  // Counting is on by default, so the rule asks for the document and for the marks whose colours
  // it counts. The inner parentheses are needed because of the comma between the two types, which
  // the macro would otherwise take as the start of another argument.
  EXPECT_EQ(visitor->GetInterestClasses(), (N4Vector<ObjectTypeID>{kOTDocument, kOTArtworkMark}));
  // The parameter is changed on the same rule object that was just asked. The next answer
  // therefore has to come from the present value and not from one fixed when the rule was made.
  Query<IPreflightRuleData>(visitor)->SetValue(VXString::FromUtf8("max_spots_enabled"), ScriptData(false));
  // The document stays in the list, because the test of how spots are defined reads its settings
  // and needs no marks.
  EXPECT_EQ(visitor->GetInterestClasses(), N4Vector<ObjectTypeID>{kOTDocument});
}

}  // namespace
}  // namespace test
