// The inventory's single items as the application's dialogs read them: font records by what the host knows of their
// fonts, link and ink descriptors, colour profiles, and the book inventory's own lists.
#include <filesystem>

#include "api/inventory.h"
#include "host/api/book_views.h"
#include "host/api/documents.h"
#include "host/api/inventory_views.h"
#include "host/api/session.h"
#include "host/layout/books.h"
#include "host/layout/composition.h"
#include "host/layout/documents.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

namespace fs = std::filesystem;

using testing::ElementsAre;

struct FontLine {
  std::string name;
  FontStatus status;
  FontType type;
  std::string full_name;

  bool operator==(const FontLine&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const FontLine& line) {
    return out << line.name << " " << static_cast<int>(line.status) << " " << static_cast<int>(line.type) << " "
               << line.full_name;
  }
};

class DescriptorsTest : public HostTest {
 protected:
  InterfacePtr<IW7SPPreflight> Preflight(const std::string& name) {
    host::Document& document = host::OpenDocument(File(name));
    host::ComposeNow(document);
    auto preflight = CreateObject<IW7SPPreflight>(kW7SPPreflightClass);
    preflight->SetDocument(QueryRoot<IHostDocument>(&document).get());
    preflight->Preflight();
    return preflight;
  }

  static std::vector<FontLine> Fonts(const IW7SPPreflight& preflight) {
    std::vector<FontLine> lines;
    for (const FontDesc* font : preflight.GetFontRecords().value_or(N4Vector<const FontDesc*>{})) {
      lines.push_back({font->name.Utf8(), font->status, font->type, font->full_name.Utf8()});
    }
    return lines;
  }

  // A page with one text frame whose text runs in each family and style given.
  static std::string TextIn(const std::vector<std::pair<std::string, std::string>>& fonts,
                            const std::string& declared) {
    std::string runs;
    std::string text;
    for (const auto& [family, style] : fonts) {
      if (!runs.empty()) runs += ", ";
      runs += R"({"length": 4, "font": ")" + family + R"(", "fontStyle": ")" + style + R"("})";
      text += "Text";
    }
    return R"({"fonts": [)" + declared + R"(], "stories": [{"frames": [20], "text": ")" + text + R"(", "runs": [)" +
           runs + R"(]}], "spreads": [{"pages": [{}], "items": [
             {"kind": "textFrame", "uid": 20, "bounds": [36, 36, 500, 100]}]}]})";
  }
};

// A font that the PDF does not include is looked up under its name without subset tag and style; a TrueType or Type
// 1 font that the host lacks under that name is looked up again under the other name the file gives it. Other
// subtypes are not, and a missing font keeps the type of its subtype.
TEST_F(DescriptorsTest, APDFFontIsLookedUpAgainByItsOtherNameOnlyForTrueTypeAndType1) {
  Write("Links/fonts.pdf", "pdf");
  Write("pdf.json", R"({"spreads": [{"pages": [{}], "items": [
    {"kind": "graphicFrame", "bounds": [0, 0, 100, 100], "items": [
      {"kind": "pdf", "bounds": [0, 0, 100, 100], "link": {"path": "Links/fonts.pdf", "size": 3},
       "facts": {"fontsUsed": [
         {"name": "ABCDEF+DejaVuSans-Bold", "subtype": "TrueType", "style": "Bold", "alternateName": "DejaVuSans-Bold"},
         {"name": "GHIJKL+Gone-Bold", "subtype": "cidfonttype2", "style": "Bold", "alternateName": "DejaVuSans-Bold"},
         {"name": "MNOPQR+Lost", "subtype": "Type3"}]}}]}]}]})");
  const auto preflight = Preflight("pdf.json");
  EXPECT_THAT(Fonts(*preflight),
              ElementsAre(FontLine{"DejaVu Sans Bold", FontStatus::kOK, FontType::kTrueType, "DejaVu Sans Bold"},
                          FontLine{"Gone", FontStatus::kMissing, FontType::kPDFCIDType2, "n/a"},
                          FontLine{"Lost", FontStatus::kMissing, FontType::kUnknown, "n/a"}));
}

// Plain style names name one style; a font of the native-name technology keeps its native full name only in that
// language's locale; a font that lists no file has those of the installed font of its name when both are the same.
TEST_F(DescriptorsTest, AFontRecordTakesWhatTheHostKnowsOfItsFont) {
  const std::string native =
      R"({"family": "Kestrel", "technology": 1, "fullName": "Kestrel Plain", "alternateFullName": "Kestrel Native"})";
  Write("native.json", TextIn({{"Kestrel", "Regular"}, {"Kestrel", "Roman"}}, native));
  Write("same.json", TextIn({{"DejaVu Sans", "Book"}}, R"({"family": "DejaVu Sans", "style": "Book"})"));
  Write("other.json",
        TextIn({{"DejaVu Sans", "Book"}}, R"({"family": "DejaVu Sans", "style": "Book", "revision": "2.0"})"));
  EXPECT_THAT(Fonts(*Preflight("native.json")),
              ElementsAre(FontLine{"Kestrel Plain", FontStatus::kIncomplete, FontType::kTrueType, "Kestrel Plain"}));
  EXPECT_THAT(Fonts(*Preflight("same.json")),
              ElementsAre(FontLine{"DejaVu Sans Book", FontStatus::kOK, FontType::kTrueType, "DejaVu Sans Book"}));
  EXPECT_THAT(Fonts(*Preflight("other.json")), ElementsAre(FontLine{"DejaVu Sans Book", FontStatus::kIncomplete,
                                                                    FontType::kTrueType, "DejaVu Sans Book"}));

  Restart([this] { Write("workspace/settings.json", R"({"localeLanguage": 5})"); });
  EXPECT_THAT(Fonts(*Preflight("native.json")),
              ElementsAre(FontLine{"Kestrel Plain", FontStatus::kIncomplete, FontType::kTrueType, "Kestrel Native"}));
}

// Each item of the inventory one by one, unfiltered: before the inventory there is none, past the end none either.
TEST_F(DescriptorsTest, TheSummaryPreflightHandsOutEachItemOfTheInventory) {
  Write("Links/photo.tif", "tif");
  Write("items.json", R"({
    "settings": {"rgbProfile": {"name": "Screen", "kind": 1, "path": "Profiles/screen.icc"},
                 "cmykProfile": {"name": "Press", "kind": 3}},
    "inks": [{"name": "Gold", "spot": true, "valueA": 0.5, "valueB": 2, "option": true}],
    "swatches": [{"name": "Gold", "space": "cmyk", "components": [0, 20, 80, 10], "spot": true}],
    "stories": [{"frames": [20], "text": "Gold", "runs": [{"length": 4, "font": "Kestrel", "fill": "Gold"}]}],
    "spreads": [{"pages": [{}], "items": [
      {"kind": "textFrame", "uid": 20, "bounds": [36, 36, 300, 100]},
      {"kind": "graphicFrame", "bounds": [0, 200, 100, 300], "items": [
        {"kind": "image", "uid": 31, "bounds": [0, 200, 100, 300], "link": {"path": "Links/photo.tif", "size": 3},
         "facts": {"colorSpace": "cmyk"}}]}]}]})");
  host::Document& document = host::OpenDocument(File("items.json"));
  host::ComposeNow(document);
  const auto preflight = CreateObject<IW7SPPreflight>(kW7SPPreflightClass);
  preflight->SetDocument(QueryRoot<IHostDocument>(&document).get());
  EXPECT_FALSE(preflight->CreateLinkDesc(0));
  EXPECT_FALSE(preflight->CreateInkDesc(0));

  // Colour profiles need no inventory.
  const auto screen = preflight->CreateICCProfileDesc(0);
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->GetName().Utf8(), "Screen");
  EXPECT_EQ(screen->GetState(), IICCProfileDesc::State::kFileMissing);
  EXPECT_FALSE(screen->IsFileFound());
  EXPECT_TRUE(screen->GetFile().IsEmpty());
  Write("Profiles/screen.icc", "icc");
  EXPECT_EQ(preflight->CreateICCProfileDesc(0)->GetFile(), File("Profiles/screen.icc"));
  EXPECT_TRUE(preflight->CreateICCProfileDesc(0)->IsFileFound());
  EXPECT_EQ(preflight->CreateICCProfileDesc(1)->GetState(), IICCProfileDesc::State::kBuiltIn);
  EXPECT_FALSE(preflight->CreateICCProfileDesc(2));

  preflight->Preflight();
  ASSERT_EQ(preflight->GetLinkCount(), 1);
  const auto link = preflight->CreateLinkDesc(0);
  ASSERT_TRUE(link);
  EXPECT_EQ(link->GetName().Utf8(), "photo.tif");
  EXPECT_EQ(link->GetItemUID(), UID(31));
  EXPECT_FALSE(preflight->CreateLinkDesc(1));

  std::vector<std::string> inks;
  for (int32_t i = 0; i < preflight->GetInkCount(); ++i) {
    const auto ink = preflight->CreateInkDesc(i);
    ASSERT_TRUE(ink);
    EXPECT_TRUE(ink->IsValid());
    EXPECT_FALSE(ink->IsFlaggedSpot()) << "the summary preflight gives no flag";
    inks.push_back(ink->GetName().Utf8());
    if (ink->GetName() != VXString::FromUtf8("Gold")) continue;
    EXPECT_EQ(ink->GetInkValueA(), 0.5);
    EXPECT_EQ(ink->GetInkValueB(), 2);
    EXPECT_TRUE(ink->GetInkOption());
    const auto flagged = CreateObject<IInkDesc>(kInkDescClass);
    ASSERT_TRUE(flagged->Init(ink->GetInkRef(), *preflight->GetDocument(), 1, true));
    EXPECT_TRUE(flagged->IsFlaggedSpot());
    EXPECT_TRUE(flagged->IsUsed());
  }
  EXPECT_THAT(inks, testing::Contains("Gold"));
  EXPECT_FALSE(CreateObject<IInkDesc>(kInkDescClass)->IsValid());

  ASSERT_EQ(preflight->GetFontCount(), 1);
  EXPECT_EQ(preflight->GetFontRecord(0)->name.Utf8(), "Kestrel Book");
  EXPECT_FALSE(preflight->GetFontRecord(1));
  EXPECT_FALSE(preflight->AreFontsOK());
  EXPECT_TRUE(preflight->AreLinksOK());
  EXPECT_TRUE(preflight->AreColorsOK());
  EXPECT_FALSE(preflight->IsAllOK());
  preflight->ClearFontRecords();
  EXPECT_EQ(preflight->GetFontCount(), 0);
}

// The inks come in the order that the pages first show them, hidden content included; an ink counts as used when
// some page shows it visibly, however late.
TEST_F(DescriptorsTest, TheInksComeInTheOrderFirstDrawnAndAreUsedWhenAnyPageShowsThemVisibly) {
  const auto page = [](const std::string& fill, bool hidden) {
    return R"({"pages": [{}], "items": [{"kind": "graphicFrame", "bounds": [0, 0, 100, 100], "fill": ")" + fill +
           R"(", "hidden": )" + (hidden ? "true" : "false") + "}]}";
  };
  std::string inks;
  std::string swatches;
  for (const char* name : {"Gold", "Copper", "Silver", "Tin"}) {
    inks += std::string(inks.empty() ? "" : ", ") + R"({"name": ")" + name + R"(", "spot": true})";
    swatches += std::string(swatches.empty() ? "" : ", ") + R"({"name": ")" + name +
                R"(", "space": "cmyk", "components": [0, 20, 80, 10], "spot": true})";
  }
  Write("inks.json", R"({"inks": [)" + inks + R"(], "swatches": [)" + swatches + R"(], "spreads": [)" +
                         page("Gold", true) + ", " + page("Copper", false) + ", " + page("Gold", false) + ", " +
                         page("Silver", true) + "]}");
  const auto preflight = Preflight("inks.json");
  std::vector<std::pair<std::string, bool>> found;
  for (int32_t i = 0; i < preflight->GetInkCount(); ++i) {
    const auto ink = preflight->CreateInkDesc(i);
    ASSERT_TRUE(ink);
    found.emplace_back(ink->GetName().Utf8(), ink->IsUsed());
  }
  EXPECT_EQ(found, (std::vector<std::pair<std::string, bool>>{{"Gold", true}, {"Copper", true}, {"Silver", false}}));
}

// What a placed file's descriptor tells of its colour, resolution, kind and owner.
TEST_F(DescriptorsTest, ALinkDescriptorTellsTheColourKindAndOwnerOfAnyPlacedFile) {
  for (const char* name : {"Links/map.pdf", "Links/logo.eps", "Links/insert.json", "Links/photo.json", "other.json"}) {
    Write(name, "file");
  }
  const auto frame = [](int32_t uid, const std::string& kind, const std::string& link, const std::string& facts) {
    const std::string bounds =
        "[0, " + std::to_string((uid - 40) * 20) + ", 100, " + std::to_string((uid - 40) * 20 + 10) + "]";
    return R"({"kind": "graphicFrame", "bounds": )" + bounds + R"(, "items": [{"kind": ")" + kind + R"(", "uid": )" +
           std::to_string(uid) + R"(, "bounds": )" + bounds + R"(, "link": )" + link + R"(, "facts": )" + facts + "}]}";
  };
  Write("placed.json",
        R"({"spreads": [{"pages": [{}], "items": [)" +
            frame(41, "pdf", R"({"path": "Links/map.pdf", "format": "Portable Document Format"})",
                  R"({"colorSpace": "cmyk", "spotChannels": 2, "ppi": [200, 150]})") +
            ", " +
            frame(42, "eps", R"({"path": "Links/logo.eps", "format": "Encapsulated PostScript"})",
                  R"({"colorSpace": "gray"})") +
            ", " + frame(43, "nativeDocument", R"({"path": "Links/insert.json", "format": "Trelmo Document"})", "{}") +
            ", " + frame(44, "nativeDocument", R"({"path": "Links/photo.json", "format": "JPEG"})", "{}") + ", " +
            frame(45, "pdf", R"({"path": "Links/map.pdf", "format": "Portable Document Format", "stored": true})",
                  R"({"colorSpace": "lab"})") +
            R"(, {"kind": "graphicFrame", "uid": 46, "bounds": [0, 460, 100, 470],
                  "link": {"path": "other.json", "sharedContent": true}}]}]})");
  host::Document& document = host::OpenDocument(File("placed.json"));
  const auto links = QueryRoot<IDocumentLinks>(&document);
  std::map<UID, InterfacePtr<ILinkDesc>> by_item;
  for (const UID uid : links->AllLinks()) {
    auto link = CreateObject<ILinkDesc>(kLinkDescClass);
    ASSERT_TRUE(link->InitFromLink(UIDRef(&document, uid)));
    const UID item = link->GetItemUID();
    by_item[item] = std::move(link);
  }
  ASSERT_EQ(by_item.size(), 6U);
  const ILinkDesc& pdf = *by_item.at(UID(41));
  EXPECT_EQ(pdf.GetKind(), ILinkDesc::Kind::kPDF);
  EXPECT_EQ(pdf.GetColorSpaceCode(), 4);
  EXPECT_EQ(pdf.GetColorTypeText().Utf8(), "Portable Document FormatCMYK with spot channels");
  EXPECT_EQ(pdf.GetColorSpaceText().Utf8(), "Portable Document FormatCMYK");
  EXPECT_EQ(pdf.GetActualPPIText().Utf8(), "200x150");
  EXPECT_FALSE(pdf.NeedsAttention());
  EXPECT_EQ(by_item.at(UID(42))->GetColorTypeText().Utf8(), "Encapsulated PostScriptgreyscale");
  EXPECT_EQ(by_item.at(UID(43))->GetKind(), ILinkDesc::Kind::kNativeDocument);
  EXPECT_EQ(by_item.at(UID(44))->GetKind(), ILinkDesc::Kind::kImage);
  const ILinkDesc& stored = *by_item.at(UID(45));
  EXPECT_EQ(stored.GetKind(), ILinkDesc::Kind::kEmbeddedPDF);
  EXPECT_EQ(stored.GetColorTypeText().Utf8(), "Lab");
  EXPECT_TRUE(by_item.at(UID(46))->IsSpecialLinkType());
  EXPECT_FALSE(pdf.IsSpecialLinkType());

  // A graphic stored in the document, described without its link.
  const auto embedded = CreateObject<ILinkDesc>(kLinkDescClass);
  ASSERT_TRUE(embedded->InitFromEmbeddedItem(UIDRef(&document, UID(45))));
  EXPECT_EQ(embedded->GetKind(), ILinkDesc::Kind::kEmbeddedPDF);
  EXPECT_EQ(embedded->GetStatus(), ILinkDesc::Status::kEmbedded);
  EXPECT_EQ(embedded->GetName().Utf8(), "(embedded)");
  EXPECT_EQ(embedded->GetColorSpaceCode(), 8);
  // It knows the item's page, but without a link it counts as on none.
  EXPECT_NE(embedded->GetPageUID(), kInvalidUID);
  EXPECT_FALSE(embedded->IsOnPage(*QueryRoot<IHostDocument>(&document)));
  EXPECT_EQ(embedded->GetTag(), kInvalidUID);
  embedded->SetTag(UID(7));
  EXPECT_EQ(embedded->GetTag(), UID(7));
}

// The plug-in list as one text: names separated and ended, an empty list no text.
TEST_F(DescriptorsTest, ThePlugInListReadsAsOneSentence) {
  const auto utils = UtilsBoss::QueryUtils<IW7SPUtils>();
  const struct {
    std::string plug_ins;
    std::string text;
  } kCases[] = {
      {R"([{"id": 9001, "name": "Hyphenation Pro"}, {"id": 9002, "name": "Table Tools"},
           {"id": 9003, "name": "Footnote Tools"}])",
       "Hyphenation Pro; Table Tools; Footnote Tools."},
      {R"([{"id": 9001, "name": "Hyphenation Pro"}])", "Hyphenation Pro."},
      {"[]", ""},
  };
  int number = 0;
  for (const auto& c : kCases) {
    const std::string name = "plug_ins" + std::to_string(++number) + ".json";
    Write(name, R"({"settings": {"plugIns": )" + c.plug_ins + R"(}, "spreads": [{"pages": [{}]}]})");
    const auto document = QueryRoot<IHostDocument>(&host::OpenDocument(File(name)));
    EXPECT_EQ(utils->GetPlugInListText(*document).Utf8(), c.text) << c.plug_ins;
  }
}

// The book's documents come from the application's listing or, with the own list, from the chapters whose files are
// there. A run keeps each document's own records while the document stays open, and tags each link with its chapter.
TEST_F(DescriptorsTest, TheBookInventoryKnowsItsChaptersRecordsAndWhereEachLinkComesFrom) {
  Write("Links/a.tif", "tif");
  const std::string chapter = R"({"stories": [{"frames": [20], "text": "Text",
      "runs": [{"length": 4, "font": "Kestrel"}]}], "spreads": [{"pages": [{}], "items": [
      {"kind": "textFrame", "uid": 20, "bounds": [36, 36, 300, 100]},
      {"kind": "graphicFrame", "bounds": [0, 200, 100, 300], "items": [
        {"kind": "image", "bounds": [0, 200, 100, 300], "link": {"path": "Links/a.tif", "size": 3}}]}]}]})";
  Write("first.json", chapter);
  Write("second.json", chapter);
  Write("book.json", R"({"chapters": [{"file": "first.json", "uid": 5}, {"file": "second.json", "uid": 6},
                                       {"file": "gone.json", "uid": 7}]})");
  host::Book& book = host::OpenBook(File("book.json"));
  const auto root = QueryRoot<IHostBook>(&book);
  EXPECT_THAT(UtilsBoss::QueryUtils<IW7SPUtils>()->GetBookDocumentFiles(*root), ElementsAre(UID(5), UID(6)));
  const auto preflight = CreateObject<IW7SPBookPreflight>(kW7SPBookPreflightClass);
  preflight->SetBook(root.get());
  EXPECT_EQ(preflight->GetDocumentCount(), 3);
  preflight->SetUseOwnDocumentList(true);
  EXPECT_EQ(preflight->GetDocumentCount(), 2);

  host::Document& open = host::OpenDocument(File("first.json"));
  const auto target = QueryApplication<IBookTarget>();
  target->SetTarget(root.get());
  preflight->Preflight();
  target->SetTarget(nullptr);
  ErrorUtils::VXSetGlobalErrorCode(kSuccess);
  ASSERT_TRUE(preflight->IsPreflighted());
  // Each chapter's font counts, though the list names it once.
  EXPECT_EQ(preflight->GetFontCount(), 2);
  EXPECT_EQ(preflight->GetFontRecords().size(), 1U);
  // The first chapter stays open and its record with it; the second was opened for the run and closed again.
  ASSERT_TRUE(preflight->GetFontRecord(0));
  EXPECT_EQ(preflight->GetFontRecord(0)->name.Utf8(), "Kestrel Book");
  EXPECT_EQ(preflight->GetFontRecord(0), QueryRoot<IPreflightData>(&open)->GetFontRecord(0));
  EXPECT_FALSE(preflight->GetFontRecord(1));
  std::vector<UID> tags;
  for (const ILinkDesc* link : preflight->GetLinkDescs()) tags.push_back(link->GetTag());
  EXPECT_THAT(tags, testing::UnorderedElementsAre(UID(5), UID(6)));
}

}  // namespace
}  // namespace test
