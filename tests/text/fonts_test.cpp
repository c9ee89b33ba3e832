#include "host/layout/documents.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

using FontsTest = HostTest;

TEST_F(FontsTest, FontsComeFromTheSystemAndFromBesideTheDocumentWithTheirFacts) {
  const host::FontFace* installed = host::FontCatalog::Installed().Find("DejaVu Sans Mono", "Book");
  ASSERT_NE(installed, nullptr);
  EXPECT_EQ(installed->type_number, 1);
  EXPECT_EQ(installed->technology, 0);
  EXPECT_NEAR(host::FontCatalog::Installed().Advance(*installed, U'M', 10), 10.0 * 1233 / 2048, 1e-9);
  EXPECT_EQ(host::FontCatalog::Installed().Find("DejaVu Sans Mono", "Nonexistent"), nullptr);
  EXPECT_NE(host::FontCatalog::Installed().GlyphOf(*installed, U'M'), host::FontCatalog::kMissingGlyph);
  EXPECT_EQ(host::FontCatalog::Installed().GlyphOf(*installed, U'\U000F0000'), host::FontCatalog::kMissingGlyph);

  CopyIn(installed->files.front(), "Document fonts/Beside.ttf");
  Write("doc.json",
        R"({"fonts": [{"family": "Pressed", "style": "Bold", "advance": 0.75, "type": 7, "protection": [3]}]})");
  const host::Document& document = host::OpenDocument(File("doc.json"));
  const host::FontFace* beside = document.Text().fonts.Find("DejaVu Sans Mono", "Book");
  ASSERT_NE(beside, nullptr);
  EXPECT_EQ(beside->files.front(), File("Document fonts/Beside.ttf"));
  const host::FontFace* declared = document.Text().fonts.Find("Pressed", "Bold");
  ASSERT_NE(declared, nullptr);
  EXPECT_EQ(declared->type_number, 7);
  EXPECT_THAT(declared->protection, testing::ElementsAre(3));
  EXPECT_EQ(document.Text().fonts.Advance(*declared, U'x', 8), 6);
  EXPECT_TRUE(declared->files.empty());
  EXPECT_EQ(document.Text().fonts.GlyphOf(*declared, U'x'), U'x');
}

}  // namespace
}  // namespace test
