// The rules that report what text carries beyond its characters: cross-references, conditions and column spans.
#include "host/api/errors.h"
#include "rule_check_fixture.h"

namespace test {
namespace {

// One story in one frame, with further keys of the story.
std::string Story(const std::string& text, const std::string& keys) {
  return R"({"stories": [{"uid": 200, "frames": [10], "text": ")" + text + R"(", )" + keys + R"(}],
    "spreads": [{"pages": [{}], "items": [{"kind": "textFrame", "uid": 10, "bounds": [0, 0, 300, 200]}]}]})";
}

std::string CrossReference(const std::string& state) {
  return R"("crossReferences": [{"uid": 300, "start": 4, "length": 6, "reference": {"uid": 301, "name": "Intro")" +
         (state.empty() ? "" : ", " + state) + "}}]";
}

using TextStateRulesTest = RuleCheckTest;

TEST_F(TextStateRulesTest, CrossReferencesAreReportedWhenUnresolvedOrOutOfDate) {
  const std::string text = "See page 4 for more";
  const Lines unresolved = {"Unresolved cross-references", "  Cross-reference Intro \"1\"",
                            "    Problem: What the cross-reference refers to, or the document that holds it, is gone",
                            "    Fix: Relink the cross-reference to a destination that exists, or remove it"};
  const Lines out_of_date = {"Cross-references out of date", "  Cross-reference Intro \"1\"",
                             "    Problem: The text of the cross-reference no longer matches what it refers to",
                             "    Fix: Update the cross-reference"};
  Lines both = out_of_date;
  both.insert(both.end(), unresolved.begin(), unresolved.end());
  CheckEach("CRVL_CrossReferences",
            {
                {"sound", Story(text, CrossReference("")), {}, {}},
                {"target gone", Story(text, CrossReference(R"("targetGone": true)")), {}, unresolved},
                {"target document gone", Story(text, CrossReference(R"("targetDocumentGone": true)")), {}, unresolved},
                {"out of date", Story(text, CrossReference(R"("outdated": true)")), {}, out_of_date},
                {"both", Story(text, CrossReference(R"("targetGone": true, "outdated": true)")), {}, both},
                {"both, with unresolved ones allowed",
                 Story(text, CrossReference(R"("targetGone": true, "outdated": true)")),
                 {{"xrefs_unresolved", ScriptData(false)}},
                 out_of_date},
                {"both, with stale ones allowed",
                 Story(text, CrossReference(R"("targetGone": true, "outdated": true)")),
                 {{"xrefs_out_of_date", ScriptData(false)}},
                 unresolved},
            });
  EXPECT_EQ(Validate("CRVL_CrossReferences", "xrefs_unresolved", ScriptData(int32_t{3})), kSuccess);
  EXPECT_EQ(Validate("CRVL_CrossReferences", "xrefs_missing", ScriptData(true)), kScriptInvalidParameterError);
}

// A story whose first word carries a condition, in a document that marks conditions in that mode.
std::string Conditional(int mode, const std::string& conditions) {
  return R"({"settings": {"conditions": [{"name": "Print"}, {"name": "Web"}], "conditionIndicators": )" +
         std::to_string(mode) + R"(},
    "stories": [{"uid": 200, "frames": [10], "text": "Draft copy",
      "runs": [{"length": 6, "conditions": [)" +
         conditions + R"(]}, {"length": 5}]}],
    "spreads": [{"pages": [{}], "items": [{"kind": "textFrame", "uid": 10, "bounds": [0, 0, 300, 200]}]}]})";
}

TEST_F(TextStateRulesTest, ConditionalTextIsReportedOnlyWhileItsIndicatorsPrint) {
  const Lines reported = {"Conditional text indicators", "  \u201CDraft \u201D (6 characters) \"1\"",
                          "    Problem: The text carries a condition whose indicators are set to print",
                          "    Fix: Set the condition indicators to show on screen only, or hide them"};
  CheckEach("CRVL_ConditionIndicators",
            {
                {"printed indicators", Conditional(1, R"("Web")"), {}, reported},
                {"printed indicators, two conditions", Conditional(1, R"("Print", "Web")"), {}, reported},
                {"printed indicators, no condition", Conditional(1, ""), {}, {}},
                {"indicators shown on screen", Conditional(0, R"("Web")"), {}, {}},
                {"indicators hidden", Conditional(2, R"("Web")"), {}, {}},
            });
  EXPECT_EQ(Validate("CRVL_ConditionIndicators", "anything", ScriptData(true)), kSuccess);
}

// A heading and a paragraph in a frame of two columns; the heading's paragraph has that column setting.
std::string Columns(int setting, int height = 200) {
  return R"({"stories": [{"uid": 200, "frames": [10], "text": "Heading\rBody",
      "runs": [{"length": 8, "columnSetting": )" +
         std::to_string(setting) + R"(}, {"length": 5}]}],
    "spreads": [{"pages": [{}], "items": [{"kind": "textFrame", "uid": 10, "columns": 2, "bounds": [0, 0, 300, )" +
         std::to_string(height) + "]}]}]}";
}

// A spanning heading and a split paragraph between plain ones, in a frame of two columns.
constexpr char kMixedColumns[] = R"({"stories": [{"uid": 200, "frames": [10], "text": "Intro\rHeading\rSplit\rBody",
    "runs": [{"length": 6}, {"length": 8, "columnSetting": 1}, {"length": 6, "columnSetting": 2}, {"length": 5}]}],
  "spreads": [{"pages": [{}], "items": [{"kind": "textFrame", "uid": 10, "columns": 2, "bounds": [0, 0, 300, 200]}]}]})";

// Each such paragraph is laid out in an area of its own, which the layout flags; the text around it is not.
TEST_F(TextStateRulesTest, AParagraphThatSpansOrSplitsColumnsIsReportedAsItsTextRange) {
  const char* problem = "    Problem: The paragraph spans or splits the columns of its frame";
  const char* span_fix = "    Fix: Give the spanning paragraph a frame of its own, or set it in a single column";
  const char* split_fix = "    Fix: Give the split paragraph a frame of its own, or set it in the frame's columns";
  // The heading's closing character is its own; the story's closing character would be left out.
  const char* heading = "  \u201CHeading \u201D (8 characters) \"1\"";
  const std::string criteria = "Paragraphs that span or split columns";
  CheckEach(
      "CRVL_SpanColumns",
      {
          {"no setting", Columns(0), {}, {}},
          {"spanning", Columns(1), {}, {criteria, heading, problem, span_fix}},
          {"split", Columns(2), {}, {criteria, heading, problem, split_fix}},
          // The paragraph after the heading finds no room below it.
          {"spanning, in a frame too short for what follows",
           Columns(1, 15),
           {},
           {criteria, heading, problem, span_fix}},
          {"a split paragraph after a spanning one, between plain ones",
           kMixedColumns,
           {},
           {criteria, heading, problem, span_fix, "  \u201CSplit \u201D (6 characters) \"1\"", problem, split_fix}},
      });
}

}  // namespace
}  // namespace test
