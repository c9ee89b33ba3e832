// The rules that look at where items lie on their pages: each against the layouts that break it and the nearest ones
// that do not.
#include <sstream>

#include "api/facade.h"
#include "host/api/errors.h"
#include "host/api/session.h"
#include "rule_check_fixture.h"

namespace test {
namespace {

// A spread of two facing pages, 612 by 792 each, the binding at x = 0 and y = 0 at their middle, with these items;
// the master spread, when given, has one page and these items.
std::string Spread(const std::string& items, const std::string& master_items = "",
                   const std::string& layers = R"([{"name": "Art"}])") {
  const std::string masters =
      master_items.empty() ? "" : R"("masters": [{"pages": [{}], "items": [)" + master_items + "]}], ";
  return R"({"layers": )" + layers + ", " + masters + R"("spreads": [{"binding": 1, "pages": [{}, {}], "items": [)" +
         items + "]}]}";
}

// A frame with that left and right edge, from the top of the pages to their bottom, and these further settings.
std::string Frame(int left, int right, const std::string& settings = R"("fill": "Black")") {
  return R"({"kind": "graphicFrame", "bounds": [)" + std::to_string(left) + ", -300, " + std::to_string(right) +
         ", 300]" + (settings.empty() ? "" : ", " + settings) + "}";
}

using LayoutRulesTest = RuleCheckTest;

Lines BlankPages(const std::vector<int>& pages) {
  Lines lines = {"Blank pages"};
  for (const int page : pages) {
    const std::string name = std::to_string(page);
    lines.push_back("  Page " + name + " \"" + name + "\"");
    lines.push_back("    Fix: Delete the page, or give it the content it was meant to have");
  }
  return lines;
}

TEST_F(LayoutRulesTest, APageIsBlankWhenNothingThatOverlapsItPrints) {
  const RuleCheckTest::Params with_master = {{"ignore_master", ScriptData(false)}};
  const RuleCheckTest::Params with_nonprinting = {{"ignore_nonprinting", ScriptData(false)}};
  const std::string black_box = Frame(100, 200);
  CheckEach("CRVL_BlankPages",
            {
                {"nothing on either page", Spread(""), {}, BlankPages({1, 2})},
                {"something on each page", Spread(Frame(-200, -100) + ", " + black_box), {}, {}},
                {"an empty frame", Spread(Frame(-200, -100, "") + ", " + black_box), {}, BlankPages({1})},
                {"a frame with only a stroke",
                 Spread(Frame(-200, -100, R"("stroke": "Black", "strokeWeight": 1)") + ", " + black_box),
                 {},
                 {}},
                {"across the binding", Spread(Frame(-100, 100)), {}, {}},
                // The frame has neither fill nor stroke: its text content prints the text.
                {"a frame of text",
                 R"({"stories": [{"frames": [10], "text": "Words"}], "spreads": [{"binding": 1, "pages": [{}, {}],
                     "items": [{"kind": "textFrame", "uid": 10, "bounds": [-200, -300, -100, 300]}]}]})",
                 {},
                 BlankPages({2})},
                {"a frame of empty paragraphs",
                 R"({"stories": [{"frames": [10], "text": "\r\r"}], "spreads": [{"binding": 1, "pages": [{}, {}],
                     "items": [{"kind": "textFrame", "uid": 10, "bounds": [-200, -300, -100, 300]}]}]})",
                 {},
                 BlankPages({1, 2})},
                {"touching the binding from the right", Spread(Frame(0, 100)), {}, BlankPages({1})},
                {"master items left out", Spread("", Frame(100, 200)), {}, BlankPages({1, 2})},
                {"master items counted", Spread("", Frame(100, 200)), with_master, {}},
                {"non-printing left out",
                 Spread(Frame(-100, 100, R"("fill": "Black", "nonprinting": true)")),
                 {},
                 BlankPages({1, 2})},
                {"non-printing counted",
                 Spread(Frame(-100, 100, R"("fill": "Black", "nonprinting": true)")),
                 with_nonprinting,
                 {}},
            });
}

TEST_F(LayoutRulesTest, TheLayerScopeLeavesHiddenAndNonPrintingLayersOut) {
  const auto facade = UtilsBoss::QueryUtils<Facade::IPreflightFacade>();
  const std::string hidden =
      Spread(Frame(-100, 100, R"("fill": "Black", "layer": "Art")"), "", R"([{"name": "Art", "visible": false}])");
  const std::string nonprinting =
      Spread(Frame(-100, 100, R"("fill": "Black", "layer": "Art")"), "", R"([{"name": "Art", "printable": false}])");
  // Visible and printable layers, by default.
  EXPECT_EQ(Check(hidden, "CRVL_BlankPages"), BlankPages({1, 2}));
  EXPECT_EQ(Check(nonprinting, "CRVL_BlankPages"), BlankPages({1, 2}));
  ASSERT_EQ(facade->SetLayerScope(nullptr, LayerScope::kAllLayers), kSuccess);
  EXPECT_EQ(Check(hidden, "CRVL_BlankPages"), Lines{});
  ASSERT_EQ(facade->SetLayerScope(nullptr, LayerScope::kVisibleLayers), kSuccess);
  EXPECT_EQ(Check(hidden, "CRVL_BlankPages"), BlankPages({1, 2}));
  EXPECT_EQ(Check(nonprinting, "CRVL_BlankPages"), Lines{});
}

TEST_F(LayoutRulesTest, TheBlankPagesRuleTakesAnyValueOfItsOwnKeys) {
  EXPECT_EQ(Validate("CRVL_BlankPages", "ignore_master", ScriptData(3)), kSuccess);
  EXPECT_EQ(Validate("CRVL_BlankPages", "ignore_hidden", ScriptData(true)), kScriptInvalidParameterError);
}

// A spread of that many pages, 612 by 792 each, with the first page right of the binding at that index, a bleed of 9
// all round, and these items. Items are placed by `HazardBox`, in coordinates that start at the top left of the
// spread's pages.
std::string Hazards(int pages, int binding, const std::string& items) {
  std::string page_list;
  for (int page = 0; page < pages; ++page) page_list += page == 0 ? "{}" : ", {}";
  return R"({"setup": {"bleed": 9}, "spreads": [{"binding": )" + std::to_string(binding) + R"(, "pages": [)" +
         page_list + R"(], "items": [)" + items + "]}]}";
}

std::string Number(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// A black frame of that kind; the spread's pages start at x = -612 times the binding index and y = -396.
std::string HazardBox(int binding, double left, double top, double right, double bottom, const std::string& extra = "",
                      const char* kind = "graphicFrame") {
  const double dx = -612.0 * binding;
  const double dy = -396;
  return std::string(R"({"kind": ")") + kind + R"(", "fill": "Black", "bounds": [)" + Number(left + dx) + ", " +
         Number(top + dy) + ", " + Number(right + dx) + ", " + Number(bottom + dy) + "]" +
         (extra.empty() ? "" : ", " + extra) + "}";
}

Lines Hazard(const std::vector<std::string>& items) {
  Lines lines = {"Bleed and trim hazards"};
  for (const std::string& item : items) {
    lines.push_back("  " + item);
    lines.push_back(
        "    Problem: An edge of the item lies between the bleed edge and the live area, where trimming or binding "
        "can cut it or leave a sliver");
    lines.push_back("    Fix: Move the edge into the live area, or extend it to the bleed edge");
  }
  return lines;
}

TEST_F(LayoutRulesTest, AnEdgeBetweenTheBleedAndTheLiveAreaIsAHazard) {
  const Lines frame = Hazard({"Graphic frame \"1\""});
  const RuleCheckTest::Params outside_wider = {{"live_r", ScriptData(36.0)}};
  const RuleCheckTest::Params binding = {{"binding_enabled", ScriptData(true)}};
  CheckEach(
      "CRVL_BleedTrimHazard",
      {
          {"inside the live area", Hazards(1, 0, HazardBox(0, 100, 100, 500, 700)), {}, Lines{}},
          {"left edge in the strip", Hazards(1, 0, HazardBox(0, 5, 100, 500, 700)), {}, frame},
          {"left edge at the strip's end, less the tolerance",
           Hazards(1, 0, HazardBox(0, 17.98, 100, 500, 700)),
           {},
           frame},
          {"left edge on the live area", Hazards(1, 0, HazardBox(0, 18, 100, 500, 700)), {}, Lines{}},
          {"left edge beyond the bleed", Hazards(1, 0, HazardBox(0, -9.5, 100, 500, 700)), {}, Lines{}},
          {"wholly beyond the bleed", Hazards(1, 0, HazardBox(0, -100, 100, -20, 700)), {}, Lines{}},
          {"bottom edge in the strip", Hazards(1, 0, HazardBox(0, 100, 100, 500, 780)), {}, frame},
          // The outside margin is the right one of a right-hand page and the left one of a left-hand page.
          {"right-hand page, outside margin", Hazards(1, 0, HazardBox(0, 100, 100, 580, 700)), outside_wider, frame},
          {"right-hand page, inside margin", Hazards(1, 0, HazardBox(0, 25, 100, 500, 700)), outside_wider, Lines{}},
          {"left-hand pages, outside margin", Hazards(2, 2, HazardBox(2, 25, 100, 500, 700)), outside_wider, frame},
          {"a single page is right-hand, whatever its binding", Hazards(1, 1, HazardBox(1, 25, 100, 500, 700)),
           outside_wider, Lines{}},
          // Beside the binding of facing pages, at 612, the strips begin one point away.
          {"beside the binding, not checked", Hazards(2, 1, HazardBox(1, 620, 100, 1000, 700)), {}, Lines{}},
          {"beside the binding", Hazards(2, 1, HazardBox(1, 620, 100, 1000, 700)), binding,
           Hazard({"Graphic frame \"2\""})},
          {"at the binding", Hazards(2, 1, HazardBox(1, 612.5, 100, 1000, 700)), binding, Lines{}},
          // A frame cuts what it holds to its own outline.
          {"clipped by its frame",
           Hazards(1, 0, HazardBox(0, 100, 100, 500, 700, R"("items": [)" + HazardBox(0, 5, 5, 600, 780) + "]")),
           {},
           Lines{}},
          {"not clipped by a group",
           Hazards(1, 0,
                   HazardBox(0, 100, 100, 500, 700, R"("items": [)" + HazardBox(0, 5, 5, 600, 780) + "]", "group")),
           {},
           frame},
          // Inside a button only the button counts.
          {"inside a button",
           Hazards(1, 0,
                   HazardBox(0, 100, 100, 500, 700, R"("items": [)" + HazardBox(0, 5, 150, 200, 400) + "]", "button")),
           {},
           Lines{}},
          {"a button", Hazards(1, 0, HazardBox(0, 5, 100, 500, 700, "", "button")), {}, Hazard({"Button \"1\""})},
      });
}

TEST_F(LayoutRulesTest, TheLiveAreaMarginsAreLengthsUpTo432Points) {
  EXPECT_EQ(Validate("CRVL_BleedTrimHazard", "live_t", ScriptData(432.0)), kSuccess);
  EXPECT_EQ(Validate("CRVL_BleedTrimHazard", "live_t", ScriptData(432.5)), kScriptOutOfRangeError);
  EXPECT_EQ(Validate("CRVL_BleedTrimHazard", "live_b", ScriptData(10)), kScriptInvalidParameterError);
  EXPECT_EQ(Validate("CRVL_BleedTrimHazard", "tolerance", ScriptData(VXString::FromUtf8("any"))), kSuccess);
  EXPECT_EQ(Validate("CRVL_BleedTrimHazard", "live_x", ScriptData(1.0)), kScriptInvalidParameterError);
}

}  // namespace
}  // namespace test
