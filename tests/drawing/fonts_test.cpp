// The font engine as the artwork analysis reads it: fonts from FreeType, and the text objects of text marks.
#include <bit>
#include <cstring>

#include "engine_support.h"
#include "host/drawing/font_engine.h"
#include "host/drawing/graphics_engine.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

using host::EngineRef;
using namespace host::engine;
using ZOL_NT_MT::ZOLCheck;

// The names and the glyph range checked below are those of this font, so the tests need it
// installed at this path.
const std::string kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class FontsTest : public HostTest {
 protected:
  // Stops the test body when the binding failed, as every table it reads comes through the
  // binding.
  void SetUp() override { ASSERT_TRUE(binding_.bound); }

  EngineBinding binding_;
};

TEST_F(FontsTest, AnOrdinaryFontTellsItsNamesTypeAndThatItMayBeEmbedded) {
  const auto facts = ReadFontFile(kSans);
  // The result is empty for a file that cannot be read, so it is checked before it is
  // dereferenced.
  ASSERT_TRUE(facts);
  auto font = EngineRef<Font>::Make(*facts);
  const auto& dictionary = Procedures<FEFontDictProcs>();
  ZOLObject* object = font.get();

  uint32_t permissions = 0;
  ZOLCheck(dictionary.GetPermissions(object, &permissions));
  EXPECT_EQ(permissions, kFEEmbeddingPermitted) << "anything else reports the font as protected";
  int32_t type = -1;
  int32_t technology = -1;
  ZOLCheck(dictionary.GetFontType(object, &type));
  ZOLCheck(dictionary.GetFontTechnology(object, &technology));
  EXPECT_EQ(type, static_cast<int32_t>(FEFontType::kTrueType));
  EXPECT_EQ(technology, static_cast<int32_t>(FEFontType::kTrueType));

  const char* name = nullptr;
  ZOLCheck(dictionary.GetFontName(object, &name));
  EXPECT_STREQ(name, "DejaVuSans");
  char16_t full_name[kFEFullNameCapacity];
  int32_t length = 0;
  bool success = false;
  ZOLCheck(dictionary.GetFullName(object, full_name, &length, &success));
  ASSERT_TRUE(success);
  // The name is built from the reported length and does not count on a terminator in the buffer.
  EXPECT_EQ(std::u16string(full_name, length), u"DejaVu Sans");
  const char* substitute = nullptr;
  ZOLCheck(dictionary.GetSubstituteData(object, &substitute, nullptr));
  EXPECT_STREQ(substitute, "");

  int32_t ranges = 0;
  int32_t first = -1;
  int32_t last = -1;
  ZOLCheck(dictionary.GetNumValidGlyphIDRanges(object, &ranges));
  // One range from 0 to the last glyph stands for the whole font; the upper end is only checked
  // roughly.
  ASSERT_EQ(ranges, 1);
  ZOLCheck(dictionary.GetNthValidGlyphIDRange(object, 0, &first, &last));
  EXPECT_EQ(first, 0);
  EXPECT_GT(last, 1000);
  int32_t axes = -1;
  bool embedded = true;
  ZOLCheck(dictionary.GetNumDesignAxes(object, &axes));
  ZOLCheck(dictionary.WasEmbedded(object, &embedded));
  EXPECT_EQ(axes, 0);
  EXPECT_FALSE(embedded);
  // The extra reference is given back on the next line, so that the font is still freed by its own
  // EngineRef.
  EXPECT_NE(Procedures<FEBaseProcs>().AddRef(object), 0);
  Procedures<FEBaseProcs>().Release(object);
}

TEST_F(FontsTest, FontTypesReportTheirTechnology) {
  // An OpenType file is a wrapper, so its technology follows the outlines inside: CFF counts as
  // Type 1 and TrueType outlines as TrueType. Type 3 is reported as Type 1 as well.
  const std::pair<FEFontType, FEFontType> cases[] = {
      {FEFontType::kOpenTypeCFF, FEFontType::kType1},
      {FEFontType::kOpenTypeCID, FEFontType::kCID},
      {FEFontType::kOpenTypeTrueType, FEFontType::kTrueType},
      {FEFontType::kType3, FEFontType::kType1},
      {FEFontType::kBitmap, FEFontType::kBitmap},
  };
  for (const auto& [type, technology] : cases) EXPECT_EQ(TechnologyOf(type), static_cast<int32_t>(technology));
  // A missing file gives an empty result instead of an exception.
  EXPECT_FALSE(ReadFontFile("/nonexistent/font.otf"));
}

TEST_F(FontsTest, ATextMarkCarriesItsFontTheTypeSizeAndSharedGlyphs) {
  auto font = EngineRef<Font>::Make(*ReadFontFile(kSans));
  // Each record is an ID with a position in units of the type size: an x of 0.6 at size 10 lies 6
  // from the start.
  const std::vector<FEGlyph> glyphs = {{36, 0, 0}, {37, 0.6F, 0}, {38, 1.2F, 0}};
  auto text = EngineRef<Text>::Make(font, VXMatrix::Scaling(10, 10), glyphs, VXRect{0, -0.8, 1.8, 0.2});
  // The size sits in the text and the place on the page in the path, so the two matrices can be
  // read apart below.
  auto path = Path::OfText(text, VXMatrix::Translation(20, 30));

  int32_t path_type = -1;
  ZOLCheck(Procedures<RNDPathProcs>().GetPathType(path.get(), &path_type));
  EXPECT_EQ(path_type, static_cast<int32_t>(RNDPathType::kText));
  ZOLObject* text_object = nullptr;
  const HLDCoordMatrix* text_matrix = nullptr;
  float width = -1;
  uint32_t flags = 1;
  ZOLCheck(Procedures<RNDPathProcs>().GetPathText(path.get(), &text_object, &text_matrix, &width, &flags));
  ASSERT_EQ(text_object, text.get());
  EXPECT_EQ(text_matrix->tx, 20);
  EXPECT_EQ(flags & kRNDPathStroked, 0U);

  // The text object is asked for its own method table, as it came out of the path as a plain
  // object.
  const auto& texts = MethodsOf<FETextProcs>(text_object);
  ZOLObject* text_font = nullptr;
  ZOLCheck(texts.GetFont(text_object, &text_font));
  EXPECT_EQ(text_font, font.get());
  HLDCoordMatrix char_matrix;
  ZOLCheck(texts.GetCharMatrix(text_object, &char_matrix));
  EXPECT_EQ(VXMatrix(char_matrix).GetXScale(), 10) << "the type size";
  int32_t count = 0;
  ZOLCheck(texts.GetNumGlyphs(text_object, &count));
  EXPECT_EQ(count, 3);

  ZOLObject* first_call[3] = {};
  ZOLObject* second_call[3] = {};
  ZOLCheck(texts.GetGlyphs(text_object, &first_call[0], &first_call[1], &first_call[2]));
  ZOLCheck(texts.GetGlyphs(text_object, &second_call[0], &second_call[1], &second_call[2]));
  // Asking twice must not build a second buffer; the glyph, and whatever else the call reports,
  // stay shared.
  EXPECT_EQ(first_call[0], second_call[0]) << "one buffer for every glyph";
  const auto& buffers = Procedures<ZOLSharedBuffProcs>();
  ASSERT_EQ(buffers.GetSize(first_call[0]), 3 * sizeof(FEGlyph));
  FEGlyph second{};
  // Copied out because the buffer is only bytes, which need not be aligned for a FEGlyph. An
  // offset of one record reaches the second glyph.
  std::memcpy(&second, buffers.GetBuffer(first_call[0]) + sizeof(FEGlyph), sizeof second);
  EXPECT_EQ(second.id, 37);
  EXPECT_EQ(second.x, 0.6F);

  HLDCoordBox box;
  HLDCoordMatrix box_matrix;
  // The box stays in units of the type size and the matrix carries size and place together: the
  // right edge 1.8 lands at 1.8 * 10 + 20 = 38.
  ZOLCheck(texts.GetOrientedBBox(text_object, text_matrix, &box, &box_matrix));
  EXPECT_FLOAT_EQ(box.right, 1.8F);
  EXPECT_EQ(box_matrix.a, 10);
  EXPECT_EQ(box_matrix.tx, 20);
}

// A text keeps its glyphs packed where it can; whatever it keeps, it hands back every record exactly as given.
TEST_F(FontsTest, ATextHandsBackEachGlyphAsItWasGiven) {
  // The rows sit on both sides of each limit: 255 and 256 for one byte, 65535 and 65536 for two,
  // and a negative ID. The others leave the baseline, or lie on it with a negative zero.
  const struct {
    const char* name;
    std::vector<FEGlyph> glyphs;
  } cases[] = {
      {"on the baseline", {{0, 0, 0}, {65535, 3.25F, 0}, {7, -1.5F, 0}}},
      {"IDs within one byte", {{0, 0, 0}, {255, 3.25F, 0}, {7, -1.5F, 0}}},
      {"one ID beyond one byte", {{255, 0, 0}, {256, 0.6F, 0}}},
      {"an ID beyond two bytes", {{36, 0, 0}, {65536, 0.6F, 0}}},
      {"a negative ID", {{-1, 0.5F, 0}}},
      {"off the baseline", {{36, 0, 0}, {37, 0.6F, 0.25F}}},
      {"below zero on the baseline", {{36, 0.1F, -0.0F}}},
      {"no glyphs", {}},
  };
  auto font = EngineRef<Font>::Make(*ReadFontFile(kSans));
  for (const auto& [name, glyphs] : cases) {
    SCOPED_TRACE(name);
    auto text = EngineRef<Text>::Make(font, VXMatrix::Scaling(10, 10), glyphs, VXRect{0, -0.8, 1, 0.2});
    const auto& texts = MethodsOf<FETextProcs>(text.get());
    int32_t count = -1;
    ZOLCheck(texts.GetNumGlyphs(text.get(), &count));
    EXPECT_EQ(count, std::ssize(glyphs));
    ZOLObject* buffer = nullptr;
    // The second and third outputs may be null when only the glyphs are wanted.
    ZOLCheck(texts.GetGlyphs(text.get(), &buffer, nullptr, nullptr));
    const auto& buffers = Procedures<ZOLSharedBuffProcs>();
    // With no glyphs the buffer is still asked for its size, which must be 0, and the loop below
    // does not run.
    ASSERT_EQ(buffers.GetSize(buffer), glyphs.size() * sizeof(FEGlyph));
    for (size_t i = 0; i < glyphs.size(); ++i) {
      FEGlyph read{};
      std::memcpy(&read, buffers.GetBuffer(buffer) + i * sizeof(FEGlyph), sizeof read);
      EXPECT_EQ(read.id, glyphs[i].id) << i;
      // Compared bit by bit, since -0.0 equals 0.0 as a number and a lost sign would pass
      // unnoticed.
      EXPECT_EQ(std::bit_cast<uint32_t>(read.x), std::bit_cast<uint32_t>(glyphs[i].x)) << i;
      EXPECT_EQ(std::bit_cast<uint32_t>(read.y), std::bit_cast<uint32_t>(glyphs[i].y)) << i;
    }
  }
}

}  // namespace
}  // namespace test
