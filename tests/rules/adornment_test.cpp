// The marks that the composer draws beside a run's glyphs, inspected as the rules inspect them: their font and
// whether they overprint.
#include "api/object_model.h"
#include "host/api/layout_ids.h"
#include "host/api/session.h"
#include "host/layout/composition.h"
#include "host/layout/documents.h"
#include "rules/wax_adornment.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

class AdornmentTest : public HostTest {
 protected:
  // The adornment of that class on the first run of a frame of text whose run carries these attributes.
  InterfacePtr<IPreflightObject> Adornment(const std::string& attributes, ClassID adornment) {
    if (document_) host::CloseDocument(*document_);
    host::Document& document = host::OpenDocument(Write("marks.json", R"({"stories": [{"uid": 200, "frames": [10],
      "text": "Marked", "runs": [{"length": 6, )" + attributes + R"(}]}],
      "spreads": [{"pages": [{}], "items": [{"kind": "textFrame", "uid": 10, "bounds": [0, 0, 300, 40]}]}]})"));
    host::ComposeNow(document);
    document_ = &document;
    const auto ids = UtilsBoss::QueryUtils<IPreflightObjectModelUtils>();
    return QuerySession<IPreflightObjectModel>()->QueryObject(
        ids->MakeWaxRunAdornmentID(UIDRef(&document, UID(200)), 0, adornment));
  }

  host::Document* document_ = nullptr;
};

TEST_F(AdornmentTest, OverprintsComeFromTheTextForKentenAndRubyAndFromTheMarkersOwnText) {
  const struct {
    const char* what;
    std::string attributes;
    ClassID adornment;
    bool found;
    bool fill;
    bool stroke;
  } kCases[] = {
      {"kenten fill", R"("kentenKind": 11, "on": ["kentenOverprintFill"])", kKentenAdornmentClass, true, true, false},
      {"kenten neither", R"("kentenKind": 11)", kKentenAdornmentClass, true, false, false},
      {"ruby stroke", R"("rubyFont": {"family": "DejaVu Serif", "style": "Book"}, "on": ["rubyOverprintStroke"])",
       kRubyAdornmentClass, true, false, true},
      {"list marker", R"("listKind": 1, "overprintFill": true)", kBulletsAndNumberingAdornmentClass, true, true, false},
      // A run that no longer draws the mark, and a mark that the inspection does not read.
      {"ruby gone", R"("kentenKind": 11, "on": ["rubyOverprintFill"])", kRubyAdornmentClass, false, false, false},
      {"underline", R"("on": ["underline", "underlineOverprintStroke"])", kUnderlineAdornmentClass, false, false,
       false},
  };
  for (const auto& [what, attributes, adornment, found, fill, stroke] : kCases) {
    SCOPED_TRACE(what);
    const auto object = Adornment(attributes, adornment);
    bool fills = true;
    bool strokes = true;
    EXPECT_EQ(WaxAdornmentHelper(object.get()).GetOverprintFlags(&fills, &strokes), found);
    EXPECT_EQ(fills, fill);
    EXPECT_EQ(strokes, stroke);
  }
}

TEST_F(AdornmentTest, KentenAndRubyWithoutAFontOfTheirOwnHaveNoFontToName) {
  VXString name = VXString::FromUtf8("stale");
  bool missing = true;
  const auto kenten = Adornment(R"("kentenKind": 3)", kKentenAdornmentClass);
  EXPECT_TRUE(WaxAdornmentHelper(kenten.get()).IsValid());
  EXPECT_FALSE(WaxAdornmentHelper(kenten.get()).GetFontName(&name, &missing));
  EXPECT_TRUE(name.IsNull());
  EXPECT_FALSE(missing);
  EXPECT_FALSE(WaxAdornmentHelper(nullptr).GetFontName(&name, &missing));
  // A list marker is found even when nothing is asked of it.
  const auto marker = Adornment(R"("listKind": 2)", kBulletsAndNumberingAdornmentClass);
  EXPECT_TRUE(WaxAdornmentHelper(marker.get()).GetFontName(nullptr, nullptr));
}

}  // namespace
}  // namespace test
