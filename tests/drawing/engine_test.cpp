// The graphics engine as the plug-in reaches it: by name, through the broker.
#include <cstring>

#include "engine_support.h"
#include "host/drawing/graphics_engine.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

using host::EngineRef;
using namespace host::engine;
using ZOL_NT_MT::ZOLCheck;

class EngineTest : public HostTest {
 protected:
  // A failed assertion in SetUp keeps the test body from running, and without a binding no table
  // lookup in it could work.
  void SetUp() override { ASSERT_TRUE(binding_.bound); }

  // As a member it is bound before SetUp runs and is terminated only after the locals of the test
  // body, the Held objects among them, are gone.
  EngineBinding binding_;
};

TEST_F(EngineTest, ACapturePortRecordsWhatIsDrawnAndTheWalkSeesTheGroupFirst) {
  ZOLObject* group = nullptr;
  ZOLCheck(Procedures<RNDNewGraphicGroupProcs>().NewGroup(&group, nullptr));
  // Adopting takes over the reference that the New call handed out, so it is given back at the end
  // of the scope, also when an ASSERT leaves the test early. The raw pointer stays usable for
  // calls and comparisons meanwhile.
  const Held held_group = Adopt(group);
  ZOLObject* port = nullptr;
  ZOLCheck(Procedures<RNDNewGraphixCapturePortProcs>().NewPort(&port, group));
  const Held held_port = Adopt(port);

  auto gray = ColorSpace::Process(RNDColorFamily::kGray);
  auto paint = Paint::Constant(gray, {0.25F});
  auto path = Path::Rectangle({0, 0, 10, 20});
  // The rectangle itself stays at the origin; the shift travels beside it as the leaf's path
  // matrix, which is why GetPath hands back both.
  const HLDCoordMatrix moved = VXMatrix::Translation(5, 7).ToEngine();
  ZOLObject* leaf = nullptr;
  // The alpha of 0.5, the overprint flag and the constant paint given here are what the getters
  // further down must return.
  ZOLCheck(Procedures<RNDNewGraphicProcs>().NewRNDFullGraphicLeaf(&leaf, 0.5F, path.get(), &moved, paint.get(), nullptr,
                                                                  true, nullptr, nullptr));
  const Held held_leaf = Adopt(leaf);
  // The port is asked for its own method table instead of the broker's, since a port's methods
  // depend on what kind of port it is.
  ZOLCheck(MethodsOf<RNDGraphixPortProcs>(port).DrawGraphic(port, leaf));

  // The default answer skips children, yet the leaf is still reported, because Walk itself
  // descends into the group. Two entries are therefore expected: the group, then the one leaf
  // drawn through the port.
  const auto visited = Walk(group);
  ASSERT_EQ(visited.size(), 2U);
  EXPECT_EQ(visited[0].type, static_cast<int32_t>(RNDGraphicType::kGroup));
  EXPECT_EQ(visited[0].graphic, group);
  EXPECT_EQ(visited[1].type, static_cast<int32_t>(RNDGraphicType::kLeaf));
  EXPECT_EQ(visited[1].graphic, leaf);

  const auto& graphics = Procedures<RNDGraphicProcs>();
  ZOLObject* drawn_path = nullptr;
  HLDCoordMatrix path_matrix;
  ZOLCheck(graphics.GetPath(leaf, &drawn_path, &path_matrix));
  EXPECT_EQ(path_matrix.tx, 5);
  EXPECT_EQ(path_matrix.ty, 7);
  // The box starts out huge, so a call that left it alone or merely grew it would fail. The
  // rectangle 0, 0, 10, 20 moved by 5, 7 has its left edge at 0 + 5 = 5 and its bottom at 20 + 7 =
  // 27.
  HLDCoordBox box{-1e6, -1e6, 1e6, 1e6};
  ZOLCheck(Procedures<RNDPathProcs>().GetBoundingBox(drawn_path, &path_matrix, &box));
  EXPECT_EQ(box.left, 5);
  EXPECT_EQ(box.bottom, 27);

  bool overprint = false;
  float alpha = 0;
  ZOLCheck(graphics.GetOverPrint(leaf, &overprint));
  ZOLCheck(graphics.GetAlpha(leaf, &alpha));
  EXPECT_TRUE(overprint);
  // 0.5 and the paint's 0.25 are exact in binary floating point, so plain equality is enough here.
  EXPECT_EQ(alpha, 0.5F);

  ZOLObject* color = nullptr;
  HLDCoordMatrix paint_matrix;
  ZOLCheck(graphics.GetColorServer(leaf, &color, &paint_matrix));
  const float* values = nullptr;
  int32_t count = 0;
  ZOLCheck(Procedures<RNDPaintProcs>().GetConstantColorValues(color, &values, &count));
  // An assertion and not an expectation, as values[0] may be read only when there is a value.
  ASSERT_EQ(count, 1);
  EXPECT_EQ(values[0], 0.25F);
}

TEST_F(EngineTest, ChannelsOfNChannelSpacesNameTheirPlatesAndSeparations) {
  ZOLObject* cmyk = nullptr;
  ZOLCheck(
      Procedures<RNDNewColorSpaceProcs>().NewBaseColorSpace(&cmyk, static_cast<int32_t>(RNDColorFamily::kCMYK), 2));
  const Held held_cmyk = Adopt(cmyk);
  auto spot = ColorSpace::Separation("Pantone 123");
  auto none = ColorSpace::Separation("None");
  auto lab = ColorSpace::Process(RNDColorFamily::kLab);
  ZOLObject* list = nullptr;
  // The base space goes in when the list is made, so its four channels come first; the loop adds
  // only the spaces that follow.
  ZOLCheck(Procedures<RNDNewColorSpaceListProcs>().NewColorSpaceList(&list, cmyk));
  const Held held_list = Adopt(list);
  // The order of adding numbers the components: CMYK takes 0 to 3, the spot 4, None 5 and Lab 6 to
  // 8.
  for (ZOLObject* space :
       {static_cast<ZOLObject*>(spot.get()), static_cast<ZOLObject*>(none.get()), static_cast<ZOLObject*>(lab.get())}) {
    ZOLCheck(Procedures<RNDColorSpaceListProcs>().AddColorSpace(list, space));
  }
  ZOLObject* nchannel = nullptr;
  ZOLCheck(Procedures<RNDNewColorSpaceProcs>().NewNChannelColorSpace(&nchannel, list, false));
  const Held held_nchannel = Adopt(nchannel);

  const auto& spaces = Procedures<RNDColorSpaceProcs>();
  EXPECT_EQ(FamilyOf(nchannel), static_cast<int32_t>(RNDColorFamily::kDeviceN));
  int32_t components = 0;
  ZOLCheck(spaces.NumColorComponents(nchannel, &components));
  // 4 for CMYK, 1 for the spot, 1 for None and 3 for Lab make 9.
  ASSERT_EQ(components, 9);
  ZOLObject* listed = nullptr;
  ZOLCheck(spaces.GetNChannelCsList(nchannel, &listed));
  // The space hands back the very list it was made from, not an equal one.
  EXPECT_EQ(listed, list);

  struct Expected {
    int32_t component;
    ZOLObject* space;
    int32_t channel;
    bool signed_channel;
    const char* colorant;
  };
  // Each row maps a component of the whole space to a channel within its own space: component 8 is
  // Lab's channel 8 - 6 = 2. That one is signed, while Lab's channel 0 is not. None has a colorant
  // name but no space, as it prints on no plate.
  const Expected cases[] = {
      {0, cmyk, 0, false, nullptr},   {3, cmyk, 3, false, nullptr},      {4, spot.get(), 0, false, "Pantone 123"},
      {5, nullptr, 0, false, "None"}, {6, lab.get(), 0, false, nullptr}, {8, lab.get(), 2, true, nullptr},
  };
  for (const Expected& expected : cases) {
    SCOPED_TRACE(expected.component);
    ZOLObject* channel_space = nullptr;
    // The outputs start with values that no row expects for the channel, so a call that writes
    // nothing is noticed.
    int32_t channel = -1;
    bool signed_channel = false;
    ZOLCheck(spaces.GetNChannelDef(nchannel, expected.component, &channel_space, &channel, &signed_channel));
    EXPECT_EQ(channel_space, expected.space);
    EXPECT_EQ(channel, expected.channel);
    EXPECT_EQ(signed_channel, expected.signed_channel);
    const char* colorant = nullptr;
    ZOLCheck(spaces.GetDeviceNColorant(nchannel, expected.component, &colorant));
    // A null name and an empty one count as the same here, so the test does not settle which of
    // them a component without a colorant gives.
    EXPECT_STREQ(colorant ? colorant : "", expected.colorant ? expected.colorant : "");
  }
  ZOLObject* channel_space = nullptr;
  int32_t channel = -1;
  bool signed_channel = false;
  // The same question put to a plain separation, which is not an NChannel space at all.
  ZOLCheck(spaces.GetNChannelDef(spot.get(), 0, &channel_space, &channel, &signed_channel));
  EXPECT_EQ(channel_space, spot.get()) << "a spot answers its separation, never an alternate";
}

TEST_F(EngineTest, AnIndexedSpaceGivesItsBaseAndTable) {
  auto rgb = ColorSpace::Process(RNDColorFamily::kRGB);
  // Six bytes over a base of three components make 6 / 3 = 2 entries, red and blue.
  auto indexed = ColorSpace::Indexed(rgb, {255, 0, 0, 0, 0, 255});
  const auto& spaces = Procedures<RNDColorSpaceProcs>();
  ZOLObject* base = nullptr;
  int32_t entries = 0;
  int32_t per_entry = 0;
  const uint8_t* table = nullptr;
  ZOLCheck(spaces.GetBaseCs(indexed.get(), &base));
  ZOLCheck(spaces.GetIndexedNumEntries(indexed.get(), &entries));
  ZOLCheck(spaces.GetIndexedNumComps(indexed.get(), &per_entry));
  ZOLCheck(spaces.GetIndexedTable(indexed.get(), &table));
  EXPECT_EQ(base, rgb.get());
  EXPECT_EQ(entries, 2);
  EXPECT_EQ(per_entry, 3);
  // Byte 5 is entry 1, component 2 (1 * 3 + 2): the blue of the second entry.
  EXPECT_EQ(table[5], 255);
  EXPECT_EQ(FamilyOf(indexed.get()), static_cast<int32_t>(RNDColorFamily::kIndexed));
}

// Renders one shaded mark under the identity, as the ink rules do, and answers the bytes of each channel.
std::vector<std::vector<uint8_t>> Render(const EngineRef<Paint>& paint, int32_t size) {
  ZOLObject* image = nullptr;
  // Centres the image on x = 0: a size of 16 spans -8 to 8. The right edge is size - size / 2, so
  // that an odd size keeps its full width; 5 spans -2 to 3.
  ZOLCheck(Procedures<RNDNewImageProcs>().NewAlloc(&image, -size / 2, 0, size - size / 2, size, paint->Space(), 32));
  const Held held_image = Adopt(image);
  ZOLError* error = nullptr;
  // This call returns the port and reports failure through its last argument, the reverse of the
  // other New calls, so the error is checked before the result is adopted.
  ZOLObject* raster = Procedures<RNDNewRasterPortProcs>().NewImagePort(image, &error);
  ZOLCheck(error);
  const Held held_raster = Adopt(raster);
  // Clears the pixels before drawing, since the callers read the half that the mark does not cover
  // as free of ink.
  ZOLCheck(Procedures<RNDRasterPortProcs>().Erase(raster));
  ZOLObject* port = nullptr;
  ZOLCheck(Procedures<RNDNewGraphixRasterPortProcs>().NewPort(&port, raster));
  const Held held_port = Adopt(port);
  // Covers the left half of the image only.
  auto path = Path::Rectangle({-size / 2.0, 0, 0, static_cast<VXReal>(size)});
  const HLDCoordMatrix identity;
  ZOLObject* leaf = nullptr;
  ZOLCheck(Procedures<RNDNewGraphicProcs>().NewRNDFullGraphicLeaf(&leaf, 1, path.get(), &identity, paint.get(),
                                                                  &identity, false, nullptr, nullptr));
  const Held held_leaf = Adopt(leaf);
  const auto& drawing = MethodsOf<RNDGraphixPortProcs>(port);
  bool go_ahead = false;
  // Drawing has to stand between StartDrawingArea and EndDrawing, and the port says through
  // go_ahead whether it wants the content.
  ZOLCheck(drawing.StartDrawingArea(port, &identity, 2, nullptr, 1, nullptr, &go_ahead));
  EXPECT_TRUE(go_ahead);
  ZOLCheck(drawing.DrawGraphic(port, leaf));
  ZOLCheck(drawing.EndDrawing(port, 0));

  const auto& images = Procedures<RNDImageProcs>();
  int32_t bounds[4] = {};
  int32_t row_bytes = 0;
  ZOLObject* buffer = nullptr;
  ZOLCheck(images.GetBounds(image, bounds));
  ZOLCheck(images.GetByteWidth(image, &row_bytes));
  ZOLCheck(images.GetSharedBuffer(image, &buffer));
  EXPECT_EQ(bounds[0], -size / 2);
  EXPECT_EQ(bounds[3], size);
  // The pixels belong to the image's buffer, so they are copied into the channels before
  // held_image lets go of the image on return.
  const std::byte* pixels = Procedures<ZOLSharedBuffProcs>().GetBuffer(buffer);
  std::vector<std::vector<uint8_t>> channels(4);
  for (int32_t y = 0; y < bounds[3] - bounds[1]; ++y) {
    for (int32_t x = 0; x < bounds[2] - bounds[0]; ++x) {
      // Rows are row_bytes apart, which may be more than four times the width. The copies drop
      // such padding: pixel x of row y ends up at index y * width + x of its channel.
      for (size_t c = 0; c < 4; ++c) channels[c].push_back(std::to_integer<uint8_t>(pixels[y * row_bytes + x * 4 + c]));
    }
  }
  return channels;
}

bool AnyInk(const std::vector<uint8_t>& channel) {
  return std::ranges::any_of(channel, [](uint8_t byte) { return byte != 0; });
}

TEST_F(EngineTest, AShadingIsRasterisedIntoItsOwnChannels) {
  auto cmyk = ColorSpace::Process(RNDColorFamily::kCMYK);
  // The axis runs from x = -8 to x = 0, just the half that Render covers, and goes from full black
  // to no ink.
  const auto black_to_white = Paint::Axial(cmyk, {-8, 0}, {0, 0}, {{0, {0, 0, 0, 1}}, {1, {0, 0, 0, 0}}});
  const auto plain = Render(black_to_white, 16);
  EXPECT_FALSE(AnyInk(plain[0]) || AnyInk(plain[1]) || AnyInk(plain[2]));
  EXPECT_TRUE(AnyInk(plain[3]));
  // In the first row, index 0 is the pixel at x = -8 and index 7 the last one before the middle.
  // Index 15, checked next, is the last pixel of the right half.
  EXPECT_GT(plain[3][0], plain[3][7]) << "black lightens along the axis";
  EXPECT_EQ(plain[3][15], 0) << "the uncovered half has no ink";

  // Both circles share the centre (-4, 8), so the colour spreads evenly around it within the
  // covered half. Cyan is zero at both stops and must stay zero between them.
  const auto red = Paint::Radial(cmyk, {-4, 8}, 0, {-4, 8}, 4, {{0, {0, 1, 1, 0}}, {1, {0, 0.5F, 0.5F, 0}}});
  const auto colored = Render(red, 16);
  EXPECT_FALSE(AnyInk(colored[0]));
  EXPECT_TRUE(AnyInk(colored[1]) && AnyInk(colored[2]));
}

// Circles that do not share their centre: from a point at the left, out to a wide circle around the right half.
TEST_F(EngineTest, ARadialShadingBetweenTwoCentresPaintsOnlyWhereItsCirclesReach) {
  auto cmyk = ColorSpace::Process(RNDColorFamily::kCMYK);
  // At parameter t the circle has its centre at x = -8 + 12t and a radius of 4t, so on the line y
  // = 8 it reaches from -8 + 8t to -8 + 16t.
  const auto glow = Paint::Radial(cmyk, {-8, 8}, 0, {4, 8}, 4, {{0, {1, 0, 0, 0}}, {1, {0, 0, 0, 1}}});
  EXPECT_THAT(glow->ColorAt({-8, 8}), testing::ElementsAre(1, 0, 0, 0)) << "the first circle";
  // The right rim is at 8 when -8 + 16t = 8, so t = 1, the last stop.
  EXPECT_THAT(glow->ColorAt({8, 8}), testing::ElementsAre(0, 0, 0, 1)) << "the rim of the last";
  // x = -4 lies on the right rim at t = 1/4 and on the left rim at t = 1/2. The larger t wins,
  // which leaves 1 - 0.5 = 0.5 of the cyan.
  const auto halfway = glow->ColorAt({-4, 8});
  ASSERT_EQ(halfway.size(), 4U);
  EXPECT_NEAR(halfway[0], 0.5, 1e-6) << "the circles of 1/4 and 1/2 pass through it, and the later one shows";
  // An empty colour means that the shading does not paint the point, which differs from painting
  // it with zero ink.
  EXPECT_TRUE(glow->ColorAt({-8, 0}).empty()) << "above the cone that the circles sweep";
}

TEST_F(EngineTest, AnImageOfAnAbsurdSizeIsRefused) {
  auto gray = ColorSpace::Process(RNDColorFamily::kGray);
  const auto& images = Procedures<RNDNewImageProcs>();
  // The first has ten thousand million pixels, the second no width, and the third a width of
  // 4294967294, which does not fit a signed 32-bit number.
  for (const auto& [left, top, right, bottom] :
       {std::array{0, 0, 100000, 100000}, std::array{10, 0, 10, 5}, std::array{-2147483647, 0, 2147483647, 1}}) {
    // The output pointer starts on a living object, so the check for null proves that the call
    // cleared it.
    auto stale = Path::Rectangle({});
    ZOLObject* image = stale.get();
    // The refusal is no error: the call succeeds and the null image alone tells the caller.
    ZOLCheck(images.NewAlloc(&image, left, top, right, bottom, gray.get(), 8));
    EXPECT_EQ(image, nullptr);
  }
}

TEST_F(EngineTest, ADictionaryKeepsItsValueAndKeyUntilItIsFreed) {
  ZOLObject* dictionary = nullptr;
  ZOLCheck(Procedures<RNDNewDictionaryProcs>().NewDictionary(&dictionary));
  // Static, because the two callbacks are passed as plain functions and so cannot capture a local.
  static int retained = 0;
  int value = 0;
  {
    // This atom ends with the block, so the later lookup succeeds only if the dictionary holds on
    // to the key by itself.
    const ZOL_NT_MT::ZOLStringAtom key("PreflightShape");
    ZOLCheck(MethodsOf<KDXDictionaryTraitsProcs>(dictionary)
                 .Set(
                     dictionary, key.get(), &value, [](void*) { ++retained; }, [](void*) { --retained; }));
  }
  EXPECT_EQ(retained, 1);
  // A new atom with the same text finds the entry, so the lookup does not depend on the first atom
  // object.
  const ZOL_NT_MT::ZOLStringAtom key("PreflightShape");
  void* stored = nullptr;
  ZOLCheck(MethodsOf<ConstKDXDictionaryTraitsProcs>(dictionary).Get(dictionary, key.get(), &stored));
  EXPECT_EQ(stored, &value);
  // Released by hand and not through Held, so that the effect can be seen inside the test: freeing
  // the dictionary runs the release callback and brings the count back to 0.
  Procedures<ZOLContainerProcs>().Release(dictionary);
  EXPECT_EQ(retained, 0);
}

}  // namespace
}  // namespace test
