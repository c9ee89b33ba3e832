/*
 * Checks the font catalog from two sides: what a lookup returns, and whether the bitmap fonts it
 * lists agree with FreeType. The first test looks up a system font, then copies that font's file
 * beside a document to show that the document's own catalog finds it there, along with a face
 * declared only in JSON. The second walks the bitmap font directory and then the catalog, so a
 * missing entry and a wrongly named one both fail. Both tests read the fonts installed on the
 * machine.
 */
#include <ft2build.h>
#include FT_FREETYPE_H

#include "host/api/scope_guard.h"
#include "host/layout/documents.h"
#include "host/text/fonts.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

using FontsTest = HostTest;

TEST_F(FontsTest, FontsComeFromTheSystemAndFromBesideTheDocumentWithTheirFacts) {
  const host::FontFace* installed = host::FontCatalog::Installed().Find("DejaVu Sans Mono", "Book");
  ASSERT_NE(installed, nullptr);
  EXPECT_EQ(installed->type_number, 1);
  EXPECT_EQ(installed->technology, 0);
  // An advance of 1233/2048 of the size gives about 6.02 at size 10; the tolerance absorbs
  // floating-point rounding.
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
  // 0.75 * 8 is exactly 6 in binary floating point, so plain equality is enough here.
  EXPECT_EQ(document.Text().fonts.Advance(*declared, U'x', 8), 6);
  EXPECT_TRUE(declared->files.empty());
  // With no file behind the face there is no glyph table to consult, and the character code itself
  // comes back as the glyph.
  EXPECT_EQ(document.Text().fonts.GlyphOf(*declared, U'x'), U'x');
}

// The catalog lists the system's compiled bitmap fonts without opening them: by the same names, from the same files, as
// FreeType gives them, so that a lookup finds what it would find if every file were opened.
TEST_F(FontsTest, BitmapFontsAreListedByTheNamesThatFreeTypeGivesThem) {
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  const ScopeGuard done([library] { FT_Done_FreeType(library); });
  const auto names_of = [&](const std::string& path) -> std::optional<std::pair<std::string, std::string>> {
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) return std::nullopt;
    const ScopeGuard done_face([face] { FT_Done_Face(face); });
    if (!face->family_name) return std::nullopt;
    // The strings are copied because FreeType owns the names and the guard frees the face on
    // return. A null style becomes "Regular".
    return std::pair(std::string(face->family_name), std::string(face->style_name ? face->style_name : "Regular"));
  };
  const host::FontCatalog& installed = host::FontCatalog::Installed();
  int bitmaps = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/usr/share/fonts/X11/misc")) {
    const std::string path = entry.path().native();
    if (!path.ends_with(".pcf.gz")) continue;
    ++bitmaps;
    SCOPED_TRACE(path);
    const auto names = names_of(path);
    // Files that FreeType cannot open or finds nameless are skipped, though they still count
    // towards the total.
    if (!names) continue;
    const host::FontFace* face = installed.Find(names->first, names->second);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->type_number, host::kNoApplicationType);
  }
  // xfonts-base's misc fonts: nameless cursor and symbol fonts among them, and families in several styles.
  EXPECT_GT(bitmaps, 100);
  // The reverse direction: an empty result never equals a pair, so listing a nameless or
  // unreadable file fails too.
  for (const host::FontFace* face : installed.Faces()) {
    const std::string path = face->files.empty() ? "" : face->files.front().Path();
    if (!path.ends_with(".pcf.gz")) continue;
    SCOPED_TRACE(path);
    EXPECT_EQ(names_of(path), std::pair(face->family, face->style));
  }
}

}  // namespace
}  // namespace test
