// The five rules that a new profile switches on, checked the way a user does: a document opens, live preflight runs
// in idle time, and the results tree names what is wrong.
#include "api/facade.h"
#include "api/inventory.h"
#include "api/preflight_utils.h"
#include "api/process.h"
#include "api/results.h"
#include "host/api/inventory_views.h"
#include "host/api/session.h"
#include "host/core/idle_loop.h"
#include "host/core/undo_history.h"
#include "host/layout/documents.h"
#include "host/layout/edits.h"
#include "host/layout/text_edits.h"
#include "rule_check_fixture.h"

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

// A frame as high as one line: a short paragraph, then one that carries the condition "Draft", shown or hidden.
std::string Conditional(const std::string& words, bool shown) {
  return R"({"settings": {"conditions": [{"name": "Draft", "visible": )" + std::string(shown ? "true" : "false") +
         R"(}]}, "stories": [{"uid": 200, "frames": [10], "text": "A short caption.\r)" + words +
         R"(", "runs": [{"length": 17}, {"length": )" + std::to_string(words.size() + 1) +
         R"(, "conditions": ["Draft"]}]}],
  "spreads": [{"uid": 5, "pages": [{}], "items": [{"kind": "textFrame", "uid": 10, "bounds": [0, 0, 200, 20]}]}]})";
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

// A frame that holds a table of one row of two cells, of a fixed height when it is given.
std::string Table(const std::string& left, const std::string& right, const std::string& row_height = "") {
  return R"({"stories": [{"uid": 200, "frames": [10], "text": "\ufffc", "tables": [{"uid": 300, "at": 0,
    "rows": 1, "columns": 2, )" +
         (row_height.empty() ? "" : R"("rowHeight": )" + row_height + ", ") + R"("cells": [
      {"uid": 301, "row": 0, "column": 0, "text": ")" +
         left + R"("}, {"uid": 302, "row": 0, "column": 1, "text": ")" + right + R"("}]}]}],
  "spreads": [{"uid": 5, "pages": [{}], "items": [{"kind": "textFrame", "uid": 10, "bounds": [0, 0, 200, 100]}]}]})";
}

// A line of text with a long footnote, in a single frame of that height.
std::string Noted(int frame_height) {
  return R"({"stories": [{"uid": 200, "frames": [10], "text": "See the note\ufffc", "footnotes": [{"uid": 210,
    "at": 12, "text": "A note that goes on far longer than the foot of so short a frame can hold"}]}],
  "spreads": [{"uid": 5, "pages": [{}], "items": [{"kind": "textFrame", "uid": 10, "bounds": [0, 0, 200, )" +
         std::to_string(frame_height) + "]}]}]}";
}

constexpr char kPresent[] = R"({"path": "Links/photo.tif", "size": 10, "resourceUID": 30})";
constexpr char kShortText[] = "A short caption.";
constexpr char kFileNotFound[] =
    "The linked file cannot be found, so output would use only the preview kept in the document, not the file";

class DefaultRulesTest : public RuleCheckTest {
 protected:
  DefaultRulesTest() { Write("Links/photo.tif", "0123456789"); }

  host::Document& Open(const std::string& json) { return host::OpenDocument(Write("doc.json", json)); }

  // "rule ID: problem" for each object node, in reading order.
  static std::vector<std::string> Problems(host::Document& document) {
    EXPECT_TRUE(Settle(document));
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
      {"overset by one character",
       Page("A", 5, kPresent),
       {"CRVL_OversetText: 1 character of text does not fit and will not print"}},
      // Only the last frame of a chain is overset, and the count takes the whole story's span.
      {"overset chain",
       WebText(R"({"path": "Links/photo.tif", "size": 10})", "[10, 11]", 5),
       {"CRVL_OversetText: 13 characters of text do not fit and will not print"}},
      // Text that a hidden condition hides takes no room in the frame.
      {"overset only by text that a hidden condition hides", Conditional(words, false), {}},
      {"overset by text that a shown condition shows",
       Conditional(words, true),
       {"CRVL_OversetText: " + std::to_string(words.size()) + " characters of text do not fit and will not print"}},
      {"missing link",
       Page(kShortText, 40, R"({"path": "Links/gone.tif"})"),
       {std::string("CRVL_MissingModifiedGraphics: ") + kFileNotFound}},
      {"modified link",
       Page(kShortText, 40, R"({"path": "Links/photo.tif", "size": 11})"),
       {"CRVL_MissingModifiedGraphics: The linked file has changed since it was placed; the page shows the old "
        "version"}},
      {"stored link", Page(kShortText, 40, R"({"path": "Links/gone.tif", "stored": true})"), {}},
      // A stored file is not tested, but the files placed inside it are.
      {"missing link inside a stored one",
       Page(kShortText, 40, R"({"path": "Links/gone.tif", "stored": true, "inner": [{"path": "Links/gone.png"}]})"),
       {"CRVL_MissingModifiedGraphics: A file placed inside this linked file cannot be found"}},
      // Two lines fit a row of 30 points; a cell 100 points wide takes three for these words.
      {"overset cell",
       Table("Short", "Far too many words for so narrow a cell", "30"),
       {"CRVL_OversetText: 13 characters of text do not fit and will not print"}},
      {"cells of a row that grows", Table("Short", "Far too many words for so narrow a cell"), {}},
      // The line of the reference takes 14.4 points, and the first line of the note the rest of the frame.
      {"overset footnote", Noted(30), {"CRVL_OversetText: 42 characters of text do not fit and will not print"}},
      {"footnote that fits", Noted(80), {}},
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
       {std::string("CRVL_MissingModifiedGraphics: ") + kFileNotFound}},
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

// Hiding a condition gives up the room of the text that carries it, and undo and redo take that back and forth.
TEST_F(DefaultRulesTest, HidingAConditionReachesLivePreflight) {
  const std::string words = "Far too many words for so small a frame.";
  const std::vector<std::string> overset = {"CRVL_OversetText: " + std::to_string(words.size()) +
                                            " characters of text do not fit and will not print"};
  host::Document& open = Open(Conditional(words, true));
  EXPECT_EQ(Problems(open), overset);
  host::SetConditionVisible(open, "Draft", false);
  EXPECT_THAT(Problems(open), IsEmpty());
  ASSERT_TRUE(TheHost().History().Undo());
  EXPECT_EQ(Problems(open), overset);
  ASSERT_TRUE(TheHost().History().Redo());
  EXPECT_THAT(Problems(open), IsEmpty());
  host::CloseDocument(open);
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

// The object nodes in the subtree of the rule's criteria node.
std::vector<uint32_t> ObjectsBelow(IPreflightAggregatedResults& tree, const char* rule_id, uint32_t id = 1) {
  std::vector<uint32_t> found;
  for (uint32_t child = tree.GetFirstChild(id); child != 0; child = tree.GetNextSibling(child)) {
    const auto data = Query<IPreflightResultNodeData>(tree.QueryNode(child));
    if (data->GetKind() == ResultNodeKind::kCriteria && data->GetRuleID() == WideString(rule_id)) {
      N4Vector<uint32_t> objects;
      tree.CountDescendants(child, static_cast<int32_t>(ResultNodeKind::kObject), true, &objects);
      found.insert(found.end(), objects.begin(), objects.end());
    } else if (data->GetKind() == ResultNodeKind::kText) {
      const std::vector<uint32_t> below = ObjectsBelow(tree, rule_id, child);
      found.insert(found.end(), below.begin(), below.end());
    }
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
    EXPECT_TRUE(Settle(document));
    const auto tree = UtilsBoss::QueryUtils<IPreflightUtils>()->QueryDocumentProcess(&document)->GatherResults();
    EXPECT_EQ(MissingFonts(*tree), fonts);
    host::CloseDocument(document);
  }
}

// One missing font, used by text, by a placed file and by the text of an EPS: one font node, and the fix of each
// object says where the font is fixed. An EPS text item is no placed file, and nothing in this document fixes it.
TEST_F(DefaultRulesTest, AMissingFontIsFixedWhereTheObjectThatUsesItIsMade) {
  Write("Links/logo.eps", "0123456789");
  host::Document& document = Open(R"({"stories": [{"uid": 200, "frames": [10], "text": "Set in one face",
    "runs": [{"length": 15, "font": "Kestrel Display", "fontStyle": "Bold"}]}],
    "spreads": [{"uid": 5, "pages": [{}], "items": [{"kind": "textFrame", "uid": 10, "bounds": [0, 0, 300, 40]},
      {"kind": "graphicFrame", "uid": 40, "bounds": [0, 100, 100, 200], "items": [{"kind": "eps", "uid": 41,
       "bounds": [0, 100, 100, 200], "link": {"path": "Links/logo.eps", "size": 10},
       "facts": {"fontsUsed": ["Kestrel Display Bold", "DejaVuSans-Book"]}}]},
      {"kind": "epsText", "uid": 140, "bounds": [0, 300, 100, 320], "font": "Kestrel Display Bold"}]}]})");
  EXPECT_TRUE(Settle(document));
  const auto tree = UtilsBoss::QueryUtils<IPreflightUtils>()->QueryDocumentProcess(&document)->GatherResults();
  std::vector<std::string> fixes;
  for (const uint32_t object : ObjectsBelow(*tree, "CRVL_MissingFonts")) {
    N4Vector<ResultDetail> details;
    tree->QueryNode(object)->GetDetail(details);
    std::string shown = tree->GetParent(object) == 0 ? "" : tree->QueryNode(tree->GetParent(object))->GetText().Utf8();
    for (const ResultDetail& detail : details) {
      if (detail.label == VXString("kPreflightFixLabel")) shown += ": " + VXString(detail.text).Translate().Utf8();
    }
    fixes.push_back(shown);
  }
  EXPECT_THAT(fixes, testing::UnorderedElementsAre(
                         "Kestrel Display Bold: Install the font, or open the placed file in its own application and "
                         "embed the font",
                         "Kestrel Display Bold: Install the font, or put it in the Document fonts folder beside the "
                         "document",
                         "Kestrel Display Bold"));
}

// The fix says how to make room in the container that the text overflows; a fixed row height is kept on saving.
TEST_F(DefaultRulesTest, OversetTextIsFixedInTheContainerThatItOverflows) {
  const struct {
    const char* what;
    std::string document;
    const char* fix;
  } kCases[] = {
      {"frame", Page("Far too many words for so small a frame.", 5, kPresent),
       "Enlarge the frame, thread it on to another frame, or cut the copy until it fits"},
      {"footnote", Noted(30), "Make room for the footnote on its page, or shorten it"},
      {"cell", Table("Short", "Far too many words for so narrow a cell", "30"),
       "Make the row taller or the column wider, or cut the cell's text until it fits"},
  };
  for (const auto& [what, json, fix] : kCases) {
    SCOPED_TRACE(what);
    host::Document& document = Open(json);
    EXPECT_TRUE(Settle(document));
    const auto tree = UtilsBoss::QueryUtils<IPreflightUtils>()->QueryDocumentProcess(&document)->GatherResults();
    const std::vector<uint32_t> objects = ObjectsBelow(*tree, "CRVL_OversetText");
    ASSERT_EQ(objects.size(), 1U);
    N4Vector<ResultDetail> details;
    tree->QueryNode(objects[0])->GetDetail(details);
    ASSERT_EQ(details.size(), 2U);
    EXPECT_EQ(VXString(details[1].text).Translate().Utf8(), fix);
    host::SaveDocument(document, File("saved.json"));
    EXPECT_EQ(host::OpenDocument(File("saved.json")).Model(), document.Model());
    host::CloseDocument(document);
  }
}

// The document's list of missing fonts follows the edit, so the ruby is tested as soon as its font goes missing.
TEST_F(DefaultRulesTest, AMarkSetInAMissingFontWhileTheDocumentIsOpenIsReportedUntilUndone) {
  host::Document& document = Open(Marked(R"("rubyFont": {"family": "DejaVu Serif", "style": "Book"})"));
  const auto missing_fonts = [&] {
    EXPECT_TRUE(Settle(document));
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
  EXPECT_THAT(Problems(document), ElementsAre(std::string("CRVL_MissingModifiedGraphics: ") + kFileNotFound));
}

// What the disk says of a link is no step of the user's: undoing a relink or an update takes back what the user did,
// and the link shows what its file is now.
TEST_F(DefaultRulesTest, UndoingARelinkOrAnUpdateShowsTheLinkAsItsFileIsNow) {
  Write("Links/other.tif", "0123456789");
  const std::string missing = std::string("CRVL_MissingModifiedGraphics: ") + kFileNotFound;
  const auto read_again_by_the_plug_in = [](host::Document& document) {
    const auto link = QueryRoot<IDocumentLinks>(&document)->LinksOfItem(UID(21)).front();
    EXPECT_TRUE(UtilsBoss::QueryUtils<IW7SPUtils>()->UpdateLink({&document, link}));
  };
  const struct {
    const char* what;
    std::string link;
    std::function<void(host::Document&)> edit;  // Leaves the link as it should be.
    std::function<void()> meanwhile;            // What happens on the disk before the undo.
    std::vector<std::string> after_undo;
  } kCases[] = {
      {"relinked away from a file that goes",
       kPresent,
       [this](host::Document& document) { host::RepointLink(document, UID(30), File("Links/other.tif")); },
       [this] { std::filesystem::remove(File("Links/photo.tif").Path()); },
       {missing}},
      {"updated, and the file goes",
       R"({"path": "Links/photo.tif", "size": 11, "resourceUID": 30})",
       [](host::Document& document) { host::UpdateLink(document, UID(30)); },
       [this] { std::filesystem::remove(File("Links/photo.tif").Path()); },
       {missing}},
      // Undo takes back the move before it.
      {"read again once its file came",
       R"({"path": "Links/late.tif", "size": 10, "resourceUID": 30})",
       [&](host::Document& document) {
         host::MoveItem(document, UID(20), 5, 0);
         Write("Links/late.tif", "0123456789");
         read_again_by_the_plug_in(document);
       },
       [] {},
       {}},
  };
  for (const auto& [what, link, edit, meanwhile, after_undo] : kCases) {
    SCOPED_TRACE(what);
    Write("Links/photo.tif", "0123456789");
    host::Document& document = Open(Page(kShortText, 40, link));
    EXPECT_TRUE(Settle(document));
    edit(document);
    EXPECT_THAT(Problems(document), IsEmpty());
    meanwhile();
    ASSERT_TRUE(TheHost().History().Undo());
    EXPECT_EQ(Problems(document), after_undo);
    host::CloseDocument(document);
  }
}

}  // namespace
}  // namespace test
