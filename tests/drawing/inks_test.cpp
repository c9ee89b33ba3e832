// The inks that a page's content prints on, as the inventory collects them by drawing.
#include "host/api/inventory_views.h"
#include "host/layout/document.h"
#include "host/layout/documents.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

class InksTest : public HostTest {
 protected:
  // The document is opened from a copy of the fixture and only referred to here, while the ink set
  // is the fixture's own and starts empty.
  InksTest()
      : document_(host::OpenDocument(CopyIn(Fixture("drawing/inks.json"), "inks.json"))),
        inks_(CreateObject<IInkResourceData>(kInkSetClass)) {}

  // As the ink collection draws a page.
  void CollectPage(int32_t page_index, uint32_t flags) {
    // Each page gets a new drawer, but all draw into the same set, so the inks add up from call to
    // call until Clear.
    const auto drawer = CreateObject<IPageInkDrawer>(kDrawDriverClass);
    // A fatal assertion only leaves this helper, which must return void for it; the test itself
    // goes on.
    ASSERT_TRUE(drawer && inks_);
    drawer->DrawPageForInks({&document_, document_.Model().pages[page_index]}, *inks_, flags);
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int32_t i = 0; i < inks_->Count(); ++i) {
      // The set holds identifiers, which mean something only together with their document, so each
      // one is looked up in document_.
      names.push_back(Query<IPrintingInk>(UIDRef(&document_, inks_->At(i)))->Name().Utf8());
    }
    return names;
  }

  host::Document& document_;
  InterfacePtr<IInkResourceData> inks_;
};

constexpr uint32_t kAllInks = IPageInkDrawer::kInkDrawing;
// Adds the restriction to the same drawing flag, so the two constants differ in nothing but hidden
// and non-printing content.
constexpr uint32_t kVisibleInks = kAllInks | IPageInkDrawer::kVisibleContentOnly;

TEST_F(InksTest, APageGivesTheInksOfWhatItShowsAndTheSetKeepsThemFromPageToPage) {
  CollectPage(0, kAllInks);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Gold", "Teal"})) << "a hidden layer prints unless left out";
  // The set is not cleared in between: Gold and Teal stay in front and the second page appends its
  // ink.
  CollectPage(1, kAllInks);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Gold", "Teal", "Process Black"}))
      << "a black-to-white gradient prints on the black plate alone";
}

TEST_F(InksTest, VisibleContentLeavesOutHiddenLayersAndNonPrintingItems) {
  CollectPage(0, kVisibleInks);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Gold"}));
  // Without this the Gold of the first page would still be there and hide that the second page
  // gives nothing.
  inks_->Clear();
  CollectPage(1, kVisibleInks);
  EXPECT_TRUE(Names().empty()) << "the gradient's frame does not print";
  // The same page without the restriction does give an ink, so the empty result above came from
  // the flag.
  CollectPage(1, kAllInks);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Process Black"}));
}

// A tint of a spot colour prints on the spot colour's ink, unless it is a tint of nothing; the tile of a recorded
// pattern prints on its inks.
TEST_F(InksTest, TintsPrintOnTheirBasesInkAndRecordedPatternsOnTheirTilesInks) {
  // The items that start at 700 lie on the second page. Silver is declared as an ink but used only
  // inside the pattern's tile, so finding it shows that the tile was followed.
  auto& tints = host::OpenDocument(Write("tints.json", R"({
    "inks": [{"name": "Silver", "spot": true}],
    "swatches": [{"name": "Gold", "space": "lab", "components": [80, 5, 70], "spot": true},
                 {"name": "Pale Gold", "tintOf": "Gold", "tint": 30}, {"name": "No Gold", "tintOf": "Gold", "tint": 0}],
    "spreads": [{"pages": [{}, {}], "items": [
      {"kind": "graphicFrame", "bounds": [10, 0, 50, 40], "fill": "Pale Gold"},
      {"kind": "graphicFrame", "bounds": [60, 0, 90, 40], "fill": "No Gold"},
      {"kind": "graphicFrame", "bounds": [700, 0, 750, 40], "items": [{"kind": "pdf", "bounds": [700, 0, 750, 40],
        "link": {"path": "art.pdf"}, "facts": {"artwork": [{"box": [700, 0, 750, 40], "recordedPattern": true,
          "pattern": [{"box": [0, 0, 5, 5], "space": "spot", "colorant": "Silver"}]}]}}]}]}]})"));
  const auto drawer = CreateObject<IPageInkDrawer>(kDrawDriverClass);
  // Names() looks identifiers up in the fixture's document, so this document needs its own
  // reading.
  const auto names = [&] {
    std::vector<std::string> found;
    for (int32_t i = 0; i < inks_->Count(); ++i) {
      found.push_back(Query<IPrintingInk>(UIDRef(&tints, inks_->At(i)))->Name().Utf8());
    }
    return found;
  };
  drawer->DrawPageForInks({&tints, tints.Model().pages[0]}, *inks_, kAllInks);
  // The tint's own name is not listed: Pale Gold is 30 percent of Gold and leads to the plate of
  // its base.
  EXPECT_EQ(names(), (std::vector<std::string>{"Gold"}));
  inks_->Clear();
  drawer->DrawPageForInks({&tints, tints.Model().pages[1]}, *inks_, kAllInks);
  EXPECT_EQ(names(), (std::vector<std::string>{"Silver"}));
}

// Outlined text prints on its stroke's ink, with or without a fill.
TEST_F(InksTest, TextPrintsOnTheInkOfItsStroke) {
  // The first story names no fill and so keeps the default black; the second has a fill of no
  // colour, which leaves the stroke as its only source of ink.
  auto& outlined = host::OpenDocument(Write("outlined.json", R"({
    "swatches": [{"name": "Gold", "space": "cmyk", "components": [0, 20, 80, 10], "spot": true},
                 {"name": "Clear", "space": "none"}],
    "spreads": [{"pages": [{}, {}], "items": [
      {"kind": "textFrame", "uid": 10, "bounds": [10, 0, 200, 50]},
      {"kind": "textFrame", "uid": 11, "bounds": [700, 0, 900, 50]}]}],
    "stories": [{"frames": [10], "text": "Hello", "runs": [{"length": 5, "stroke": "Gold", "strokeWeight": 1}]},
                {"frames": [11], "text": "Hello",
                 "runs": [{"length": 5, "fill": "Clear", "stroke": "Gold", "strokeWeight": 1}]}]})"));
  const auto drawer = CreateObject<IPageInkDrawer>(kDrawDriverClass);
  for (const int32_t page : {0, 1}) {
    // The set is shared by both rounds, so it is emptied or the first page's black would show up
    // on the second.
    inks_->Clear();
    drawer->DrawPageForInks({&outlined, outlined.Model().pages[page]}, *inks_, kAllInks);
    std::vector<std::string> names;
    for (int32_t i = 0; i < inks_->Count(); ++i) {
      names.push_back(Query<IPrintingInk>(UIDRef(&outlined, inks_->At(i)))->Name().Utf8());
    }
    // Fill and stroke may be met in either order; the test only cares which inks there are.
    std::ranges::sort(names);
    EXPECT_EQ(names, page == 0 ? (std::vector<std::string>{"Gold", "Process Black"}) : std::vector<std::string>{"Gold"})
        << "page " << page + 1;
  }
}

}  // namespace
}  // namespace test
