// What the host tells of the styles and local overrides of text: the strands, the styles of unstyled text, and what a
// saved style still sets.
#include <nlohmann/json.hpp>

#include "host/api/documents.h"
#include "host/api/text_attributes.h"
#include "host/api/text_views.h"
#include "host/layout/documents.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

constexpr char kDocument[] = R"({
  "styles": {"paragraph": [{"uid": 60, "name": "Body", "format": {"size": 10}},
                           {"uid": 61, "name": "Quote", "basedOn": "Body", "format": {"fontStyle": "Oblique"}}],
             "character": [{"uid": 62, "name": "Loud", "format": {"size": 20}}]},
  "stories": [{"uid": 200, "frames": [10], "text": "Plain, quoted and loud.",
               "runs": [{"length": 7}, {"length": 7, "paragraphStyle": "Quote", "fontStyle": "Oblique", "size": 12},
                        {"length": 10, "characterStyle": "Loud", "size": 20}]}],
  "spreads": [{"uid": 5, "pages": [{}], "items": [{"kind": "textFrame", "uid": 10, "bounds": [0, 0, 300, 100]}]}]
})";

class AttributesTest : public HostTest {
 protected:
  AttributesTest() : document_(host::OpenDocument(Write("doc.json", kDocument))) {}
  ~AttributesTest() override { host::CloseDocument(document_); }

  InterfacePtr<IStyleRuns> Strand(ClassID strand) const {
    const auto text = Query<IStoryText>(&document_, UID(200));
    return text ? text->QueryStrandOfClass<IStyleRuns>(strand) : nullptr;
  }

  host::Document& document_;
};

// A strand's answer always reaches past the asked index, so that a walk by its lengths ends.
TEST_F(AttributesTest, StrandsAnswerForRunsThatReachPastTheIndexAndForUnstyledText) {
  const auto paragraphs = Strand(kParagraphStrandClass);
  const auto characters = Strand(kCharacterStrandClass);
  ASSERT_TRUE(paragraphs && characters);
  const int32_t length = Query<IStoryText>(&document_, UID(200))->Length();
  for (int32_t index = -1; index <= length; ++index) {
    SCOPED_TRACE(index);
    int32_t run = 0;
    paragraphs->AppliedStyleAt(index, run);
    EXPECT_GE(run, 1);
    characters->NewOverridesAt(index, run);
    EXPECT_GE(run, 1);
  }
  int32_t run = 0;
  characters->AppliedStyleAt(3, run);
  EXPECT_EQ(run, 4);

  const auto catalog =
      Query<IStyleCatalog>(QueryRoot<IHostDocument>(&document_)->WorkspaceRef(), IStyleCatalog::kParagraphStylesIID);
  const UID root = paragraphs->AppliedStyleAt(0, run);
  EXPECT_EQ(root, catalog->RootStyleUID());
  EXPECT_EQ(Query<INamedStyle>(&document_, root)->Name(), VXString::FromUtf8("[No Paragraph Style]"));
  const auto styles = QueryRoot<IStyleDefinitions>(&document_);
  EXPECT_EQ(styles->NewAttributeList(characters->AppliedStyleAt(0, run))->CountBosses(), 0);
  EXPECT_EQ(styles->NewAttributeList(UID(62))->CountBosses(), 1);
  EXPECT_EQ(styles->NewAttributeList(UID(61))->CountBosses(), styles->NewAttributeList(root)->CountBosses());

  // The quote sets 12 points where its style gives Body's 10, in the face that it sets itself; the loud text is as its
  // character style sets it.
  EXPECT_EQ(characters->NewOverridesAt(7, run)->CountBosses(), 1);
  EXPECT_EQ(characters->NewOverridesAt(14, run)->CountBosses(), 0);
  EXPECT_EQ(paragraphs->NewOverridesAt(7, run)->CountBosses(), 0);
}

// A saved style sets what it set before, and no more: the defaults of a run stay out of it.
TEST_F(AttributesTest, SavingKeepsWhatAStyleSetsAndLeavesTheStylesOfUnstyledTextOut) {
  host::SaveDocument(document_, File("saved.json"));
  const nlohmann::json saved = nlohmann::json::parse(Read("saved.json"));
  EXPECT_EQ(saved["styles"]["character"][0]["format"], nlohmann::json({{"size", 20}}));
  EXPECT_EQ(saved["styles"]["paragraph"][1]["format"], nlohmann::json({{"fontStyle", "Oblique"}}));
  EXPECT_EQ(saved["styles"]["paragraph"].size(), 2);
}

}  // namespace
}  // namespace test
