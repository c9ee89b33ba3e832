#include <ft2build.h>
#include FT_FREETYPE_H

#include "host/api/scope_guard.h"
#include "host/layout/documents.h"
#include "host/layout/fonts.h"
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

// A name finds the first face in order of family and style that answers to it in any way, however many faces there
// are, and a face declared after a lookup is found by the next one.
TEST_F(FontsTest, ANameFindsTheFirstFaceThatAnswersToIt) {
  host::FontCatalog catalog;
  const auto declare = [&](const std::string& family, const std::string& style, const std::string& full_name) {
    catalog.Declare({.family = family, .style = style, .full_name = full_name});
  };
  declare("Harbour Face", "Regular", "Harbour Face Regular");
  declare("Harbour Face", "Bold", "Harbour Bold Face");
  declare("Harbour", "Face Bold", "Harbour Face Bold");
  declare("Zephyr", "Regular", "Harbour-FaceBold");
  const struct {
    std::string name;
    std::optional<std::pair<std::string, std::string>> face;
  } kCases[] = {
      {"Harbour Face Regular", std::pair("Harbour Face", "Regular")},
      {"Harbour Face", std::pair("Harbour Face", "Regular")},  // A regular style by its family alone.
      {"Harbour Bold Face", std::pair("Harbour Face", "Bold")},
      // Two faces answer by family and style: the first in order wins.
      {"Harbour Face Bold", std::pair("Harbour", "Face Bold")},
      {"Harbour Face-Bold", std::pair("Harbour Face", "Bold")},
      {" Harbour Face - Bold ", std::pair("Harbour Face", "Bold")},  // Blanks aside.
      // A later face by its full name, an earlier one by family and style with a hyphen.
      {"Harbour-FaceBold", std::pair("Harbour", "Face Bold")},
      {"Zephyr", std::pair("Zephyr", "Regular")},
      {"Harbour", std::nullopt},  // Its only style is not the regular one.
      {"HarbourFace Regular", std::nullopt},
      {"harbour face", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [name, face] : kCases) {
    SCOPED_TRACE(name);
    const host::FontFace* found = catalog.FindNamed(name);
    ASSERT_EQ(found != nullptr, face.has_value());
    EXPECT_EQ(catalog.ShareNamed(name).get(), found);
    if (face) {
      EXPECT_EQ(std::pair(found->family, found->style), *face);
    }
  }

  constexpr int kMany = 5000;
  for (int i = 0; i < kMany; ++i) declare("Many " + std::to_string(i), "Italic", "Many Italic " + std::to_string(i));
  for (int i = 0; i < kMany; ++i) {
    const host::FontFace* found = catalog.FindNamed("Many Italic " + std::to_string(i));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->family, "Many " + std::to_string(i));
    EXPECT_EQ(catalog.FindNamed("Many" + std::to_string(i) + "-Italic"), found);
    EXPECT_EQ(catalog.Find("Many " + std::to_string(i), "Italic"), found);
  }
  EXPECT_EQ(catalog.Find("Many", "Italic"), nullptr);
  EXPECT_EQ(catalog.Find("Harbour Face", "Face Bold"), nullptr);
  EXPECT_EQ(catalog.FindNamed("Many " + std::to_string(kMany)), nullptr);
}

// The catalog lists bitmap and Type 1 fonts without opening them: by the same names, with the same licence, from the
// same files, as FreeType gives them, so that a lookup finds what it would find if every file were opened.
TEST_F(FontsTest, FontsListedWithoutOpeningThemAreListedAsFreeTypeReadsThem) {
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  const ScopeGuard done([library] { FT_Done_FreeType(library); });
  // Family, style and whether the licence restricts embedding.
  using Names = std::tuple<std::string, std::string, bool>;
  const auto read = [&](const std::string& path) -> std::optional<Names> {
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) return std::nullopt;
    const ScopeGuard done_face([face] { FT_Done_Face(face); });
    if (!face->family_name) return std::nullopt;
    return Names{face->family_name, face->style_name ? face->style_name : "Regular",
                 (FT_Get_FSType_Flags(face) & FT_FSTYPE_RESTRICTED_LICENSE_EMBEDDING) != 0};
  };
  const auto listed = [](const std::string& path) {
    return std::ranges::any_of(std::vector<std::string>{".pcf.gz", ".t1", ".pfb"},
                               [&](const std::string& ending) { return path.ends_with(ending); });
  };
  const auto compare = [&](const host::FontCatalog& catalog, const std::string& folder) {
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      const std::string path = entry.path().native();
      if (!listed(path)) continue;
      ++files;
      SCOPED_TRACE(path);
      const auto names = read(path);
      if (names) {
        EXPECT_NE(catalog.Find(std::get<0>(*names), std::get<1>(*names)), nullptr);
      }
    }
    for (const host::FontFace* face : catalog.Faces()) {
      const std::string path = face->files.empty() ? "" : face->files.front().Path();
      if (!listed(path) || !path.starts_with(folder)) continue;
      SCOPED_TRACE(path);
      EXPECT_EQ(read(path), (Names{face->family, face->style, face->technology == host::kRestrictedTechnology}));
    }
    return files;
  };
  // xfonts-base's bitmap fonts, nameless cursor and symbol fonts among them, and the Type 1 fonts of
  // fonts-urw-base35, in text and binary form.
  EXPECT_GT(compare(host::FontCatalog::Installed(), "/usr/share/fonts"), 400);

  // A licence that restricts embedding, in the clear text of a font of a family of its own.
  CopyIn(TRFile("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1"), "NimbusSans-Regular.t1");
  std::string licensed = Read("NimbusSans-Regular.t1");
  licensed.replace(licensed.find("/FullName (Nimbus Sans)"), std::strlen("/FullName (Nimbus Sans)"),
                   "/FullName (Nimbus Sans Licensed Italic) /FSType 2 def");
  licensed.replace(licensed.find("/FamilyName (Nimbus Sans)"), std::strlen("/FamilyName (Nimbus Sans)"),
                   "/FamilyName (Nimbus Sans Licensed)");
  Write("Document fonts/Licensed.t1", licensed);
  Write("doc.json", "{}");
  const host::Document& document = host::OpenDocument(File("doc.json"));
  EXPECT_EQ(compare(document.Text().fonts, File("Document fonts").Path()), 1);
  const host::FontFace* face = document.Text().fonts.Find("Nimbus Sans Licensed", "Italic");
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->technology, host::kRestrictedTechnology);
}

}  // namespace
}  // namespace test
