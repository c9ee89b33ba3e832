// The rules that check a document's setup and pages: each against documents that break it and the nearest ones that
// do not, with their parameters on both sides of each threshold.
#include <functional>

#include "host/api/errors.h"
#include "host/core/undo_history.h"
#include "host/layout/documents.h"
#include "host/layout/edits.h"
#include "rule_check_fixture.h"

namespace test {
namespace {

using testing::IsEmpty;
using testing::Not;

// Goes through the first spread of the model to the first page on it, so the document must have at
// least one spread with a page; front() on an empty list is undefined. The UID is looked up in the
// open document because the JSON of these tests gives pages no uid of their own.
UID FirstPage(const host::Document& document) {
  return document.Model().store.Find<host::SpreadModel>(document.Model().spreads.front())->pages.front();
}

// A document with that setup and those settings, one spread for each page.
std::string Document(const std::string& setup, const std::vector<std::string>& pages = {"{}"},
                     const std::string& settings = "{}") {
  // Collects the spread objects as JSON text. With two plain pages it ends as {"pages": [{}]},
  // {"pages": [{}]}, so the second page sits alone on the second spread.
  std::string spreads;
  for (const std::string& page : pages) {
    // The text is empty only before the first spread, so a comma goes between spreads and never at
    // the front, which would not be valid JSON.
    if (!spreads.empty()) spreads += ", ";
    spreads += R"({"pages": [)" + page + "]}";
  }
  // The arguments are spliced in as raw JSON without quoting or checking, so a caller must pass
  // complete objects, "{}" at the least.
  return R"({"setup": )" + setup + R"(, "settings": )" + settings + R"(, "spreads": [)" + spreads + "]}";
}

// Each argument is any JSON value: a plain number stands for all four sides, as the "at most" case
// shows with 12, and an object sets the sides one by one. The slug is 0 unless given, which draws
// no complaint while the slug check is off.
std::string Bleed(const std::string& bleed, const std::string& slug = "0") {
  return Document(R"({"bleed": )" + bleed + R"(, "slug": )" + slug + "}");
}

// The sizes are taken as text so that a value such as 612.005 reaches the document exactly as
// written, with no formatting of a double in between.
std::string PageSize(const std::string& width, const std::string& height) {
  return Document(R"({"pageWidth": )" + width + R"(, "pageHeight": )" + height + "}");
}

// Gives count pages that set nothing themselves and so take the size of the setup. Passed to
// Document, they become the same number of one-page spreads.
std::vector<std::string> Pages(int count) { return std::vector<std::string>(count, "{}"); }

using DocumentRulesTest = RuleCheckTest;

// A real bool, which matters for flags: by the note in the validation table below, a flag holding
// another type reads as off, so an integer 1 here would leave the checks disabled.
const ScriptData kOn(true);

// Each row gives a label, the document, the parameters that differ from the defaults and the lines
// expected; an empty list means that the rule reports nothing.
TEST_F(DocumentRulesTest, BleedAndSlugAreComparedSideBySideWithTheTolerance) {
  // The left side is 0.02 pt short of 9 and is reported, while 8.99 in the row before it, 0.01 pt
  // short, passes. The two rows hold the tolerance between those differences.
  const Lines left_too_small = {"Bleed and slug", "  Problem: Bleed size too small",
                                "  Required: Left bleed minimum 9 pt", "  Current values: Left bleed 8.98 pt",
                                "  Fix: Change the bleed in the document setup"};
  // For the bleed, type 1 asks for equality, 2 for at most, 4 for a range and 5 for nothing; the
  // page count rule numbers its types differently. Sides failing in the same direction share one
  // problem block, joined by semicolons, and "too small" comes before "too large" under a single
  // heading. In the range case the right side, 12, exceeds its upper limit of 10, while the
  // bottom, exactly 10, passes, so the limit is inclusive.
  CheckEach(
      "CRVL_BleedSlug",
      {
          {"the declared bleed", Bleed("9"), {}, {}},
          {"within the tolerance", Bleed(R"({"left": 8.99, "top": 9, "right": 9, "bottom": 9})"), {}, {}},
          {"beyond the tolerance", Bleed(R"({"left": 8.98, "top": 9, "right": 9, "bottom": 9})"), {}, left_too_small},
          {"two sides, in the order left, top, right, bottom",
           Bleed(R"({"left": 3, "top": 9, "right": 9, "bottom": 0})"),
           {},
           {"Bleed and slug", "  Problem: Bleed size too small",
            "  Required: Left bleed minimum 9 pt; Bottom bleed minimum 9 pt",
            "  Current values: Left bleed 3 pt; Bottom bleed 0 pt", "  Fix: Change the bleed in the document setup"}},
          {"equal to: too small on one side and too large on another",
           Bleed(R"({"left": 5, "top": 9, "right": 12, "bottom": 9})"),
           {{"bleed_comparison_type", ScriptData(1)}},
           {"Bleed and slug", "  Problem: Bleed size too small", "  Required: Left bleed minimum 9 pt",
            "  Current values: Left bleed 5 pt", "  Fix: Change the bleed in the document setup",
            "  Problem: Bleed size too large", "  Required: Right bleed maximum 9 pt",
            "  Current values: Right bleed 12 pt", "  Fix: Change the bleed in the document setup"}},
          {"at most",
           Bleed("12"),
           {{"bleed_comparison_type", ScriptData(2)}},
           {"Bleed and slug", "  Problem: Bleed size too large",
            "  Required: Left bleed maximum 9 pt; Top bleed maximum 9 pt; Right bleed maximum 9 pt; Bottom "
            "bleed maximum 9 pt",
            "  Current values: Left bleed 12 pt; Top bleed 12 pt; Right bleed 12 pt; Bottom bleed 12 pt",
            "  Fix: Change the bleed in the document setup"}},
          {"between: the upper limits are the aux values",
           Bleed(R"({"left": 9, "top": 9, "right": 12, "bottom": 10})"),
           {{"bleed_comparison_type", ScriptData(4)},
            {"bleed_r_aux", ScriptData(10.0)},
            {"bleed_b_aux", ScriptData(10.0)}},
           {"Bleed and slug", "  Problem: Bleed size too large", "  Required: Right bleed maximum 10 pt",
            "  Current values: Right bleed 12 pt", "  Fix: Change the bleed in the document setup"}},
          {"no comparison", Bleed("0"), {{"bleed_comparison_type", ScriptData(5)}}, {}},
          {"bleed not checked", Bleed("0"), {{"bleed_enabled", ScriptData(false)}}, {}},
          {"slug not checked by default", Bleed("9", "0"), {}, {}},
          {"slug at least", Bleed("9", "18"), {{"slug_enabled", kOn}}, {}},
          {"slug too small",
           Bleed("9", R"({"left": 18, "top": 10, "right": 18, "bottom": 18})"),
           {{"slug_enabled", kOn}},
           {"Bleed and slug", "  Problem: Slug size too small", "  Required: Top slug minimum 18 pt",
            "  Current values: Top slug 10 pt", "  Fix: Change the slug in the document setup"}},
      });
}

// The wording changes with the kind of requirement, and the count is written in the singular for
// one page. Both ends of a range count as met: 4 and 8 pass for 4 to 8, and 9 fails.
TEST_F(DocumentRulesTest, ThePageCountIsComparedAsTheRequirementSays) {
  // Type 1 is exactly, 2 at least, 3 at most, 4 a multiple of, 5 between and 6 no requirement.
  // Only type 5 takes its upper bound from aux; the others leave it at 1, and a requirement of
  // exactly 8 is still met by 8 pages, so it plays no part there.
  const auto requirement = [](int32_t type, int32_t value, int32_t aux = 1) {
    return RuleCheckTest::Params{{"comparison_type", ScriptData(type)},
                                 {"comparison_value", ScriptData(value)},
                                 {"comparison_value_aux", ScriptData(aux)}};
  };
  // For the multiple, 6 pages against 4 leave a remainder of 2 and are reported, while 8 leave
  // none.
  CheckEach(
      "CRVL_PageCount",
      {
          {"at least one page, by default", Document("{}"), {}, {}},
          {"equal to",
           Document("{}", Pages(7)),
           requirement(1, 8),
           {"Wrong number of pages", "  Required: Exactly 8 pages", "  Document: 7 pages",
            "  Fix: Add or remove pages until the document has the number required"}},
          {"equal to, met", Document("{}", Pages(8)), requirement(1, 8), {}},
          {"at least",
           Document("{}"),
           requirement(2, 2),
           {"Too few pages", "  Required: At least 2 pages", "  Document: 1 page",
            "  Fix: Add pages until the document has at least the number required"}},
          {"at most",
           Document("{}", Pages(3)),
           requirement(3, 2),
           {"Too many pages", "  Required: At most 2 pages", "  Document: 3 pages",
            "  Fix: Remove pages until the document has at most the number required"}},
          {"at most, met", Document("{}", Pages(2)), requirement(3, 2), {}},
          {"a multiple of",
           Document("{}", Pages(6)),
           requirement(4, 4),
           {"Number of pages is not a multiple of the one required", "  Required: A multiple of 4 pages",
            "  Document: 6 pages", "  Fix: Add or remove pages until their number is a multiple of the one required"}},
          {"a multiple of, met", Document("{}", Pages(8)), requirement(4, 4), {}},
          {"a multiple of 1 never fails", Document("{}", Pages(3)), requirement(4, 1), {}},
          {"between, lower bound", Document("{}", Pages(4)), requirement(5, 4, 8), {}},
          {"between, upper bound", Document("{}", Pages(8)), requirement(5, 4, 8), {}},
          {"between, beyond",
           Document("{}", Pages(9)),
           requirement(5, 4, 8),
           {"Number of pages outside the range required", "  Required: Between 4 pages and 8 pages",
            "  Document: 9 pages", "  Fix: Add or remove pages until their number lies in the range required"}},
          {"no requirement", Document("{}", Pages(3)), requirement(6, 1), {}},
      });
}

// Size and orientation are judged apart. 792 by 612 is the required 612 by 792 with its sides
// swapped, so only the orientation is reported; 842 by 595 fits neither way round and is wide, so
// both are. The tolerance lets 0.005 pt pass in either direction but not 0.02 pt.
TEST_F(DocumentRulesTest, ThePageSizeTellsATurnedPageFromAWrongSize) {
  // Shared by the cases where only the size is wrong; a turned page and a page wrong in both
  // respects each get advice of their own.
  const std::string fix_size = "  Fix: Change the page size in the document setup";
  CheckEach("CRVL_PageSizeOrientation",
            {
                {"the declared size", PageSize("612", "792"), {}, {}},
                {"within the tolerance", PageSize("612.005", "791.995"), {}, {}},
                {"beyond the tolerance",
                 PageSize("612.02", "792"),
                 {},
                 {"Incorrect page size or orientation", "  Required: 612 pt by 792 pt",
                  "  Current: 612.02 pt by 792 pt", fix_size}},
                {"turned",
                 PageSize("792", "612"),
                 {},
                 {"Incorrect page size or orientation", "  Required: Portrait orientation",
                  "  Current: Landscape orientation", "  Fix: Turn the pages in the document setup"}},
                {"turned, orientation ignored", PageSize("792", "612"), {{"ignore_orientation", kOn}}, {}},
                {"wrong size and orientation",
                 PageSize("842", "595"),
                 {},
                 {"Incorrect page size or orientation", "  Required: 612 pt by 792 pt, Portrait orientation",
                  "  Current: 842 pt by 595 pt, Landscape orientation",
                  "  Fix: Change the page size and turn the pages in the document setup"}},
                // A square page against a square requirement has the orientation asked for.
                {"square against square",
                 PageSize("500", "500"),
                 {{"width", ScriptData(600.0)}, {"height", ScriptData(600.0)}},
                 {"Incorrect page size or orientation", "  Required: 600 pt by 600 pt", "  Current: 500 pt by 500 pt",
                  fix_size}},
            });
}

// Pages are compared with the size in the setup, not with each other, and only those that differ
// are listed. If a page has the setup's size with the sides swapped, its orientation is shown in
// place of its measurements, as in "Page 2 (portrait)".
TEST_F(DocumentRulesTest, APageOfAnotherSizeIsNamedWithItsSizeOrItsOrientation) {
  // Indented by four spaces, unlike the fixes of the other rules, because it belongs to the page
  // listed above it and not to the rule's heading.
  const std::string fix = "    Fix: Give the page the document's size, unless it is meant to differ";
  CheckEach("CRVL_MultiPageSizes",
            {
                {"all of the setup's size", Document("{}", Pages(2)), {}, {}},
                {"one of another size",
                 Document("{}", {"{}", R"({"width": 595, "height": 842})"}),
                 {},
                 {"Pages of another size", "  Page 2 (595 x 842 pt) \"2\"",
                  "    Problem: The page differs from the document's page size, 612 x 792 pt, portrait", fix}},
                {"the setup's size turned",
                 Document(R"({"pageWidth": 792, "pageHeight": 612})", {"{}", R"({"width": 612, "height": 792})"}),
                 {},
                 {"Pages of another size", "  Page 2 (portrait) \"2\"",
                  "    Problem: The page differs from the document's page size, 792 x 612 pt, landscape", fix}},
            });
}

TEST_F(DocumentRulesTest, TheBlendingSpaceMustBeTheOneRequired) {
  // The blending space goes into the document's settings, the third argument, and not into its
  // setup. Here 2 is RGB and 3 is CMYK, the same numbers that the rule's "space" parameter uses.
  const auto blending = [](int space) {
    return Document("{}", {"{}"}, R"({"blendSpace": )" + std::to_string(space) + "}");
  };
  const std::string fix = "  Fix: Choose the blending space required in the document's transparency settings";
  // With "space" set to 4 the rule asks for nothing, so even RGB, which fails against the default,
  // goes unreported.
  CheckEach("CRVL_TransparencyBlending",
            {
                {"CMYK, by default", blending(3), {}, {}},
                {"RGB against CMYK",
                 blending(2),
                 {},
                 {"Transparency blending space", "  Required: CMYK", "  Current: RGB", fix}},
                {"CMYK against RGB",
                 blending(3),
                 {{"space", ScriptData(2)}},
                 {"Transparency blending space", "  Required: RGB", "  Current: CMYK", fix}},
                {"RGB, required", blending(2), {{"space", ScriptData(2)}}, {}},
                {"no requirement", blending(2), {{"space", ScriptData(4)}}, {}},
            });
}

// Lengths are written in the unit that the user prefers for pages.
TEST_F(DocumentRulesTest, LengthsAreShownInThePreferredUnit) {
  // The preference is written in the callback given to Restart, before the checks below, so that
  // the host works with millimetres when they run.
  Restart([&] { Write("workspace/settings.json", R"({"units": {"page": "mm"}})"); });
  // 9 pt is 9 / 72 * 25.4 = 3.175 mm, and 8.98 pt rounds to 3.168 mm. The gap is only about 0.007
  // mm yet is still reported, so the tolerance applies to points and the unit affects just the
  // text.
  EXPECT_EQ(Check(Bleed(R"({"left": 8.98, "top": 9, "right": 9, "bottom": 9})"), "CRVL_BleedSlug"),
            (Lines{"Bleed and slug", "  Problem: Bleed size too small", "  Required: Left bleed minimum 3.175 mm",
                   "  Current values: Left bleed 3.168 mm", "  Fix: Change the bleed in the document setup"}));
  // 612.02 pt comes to 215.907 mm against the 215.9 mm required; three decimals are enough to show
  // the difference that failed the check.
  EXPECT_EQ(Check(PageSize("612.02", "792"), "CRVL_PageSizeOrientation"),
            (Lines{"Incorrect page size or orientation", "  Required: 215.9 mm by 279.4 mm",
                   "  Current: 215.907 mm by 279.4 mm", "  Fix: Change the page size in the document setup"}));
  // A document that keeps units of its own is shown in those.
  EXPECT_EQ(Check(Document(R"({"pageWidth": 612, "pageHeight": 720})", {"{}"}, R"({"units": {"page": "in"}})"),
                  "CRVL_PageSizeOrientation"),
            (Lines{"Incorrect page size or orientation", "  Required: 8.5 in by 11 in", "  Current: 8.5 in by 10 in",
                   "  Fix: Change the page size in the document setup"}));
}

// Live preflight looks again when the user changes what a rule reads, and again when the change is undone.
TEST_F(DocumentRulesTest, AnEditOfTheSetupOrOfAnItemIsCheckedAgainAndSoIsItsUndo) {
  // Written out in full because Document makes no items and puts one page on each spread. The
  // bleed of 9 and the slug of 18 just meet the default minimums, and the item has a fixed uid so
  // that an edit can address it.
  const std::string document = R"({"setup": {"bleed": 9, "slug": 18}, "spreads": [{"pages": [{}, {}], "items": [
    {"kind": "graphicFrame", "uid": 10, "bounds": [100, -100, 200, 100], "fill": "Black"}]}]})";
  // Each row pairs a rule with one edit that must break it. The page size rule for several pages
  // appears twice, since it can be broken from either side: by changing the setup or by changing a
  // single page.
  const struct {
    const char* rule_id;
    RuleCheckTest::Params params;
    // A std::function, since every lambda has a type of its own and the rows must share one.
    std::function<void(host::Document&)> edit;
  } kEdits[] = {
      {"CRVL_BleedSlug",
       {},
       [](host::Document& open) {
         // Takes one side from 9 to 3 and leaves the others at the minimum, so a single short side
         // is enough to make the rule report.
         host::SetBleed(open, {3, 9, 9, 9});
       }},
      {"CRVL_BleedSlug",
       {{"slug_enabled", ScriptData(true)}},
       [](host::Document& open) {
         // The slug is not checked by default, so this row needs slug_enabled in its parameters;
         // without it the edit would leave the results empty.
         host::SetSlug(open, {18, 0, 18, 18});
       }},
      {"CRVL_PageSizeOrientation", {}, [](host::Document& open) { host::SetSetupPageSize(open, 595, 842); }},
      {"CRVL_MultiPageSizes", {}, [](host::Document& open) { host::SetSetupPageSize(open, 595, 842); }},
      {"CRVL_MultiPageSizes", {}, [](host::Document& open) { host::SetPageSize(open, FirstPage(open), 595, 842); }},
      {"CRVL_TransparencyBlending", {}, [](host::Document& open) { host::SetBlendSpace(open, 2); }},
      {"CRVL_HiddenPageItem", {}, [](host::Document& open) { host::SetItemHidden(open, UID(10), true); }},
  };
  for (const auto& [rule_id, params, edit] : kEdits) {
    SCOPED_TRACE(rule_id);
    host::Document& open = Open(document, rule_id, params);
    // The untouched document must pass first; otherwise a result after the edit would not prove
    // that the edit caused it.
    EXPECT_THAT(Results(open), IsEmpty());
    edit(open);
    // Asks only that something is reported, since the exact lines of most of these rules are
    // checked in the tests above.
    EXPECT_THAT(Results(open), Not(IsEmpty()));
    // One Undo must take back the whole edit, so each edit function has to leave a single step in
    // the history. If nothing can be undone the test stops here, as the check after it would mean
    // nothing.
    ASSERT_TRUE(TheHost().History().Undo());
    EXPECT_THAT(Results(open), IsEmpty());
    // Closes the edited document before the next row opens a new one from the same text, so the
    // rows do not build on each other.
    host::CloseDocument(open);
  }
}

// Validates one parameter at a time, without a document. A wrong type, an unlisted choice or, for
// most rules, an unknown key gives the invalid parameter error; a number of the right type beyond
// its limits gives the out of range error.
TEST_F(DocumentRulesTest, ParametersAreValidatedByTypeAndRange) {
  // The limits are inclusive: 432.0 and 9999 pass, while 432.5 and 10000 do not, though an excess
  // as small as 0.000000005 is let through. The "anything" row shows that the rule for several
  // page sizes accepts a key it does not know. Comparison types 5 for the bleed and 6 for the page
  // count are refused here, although the tests above run the rules with them and get no report.
  const struct {
    const char* rule_id;
    const char* key;
    // The C++ type of the literal decides the outcome: 10 is an integer and is refused for a
    // bleed, although 10.0 would lie within the range, and 612 is refused for a width in the same
    // way.
    ScriptData value;
    ErrorCode expected;
  } kCases[] = {
      {"CRVL_BleedSlug", "bleed_l", ScriptData(432.0), kSuccess},
      {"CRVL_BleedSlug", "bleed_l", ScriptData(432.000000005), kSuccess},
      {"CRVL_BleedSlug", "bleed_l", ScriptData(432.5), kScriptOutOfRangeError},
      {"CRVL_BleedSlug", "slug_b_aux", ScriptData(-0.5), kScriptOutOfRangeError},
      {"CRVL_BleedSlug", "bleed_l", ScriptData(10), kScriptInvalidParameterError},
      {"CRVL_BleedSlug", "bleed_comparison_type", ScriptData(4), kSuccess},
      {"CRVL_BleedSlug", "bleed_comparison_type", ScriptData(5), kScriptInvalidParameterError},
      // A flag reads as off unless it is a bool, yet only an integer is refused, and 1 to 4 are not.
      {"CRVL_BleedSlug", "bleed_enabled", ScriptData(true), kSuccess},
      {"CRVL_BleedSlug", "slug_enabled", ScriptData(7), kScriptInvalidParameterError},
      {"CRVL_BleedSlug", "slug_enabled", ScriptData(0), kScriptInvalidParameterError},
      {"CRVL_BleedSlug", "slug_enabled", ScriptData(2), kSuccess},
      {"CRVL_BleedSlug", "tolerance", ScriptData(VXString::FromUtf8("wide")), kSuccess},
      {"CRVL_BleedSlug", "bleed_min_l", ScriptData(9.0), kScriptInvalidParameterError},
      {"CRVL_PageCount", "comparison_value", ScriptData(0), kScriptOutOfRangeError},
      {"CRVL_PageCount", "comparison_value_aux", ScriptData(10000), kScriptOutOfRangeError},
      {"CRVL_PageCount", "comparison_value", ScriptData(9999), kSuccess},
      {"CRVL_PageCount", "comparison_value", ScriptData(0.5), kSuccess},
      {"CRVL_PageCount", "comparison_type", ScriptData(6), kScriptInvalidParameterError},
      {"CRVL_PageCount", "min_pages", ScriptData(3), kScriptInvalidParameterError},
      {"CRVL_PageSizeOrientation", "width", ScriptData(0.5), kScriptOutOfRangeError},
      {"CRVL_PageSizeOrientation", "height", ScriptData(15552.0), kSuccess},
      {"CRVL_PageSizeOrientation", "width", ScriptData(612), kScriptInvalidParameterError},
      {"CRVL_PageSizeOrientation", "ignore_orientation", ScriptData(3), kSuccess},
      {"CRVL_PageSizeOrientation", "depth", ScriptData(1.0), kScriptInvalidParameterError},
      {"CRVL_MultiPageSizes", "anything", ScriptData(1), kSuccess},
      {"CRVL_TransparencyBlending", "space", ScriptData(9), kSuccess},
      {"CRVL_TransparencyBlending", "spaces", ScriptData(2), kScriptInvalidParameterError},
  };
  for (const auto& [rule_id, key, value, expected] : kCases) {
    // The key is added to the trace because many rows share a rule, and the rule's name alone
    // would not tell which parameter failed.
    SCOPED_TRACE(std::string(rule_id) + " " + key);
    EXPECT_EQ(Validate(rule_id, key, value), expected);
  }
}

}  // namespace
}  // namespace test
