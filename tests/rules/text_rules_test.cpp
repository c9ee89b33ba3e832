// The overprint, layer visibility, text overrides and tracked change rules, each checked the way a user does: a
// profile with the one rule, a document that breaks it and its nearest neighbour that does not.
#include "api/facade.h"
#include "api/preflight_utils.h"
#include "api/profile.h"
#include "api/rule_data.h"
#include "api/rule_manager.h"
#include "host/api/session.h"
#include "host/layout/documents.h"
#include "host/layout/edits.h"
#include "host/layout/text_edits.h"
#include "rule_check_fixture.h"

namespace test {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

// Adds to the one-rule fixture a profile with several rules, for the test that mends a document
// against four rules at once; the other tests here go through Check with one rule or ask a rule
// directly.
class TextRulesTest : public RuleCheckTest {
 protected:
  // Makes a profile with all these rules switched on the working profile.
  void UseProfileWithAll(const std::vector<const char*>& rule_ids) {
    const auto facade = UtilsBoss::QueryUtils<Facade::IPreflightFacade>();
    IDataBase* workspace = GetDataBase(GetExecutionContextSession()->QueryAppWorkspace());
    UID created;
    // ASSERT leaves just this helper, so a failed creation skips the steps that need the new
    // identifier while the calling test goes on.
    ASSERT_EQ(facade->CreateProfile(VXString::FromUtf8("All text rules"), VXString(), false, &created), kSuccess);
    const UIDRef profile(workspace, created);
    for (const char* rule_id : rule_ids) {
      UID added;
      EXPECT_EQ(facade->AddRule(profile, WideString(rule_id), &added), kSuccess);
      EXPECT_EQ(facade->SetRuleEnabled(UIDRef(workspace, added), true), kSuccess);
    }
    EXPECT_EQ(facade->SetWorkingProfile(nullptr, profile), kSuccess);
  }
};

// One page with the given items, and stories that they show.
std::string Spread(const std::string& items, const std::string& stories = "", const std::string& more = "") {
  // The text in more goes straight after the opening brace, so it must be empty or end with a
  // comma, as the styles block from Styled does. Items and stories are JSON objects parted by
  // commas, without the brackets.
  return R"({)" + more + R"("stories": [)" + stories + R"(], "spreads": [{"uid": 5, "pages": [{}], "items": [)" +
         items + "]}]}";
}

// A text frame 10 that shows story 200 with these runs.
std::string TextWith(const std::string& text, const std::string& runs, const std::string& more = "") {
  // Run lengths include the paragraph return that ends the story although text does not spell it
  // out: "Ruled." has 6 characters and its run has length 7.
  return Spread(R"({"kind": "textFrame", "uid": 10, "bounds": [0, 0, 300, 200]})",
                R"({"uid": 200, "frames": [10], "text": ")" + text + R"(", "runs": [)" + runs + "]}", more);
}

constexpr char kOverprintFix[] =
    "Switch overprinting off for these parts, unless their ink is meant to mix with what lies below";

// The rule's branch for one object on page 1 whose parts overprint as the list says.
Lines Overprinted(const std::string& object, const std::string& list) {
  // The indents follow PrintNode: the rule's heading at depth 0, the object two blanks in at depth
  // 1, and its details two further. The quoted 1 is the node's caption, which Head appends.
  return {"Overprinting set on objects and text", "  " + object + " \"1\"", "    Problem: Set to overprint: " + list,
          "    Fix: " + std::string(kOverprintFix)};
}

TEST_F(TextRulesTest, OverprintListsEachPartAndPaintThatTheSettingsMakeOverprint) {
  // Left without its closing brace so that each case can append settings and close it.
  const std::string frame = R"({"kind": "graphicFrame", "uid": 20, "bounds": [0, 0, 100, 100])";
  // A table of one row with two cells, in story 300 of frame 30.
  const auto table = [](const std::string& table_on, const std::string& cell_on) {
    // The escape reaches the JSON parser as it stands, since a raw string does not process it, and
    // gives the story a single character at index 0, where the table is anchored. Cell A alone
    // takes settings, so a report that names a cell once shows that B was passed over.
    return Spread(R"({"kind": "textFrame", "uid": 30, "bounds": [0, 0, 300, 200]})",
                  R"({"uid": 300, "frames": [30], "text": "\ufffc", "tables": [{"uid": 310, "at": 0, "rows": 1,
                  "columns": 2, "on": [)" +
                      table_on + R"(], "cells": [{"uid": 311, "row": 0, "column": 0, "text": "A", "on": [)" + cell_on +
                      R"(]}, {"uid": 312, "row": 0, "column": 1, "text": "B"}]}]})");
  };
  // Each entry is a part, a blank and a paint, joined by a semicolon and a blank. With no part the
  // entries are " fill" and " stroke", which join to " fill;  stroke" with two blanks in the
  // middle. The count in the expected object line includes the return, shown as a blank: 13
  // characters and the return make 14. For a list item one fill setting is reported twice, for the
  // marker and for the text.
  const struct {
    const char* what;
    std::string document;
    Lines results;
  } kCases[] = {
      {"a frame that overprints nothing", Spread(frame + "}"), {}},
      // A page item's entries name no part, so each starts with a blank.
      {"frame fill and stroke", Spread(frame + R"(, "overprintFill": true, "overprintStroke": true})"),
       Overprinted("Graphic frame", " fill;  stroke")},
      {"frame gap", Spread(frame + R"(, "overprintGap": true})"), Overprinted("Graphic frame", " gap")},
      {"plain text", TextWith("Set in black.", R"({"length": 14})"), {}},
      {"text fill", TextWith("Set in black.", R"({"length": 14, "overprintFill": true})"),
       Overprinted("“Set in black. ” (14 characters)", "Whole item fill")},
      // A paragraph rule's overprint is read only while the rule is on.
      {"rule above off", TextWith("Ruled.", R"({"length": 7, "on": ["ruleAboveOverprintGap"]})"), {}},
      {"rule above on", TextWith("Ruled.", R"({"length": 7, "on": ["ruleAbove", "ruleAboveOverprintGap"]})"),
       Overprinted("“Ruled. ” (7 characters)", "Paragraph rule above gap")},
      // An underline's overprint counts while the underline is off.
      {"underline off", TextWith("Lined.", R"({"length": 7, "overprintFill": true, "on": ["underlineOverprintGap"]})"),
       Overprinted("“Lined. ” (7 characters)", "Whole item fill; Underline gap")},
      {"a table without settings", table("", ""), {}},
      {"cell edges", table("", R"("edgeStrokeOverprint", "edgeGapOverprint")"),
       Overprinted("Table cell", "Border stroke; Border gap")},
      {"table fills", table(R"("tableFillOverprint")", ""), Overprinted("Table", "Fill")},
      {"kenten", TextWith("Marked.", R"({"length": 8, "kentenKind": 1, "on": ["kentenOverprintStroke"]})"),
       Overprinted("Kenten", "Whole item stroke")},
      // A list marker overprints as the text that it leads.
      {"list marker",
       TextWith("Listed.", R"({"length": 8, "listKind": 1, "overprintFill": true})"),
       {"Overprinting set on objects and text", "  Bullets and Numbering \"1\"",
        "    Problem: Set to overprint: Whole item fill", "    Fix: " + std::string(kOverprintFix),
        "  “Listed. ” (8 characters) \"1\"", "    Problem: Set to overprint: Whole item fill",
        "    Fix: " + std::string(kOverprintFix)}},
      // The setting alone draws nothing: without kenten there is no mark to overprint.
      {"no kenten", TextWith("Marked.", R"({"length": 8, "on": ["kentenOverprintStroke"]})"), {}},
  };
  for (const auto& [what, document, results] : kCases) {
    SCOPED_TRACE(what);
    EXPECT_THAT(Check(document, "CRVL_Overprint"), ElementsAreArray(results));
  }
  EXPECT_EQ(Validate("CRVL_Overprint", "anything", ScriptData(int32_t{3})), kSuccess);
}

// A graphic frame holding a placed graphic of that kind whose file's layers the document shows as the pairs say; an
// image is of a format that keeps layers.
std::string Layered(const std::string& kind, const std::vector<std::pair<bool, bool>>& layers) {
  std::string listed;
  // In each pair the file's own state comes first and the document's second, so {true, false} is a
  // layer that the file shows and the document hides.
  for (const auto& [in_file, in_document] : layers) {
    if (!listed.empty()) listed += ", ";
    listed += R"({"visibleInFile": )" + std::string(in_file ? "true" : "false") + R"(, "visibleInDocument": )" +
              (in_document ? "true" : "false") + "}";
  }
  // Every kind links to the same path, so the expected reports name art.pdf even for an image. The
  // format is written just for images, inside the link object, whose closing brace follows in the
  // next piece.
  return Spread(R"({"kind": "graphicFrame", "uid": 20, "bounds": [0, 0, 100, 100], "items": [{"kind": ")" + kind +
                R"(", "uid": 21, "bounds": [0, 0, 100, 100], "link": {"path": "Links/art.pdf")" +
                (kind == "image" ? R"(, "format": "Photoshop")" : "") + R"(},
                "facts": {"layers": [)" +
                listed + "]}}]}");
}

Lines LayersOverridden(const std::string& graphic, const std::string& problem) {
  return {
      "Layers shown otherwise than the placed file saved them", "  " + graphic + " \"1\"",
      "    Problem: The document shows or hides " + problem + " of this graphic otherwise than its file does",
      "    Fix: Check that the layers that print are the ones wanted, or set them back to the file's own visibility"};
}

TEST_F(TextRulesTest, LayerVisibilityCountsTheLayersThatTheDocumentShowsOtherwiseThanTheFile) {
  // A difference counts in both directions: one layer hidden and another shown add up to 2 rather
  // than cancelling out, and a layer hidden on both sides counts as unchanged.
  const struct {
    const char* what;
    std::string document;
    Lines results;
  } kCases[] = {
      {"as saved", Layered("pdf", {{true, true}, {false, false}, {true, true}}), {}},
      {"no layers", Layered("pdf", {}), {}},
      {"one hidden", Layered("pdf", {{true, true}, {true, false}, {true, true}}),
       LayersOverridden("art.pdf", "one layer")},
      {"one hidden, one shown", Layered("pdf", {{true, false}, {false, true}, {true, true}}),
       LayersOverridden("art.pdf", "2 layers")},
      {"native document", Layered("nativeDocument", {{false, true}}), LayersOverridden("art.pdf", "one layer")},
      {"layered image", Layered("image", {{true, false}}), LayersOverridden("art.pdf", "one layer")},
      {"image as saved", Layered("image", {{true, true}}), {}},
  };
  for (const auto& [what, document, results] : kCases) {
    SCOPED_TRACE(what);
    EXPECT_THAT(Check(document, "CRVL_LayerVisibility"), ElementsAreArray(results));
  }
  EXPECT_EQ(Validate("CRVL_LayerVisibility", "anything", ScriptData(true)), kSuccess);
}

// Text in the paragraph style "Body", which sets 10 points, set in that size and as the run says; "Emphasis" is a
// character style in the oblique face.
std::string Styled(const std::string& run, int size = 10) {
  // The size is written into the run even at 10, which equals what Body sets and so overrides
  // nothing, while 14 does. The text in run follows that number directly, so it must be empty or
  // begin with a comma. The run covers 12 characters and the closing return, 13 in all.
  return TextWith("Plain words.",
                  R"({"length": 13, "paragraphStyle": "Body", "size": )" + std::to_string(size) + run + "}",
                  R"("styles": {"paragraph": [{"name": "Body", "format": {"size": 10}}],
                     "character": [{"name": "Emphasis", "format": {"fontStyle": "Oblique"}}]}, )");
}

// The rule's branch for the text of Styled, its closing return left out.
Lines Overridden(const std::string& style, const std::string& fix,
                 const std::string& text = "“Plain words.” (12 characters)") {
  // The default range counts 12 characters where the run has 13; the overprint rule's ranges, by
  // contrast, keep the return.
  Lines lines = {"Text that overrides its styles", "  " + text + " \"1\"",
                 "    Problem: The text's own formatting differs from the style applied to it"};
  if (!style.empty()) lines.push_back("    Style: " + style);
  lines.push_back("    Fix: " + fix);
  return lines;
}

// Expected when the paragraph style alone is overridden; cases that report the character style
// spell out their own advice.
constexpr char kFixParagraph[] = "Clear the overrides of the paragraph, or redefine the paragraph style from it";

TEST_F(TextRulesTest, TextOverridesNamesTheStylesThatTheTextsOwnFormattingOverrides) {
  // Shared by two cases: a font by itself then goes unreported, but a font together with size 14
  // is still reported for the size.
  const Params ignore_fonts = {{"ignore_font_overrides", ScriptData(true)}};
  // The cases pair an override with the switch that silences it. One switch covers tracking,
  // kerning and the optical method alike. Emphasis asks for the oblique face, so a run in Oblique
  // matches it, a run with no face of its own departs from Emphasis alone, and a Bold run departs
  // from both styles, which changes both the Style line and the advice. In the case of two runs
  // the first 6 characters keep size 10, so the range starts at the second run and shows its 7
  // characters less the return.
  const struct {
    const char* what;
    std::string document;
    Params params;
    Lines results;
  } kCases[] = {
      {"as its styles set it", Styled(""), {}, {}},
      // Unstyled text is in the root paragraph style, which is never overridden.
      {"unstyled", TextWith("Plain words.", R"({"length": 13, "size": 14})"), {}, {}},
      {"a larger size", Styled("", 14), {}, Overridden("Paragraph style Body", kFixParagraph)},
      // A paragraph setting of its own overrides the paragraph whatever its value.
      {"a rule above", Styled(R"(, "on": ["ruleAbove"])"), {}, Overridden("Paragraph style Body", kFixParagraph)},
      // What the application set in the paragraph itself is no override of the user's.
      {"a rule above that the application set",
       Styled(R"(, "on": ["ruleAbove"], "setByApplication": ["ruleAbove"])"),
       {},
       {}},
      {"a spanning setting that the application set",
       Styled(R"(, "columnSetting": 1, "setByApplication": ["columnSetting"])"),
       {},
       {}},
      {"a rule above that the application set, and a rule below that the user set",
       Styled(R"(, "on": ["ruleAbove", "ruleBelow"], "setByApplication": ["ruleAbove"])"),
       {},
       Overridden("Paragraph style Body", kFixParagraph)},
      {"a font", Styled(R"(, "font": "DejaVu Serif")"), {}, Overridden("Paragraph style Body", kFixParagraph)},
      {"a font, ignored", Styled(R"(, "font": "DejaVu Serif")"), ignore_fonts, {}},
      {"a font and a size, fonts ignored", Styled(R"(, "font": "DejaVu Serif")", 14), ignore_fonts,
       Overridden("Paragraph style Body", kFixParagraph)},
      // A run that starts later in the story gives a range that starts there.
      {"the second run",
       TextWith("Plain words.", R"({"length": 6, "paragraphStyle": "Body", "size": 10},
                                   {"length": 7, "paragraphStyle": "Body", "size": 14})",
                R"("styles": {"paragraph": [{"name": "Body", "format": {"size": 10}}]}, )"),
       {},
       Overridden("Paragraph style Body", kFixParagraph, "“words.” (6 characters)")},
      {"tracking", Styled(R"(, "tracking": 50)"), {}, Overridden("Paragraph style Body", kFixParagraph)},
      {"tracking, kerning and tracking ignored",
       Styled(R"(, "tracking": 50)"),
       {{"ignore_kerning_tracking_overrides", ScriptData(true)}},
       {}},
      {"kerning", Styled(R"(, "kerning": -20)"), {}, Overridden("Paragraph style Body", kFixParagraph)},
      {"kerning, kerning and tracking ignored",
       Styled(R"(, "kerning": -20)"),
       {{"ignore_kerning_tracking_overrides", ScriptData(true)}},
       {}},
      {"optical kerning",
       Styled(R"(, "kerningMethod": "optical")"),
       {},
       Overridden("Paragraph style Body", kFixParagraph)},
      {"optical kerning, kerning and tracking ignored",
       Styled(R"(, "kerningMethod": "optical")"),
       {{"ignore_kerning_tracking_overrides", ScriptData(true)}},
       {}},
      {"a language", Styled(R"(, "language": "German")"), {}, Overridden("Paragraph style Body", kFixParagraph)},
      {"a language, languages ignored",
       Styled(R"(, "language": "German")"),
       {{"ignore_language_overrides", ScriptData(true)}},
       {}},
      {"a colour", Styled(R"(, "fill": "Black")"), {}, Overridden("Paragraph style Body", kFixParagraph)},
      {"a colour, colours ignored", Styled(R"(, "fill": "Black")"), {{"ignore_color_overrides", ScriptData(true)}}, {}},
      {"in the character style", Styled(R"(, "characterStyle": "Emphasis", "fontStyle": "Oblique")"), {}, {}},
      // The book face is what the paragraph style gives, so only the character style is overridden.
      {"the character style's face undone",
       Styled(R"(, "characterStyle": "Emphasis")"),
       {},
       Overridden("Character style Emphasis",
                  "Clear the overrides of the text, or redefine the character style from it")},
      {"another face",
       Styled(R"(, "characterStyle": "Emphasis", "fontStyle": "Bold")"),
       {},
       Overridden("Paragraph style Body and character style Emphasis",
                  "Clear the overrides, or redefine the paragraph and character styles from the text")},
  };
  for (const auto& [what, document, params, results] : kCases) {
    SCOPED_TRACE(what);
    EXPECT_THAT(Check(document, "CRVL_TextOverrides", params), ElementsAreArray(results));
  }
}

TEST_F(TextRulesTest, TextOverridesDeclaresItsSwitchesAndTakesAnyValueOfAKeyThatItHolds) {
  const auto rules = UtilsBoss::QueryUtils<IPreflightUtils>()->QueryRuleManager();
  // The rule is asked for its keys straight after CreateRule, with no UpdateRuleData call, so the
  // switches must already be declared at that point.
  const auto data = Query<IPreflightRuleData>(rules->CreateRule(WideString("CRVL_TextOverrides"), nullptr));
  ASSERT_TRUE(data);
  N4Vector<VXString> keys;
  data->GetKeys(keys);
  EXPECT_THAT(keys, testing::UnorderedElementsAre(VXString::FromUtf8("ignore_font_overrides"),
                                                  VXString::FromUtf8("ignore_language_overrides"),
                                                  VXString::FromUtf8("ignore_kerning_tracking_overrides"),
                                                  VXString::FromUtf8("ignore_color_overrides")));
  EXPECT_EQ(data->GetType(VXString::FromUtf8("ignore_color_overrides")), ScriptData::Type::kBoolean);
  // The switch is stored as a boolean, yet an integer 7 passes: validation goes by the key and not
  // by the type of the value.
  EXPECT_EQ(Validate("CRVL_TextOverrides", "ignore_color_overrides", ScriptData(int32_t{7})), kSuccess);
  EXPECT_EQ(Validate("CRVL_TextOverrides", "ignore_size_overrides", ScriptData(true)), kScriptInvalidParameterError);
}

// Stories in frames 10 and 11, each with its own tracked changes.
std::string Tracked(const std::string& first, const std::string& second) {
  // Both frames lie on one page, the second directly under the first at 100. Each argument is a
  // list of JSON objects that may be empty, with start counted in characters from 0: start 7 and
  // length 6 in "Second story." cover "story.".
  return Spread(R"({"kind": "textFrame", "uid": 10, "bounds": [0, 0, 300, 100]},
                   {"kind": "textFrame", "uid": 11, "bounds": [0, 100, 300, 200]})",
                R"({"uid": 200, "frames": [10], "text": "First story.", "trackedChanges": [)" + first + R"(]},
                   {"uid": 201, "frames": [11], "text": "Second story.", "trackedChanges": [)" +
                    second + "]}");
}

TEST_F(TextRulesTest, TrackedChangesGiveTheDocumentOneNodeRightUnderItsCategory) {
  // The details are indented by two blanks and not four because they belong to the top node
  // itself; no object is listed beneath it.
  const Lines reported = {"Tracked changes in the document",
                          "  Problem: Changes to the text are still tracked: they print as if they had been accepted",
                          "  Fix: Review the changes, then accept or reject each of them"};
  // Changes in one story and changes in both give the same three lines, so the result does not
  // grow with the number of changes, and one changed story beside an unchanged one is enough.
  const struct {
    const char* what;
    std::string document;
    Lines results;
  } kCases[] = {
      {"no story", Spread(""), {}},
      {"no changes", Tracked("", ""), {}},
      {"changes in the second story", Tracked("", R"({"start": 0, "length": 6})"), reported},
      {"changes in both", Tracked(R"({"start": 0, "length": 5})", R"({"start": 7, "length": 6})"), reported},
  };
  for (const auto& [what, document, results] : kCases) {
    SCOPED_TRACE(what);
    EXPECT_THAT(Check(document, "CRVL_TrackedChange"), ElementsAreArray(results));
  }
  EXPECT_EQ(Validate("CRVL_TrackedChange", "no_such_key", ScriptData(1.5)), kSuccess);
}

// Each edit that mends what a rule found reaches live preflight, which then finds nothing.
TEST_F(TextRulesTest, EditsThatMendTheDocumentClearWhatTheRulesFound) {
  UseProfileWithAll({"CRVL_Overprint", "CRVL_LayerVisibility", "CRVL_TextOverrides", "CRVL_TrackedChange"});
  host::Document& open = host::OpenDocument(CopyIn(Fixture("rules/text_rules.json"), "doc.json"));
  const auto criteria = [](const Lines& lines) {
    Lines found;
    // PrintNode gives depth 0 no indent, so the lines without a leading blank are the rules'
    // headings; objects and details are dropped.
    for (const std::string& line : lines) {
      if (!line.starts_with(" ")) found.push_back(line);
    }
    return found;
  };
  // Shows first that each of the four rules finds something, without which the empty result at the
  // end would prove nothing.
  EXPECT_THAT(criteria(Results(open)),
              testing::UnorderedElementsAre("Overprinting set on objects and text",
                                            "Layers shown otherwise than the placed file saved them",
                                            "Text that overrides its styles", "Tracked changes in the document"));
  host::SetItemOverprint(open, UID(20), false, false, false);
  host::SetPlacedLayerShown(open, UID(31), 0, true);
  // Mends the override from the style's side: the style is changed to size 14, and size is entered
  // among the settings that it defines, while the text is left alone.
  host::ChangeStyle(open, UID(60), [](host::StyleModel& style) {
    style.format.size = 14;
    style.defines.insert("size");
  });
  host::AcceptTrackedChanges(open, UID(200));
  // Results waits for the check to catch up with the edits before it reads, so one call after the
  // last of the four is enough.
  EXPECT_THAT(Results(open), IsEmpty());
  host::CloseDocument(open);
}

}  // namespace
}  // namespace test
