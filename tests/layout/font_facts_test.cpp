// What the type rules learn of fonts, checked with `preflight check` as a user runs it: each fact comes from the font
// file where the file holds it, from the document where it declares the font, or from what the document records of a
// placed file; each case has a twin that the rule passes.
#include "tests/support/host_fixture.h"

namespace test {
namespace {

// Font files of Debian's packages, which the project installs itself.
const std::string kType1 = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";
const std::string kType1Binary = "/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb";
const std::string kOpenTypeCFF = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
const std::string kBitmap = "/usr/share/fonts/X11/misc/6x13-ISO8859-1.pcf.gz";

// A bitmap font in text form, of a family that no system folder holds; no package ships one.
const std::string kTextBitmapName = "kestrel.bdf";
const char kTextBitmap[] = R"(STARTFONT 2.1
FONT -misc-Kestrel Dots-medium-r-normal--8-80-75-75-c-50-iso10646-1
SIZE 8 75 75
FONTBOUNDINGBOX 5 8 0 -1
STARTPROPERTIES 2
FAMILY_NAME "Kestrel Dots"
WEIGHT_NAME "Medium"
ENDPROPERTIES
CHARS 1
STARTCHAR F
ENCODING 70
SWIDTH 625 0
DWIDTH 5 0
BBX 5 8 0 -1
BITMAP
F8
80
80
F0
80
80
80
00
ENDCHAR
ENDFONT
)";

using Params = std::vector<std::pair<std::string, bool>>;

std::string Profile(const std::string& rule_id, const Params& params) {
  std::string parameters;
  for (const auto& [key, on] : params) {
    parameters +=
        R"(<parameter name=")" + key + R"(" value_type="type_boolean" value=")" + (on ? "true" : "false") + R"(" />)";
  }
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<interchange type="preflight-snippet/1">
  <?pgx snippet-type="PreflightProfile"?>
  <profile name="One rule" description="">
    <builtin_instance id=")" +
         rule_id + R"(" state="state_error" marked="false">)" + parameters + R"(</builtin_instance>
  </profile>
</interchange>
)";
}

// A page with a frame of the text in one run of this format; `place` wraps the frame, "%" standing for it.
std::string TextPage(const std::string& format, const std::string& fonts = "[]", const std::string& text = "Fine print",
                     const std::string& place = "%") {
  std::string item = place;
  item.replace(item.find('%'), 1, R"({"kind": "textFrame", "uid": 10, "bounds": [0, 0, 300, 100]})");
  // The run covers the text and its closing character.
  const auto length = std::ranges::count_if(text, [](char byte) { return (byte & 0xC0) != 0x80; }) + 1;
  return R"({"fonts": )" + fonts + R"(, "stories": [{"frames": [10], "text": ")" + text + R"(", "runs": [{"length": )" +
         std::to_string(length) + ", " + format + R"(}]}], "spreads": [{"pages": [{}], "items": [)" + item + "]}]}";
}

std::string SetIn(const std::string& family, const std::string& style = "Regular") {
  return R"("font": ")" + family + R"(", "fontStyle": ")" + style + R"(")";
}

// A page with a placed PDF whose artwork sets "Small print" in a font of these keys.
std::string PlacedText(const std::string& keys) {
  return R"({"spreads": [{"pages": [{}], "items": [{"kind": "graphicFrame", "bounds": [0, 0, 100, 100],
    "items": [{"kind": "pdf", "bounds": [0, 0, 100, 100], "link": {"path": "art.pdf", "size": 4},
    "facts": {"artwork": [{"box": [10, 10, 90, 20], "space": "gray", "components": [100],
    "text": {"characters": "Small print", )" +
         keys + "}}]}}]}]}]}";
}

// A page with a placed EPS that names these fonts, quoted and separated by commas.
std::string PlacedFonts(const std::string& names) {
  return R"({"spreads": [{"pages": [{}], "items": [{"kind": "graphicFrame", "bounds": [0, 0, 100, 100],
    "items": [{"kind": "eps", "bounds": [0, 0, 100, 100], "link": {"path": "art.eps", "size": 4},
    "facts": {"fontsUsed": [)" +
         names + "]}}]}]}]}";
}

struct Case {
  const char* what;
  std::string rule_id;
  Params params;
  std::string document;
  // Put in "Document fonts" beside the document: a font file copied in, or kTextBitmapName, written there.
  std::vector<std::string> document_fonts;
  std::string shown;  // What the check prints below its first line; empty: no problems.
};

const char kRuledOutNative[] =
    "        Fix: Set the text in an allowed font, or ask the printer whether this font can be used\n";
const char kRuledOutPlaced[] =
    "        Fix: Open the placed file in its own application and change or outline the font, then update the link\n";

// The font usage rule's finding for one object.
std::string RuledOut(const std::string& font, const std::string& object, const std::string& names,
                     const char* fix = kRuledOutNative) {
  return "\nText\n  Fonts that the job does not allow [CRVL_FontUsage]: 1\n    " + font + ": 1\n      " + object +
         "\n        Problem: The text is set in a font that is ruled out: " + names + "\n" + fix +
         "\n1 problem found.\n";
}
const char kFinePrint[] = "“Fine print ” (11 characters) on page 1";
const char kPlacedPDF[] = "art.pdf on page 1";

std::string Distorted(const std::string& actual) {
  return "\nText\n  Non-proportional type scaling [CRVL_ScaledType]: 1\n    “Fine print ” (11 characters) on page "
         "1\n      Problem: The characters are drawn wider or narrower than the font designs them\n      Distortion: " +
         actual +
         "\n      Fix: Set the horizontal and vertical scale of the type to 100 %, and scale its frame "
         "proportionally\n\n1 problem found.\n";
}

class FontFactsTest : public FolderTest {};

TEST_F(FontFactsTest, EachFontFactThatARuleReadsComesFromTheFileOrTheDocument) {
  const Params kEveryTechnology = {{"no_Type1", true},       {"no_TrueType", true},  {"no_CID", true},
                                   {"no_GBX", true},         {"no_Bitmap", true},    {"no_OpenTypeCFF", true},
                                   {"no_OpenTypeCID", true}, {"no_OpenTypeTT", true}};
  const Case kCases[] = {
      // Font files are read as what they are.
      {"a Type 1 font in text form, Type 1 ruled out",
       "CRVL_FontUsage",
       {{"no_Type1", true}},
       TextPage(SetIn("Nimbus Sans")),
       {kType1},
       RuledOut("Nimbus Sans", kFinePrint, "Type 1")},
      {"a Type 1 font in binary form, Type 1 ruled out",
       "CRVL_FontUsage",
       {{"no_Type1", true}},
       TextPage(SetIn("Nimbus Sans")),
       {kType1Binary},
       RuledOut("Nimbus Sans", kFinePrint, "Type 1")},
      {"the same family with CFF outlines, Type 1 ruled out",
       "CRVL_FontUsage",
       {{"no_Type1", true}},
       TextPage(SetIn("Nimbus Sans")),
       {kOpenTypeCFF},
       ""},
      {"the same family with CFF outlines, CFF ruled out",
       "CRVL_FontUsage",
       {{"no_OpenTypeCFF", true}},
       TextPage(SetIn("Nimbus Sans")),
       {kOpenTypeCFF},
       RuledOut("NimbusSans-Regular", kFinePrint, "OpenType (CFF outlines)")},
      {"a bitmap font, bitmap fonts ruled out",
       "CRVL_FontUsage",
       {{"no_Bitmap", true}},
       TextPage(SetIn("Fixed", "SemiCondensed")),
       {kBitmap},
       RuledOut("Fixed SemiCondensed", kFinePrint, "Bitmap")},
      {"a bitmap font, TrueType ruled out",
       "CRVL_FontUsage",
       {{"no_TrueType", true}},
       TextPage(SetIn("Fixed", "SemiCondensed")),
       {kBitmap},
       ""},
      {"a bitmap font in text form, bitmap fonts ruled out",
       "CRVL_FontUsage",
       {{"no_Bitmap", true}},
       TextPage(SetIn("Kestrel Dots")),
       {kTextBitmapName},
       RuledOut("Kestrel Dots", kFinePrint, "Bitmap")},
      {"a bitmap font in text form, TrueType ruled out",
       "CRVL_FontUsage",
       {{"no_TrueType", true}},
       TextPage(SetIn("Kestrel Dots")),
       {kTextBitmapName},
       ""},
      // The document's own fonts are there for its placed files as much as for its text.
      {"a placed file's font in the document's own fonts",
       "CRVL_MissingFonts",
       {},
       PlacedFonts(R"("Kestrel Dots")"),
       {kTextBitmapName},
       ""},
      {"a placed file's font that is nowhere",
       "CRVL_MissingFonts",
       {},
       PlacedFonts(R"("Kestrel Dots")"),
       {},
       "\nText\n  Missing fonts [CRVL_MissingFonts]: 1\n    Kestrel Dots: 1\n      art.eps on page 1\n        Problem: "
       "The "
       "font is not installed, so the text would print in a substitute font\n        Fix: Install the font, or open "
       "the "
       "placed file in its own application and embed the font\n\n1 problem found.\n"},
      // Technologies that have no free sample are declared.
      {"a declared GBX font, GBX ruled out",
       "CRVL_FontUsage",
       {{"no_GBX", true}},
       TextPage(SetIn("Kestrel"), R"([{"family": "Kestrel", "format": "GBX"}])"),
       {},
       RuledOut("Kestrel Regular", kFinePrint, "Composite (GBX)")},
      {"a declared bitmap font, bitmap fonts ruled out",
       "CRVL_FontUsage",
       {{"no_Bitmap", true}},
       TextPage(SetIn("Kestrel"), R"([{"family": "Kestrel", "format": "bitmap"}])"),
       {},
       RuledOut("Kestrel Regular", kFinePrint, "Bitmap")},
      {"a declared bitmap font, TrueType ruled out",
       "CRVL_FontUsage",
       {{"no_TrueType", true}},
       TextPage(SetIn("Kestrel"), R"([{"family": "Kestrel", "format": "bitmap"}])"),
       {},
       ""},
      // No profile can rule Type 3 out.
      {"a declared Type 3 font, every technology ruled out",
       "CRVL_FontUsage",
       kEveryTechnology,
       TextPage(SetIn("Kestrel"), R"([{"family": "Kestrel", "format": "Type 3"}])"),
       {},
       ""},
      // Either protection code forbids embedding.
      {"a declared font of the other code that forbids embedding",
       "CRVL_FontUsage",
       {},
       TextPage(SetIn("Kestrel"), R"([{"family": "Kestrel", "protection": [5]}])"),
       {},
       RuledOut("Kestrel Regular", kFinePrint, "protected against embedding")},
      {"a declared font of a code that allows embedding",
       "CRVL_FontUsage",
       {},
       TextPage(SetIn("Kestrel"), R"([{"family": "Kestrel", "protection": [1]}])"),
       {},
       ""},
      // Fonts inside placed text.
      {"a placed file's font with a full name of its own",
       "CRVL_FontUsage",
       {{"no_Type1", true}},
       PlacedText(R"("font": "KLMNOP+Fraunces-Bold", "fullName": "Fraunces Bold")"),
       {},
       RuledOut("Fraunces Bold", kPlacedPDF, "Type 1", kRuledOutPlaced)},
      {"a placed file's font with only its name",
       "CRVL_FontUsage",
       {{"no_Type1", true}},
       PlacedText(R"("font": "KLMNOP+Fraunces-Bold")"),
       {},
       RuledOut("Fraunces-Bold", kPlacedPDF, "Type 1", kRuledOutPlaced)},
      {"a placed file's font drawn in a stand-in, CFF ruled out",
       "CRVL_FontUsage",
       {{"no_OpenTypeCFF", true}},
       PlacedText(R"("font": "NimbusSans-Regular", "substitute": "Helvetica-Narrow")"),
       {},
       RuledOut("Helvetica-Narrow", kPlacedPDF, "OpenType (CFF outlines)", kRuledOutPlaced)},
      // Only an embedded font counts as its outlines.
      {"a placed file's font drawn in a stand-in, Type 1 ruled out",
       "CRVL_FontUsage",
       {{"no_Type1", true}},
       PlacedText(R"("font": "NimbusSans-Regular", "substitute": "Helvetica-Narrow")"),
       {},
       ""},
      {"a placed file's protected font",
       "CRVL_FontUsage",
       {},
       PlacedText(R"("font": "KLMNOP+Fraunces-Bold", "protection": [3])"),
       {},
       RuledOut("Fraunces-Bold", kPlacedPDF, "protected against embedding", kRuledOutPlaced)},
      {"a placed file's font that may be embedded",
       "CRVL_FontUsage",
       {},
       PlacedText(R"("font": "KLMNOP+Fraunces-Bold")"),
       {},
       ""},
      {"a placed file's multiple-master font",
       "CRVL_FontUsage",
       {{"no_MultipleMaster", true}},
       PlacedText(R"("font": "KLMNOP+Fraunces-Bold", "designAxes": 2)"),
       {},
       RuledOut("Fraunces-Bold", kPlacedPDF, "multiple master", kRuledOutPlaced)},
      {"a placed file's font of no design axes",
       "CRVL_FontUsage",
       {{"no_MultipleMaster", true}},
       PlacedText(R"("font": "KLMNOP+Fraunces-Bold")"),
       {},
       ""},
      {"a placed file's Type 3 font, every technology ruled out",
       "CRVL_FontUsage",
       kEveryTechnology,
       PlacedText(R"("font": "T3Font_1", "format": "Type 3")"),
       {},
       ""},
      // "ffi" is one glyph of the font, so the missing glyph stands at the fifth position, for the seventh character.
      {"a missing glyph after a ligature",
       "CRVL_MissingGlyph",
       {},
       TextPage(R"("ligatures": true)", "[]", "Office 漢"),
       {},
       "\nText\n  Characters missing from their font [CRVL_MissingGlyph]: 1\n    CJK UNIFIED IDEOGRAPH-6F22 (U+6f22) "
       "on page 1\n      Problem: The font has no glyph for this character, so it would print as a blank box\n      "
       "Fix: Set the character in a font that has it, or replace it with one that the font has\n\n1 problem found.\n"},
      {"ligatures and every glyph present",
       "CRVL_MissingGlyph",
       {},
       TextPage(R"("ligatures": true)", "[]", "Office"),
       {},
       ""},
      // The distortion keeps its figure however far the type is squeezed; the drawing's matrices hold 2^-15 exactly.
      {"squeezed 32,768 to 1",
       "CRVL_ScaledType",
       {},
       TextPage(R"("size": 12)", "[]", "Fine print", R"({"kind": "group", "transform": [1, 0, 0, 0.000030517578125,
         0, 0], "items": [%]})"),
       {},
       Distorted("3276800.0 percent (horizontally)")},
      {"stretched to seven times its width",
       "CRVL_ScaledType",
       {},
       TextPage(R"("horizontalScale": 700)"),
       {},
       Distorted("700.0 percent (horizontally)")},
      {"squeezed 32,768 to 1 both ways",
       "CRVL_ScaledType",
       {},
       TextPage(R"("size": 12)", "[]", "Fine print", R"({"kind": "group", "transform": [0.000030517578125, 0, 0,
         0.000030517578125, 0, 0], "items": [%]})"),
       {},
       ""},
  };
  int number = 0;
  for (const Case& each : kCases) {
    SCOPED_TRACE(each.what);
    const std::string folder = "case" + std::to_string(++number) + "/";
    Write(folder + "art.pdf", "%PDF");
    Write(folder + "doc.json", each.document);
    Write(folder + "one.pfprofile", Profile(each.rule_id, each.params));
    Write(folder + "art.eps", "%!PS");
    for (const std::string& font : each.document_fonts) {
      if (font == kTextBitmapName) {
        Write(folder + "Document fonts/" + font, kTextBitmap);
      } else {
        CopyIn(TRFile(font), folder + "Document fonts/" + font.substr(font.rfind('/') + 1));
      }
    }
    const ProgramResult result = RunProgram({"check", folder + "doc.json", "--profile", folder + "one.pfprofile"});
    EXPECT_EQ(result.status, each.shown.empty() ? 0 : 1) << result.err;
    const std::string below_first_line = result.out.substr(result.out.find('\n') + 1);
    EXPECT_EQ(below_first_line, each.shown.empty() ? "No problems found.\n" : each.shown);
  }
}

}  // namespace
}  // namespace test
