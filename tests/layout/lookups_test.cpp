#include "host/layout/lookups.h"
#include "host/api/layout_views.h"
#include "host/api/port.h"
#include "host/core/undo_history.h"
#include "host/layout/composition.h"
#include "host/layout/documents.h"
#include "host/layout/edits.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

using testing::ElementsAre;

class LookupsTest : public HostTest {
 protected:
  LookupsTest() : document_(host::OpenDocument(Fixture("layout/places.json"))) { host::ComposeNow(document_); }

  uint32_t PageOf(uint32_t uid) const { return host::PageOf(document_, UID(uid)).value; }
  std::vector<uint32_t> Walk(const host::WalkOptions& options) const {
    std::vector<uint32_t> visited;
    host::WalkDrawingOrder(document_, document_.Model().spreads[0], options,
                           [&](UID uid, const VXMatrix&, const VXMatrix&) {
                             visited.push_back(uid.value);
                             return true;
                           });
    return visited;
  }

  host::Document& document_;
};

TEST_F(LookupsTest, AnObjectIsOnThePageThatItOverlapsMostOrOnThePasteboard) {
  const uint32_t spread = document_.Model().spreads[0].value;
  const std::pair<uint32_t, uint32_t> kCases[] = {
      {60, spread},                              // Left of the first page.
      {61, 42},                                  // 32 points on the first page, 68 on the second.
      {63, 41},                                  // Inside a group.
      {64, 42},     {66, 42},         {67, 42},  // A text frame, its text content and its parcel box.
      {71, 42},     {72, 42},                    // An inline and its frame go by the frame that shows the anchor.
      {70, 42},                                  // A story, by its first frame.
      {50, 40},                                  // A master item, on its master page.
      {41, 41},     {spread, spread},
  };
  for (const auto& [uid, page] : kCases) EXPECT_EQ(PageOf(uid), page) << uid;
  EXPECT_EQ(host::PlacedItemFor(document_, UID(72)), UID(64));
  EXPECT_EQ(host::HoldingSpread(document_, UID(72)).value, spread);
  EXPECT_EQ(host::PlacedItemFor(document_, UID(70)), UID(64));
  EXPECT_EQ(host::PlacedItemFor(document_, UID(87)), UID(81));
  const auto* story = document_.Model().store.Find<host::StoryModel>(UID(82));
  EXPECT_EQ(host::FrameAt(document_, *story, 3), UID(81));
}

TEST_F(LookupsTest, TheLinksOfATextFrameAreThoseOfItsStory) {
  const std::vector<UID> links = host::LinksOf(document_, UID(64));
  ASSERT_EQ(links.size(), 1U);
  EXPECT_EQ(host::LinksOf(document_, UID(70)), links);
  EXPECT_EQ(document_.Model().store.Find<host::LinkModel>(links[0])->owner, UID(70));
  EXPECT_THAT(host::LinksOf(document_, UID(61)), ElementsAre());
}

TEST_F(LookupsTest, TheWalkGoesInDrawingOrderAndKeepsToItsArea) {
  // The master item for the page that does not override it; containers before their contents; the inline after its
  // parcel.
  EXPECT_THAT(Walk({}), ElementsAre(50, 60, 61, 62, 63, 64, 66, 67, 71, 72, 80, 81, 88, 89, 85, 86, 87));
  EXPECT_THAT(Walk({.include_hidden = true}),
              ElementsAre(50, 60, 61, 62, 63, 64, 66, 67, 71, 72, 65, 80, 81, 88, 89, 85, 86, 87));
  // The first page: what lies on the pasteboard or only on the second page stays out.
  EXPECT_THAT(Walk({.area = VXRect{0, -396, 612, 396}}), ElementsAre(50, 61, 62, 63, 80, 81, 88, 89, 85, 86, 87));
}

// The spread's own walk, as a caller sees it: master items come first unless the flags leave them out.
TEST_F(LookupsTest, TheSpreadWalkLeavesOutMasterItemsWhenAsked) {
  class Collected final : public ICallback {
   public:
    void OnItem(const VXMatrix&, IVXUnknown* item) override {
      const auto tree = Query<IItemTree>(item);
      visited.push_back(tree ? tree->OwnUID().value : 0);
    }
    IPortOptions* GetPort() override { return nullptr; }
    std::vector<uint32_t> visited;
  };
  const auto spread = Query<ILayoutItem>(&document_, document_.Model().spreads[0]);
  ASSERT_TRUE(spread);
  Collected all;
  spread->Walk(VXMatrix(), all, kOnlyVisibleContent);
  EXPECT_THAT(all.visited, ElementsAre(50, 60, 61, 62, 63, 64, 66, 67, 71, 72, 80, 81, 88, 89, 85, 86, 87));
  Collected own;
  spread->Walk(VXMatrix(), own, kOnlyVisibleContent | kWithoutMasterItems);
  EXPECT_THAT(own.visited, ElementsAre(60, 61, 62, 63, 64, 66, 67, 71, 72, 80, 81, 88, 89, 85, 86, 87));
}

TEST_F(LookupsTest, AMasterItemComesBackOnAPageThatStopsOverridingIt) {
  host::OverrideMasterItem(document_, UID(42), UID(50), false);
  EXPECT_THAT(Walk({.area = VXRect{612, -396, 1224, 396}}), testing::Contains(50U));
  ASSERT_TRUE(TheHost().History().Undo());
  EXPECT_THAT(Walk({.area = VXRect{612, -396, 1224, 396}}), testing::Not(testing::Contains(50U)));
  EXPECT_THROW(host::OverrideMasterItem(document_, UID(42), UID(61), true), host::HostError);
}

// A cell and a footnote lie where the frame that shows their text does, wherever their story begins.
TEST_F(HostTest, ACellOrFootnoteLiesOnThePageOfTheFrameThatShowsIt) {
  // One line fits each of the first two frames, so the table starts the second and the note stands in the third.
  host::Document& document = host::OpenDocument(Write("nested.json", R"({
    "spreads": [{"pages": [{"uid": 41}], "items": [{"kind": "textFrame", "uid": 10, "bounds": [0, 0, 200, 20]}]},
                {"pages": [{"uid": 42}], "items": [{"kind": "textFrame", "uid": 11, "bounds": [0, 0, 200, 40]}]},
                {"pages": [{"uid": 43}], "items": [{"kind": "textFrame", "uid": 12, "bounds": [0, 0, 200, 300]}]}],
    "stories": [{"uid": 200, "frames": [10, 11, 12], "text": "Intro\r\ufffc\rNote\ufffc",
                 "tables": [{"uid": 300, "at": 6, "rows": 1, "columns": 1,
                             "cells": [{"uid": 301, "row": 0, "column": 0, "text": "Cell"}]}],
                 "footnotes": [{"uid": 400, "at": 12, "text": "A note"}]}]})"));
  host::ComposeNow(document);
  const auto page_of = [&](uint32_t uid) { return host::PageOf(document, UID(uid)).value; };
  EXPECT_EQ(page_of(200), 41U) << "a story, by its first frame";
  EXPECT_EQ(page_of(301), 42U);
  EXPECT_EQ(page_of(400), 43U);
  // The frame that held the table goes: the table and its cell move on to the last frame, and the story keeps its
  // first.
  host::DeleteItem(document, UID(11));
  host::ComposeNow(document);
  EXPECT_EQ(page_of(301), 43U);
  EXPECT_EQ(page_of(300), 43U);
  EXPECT_EQ(page_of(200), 41U);
}

}  // namespace
}  // namespace test
