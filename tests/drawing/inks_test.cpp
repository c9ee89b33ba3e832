// The inks that a page's content prints on, as the inventory collects them by drawing.
#include "host/api/drawing.h"
#include "host/api/inventory_views.h"
#include "host/layout/document.h"
#include "host/layout/documents.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

class InksTest : public HostTest {
 protected:
  InksTest() : document_(host::OpenDocument(CopyIn(Fixture("drawing/inks.json"), "inks.json"))) {
    inks_ = CreateObject<IInkResourceData>(kInkSetClass);
    inks_->Start(Query<IInkTable>(UIDRef(&document_, host::Document::kWorkspaceUID)).get(), nullptr);
  }

  // Draws the spread for the inks within the page's bounds, as the ink collection does.
  void CollectPage(int32_t page_index, uint32_t flags) {
    const auto& model = document_.Model();
    const auto* page = model.store.Find<host::PageModel>(model.pages[page_index]);
    const auto driver = CreateObject<IDrawDriver>(kDrawDriverClass);
    ASSERT_TRUE(driver);
    InkResourceCollector collector(page->to_spread.Transform(VXRect{0, 0, page->width, page->height}), inks_.get(),
                                   driver.get());
    const auto spread = Query<IVXUnknown>(UIDRef(&document_, page->spread), IBossIdentity::kIID);
    EXPECT_TRUE(driver->DrawForInks(spread, VXMatrix(), collector, flags));
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int32_t i = 0; i < inks_->Count(); ++i) {
      names.push_back(Query<IPrintingInk>(UIDRef(&document_, inks_->At(i)))->Name().Utf8());
    }
    return names;
  }

  host::Document& document_;
  InterfacePtr<IInkResourceData> inks_;
};

constexpr uint32_t kAllInks = kForOutput | kWithoutScreenAids;
constexpr uint32_t kVisibleInks = kAllInks | kOnlyVisibleContent | kOnlyPrintableLayers;

TEST_F(InksTest, APageGivesTheInksOfWhatItShowsAndTheSetKeepsThemFromPageToPage) {
  CollectPage(0, kAllInks);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Gold", "Teal"})) << "a hidden layer prints unless left out";
  CollectPage(1, kAllInks);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Gold", "Teal", "Process Black"}))
      << "a black-to-white gradient prints on the black plate alone";
}

TEST_F(InksTest, VisibleContentLeavesOutHiddenLayers) {
  CollectPage(0, kVisibleInks);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Gold"}));
  EXPECT_TRUE(inks_->HasInks());
}

}  // namespace
}  // namespace test
