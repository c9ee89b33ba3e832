// The five rules that a new profile switches on, checked the way a user does: a document opens, live preflight runs
// in idle time, and the results tree names what is wrong.
#include "api/facade.h"
#include "api/preflight_utils.h"
#include "api/process.h"
#include "api/results.h"
#include "host/api/session.h"
#include "host/core/idle_loop.h"
#include "host/core/undo_history.h"
#include "host/layout/documents.h"
#include "host/layout/edits.h"
#include "host/text/text_edits.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// A page with one text frame of the given height and one image in the given link.
std::string Page(const std::string& text, int frame_height, const std::string& link, const std::string& extra = "") {
  return R"({"stories": [{"uid": 200, "frames": [10], "text": ")" + text + R"("}],
  "spreads": [{"uid": 5, "pages": [{}], "items": [
    {"kind": "textFrame", "uid": 10, "bounds": [0, 0, 200, )" +
         std::to_string(frame_height) + R"(]},
    {"kind": "graphicFrame", "uid": 20, "bounds": [0, 300, 100, 400],
     "items": [{"kind": "image", "uid": 21, "bounds": [0, 300, 100, 400], "link": )" +
         link + R"(}]})" + extra + R"(]}]})";
}

// A story placed from a linked text, shown in the given frames of 10 and 11.
std::string WebText(const std::string& link, const std::string& frames, int frame_height = 40) {
  return R"({"stories": [{"uid": 200, "frames": )" + frames + R"(, "text": "Opening times", "link": )" + link + R"(}],
  "spreads": [{"uid": 5, "pages": [{}], "items": [
    {"kind": "textFrame", "uid": 10, "bounds": [0, 0, 200, )" +
         std::to_string(frame_height) + R"(]},
    {"kind": "textFrame", "uid": 11, "bounds": [0, 50, 200, )" +
         std::to_string(50 + frame_height) + R"(]}]}]})";
}

// A caption frame of that height whose variables read these values from the images that it touches: none, one or
// more; "custom" makes it an ordinary variable.
std::string Captions(const std::vector<std::string>& values, int images, int frame_height = 40,
                     const std::string& kind = "caption") {
  std::string shown;
  std::string instances;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) instances += ", ";
    // Each instance stands on its anchor character, followed by a blank.
    instances += R"({"at": )" + std::to_string(2 * i) + R"(, "name": "Credit", "value": ")" + values[i] + R"("})";
    shown += "\\ufffc ";
  }
  std::string graphics;
  for (int i = 0; i < images; ++i) {
    const std::string left = std::to_string(100 * i);
    const std::string right = std::to_string(100 * i + 90);
    graphics += R"(, {"kind": "graphicFrame", "bounds": [)" + left + ", 40, " + right + R"(, 140], "items": [{"kind":
      "image", "bounds": [)" +
                left + ", 40, " + right + R"(, 140], "link": {"path": "Links/photo.tif"}}]})";
  }
  return R"({"variables": [{"name": "Credit", "kind": ")" + kind + R"(", "provider": "author"}],
  "stories": [{"uid": 200, "frames": [10], "text": ")" +
         shown + R"(", "variables": [)" + instances + R"(]}],
  "spreads": [{"uid": 5, "pages": [{}], "items": [{"kind": "textFrame", "uid": 10, "bounds": [0, 0, 300, )" +
         std::to_string(frame_height) + "]}" + graphics + "]}]}";
}

// One frame of text in the font of that family and style.
std::string Styled(const std::string& family, const std::string& style) {
  return R"({"stories": [{"uid": 200, "frames": [10], "text": "Set in one face",
  "runs": [{"length": 15, "font": ")" +
         family + R"(", "fontStyle": ")" + style + R"("}]}],
  "spreads": [{"uid": 5, "pages": [{}], "items": [{"kind": "textFrame", "uid": 10, "bounds": [0, 0, 300, 40]}]}]})";
}

// One frame of text whose run carries these attributes, set in an installed font unless they say otherwise.
std::string Marked(const std::string& attributes) {
  return R"({"stories": [{"uid": 200, "frames": [10], "text": "Marked words",
  "runs": [{"length": 12, )" +
         attributes + R"(}]}],
  "spreads": [{"uid": 5, "pages": [{}], "items": [{"kind": "textFrame", "uid": 10, "bounds": [0, 0, 300, 40]}]}]})";
}

constexpr char kPresent[] = R"({"path": "Links/photo.tif", "size": 10, "resourceUID": 30})";
constexpr char kShortText[] = "A short caption.";

class DefaultRulesTest : public HostTest {
 protected:
  DefaultRulesTest() { Write("Links/photo.tif", "0123456789"); }

  host::Document& Open(const std::string& json) { return host::OpenDocument(Write("doc.json", json)); }

  // Lets live preflight finish, as the idle loop does while the user waits.
  static void Settle(host::Document& document) {
    const auto facade = UtilsBoss::QueryUtils<Facade::IPreflightFacade>();
    ASSERT_TRUE(
        TheHost().Idle().RunUntil([&] { return facade->IsPreflightComplete(&document); }, std::chrono::seconds(30)));
  }

  // "rule ID: problem" for each object node, in reading order.
  static std::vector<std::string> Problems(host::Document& document) {
    Settle(document);
    const auto process = UtilsBoss::QueryUtils<IPreflightUtils>()->QueryDocumentProcess(&document);
    const auto tree = process->GatherResults();
    std::vector<std::string> problems;
    Collect(*tree, tree->GetRootNode(), "", problems);
    return problems;
  }

  static void Collect(IPreflightAggregatedResults& tree, uint32_t id, std::string rule, std::vector<std::string>& out) {
    const auto node = tree.QueryNode(id);
    const auto data = Query<IPreflightResultNodeData>(node);
    if (data && !data->GetRuleID().empty()) rule = data->GetRuleID().Utf8();
    if (node && node->GetKind() == ResultNodeKind::kObject) {
      N4Vector<ResultDetail> details;
      node->GetDetail(details);
      VXString problem = details.empty() ? VXString() : details.front().text;
      out.push_back(rule + ": " + problem.Translate().Utf8());
    }
    for (uint32_t child = tree.GetFirstChild(id); child != 0; child = tree.GetNextSibling(child)) {
      Collect(tree, child, rule, out);
    }
  }
};

// Each rule against the document that breaks it and the nearest one that does not.
TEST_F(DefaultRulesTest, EachRuleReportsTheDocumentThatBreaksItAndNotItsNeighbour) {
  // A frame lower than a line shows nothing: all of the text is hidden but its closing return.
  const std::string words = "Far too many words for so small a frame.";
  const struct {
    const char* what;
    std::string document;
    std::vector<std::string> problems;
  } kCases[] = {
      {"fits", Page(kShortText, 40, kPresent), {}},
      {"overset",
       Page(words, 5, kPresent),
       {"CRVL_OversetText: " + std::to_string(words.size()) + " characters of text do not fit and will not print"}},
      // Only the last frame of a chain is overset, and the count takes the whole story's span.
      {"overset chain",
       WebText(R"({"path": "Links/photo.tif", "size": 10})", "[10, 11]", 5),
       {"CRVL_OversetText: 13 characters of text do not fit and will not print"}},
      {"missing link",
       Page(kShortText, 40, R"({"path": "Links/gone.tif"})"),
       {"CRVL_MissingModifiedGraphics: The linked file cannot be found, so only a low-resolution preview would "
        "print"}},
      {"modified link",
       Page(kShortText, 40, R"({"path": "Links/photo.tif", "size": 11})"),
       {"CRVL_MissingModifiedGraphics: The linked file has changed since it was placed; the page shows the old "
        "version"}},
      {"stored link", Page(kShortText, 40, R"({"path": "Links/gone.tif", "stored": true})"), {}},
      {"text font missing",
       Styled("Garamond Premier", "Italic"),
       {"CRVL_MissingFonts: The font is not installed, so the text would print in a substitute font"}},
      {"text font installed", Styled("DejaVu Serif", "Italic"), {}},
      {"placed font missing",
       Page(kShortText, 40, kPresent,
            R"(, {"kind": "graphicFrame", "uid": 40, "bounds": [0, 100, 100, 200], "items": [{"kind": "eps",
              "uid": 41, "bounds": [0, 100, 100, 200], "link": {"path": "Links/photo.tif", "size": 10},
              "facts": {"fontsUsed": ["Kestrel-Display", "DejaVuSans-Book"]}}]})"),
       {"CRVL_MissingFonts: The font is not installed, so the text would print in a substitute font"}},
      {"unreachable web text",
       WebText(R"({"path": "https://example.com/a.txt", "url": true, "reachable": false})", "[10, 11]"),
       {"CRVL_InaccessibleUrlLinks: The web address that this frame's content comes from cannot be reached"}},
      {"unreachable inside web text",
       WebText(R"({"path": "https://example.com/a.txt", "url": true, "inner": [{"path": "https://example.com/b.png",
                   "url": true, "reachable": false}]})",
               "[10]"),
       {"CRVL_InaccessibleUrlLinks: A web address used inside this frame's linked content cannot be reached"}},
      {"reachable web text", WebText(R"({"path": "https://example.com/a.txt", "url": true})", "[10]"), {}},
      {"missing linked text",
       WebText(R"({"path": "Links/gone.txt"})", "[10, 11]"),
       {"CRVL_MissingModifiedGraphics: The linked file cannot be found, so only a low-resolution preview would "
        "print"}},
      {"caption without image",
       Captions({"Mara Lind", "Mara Lind"}, 0),
       {"CRVL_UnresolvedCaption: The caption has no linked image to take its text from",
        "CRVL_UnresolvedCaption: The caption has no linked image to take its text from"}},
      {"caption over two images",
       Captions({"Mara Lind"}, 2),
       {"CRVL_UnresolvedCaption: The caption touches more than one image and cannot tell which one it describes"}},
      {"caption without data",
       Captions({""}, 1),
       {"CRVL_UnresolvedCaption: The linked image carries none of the information that the caption shows"}},
      // A frame that shows none of its text shows no caption either: only the overset is reported.
      {"overset caption",
       Captions({"Mara Lind"}, 1, 5),
       {"CRVL_OversetText: 2 characters of text do not fit and will not print"}},
      {"filled caption", Captions({"Mara Lind"}, 1), {}},
      {"custom variable without image", Captions({"Mara Lind"}, 0, 40, "custom"), {}},
      {"missing inner link",
       Page(kShortText, 40, R"({"path": "Links/photo.tif", "size": 10, "inner": [{"path": "Links/gone.tif"}]})"),
       {"CRVL_MissingModifiedGraphics: A file placed inside this linked file cannot be found"}},
  };
  for (const auto& [what, document, problems] : kCases) {
    SCOPED_TRACE(what);
    host::Document& open = Open(document);
    EXPECT_EQ(Problems(open), problems);
    host::CloseDocument(open);
  }
}

// "font: object" for each object that the missing-fonts rule reports.
std::vector<std::string> MissingFonts(IPreflightAggregatedResults& tree, uint32_t id = 1,
                                      const std::string& font = "") {
  std::vector<std::string> found;
  for (uint32_t child = tree.GetFirstChild(id); child != 0; child = tree.GetNextSibling(child)) {
    const auto node = tree.QueryNode(child);
    const auto data = Query<IPreflightResultNodeData>(node);
    if (node->GetKind() == ResultNodeKind::kObject) {
      found.push_back(font + ": " + VXString(node->GetText()).Translate().Utf8());
      continue;
    }
    const bool under_rule = data->GetRuleID() == WideString("CRVL_MissingFonts");
    if (node->GetKind() == ResultNodeKind::kCriteria && !under_rule) continue;
    const std::string below = node->GetKind() == ResultNodeKind::kText && under_rule ? node->GetText().Utf8() : font;
    for (std::string& entry : MissingFonts(tree, child, below)) found.push_back(std::move(entry));
  }
  return found;
}

// Kenten and ruby are drawn in fonts of their own and go by their family; a list marker goes by its own font.
TEST_F(DefaultRulesTest, MarksDrawnWithTextAreReportedInTheFontsTheyAreDrawnIn) {
  const struct {
    const char* what;
    std::string document;
    std::vector<std::string> fonts;
  } kCases[] = {
      {"kenten font missing",
       Marked(R"("kentenKind": 11, "kentenFont": {"family": "Kozuka Mincho", "style": "Bold"})"),
       {"Kozuka Mincho Bold: Kenten"}},
      {"kenten font installed",
       Marked(R"("kentenKind": 11, "kentenFont": {"family": "DejaVu Serif", "style": "Book"})"),
       {}},
      {"ruby font missing",
       Marked(R"("rubyFont": {"family": "Kozuka Gothic", "style": "Light"})"),
       {"Kozuka Gothic Light: Ruby"}},
      // The family is missing in the style of the text, so the ruby in another of its styles counts as missing too.
      {"ruby family missing in another style",
       Marked(R"("font": "DejaVu Serif", "fontStyle": "Hairline", "rubyFont": {"family": "DejaVu Serif",
                 "style": "Book"})"),
       {"DejaVu Serif Book: Ruby", "DejaVu Serif Hairline: “Marked words ” (13 characters)"}},
      {"bullet font missing",
       Marked(R"("listKind": 1, "bulletFont": {"family": "Bullet Dingbats", "style": "Regular"})"),
       {"Bullet Dingbats Regular: Bullets and Numbering"}},
      // A number without a font of its own is set in the text's font, which is installed.
      {"number in the text's font",
       Marked(R"("listKind": 2, "bulletFont": {"family": "Bullet Dingbats",
                 "style": "Regular"})"),
       {}},
  };
  for (const auto& [what, json, fonts] : kCases) {
    SCOPED_TRACE(what);
    host::Document& document = Open(json);
    Settle(document);
    const auto tree = UtilsBoss::QueryUtils<IPreflightUtils>()->QueryDocumentProcess(&document)->GatherResults();
    EXPECT_EQ(MissingFonts(*tree), fonts);
    host::CloseDocument(document);
  }
}

// The document's list of missing fonts follows the edit, so the ruby is tested as soon as its font goes missing.
TEST_F(DefaultRulesTest, AMarkSetInAMissingFontWhileTheDocumentIsOpenIsReportedUntilUndone) {
  host::Document& document = Open(Marked(R"("rubyFont": {"family": "DejaVu Serif", "style": "Book"})"));
  const auto missing_fonts = [&] {
    Settle(document);
    return MissingFonts(*UtilsBoss::QueryUtils<IPreflightUtils>()->QueryDocumentProcess(&document)->GatherResults());
  };
  EXPECT_THAT(missing_fonts(), IsEmpty());
  host::ChangeFormat(document, UID(200), 0, 12, [](host::CharacterFormat& format) {
    format.ruby_font = {"Kozuka Gothic", "Light"};
  });
  EXPECT_THAT(missing_fonts(), ElementsAre("Kozuka Gothic Light: Ruby"));
  ASSERT_TRUE(TheHost().History().Undo());
  EXPECT_THAT(missing_fonts(), IsEmpty());
}

TEST_F(DefaultRulesTest, LengtheningATextMakesItOversetAndUndoTakesThatBack) {
  host::Document& document = Open(Page(kShortText, 20, kPresent));
  EXPECT_THAT(Problems(document), IsEmpty());
  host::InsertText(document, UID(200), 0, U"Now this sentence is long enough to run out of its frame. ");
  EXPECT_THAT(Problems(document), ElementsAre(testing::StartsWith("CRVL_OversetText: ")));
  ASSERT_TRUE(TheHost().History().Undo());
  EXPECT_THAT(Problems(document), IsEmpty());
}

TEST_F(DefaultRulesTest, ADeletedLinkedFileIsReportedOnceTheHostLooksAgain) {
  host::Document& document = Open(Page(kShortText, 40, kPresent));
  EXPECT_THAT(Problems(document), IsEmpty());
  std::filesystem::remove(File("Links/photo.tif").Path());
  EXPECT_THAT(Problems(document), IsEmpty());
  host::RecheckLink(document, UID(30));
  EXPECT_THAT(Problems(document),
              ElementsAre("CRVL_MissingModifiedGraphics: The linked file cannot be found, so only a low-resolution "
                          "preview would print"));
}

}  // namespace
}  // namespace test
