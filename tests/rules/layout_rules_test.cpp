// The rules that look at where items lie on their pages: each against the layouts that break it and the nearest ones
// that do not.
#include "api/facade.h"
#include "host/api/errors.h"
#include "host/api/session.h"
#include "rule_check_fixture.h"

namespace test {
namespace {

using Lines = std::vector<std::string>;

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

struct Case {
  const char* what;
  std::string document;
  RuleCheckTest::Params params;
  Lines lines;
};

class LayoutRulesTest : public RuleCheckTest {
 protected:
  void CheckEach(const char* rule_id, const std::vector<Case>& cases) {
    for (const auto& [what, document, params, lines] : cases) {
      SCOPED_TRACE(what);
      EXPECT_EQ(Check(document, rule_id, params), lines);
    }
  }
};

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

}  // namespace
}  // namespace test
