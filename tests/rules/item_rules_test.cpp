// The rules that look at single page items and graphics, each against the items that break it and the nearest ones
// that do not.
#include "host/api/errors.h"
#include "rule_check_fixture.h"

namespace test {
namespace {

// One page holding these items.
std::string Items(const std::string& items) { return R"({"spreads": [{"pages": [{}], "items": [)" + items + "]}]}"; }

// A black frame with these further settings.
std::string Box(const std::string& settings) {
  // The settings are bare JSON members, and the comma before them is added here, so Box("") is a
  // complete plain frame.
  return R"({"kind": "graphicFrame", "bounds": [0, 0, 100, 100], "fill": "Black")" +
         (settings.empty() ? "" : ", " + settings) + "}";
}

// An image in a frame, placed with that transform.
std::string Photo(const std::string& transform, const std::string& facts = "{}") {
  // The transform is a JSON array of six numbers and sits on the image alone; its frame stays
  // unscaled. The facts must be a JSON object. The results list the image as photo.tif, without
  // the folder of its link.
  return R"({"kind": "graphicFrame", "bounds": [0, 0, 100, 100], "items": [{"kind": "image",
    "bounds": [0, 0, 100, 100], "transform": )" +
         transform + R"(, "facts": )" + facts + R"(, "link": {"path": "Links/photo.tif"}}]})";
}

using ItemRulesTest = RuleCheckTest;

// The second document holds a shown frame beside the hidden one. One object in the expected lines
// proves that the shown frame is left out.
TEST_F(ItemRulesTest, AHiddenItemIsReportedAndAShownOneIsNot) {
  CheckEach("CRVL_HiddenPageItem",
            {
                {"shown", Items(Box("")), {}, {}},
                {"hidden",
                 Items(Box("") + ", " + Box(R"("hidden": true)")),
                 {},
                 {"Hidden page items", "  Graphic frame \"1\"", "    Problem: The item is hidden and will not print",
                  "    Fix: Show the item, or delete it if it is not needed"}},
            });
}

TEST_F(ItemRulesTest, AnItemThatUsesTransparencyIsReportedWithItsFix) {
  // Opacity, blending and effects all lead to this same report, so the rows below share it.
  const Lines native = {
      "Transparency used", "  Graphic frame \"1\"", "    Problem: Transparency is applied to: Whole item",
      "    Fix: Give the item full opacity and normal blending without effects, or proof the flattened result"};
  // An opacity of 99.99 already counts, so the value must not be rounded to whole percents before
  // it is compared with 100. Transparency inside a placed file is reported on the image rather
  // than on its frame, and with a fix of its own, because it cannot be removed in the layout.
  CheckEach(
      "CRVL_TransparencyUsage",
      {
          {"opaque", Items(Box(R"("opacity": 100)")), {}, {}},
          {"nearly opaque", Items(Box(R"("opacity": 99.99)")), {}, native},
          {"blended", Items(Box(R"("blendMode": "multiply")")), {}, native},
          {"with effects", Items(Box(R"("effects": true)")), {}, native},
          {"placed content that holds transparency",
           Items(Photo("[1, 0, 0, 1, 0, 0]", R"({"transparency": true})")),
           {},
           {"Transparency used", "  photo.tif \"1\"", "    Problem: Transparency is applied to: Whole item",
            "    Fix: Remove the transparency in the placed file's own application, or proof the flattened result"}},
          {"placed content without", Items(Photo("[1, 0, 0, 1, 0, 0]")), {}, {}},
      });
}

// The figure is the longer scale divided by the shorter, as a percentage: scales of 0.5 and 1 give
// 1 / 0.5 = 200.0 percent, whichever axis is the longer. The direction named is that of the longer
// axis.
TEST_F(ItemRulesTest, AGraphicScaledOutOfProportionIsReportedWithTheLongerAxis) {
  const auto reported = [](const char* actual) {
    return Lines{"Non-proportionally scaled graphics", "  photo.tif \"1\"",
                 "    Problem: The graphic is scaled more in one direction than in the other, so it prints distorted",
                 std::string("    Stretched: ") + actual,
                 "    Fix: Scale the graphic by the same amount in both directions"};
  };
  // At 100 any difference between the axes is too much, but equal axes still pass, since a ratio
  // has to exceed the limit.
  const RuleCheckTest::Params exact = {{"max_scale", ScriptData(100.0)}};
  // The default limit lies between the two nearest rows: 1.004 to 1 gives 100.4 percent and
  // passes, 1.01 to 1 gives 101.0 and is reported. Mirroring passes even the exact limit because
  // the sign of a scale is ignored: -1 and 1 count as equal.
  CheckEach("CRVL_ScaledGraphics",
            {
                {"proportional", Items(Photo("[0.5, 0, 0, 0.5, 0, 0]")), {}, {}},
                {"half as wide", Items(Photo("[0.5, 0, 0, 1, 0, 0]")), {}, reported("200.0 percent (vertically)")},
                {"half as high", Items(Photo("[1, 0, 0, 0.5, 0, 0]")), {}, reported("200.0 percent (horizontally)")},
                {"within the limit", Items(Photo("[1, 0, 0, 1.004, 0, 0]")), {}, {}},
                {"beyond the limit", Items(Photo("[1, 0, 0, 1.01, 0, 0]")), {}, reported("101.0 percent (vertically)")},
                {"beyond an exact limit", Items(Photo("[1, 0, 0, 1.004, 0, 0]")), exact,
                 reported("100.4 percent (vertically)")},
                {"mirrored", Items(Photo("[-1, 0, 0, 1, 0, 0]")), exact, {}},
                // Squeezed flat, it has no proportions left: no ratio, and no infinite percentage.
                {"squeezed flat", Items(Photo("[0, 0, 0, 1, 0, 0]")), {}, {}},
            });
}

// Validation checks the key alone, so a negative limit and even a text are accepted for max_scale.
TEST_F(ItemRulesTest, OnlyTheScaleLimitIsAParameter) {
  EXPECT_EQ(Validate("CRVL_ScaledGraphics", "max_scale", ScriptData(-3.0)), kSuccess);
  EXPECT_EQ(Validate("CRVL_ScaledGraphics", "max_scale", ScriptData(VXString::FromUtf8("big"))), kSuccess);
  EXPECT_EQ(Validate("CRVL_ScaledGraphics", "min_scale", ScriptData(1.0)), kScriptInvalidParameterError);
  // These two rules accept even a key they have no use for, unlike the scaling rule, which refuses
  // min_scale.
  for (const char* rule_id : {"CRVL_HiddenPageItem", "CRVL_TransparencyUsage"}) {
    EXPECT_EQ(Validate(rule_id, "anything", ScriptData(1)), kSuccess) << rule_id;
  }
}

}  // namespace
}  // namespace test
