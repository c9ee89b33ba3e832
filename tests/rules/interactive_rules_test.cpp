// The rules that look at what placed content and interactive items carry beyond their ink: media, animation,
// buttons and form fields, and the colour profiles of placed graphics.
#include "host/api/errors.h"
#include "rule_check_fixture.h"

namespace test {
namespace {

// The items go in as raw JSON text, so several of them need ", " between them, and an empty string
// gives a spread without items.
std::string Items(const std::string& items) { return R"({"spreads": [{"pages": [{}], "items": [)" + items + "]}]}"; }

// The settings are bare JSON members without a leading comma. The comma is added here when there
// are settings, so Item("button") still comes out as valid JSON: {"kind": "button", "bounds": [0,
// 0, 100, 100]}.
std::string Item(const std::string& kind, const std::string& settings = "") {
  return R"({"kind": ")" + kind + R"(", "bounds": [0, 0, 100, 100])" + (settings.empty() ? "" : ", " + settings) + "}";
}

// A sound or video in its frame.
std::string Media(int kind, bool legacy) {
  // The frame holds the media as its one child. "legacy" is written when true and otherwise left
  // out, so the rows for current formats rely on the document's default. Sound links to clip.mov
  // just as video does, so differing verdicts come from the kind and the flag, not from the file
  // name.
  return Item("graphicFrame",
              R"("items": [)" +
                  Item("media", R"("mediaKind": )" + std::to_string(kind) + (legacy ? R"(, "legacy": true)" : "") +
                                    R"(, "link": {"path": "clip.mov"})") +
                  "]");
}

using InteractiveRulesTest = RuleCheckTest;

// The leading blanks are part of the expected text. PrintNode gives a node at depth 1 two blanks
// and its details two more, so the details of an object under its criteria start with four.
const std::string kButtonProblem =
    "    Problem: The button only works in interactive documents; print shows one still state";
const std::string kButtonFix =
    "    Fix: Convert the button back to ordinary objects, or keep it for interactive exports only";
const std::string kMSOProblem = "    Problem: Only the shown state of the multi-state object prints";
const std::string kMSOFix = "    Fix: Release the states as ordinary objects, or show the state that should print";
// Sound and video share this text, so a row that expects it does not show which of the two the
// rule took the media for; the no_Audio and no_Video rows show that.
const std::string kMediaProblem =
    "    Problem: Sound and video do not print; only the poster frame appears on the page";
const std::string kMediaFix = "    Fix: Replace the media with a still image, or keep it for interactive exports only";
const std::string kLegacyAudioProblem =
    "    Problem: The sound is in an outdated format that current players do not play";
const std::string kLegacyAudioFix = "    Fix: Convert the sound to a current format and relink it";
// This wording also covers legacy media that is neither sound nor video, as the row with kind 6
// expects.
const std::string kLegacyVideoProblem =
    "    Problem: The video is in an outdated format that current players do not play";
const std::string kLegacyVideoFix = "    Fix: Convert the video to a current format and relink it";

// A row holds its name, the document, the parameters to set and the expected lines. Rows without
// parameters run on the rule's defaults, which report buttons, form fields, multi-state objects
// and animation; a no_ parameter set to false lets its kind through. An empty list of lines means
// that not even the criteria line appears.
TEST_F(InteractiveRulesTest, InteractiveItemsAreReportedByKindUnderOneCriteria) {
  const Lines button = {"Interactive element", "  Button \"1\"", kButtonProblem, kButtonFix};
  // The last row fixes how a value of the wrong type counts. The number 1 is not taken as true,
  // and the rule does not fall back on its default either, since the default would report the
  // button. The test is simply off, as with false.
  CheckEach("CRVL_InteractiveContent",
            {
                {"an ordinary frame", Items(Item("graphicFrame")), {}, {}},
                {"a button", Items(Item("button")), {}, button},
                {"a button while buttons are allowed", Items(Item("button")), {{"no_Button", ScriptData(false)}}, {}},
                {"a form field",
                 Items(Item("formField")),
                 {},
                 {"Interactive element", "  Form field \"1\"",
                  "    Problem: The form field only works in interactive documents; print shows it empty",
                  "    Fix: Convert the form field back to ordinary objects, or keep it for interactive exports only"}},
                {"a form field while form fields are allowed",
                 Items(Item("formField")),
                 {{"no_FormField", ScriptData(false)}},
                 {}},
                {"a multi-state object",
                 Items(Item("multiState")),
                 {},
                 {"Interactive element", "  Multi-state object \"1\"", kMSOProblem, kMSOFix}},
                {"an animated frame",
                 Items(Item("graphicFrame", R"("animated": true)")),
                 {},
                 {"Interactive element", "  Graphic frame \"1\"",
                  "    Problem: The animation does not play in print; the item prints in its starting state",
                  "    Fix: Remove the animation, or check that the starting state is the one to print"}},
                {"an animated frame while animation is allowed",
                 Items(Item("graphicFrame", R"("animated": true)")),
                 {{"no_AnimatedObject", ScriptData(false)}},
                 {}},
                {"a parameter of another type switches its test off",
                 Items(Item("button")),
                 {{"no_Button", ScriptData(int32_t{1})}},
                 {}},
            });
}

// Two tests apply independently: whether the media is sound or video, and whether its format is
// outdated. Legacy kind 3 fails both and gives two problems, legacy kind 6 fails the second alone,
// and legacy kind 1 with no_StrobeIncompatible set to false fails the first alone.
TEST_F(InteractiveRulesTest, MediaIsJudgedByItsKindAndFormat) {
  // The results list an object's problems by kind.
  const auto media = [](const std::vector<std::string>& details) {
    // The criteria line comes once, however many problems follow. The object's own line is
    // repeated before each problem, so callers pass the clip line again for the second one.
    Lines lines = {"Interactive element"};
    for (const std::string& detail : details) lines.push_back(detail);
    return lines;
  };
  // The reported object is the media, shown by its linked file's name, and not the frame around
  // it, which would read "Graphic frame".
  const std::string clip = "  clip.mov \"1\"";
  CheckEach("CRVL_InteractiveContent",
            {
                {"video", Items(Media(0, false)), {}, media({clip, kMediaProblem, kMediaFix})},
                {"audio", Items(Media(5, false)), {}, media({clip, kMediaProblem, kMediaFix})},
                {"audio while audio is allowed", Items(Media(2, false)), {{"no_Audio", ScriptData(false)}}, {}},
                {"video while video is allowed", Items(Media(4, false)), {{"no_Video", ScriptData(false)}}, {}},
                {"legacy audio",
                 Items(Media(2, true)),
                 {},
                 media({clip, kMediaProblem, kMediaFix, clip, kLegacyAudioProblem, kLegacyAudioFix})},
                {"legacy video",
                 Items(Media(3, true)),
                 {},
                 media({clip, kMediaProblem, kMediaFix, clip, kLegacyVideoProblem, kLegacyVideoFix})},
                {"legacy media of another kind is neither audio nor video",
                 Items(Media(6, true)),
                 {},
                 media({clip, kLegacyVideoProblem, kLegacyVideoFix})},
                {"legacy media while outdated formats are allowed",
                 Items(Media(1, true)),
                 {{"no_StrobeIncompatible", ScriptData(false)}},
                 media({clip, kMediaProblem, kMediaFix})},
                {"media of another kind", Items(Media(6, false)), {}, {}},
            });
}

// Validation looks at the key and not at the value's type: a number passes for no_Video, although
// the check above treats a number as switched off. Success here therefore does not mean that the
// value has an effect. A key that the rule does not know, such as no_Hyperlink, is refused.
TEST_F(InteractiveRulesTest, EveryKeyOfTheRuleValidatesWhateverItsValue) {
  EXPECT_EQ(Validate("CRVL_InteractiveContent", "no_Video", ScriptData(int32_t{7})), kSuccess);
  EXPECT_EQ(Validate("CRVL_InteractiveContent", "no_FormField", ScriptData(true)), kSuccess);
  EXPECT_EQ(Validate("CRVL_InteractiveContent", "no_Hyperlink", ScriptData(true)), kScriptInvalidParameterError);
}

// A placed graphic of that kind, in its frame, with what the application learned of its file.
std::string Placed(const std::string& kind, const std::string& facts) {
  // The facts must be a whole JSON object, "{}" when there is nothing to tell. The kind doubles as
  // the file's extension, so a PDF is listed as art.pdf and an image as art.image, the names that
  // the expected lines build from the same kind.
  return Item(
      "graphicFrame",
      R"("items": [)" + Item(kind, R"("facts": )" + facts + R"(, "link": {"path": "art.)" + kind + "\"}") + "]");
}

TEST_F(InteractiveRulesTest, ProfilesThatWouldChangeAPlacedFilesColoursAreReported) {
  // Each tag adds a block of four lines: criteria, object, problem and fix. The blocks keep the
  // order of the tags, so the caller must list them as the results do: "cmyk" before "override",
  // because "CMYK images" sorts before "Images whose".
  const auto reported = [](const std::string& kind, std::initializer_list<const char*> problems) {
    Lines lines;
    for (const char* problem : problems) {
      // The conversion to a string makes this compare the text; two const char pointers would
      // compare addresses.
      if (std::string(problem) == "override") {
        lines.insert(lines.end(),
                     {"Images whose embedded colour profile is overridden", "  art." + kind + " \"1\"",
                      "    Problem: The colour profile embedded in the image is overridden, so its colours convert "
                      "otherwise than its file intends",
                      "    Fix: Use the image's embedded profile, or convert the image in its own application"});
      } else if (std::string(problem) == "cmyk") {
        lines.insert(
            lines.end(),
            {"CMYK images with an active colour profile", "  art." + kind + " \"1\"",
             "    Problem: The CMYK image has a colour profile in use, so its CMYK numbers may change at output",
             "    Fix: Give the image the document's profile, or remove the profile from its file"});
      } else {
        // Any tag other than the two above ends up here; the rows use "graphic". This criteria is
        // for placed PDF, EPS and native documents, the other two are for images.
        lines.insert(lines.end(), {"Placed graphics that do not ignore their CMYK profiles", "  art." + kind + " \"1\"",
                                   "    Problem: The placed graphic's CMYK colours follow their profiles, so their "
                                   "numbers may change at output",
                                   "    Fix: Set the placed graphic to ignore its CMYK profiles"});
      }
    }
    return lines;
  };
  // By default an overridden image without a profile name is passed over. This setting brings it
  // back, as two rows with the same document show.
  const Params uncalibrated_too = {{"overrides_exclude_uncal", ScriptData(false)}};
  // For images, the CMYK criteria needs both a CMYK colour space and a profile in use, so the RGB
  // image with usage 3 passes while the CMYK one is reported. An override counts in either colour
  // space, so an overridden CMYK image falls under both criteria, and no_cmyk_profiles set to
  // false removes just the first. A PDF without facts counts as ignoring its CMYK profiles.
  CheckEach("CRVL_ImageColorManagement",
            {
                {"an image with the document's profile", Items(Placed("image", R"({"colorSpace": "cmyk"})")), {}, {}},
                {"an overridden RGB image",
                 Items(Placed("image", R"({"profile": "Camera RGB", "profileUsage": 2})")),
                 {},
                 reported("image", {"override"})},
                {"an overridden uncalibrated image", Items(Placed("image", R"({"profileUsage": 2})")), {}, {}},
                {"an overridden uncalibrated image, reported too", Items(Placed("image", R"({"profileUsage": 2})")),
                 uncalibrated_too, reported("image", {"override"})},
                {"an overridden CMYK image",
                 Items(Placed("image", R"({"colorSpace": "cmyk", "profile": "Press", "profileUsage": 2})")),
                 {},
                 reported("image", {"cmyk", "override"})},  // The results show criteria in the order of their texts.
                {"a CMYK image with its embedded profile in use",
                 Items(Placed("image", R"({"colorSpace": "cmyk", "profile": "Press", "profileUsage": 3})")),
                 {},
                 reported("image", {"cmyk"})},
                {"a CMYK image without a profile",
                 Items(Placed("image", R"({"colorSpace": "cmyk", "profileUsage": 0})")),
                 {},
                 {}},
                {"an RGB image with its embedded profile in use",
                 Items(Placed("image", R"({"profile": "Camera RGB", "profileUsage": 3})")),
                 {},
                 {}},
                {"an overridden CMYK image while CMYK profiles are allowed",
                 Items(Placed("image", R"({"colorSpace": "cmyk", "profile": "Press", "profileUsage": 2})")),
                 {{"no_cmyk_profiles", ScriptData(false)}},
                 reported("image", {"override"})},
                {"a PDF that ignores CMYK profiles", Items(Placed("pdf", "{}")), {}, {}},
                {"a PDF that follows them",
                 Items(Placed("pdf", R"({"ignoresCMYKProfiles": false})")),
                 {},
                 reported("pdf", {"graphic"})},
                {"an EPS that follows them",
                 Items(Placed("eps", R"({"ignoresCMYKProfiles": false})")),
                 {},
                 reported("eps", {"graphic"})},
                {"a native document that follows them",
                 Items(Placed("nativeDocument", R"({"ignoresCMYKProfiles": false})")),
                 {},
                 reported("nativeDocument", {"graphic"})},
            });
  // As with the interactive rule, a known key passes with a value of any type tried here, and an
  // unknown key fails.
  EXPECT_EQ(Validate("CRVL_ImageColorManagement", "no_cmyk_profiles", ScriptData(int32_t{2})), kSuccess);
  EXPECT_EQ(Validate("CRVL_ImageColorManagement", "no_rgb_profiles", ScriptData(true)), kScriptInvalidParameterError);
}

TEST_F(InteractiveRulesTest, NoProfileIsCheckedWhileColourManagementIsOff) {
  // This is a setting of the host, not of the document or the rule, so it has to be changed before
  // the check runs.
  TheHost().GetSettings().color_management = false;
  // With colour management on, the image would be reported under two criteria and the PDF under a
  // third, as the rows above show. The empty result thus proves that the setting silences image
  // and graphic tests alike.
  EXPECT_EQ(Check(Items(Placed("image", R"({"colorSpace": "cmyk", "profile": "Press", "profileUsage": 2})") + ", " +
                        Placed("pdf", R"({"ignoresCMYKProfiles": false})")),
                  "CRVL_ImageColorManagement"),
            Lines{});
}

}  // namespace
}  // namespace test
