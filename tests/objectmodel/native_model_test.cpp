/*
 * Checks what the native object-model service says of a document: its tree, and the keys, names,
 * descriptions, validity and selection of its objects. The fixture opens a copy of the layout,
 * starts the object model, composes the text and widens the options to take in everything. Expand
 * walks the document with a fresh driver, from which a test reads the tree as text, the objects
 * held or the children of one object. Other tests build identifiers by hand or through
 * IPreflightObjectModelUtils and put them to the service. Selection is checked on the host
 * document itself, after the service was asked to select.
 */
#include "api/artwork.h"
#include "api/objectmodel_ids.h"
#include "api/text_objects.h"
#include "expansion_driver.h"
#include "host/api/documents.h"
#include "host/api/layout_ids.h"
#include "host/api/session.h"
#include "host/api/text_views.h"
#include "host/layout/composition.h"
#include "host/layout/documents.h"
#include "host/layout/edits.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Builds an identifier whose instance data is a single UID. The document number is fixed at 1, the
// number of the fixture's document; a test that opens a second document has to ask for its number
// instead.
PreflightObjectID ID(ObjectTypeID type, uint32_t uid) { return PreflightObjectID::Of(type, 1, uid); }

class NativeModelTest : public HostTest {
 protected:
  NativeModelTest() : document_(OpenCopy()), options_(NewOptions()) {
    QuerySession<IPreflightObjectModel>()->Startup();
    // Composition comes before any expansion, because the parcels and wax runs in the tree are
    // places in composed text.
    host::ComposeNow(document_);
    IncludeEverything(*options_);
  }

  // Opens every scope that the options narrow, so that a test can close one of them and see the
  // effect of that one alone. It is static and takes the options, since the options test applies
  // it anew for each case.
  static void IncludeEverything(IPreflightOptions& options) {
    options.SetLayerScope(LayerScope::kAllLayers);
    options.SetPageScope(PageScope::kAllPages);
    options.SetIncludePasteboard(true);
    options.SetIncludeNonPrinting(true);
  }

  host::Document& OpenCopy() const {
    CopyIn(Fixture("objectmodel/Links"), "Links");
    return host::OpenDocument(CopyIn(Fixture("objectmodel/layout.json"), "layout.json"));
  }

  // The root from which the expansions of the fixture's document start.
  PreflightObjectID DocumentID() const {
    return UtilsBoss::QueryUtils<IPreflightObjectModelUtils>()->MakeDocumentID(QueryRoot<IHostDocument>(&document_));
  }

  // Walks with whatever options_ holds at the time of the call, so a test changes the options
  // first. The driver is new each time and is returned by value; nothing of an earlier walk is
  // left in it.
  ExpansionDriver Expand() {
    ExpansionDriver driver(&document_, options_);
    driver.Expand(DocumentID());
    return driver;
  }

  host::Document& document_;
  InterfacePtr<IPreflightOptions> options_;
};

// Every kind of layout content, with the keys, descriptions and page names that the handlers give; items inside a
// group and a frame belong to their container, not to the layer that the walk found them on. An item on the pasteboard
// is named by its spread's pages.
TEST_F(NativeModelTest, ExpandsTheDocumentIntoItsTree) {
  // The whole text is compared, so order counts as much as content. Text keys carry the story and
  // the index at which the object starts: the parcel TXT:500:0 has 24 characters and holds a run
  // of 23 at 0 and a run of 1 at 23. In story 520 the outer parcel takes indices 0 and 1, the
  // first cell's parcel starts at 2 with 3 characters, and the second cell's therefore at 5.
  // Layers without items still get a line.
  EXPECT_EQ(Expand().TreeText(), R"tree(OTDocument OCL80386:1 "Document"
  OTSpread OCL80387:100 "Spread 1" on 1
    OTPage OCL80388:101 "Page 1" on 1
    OTSpreadLayer OCL80400:102 "Layer"
      OTPageItem OCL80390:110 "Graphic frame" on 1
        OTGraphicFrame OCL80401:110 "photo.tif" on 1
          OTPageItem OCL80390:111 "photo.tif" on 1
            OTGraphic OCL80391:111 "photo.tif" on 1
              OTImage OCL80392:111 "photo.tif" on 1
      OTPageItem OCL80390:120 "Group" on 1
        OTGroup OCL80398:120 "Group" on 1
          OTPageItem OCL80390:121 "Graphic frame" on 1
            OTGraphicFrame OCL80401:121 "Graphic" on 1
            OTTOPFrame OCL80424:121 "Text on path" on 1
              OTPageItem OCL80390:175 "Text frame" on 1
                OTTextFrame OCL80396:175 "Text frame" on 1
                  OTPageItem OCL80390:176 "Page item" on 1
                    OTTextContent OCL80402:176 "Text frame" on 1
                      OTTextParcel TXT:510:0 "“round ” (6 characters)" on 1
                        OTWaxRun TXT:510:0 "“round ” (6 characters)" on 1
                        OTXRefInText OCL80427:515 "Cross-reference See page 2" on 1
          OTPageItem OCL80390:122 "Text frame" on 1
            OTTextFrame OCL80396:122 "Text frame" on 1
              OTPageItem OCL80390:123 "Page item" on 1
                OTTextContent OCL80402:123 "Text frame" on 1
                  OTTextParcel TXT:500:0 "“Proof of  the cover ” (24 characters)" on 1
                    OTWaxRun TXT:500:0 "“Proof of  the cover ” (23 characters)" on 1
                      OTWaxRunAdornment TXT:500:0 "“Proof of  the cover ” (23 characters)" on 1
                      OTWaxRunAdornment TXT:500:0 "Bullets and Numbering" on 1
                    OTWaxRun TXT:500:23 "“ ” (1 character)" on 1
                      OTWaxRunAdornment TXT:500:23 "“ ” (1 character)" on 1
                      OTWaxRunAdornment TXT:500:23 "Bullets and Numbering" on 1
              OTTextFrameWithLink OCL80432:122 "cover.txt" on 1
          OTPageItem OCL80390:170 "Text frame" on 1
            OTTextFrame OCL80396:170 "Text frame" on 1
              OTPageItem OCL80390:171 "Page item" on 1
                OTTextContent OCL80402:171 "Text frame" on 1
                  OTTextParcel TXT:520:0 "“ ” (2 characters)" on 1
                    OTTableFrame OCL80414:549 "Table" on 1
                      OTTableFrameCell OCL80423:530:0:0:1:1 "Table cell" on 1
                        OTTextParcel TXT:520:2 "“A ” (3 characters)" on 1
                          OTPageItem OCL80390:540 "Anchored object" on 1
                            OTTextInline OCL80419:540 "Anchored object" on 1
                              OTGroup OCL80398:540 "Group" on 1
                                OTPageItem OCL80390:541 "Graphic frame" on 1
                                  OTGraphicFrame OCL80401:541 "photo.tif" on 1
                                    OTPageItem OCL80390:542 "photo.tif" on 1
                                      OTGraphic OCL80391:542 "photo.tif" on 1
                                        OTImage OCL80392:542 "photo.tif" on 1
                          OTWaxRun TXT:520:2 "“A ” (3 characters)" on 1
                      OTTableFrameCell OCL80423:530:1:0:2:1 "Table cell" on 1
                        OTTextParcel TXT:520:5 "“B ” (2 characters)" on 1
                          OTWaxRun TXT:520:5 "“B ” (2 characters)" on 1
                    OTWaxRun TXT:520:0 "(no text) (1 character)" on 1
                    OTWaxRun TXT:520:1 "“ ” (1 character)" on 1
          OTPageItem OCL80390:125 "Graphic frame" on 1
            OTGraphicFrame OCL80401:125 "Embedded graphic" on 1
              OTPageItem OCL80390:126 "Embedded graphic" on 1
                OTGraphic OCL80391:126 "Embedded graphic" on 1
                  OTPDF OCL80393:126 "Embedded graphic" on 1
      OTPageItem OCL80390:130 "Graphic frame" on 1
        OTGraphicFrame OCL80401:130 "Graphic" on 1
      OTPageItem OCL80390:131 "Graphic frame" on 1
        OTGraphicFrame OCL80401:131 "Graphic" on 1
      OTPageItem OCL80390:140 "Graphic frame" on 1
        OTGraphicFrame OCL80401:140 "Graphic" on 1
    OTSpreadLayer OCL80400:103 "Layer"
      OTPageItem OCL80390:150 "Button" on 1
        OTGraphicFrame OCL80401:150 "Graphic" on 1
    OTSpreadLayer OCL80400:104 "Layer"
      OTPageItem OCL80390:160 "Graphic frame" on 1
        OTGraphicFrame OCL80401:160 "Graphic" on 1
  OTSpread OCL80387:200 "Spread 2-3" on 2-3
    OTPage OCL80388:201 "Page 2" on 2
    OTPage OCL80388:202 "Page 3" on 3
    OTSpreadLayer OCL80400:203 "Layer"
      OTPageItem OCL80390:210 "Graphic frame" on 3
        OTGraphicFrame OCL80401:210 "Graphic" on 3
      OTPageItem OCL80390:211 "Graphic frame" on 2-3
        OTGraphicFrame OCL80401:211 "Graphic" on 2-3
    OTSpreadLayer OCL80400:204 "Layer"
    OTSpreadLayer OCL80400:205 "Layer"
  OTSpread OCL80387:300 "Spread 4-5" on 4-5
    OTPage OCL80388:301 "Page 4" on 4
    OTPage OCL80388:302 "Page 5" on 5
    OTSpreadLayer OCL80400:303 "Layer"
    OTSpreadLayer OCL80400:304 "Layer"
    OTSpreadLayer OCL80400:305 "Layer"
  OTDocumentLayer OCL80389:10 "Layer"
  OTDocumentLayer OCL80389:11 "Layer"
  OTDocumentLayer OCL80389:12 "Layer"
  OTSpelling OCL80431:1 "Spelling"
  OTTrackedChange OCL80441:1 "Tracked change"
  OTStoryList OCL80433:1 "Story list"
    OTStory OCL80399:500 "Story"
    OTStory OCL80399:520 "Story"
    OTStory OCL80399:510 "Story"
  OTSwatchList OCL80434:1 "Swatch list"
    OTSwatch OCL80403:20 "Swatch"
    OTSwatch OCL80403:21 "Swatch"
    OTSwatch OCL80403:22 "Swatch"
  OTCharStyleList OCL80435:1 "Character style list"
    OTCharStyle OCL80404:62 "Character style"
  OTParaStyleList OCL80436:1 "Paragraph style list"
    OTParaStyle OCL80405:60 "Paragraph style"
    OTParaStyle OCL80405:61 "Paragraph style"
  OTObjectStyleList OCL80437:1 "Object style list"
  OTTableStyleList OCL80438:1 "Table style list"
  OTTableCellStyleList OCL80439:1 "Cell style list"
    OTTableCellStyle OCL80421:63 "Cell style"
)tree");
}

// What each option of the run changes in what the walk reaches.
TEST_F(NativeModelTest, OptionsChooseWhatIsReached) {
  // Each of these five items lies in a place that some option can shut out. The first case reaches
  // them all, which shows that a later absence is due to the option and not to the fixture.
  const PreflightObjectID on_pasteboard = ID(kOTPageItem, 130);
  const PreflightObjectID in_bleed = ID(kOTPageItem, 131);
  const PreflightObjectID nonprinting = ID(kOTPageItem, 140);
  const PreflightObjectID on_nonprinting_layer = ID(kOTPageItem, 150);
  const PreflightObjectID on_hidden_layer = ID(kOTPageItem, 160);
  // Each case starts from options that include everything and changes one aspect. The two lists
  // are samples: reached must be in the expansion and left_out must not, and objects in neither
  // list are not checked.
  const struct {
    const char* name;
    std::function<void(IPreflightOptions&)> set;
    std::vector<PreflightObjectID> reached;
    std::vector<PreflightObjectID> left_out;
  } kCases[] = {
      {"everything",
       [](IPreflightOptions&) {},
       {on_pasteboard, in_bleed, nonprinting, on_nonprinting_layer, on_hidden_layer},
       {}},
      {"visible layers",
       [](IPreflightOptions& o) { o.SetLayerScope(LayerScope::kVisibleLayers); },
       {on_nonprinting_layer},
       {on_hidden_layer, ID(kOTSpreadLayer, 104)}},
      {"visible and printable layers",
       [](IPreflightOptions& o) { o.SetLayerScope(LayerScope::kVisiblePrintableLayers); },
       {in_bleed},
       {on_nonprinting_layer, on_hidden_layer, ID(kOTSpreadLayer, 103)}},
      {"without the pasteboard",
       [](IPreflightOptions& o) { o.SetIncludePasteboard(false); },
       {in_bleed, nonprinting, ID(kOTPageItem, 210)},
       {on_pasteboard, ID(kOTPageItem, 211)}},
      {"without non-printing items",
       [](IPreflightOptions& o) { o.SetIncludeNonPrinting(false); },
       {on_pasteboard, in_bleed},
       {nonprinting}},
      {"pages 2 and 3",
       [](IPreflightOptions& o) {
         // The range takes effect together with the page-range scope, so both are set. Spread 200
         // stays with its pages 2 and 3, while spreads 100 and 300 go with their pages, and with
         // them the pasteboard item of spread 100.
         o.SetPageScope(PageScope::kPageRange);
         o.SetPageRange(VXString::FromUtf8("2-3"));
       },
       {ID(kOTSpread, 200), ID(kOTPage, 201), ID(kOTPage, 202), ID(kOTPageItem, 210)},
       {ID(kOTSpread, 100), ID(kOTSpread, 300), ID(kOTPage, 101), ID(kOTPage, 301), on_pasteboard}},
      {"a range that names no page",
       [](IPreflightOptions& o) {
         // The document ends at page 5, so "2-9" is not a range of its pages. It is not cut down
         // to 2-5: even spread 200 and page 2 are left out. Swatch 20 is still reached, because it
         // hangs from the document's swatch list and not from a page.
         o.SetPageScope(PageScope::kPageRange);
         o.SetPageRange(VXString::FromUtf8("2-9"));
       },
       {ID(kOTSwatch, 20)},
       {ID(kOTSpread, 100), ID(kOTSpread, 200), ID(kOTPage, 201)}},
  };
  for (const auto& [name, set, reached, left_out] : kCases) {
    SCOPED_TRACE(name);
    // New options for each case keep one case's setting from narrowing the next. Expand reads
    // options_, so the member is replaced and set before the walk.
    options_ = NewOptions();
    IncludeEverything(*options_);
    set(*options_);
    const ExpansionDriver driver = Expand();
    // A failure prints the object's key, since the expectation alone would not tell which entry of
    // the list it was.
    for (const auto& id : reached) EXPECT_TRUE(driver.Holds(id)) << NativeService()->GetObjectKey(id).Utf8();
    for (const auto& id : left_out) EXPECT_FALSE(driver.Holds(id)) << NativeService()->GetObjectKey(id).Utf8();
  }
}

// Pages are queued under the document but owned by their spread; the document's layers are all there, whatever the
// layer scope.
TEST_F(NativeModelTest, PagesBelongToTheirSpreadAndLayersToTheDocument) {
  options_->SetLayerScope(LayerScope::kVisiblePrintableLayers);
  const ExpansionDriver driver = Expand();
  // The order is fixed too: pages first, then layers. The full tree also has layers 204 and 205 in
  // this spread; the narrower scope takes them out and leaves 203.
  EXPECT_THAT(driver.ChildrenOf(ID(kOTSpread, 200)),
              ElementsAre(ID(kOTPage, 201), ID(kOTPage, 202), ID(kOTSpreadLayer, 203)));
  const auto children = driver.ChildrenOf(DocumentID());
  // All three document layers are looked for, among them those whose spread layers the scope has
  // just removed.
  for (const uint32_t layer : {10, 11, 12}) EXPECT_THAT(children, testing::Contains(ID(kOTDocumentLayer, layer)));
  // The page is missing from the document's children although the walk queued it there, because
  // ownership went to the spread.
  EXPECT_THAT(children, testing::Not(testing::Contains(ID(kOTPage, 201))));
}

TEST_F(NativeModelTest, TheServiceDescribesTheNativeTypes) {
  const auto service = NativeService();
  const auto types = service->GetObjectTypes();
  // The counts pin the whole set, so a type added to or taken from the service has to be followed
  // here. As the list is sorted, its first and last entries are also the lowest and highest type.
  ASSERT_EQ(types.size(), 54U);
  EXPECT_EQ(types.front(), kOTBook);
  EXPECT_EQ(types.back(), kOTEPSTextItem);
  EXPECT_TRUE(std::ranges::is_sorted(types));
  EXPECT_EQ(service->GetRelationTypes().size(), 40U);
  const auto expandable = service->GetExpandableTypes();
  // One fewer than the 54 types. The page item with link is a type that the service knows but does
  // not expand.
  EXPECT_EQ(expandable.size(), 53U);
  EXPECT_EQ(std::ranges::find(expandable, kOTPageItemWithLink), expandable.end());

  EXPECT_EQ(service->GetTypeName(kOTSpelling), WideString("OTSpelling"));
  EXPECT_EQ(service->GetTypeName(kOTStoryList), WideString("OTStoryList"));
  // A type that is not among the native ones gets an empty name rather than an error.
  EXPECT_TRUE(service->GetTypeName(kOTArtworkMark).empty());
  EXPECT_THAT(
      service->GetExpansionChildTypes(kOTSpreadLayer),
      ElementsAre(kOTPageItem, kOTTableCell, kOTTextOtherWaxOwner, kOTTextFootnote, kOTTextParcel, kOTTableModel));
  // Child types are a different question from expansion child types, which the previous check asks
  // for: these are the kinds that a graphic can turn out to be.
  EXPECT_THAT(service->GetChildTypes(kOTGraphic), ElementsAre(kOTImage, kOTPDF, kOTEPS, kOTTRMD));
  // The type relations do not mirror ownership in the tree: a page has no parent type, yet the
  // expansion gives it to its spread.
  EXPECT_THAT(service->GetParentTypes(kOTPage), IsEmpty());

  EXPECT_EQ(service->GetSubpartName(80408), VXString("Bullets and Numbering"));
  // Having no subpart is itself a subpart with a name, whereas a number without a name yields a
  // null string, as the loop below checks.
  EXPECT_EQ(service->GetSubpartName(SubpartNumber(Subpart::kNone)), VXString("kSubpartNone"));
  for (const uint32_t unnamed : {80384U, 80388U, 80393U, 80411U})
    EXPECT_TRUE(service->GetSubpartName(unnamed).IsNull());
}

TEST_F(NativeModelTest, KeysNamesAndValidityFollowTheIdentifier) {
  const auto service = NativeService();
  Expand();
  // The key joins a class number that depends on the type with the UID, so one UID gives different
  // keys: 245 is OCL80390:245 as a page item and OCL80398:245 as a group.
  EXPECT_EQ(service->GetObjectKey(ID(kOTPageItem, 245)), VXString::FromUtf8("OCL80390:245"));
  EXPECT_EQ(service->GetObjectKey(ID(kOTGroup, 245)), VXString::FromUtf8("OCL80398:245"));
  // Instance data that is no UID is keyed with none and has no object.
  const std::array<uint32_t, 2> two_words = {120, 0};
  // Two words are eight bytes where a UID takes four. The first word is 120, the UID of a real
  // group, but it is not picked out: the key ends in 0.
  const auto odd = PreflightObjectID::Of(kOTGroup, 1, two_words);
  EXPECT_EQ(service->GetObjectKey(odd), VXString::FromUtf8("OCL80398:0"));
  EXPECT_FALSE(service->CreateObjectInfo(odd));

  EXPECT_TRUE(service->IsObjectValid(ID(kOTPageItem, 120)));
  // The type and the document are fine here; the identifier is invalid because the document has no
  // item 999.
  EXPECT_FALSE(service->IsObjectValid(ID(kOTPageItem, 999)));
  // A document that the registry does not know: valid, but nothing to name or select.
  const auto unknown = PreflightObjectID::Of(kOTPageItem, 77, uint32_t{120});
  EXPECT_TRUE(service->IsObjectValid(unknown));
  EXPECT_FALSE(service->CreateObjectInfo(unknown));
  EXPECT_FALSE(service->CheckObject(unknown));
  EXPECT_TRUE(service->GetObjectName(unknown).IsNull());
  // UID 120 exists, so it is the type that makes this one invalid: artwork marks do not belong to
  // the native service.
  EXPECT_FALSE(service->IsObjectValid(PreflightObjectID::Of(kOTArtworkMark, 1, uint32_t{120})));

  // Placed graphics and text content are selected through their frame.
  EXPECT_TRUE(service->CheckObject(ID(kOTPageItem, 111)));
  EXPECT_TRUE(service->CheckObject(ID(kOTPageItem, 123)));
  // Layers exist and can be described, but there is nothing to select for them, neither for the
  // document's layer nor for its part on a spread.
  EXPECT_FALSE(service->CheckObject(ID(kOTDocumentLayer, 10)));
  EXPECT_FALSE(service->CheckObject(ID(kOTSpreadLayer, 102)));
}

// Text objects name a place in a story by the parcel that shows it: objects of different types at one index share a
// key, and a character's instance data is a one-character range's.
TEST_F(NativeModelTest, TextPositionsAreNamedByTheirParcel) {
  const auto service = NativeService();
  const auto ids = UtilsBoss::QueryUtils<IPreflightObjectModelUtils>();
  const UIDRef story(&document_, UID(500));
  // Index 0 of story 500 is the "P" of "Proof", which the description below gives by its character
  // name. The character and the range of length 1 differ in type alone, so their bytes and their
  // key are the same.
  const PreflightObjectID character = ids->MakeCharacterID(story, 0);
  const PreflightObjectID range = ids->MakeTextRangeID(story, 0, 1);
  // The size is asserted first because the rest of the test relies on the instance data being this
  // record.
  ASSERT_EQ(character.ByteCount(), sizeof(TextPositionRecord));
  EXPECT_EQ(character.ObjectType(), kOTTextCharacter);
  EXPECT_EQ(range.ObjectType(), kOTTextRange);
  EXPECT_TRUE(std::ranges::equal(character.Bytes(), range.Bytes()));
  EXPECT_EQ(service->GetObjectKey(character), VXString::FromUtf8("TXT:500:0"));
  // The arguments are a start and a length. The start 9 goes into the key and the length 8 does
  // not, so ranges of different lengths from one index share a key.
  EXPECT_EQ(service->GetObjectKey(ids->MakeTextRangeID(story, 9, 8)), VXString::FromUtf8("TXT:500:9"));
  // The name of a text object is the page on which its text is shown.
  EXPECT_EQ(service->GetObjectName(range), VXString::FromUtf8("1"));
  EXPECT_EQ(service->GetObjectDescription(character).Translate(), VXString::FromUtf8("LATIN CAPITAL LETTER P (U+50)"));
  // Tabs and returns read as spaces and runs of spaces merge; the count is that of the text itself.
  EXPECT_EQ(service->GetObjectDescription(ids->MakeTextRangeID(story, 5, 5)).Translate(),
            VXString::FromUtf8("“ of” (5 characters)"));
  EXPECT_EQ(service->GetObjectDescription(ids->MakeTextRangeID(story, 16, 1)).Translate(),
            VXString::FromUtf8("“ ” (1 character)"));

  // A parcel starts at offset 0 and spans the parcel's text.
  const auto parcel = Expand().ChildrenOf(PreflightObjectID::Of(kOTTextContent, 1, uint32_t{123}));
  // Stops the test here if there is no parcel, since parcel[0] is read next.
  ASSERT_EQ(parcel.size(), 1U);
  const auto record = parcel[0].As<TextPositionRecord>();
  EXPECT_EQ(record.story, 500U);
  EXPECT_EQ(record.parcel_key, 124U);
  EXPECT_EQ(record.parcel_offset, 0);
  // The same 24 that the tree prints for this parcel: its runs of 23 and 1 characters together.
  EXPECT_EQ(record.length, 24);
}

TEST_F(NativeModelTest, WaxRunsAreFoundAgainByTheirStoryIndex) {
  const auto service = NativeService();
  const auto ids = UtilsBoss::QueryUtils<IPreflightObjectModelUtils>();
  const UIDRef story(&document_, UID(500));
  // Any index inside a run finds that run. Index 4 lies within the run that covers 0 to 22, so the
  // record below has offset 0 and length 23, and not 4.
  const PreflightObjectID run = ids->MakeWaxRunID(story, 4);
  ASSERT_EQ(run.ObjectType(), kOTWaxRun);
  const auto record = run.As<WaxRunRecord>();
  EXPECT_EQ(record.position.story, 500U);
  EXPECT_EQ(record.position.parcel_offset, 0);
  EXPECT_EQ(record.position.length, 23);
  // An invalid adornment class marks the identifier as that of the run itself. The identifiers of
  // its adornments carry a class here.
  EXPECT_EQ(record.adornment, kInvalidClass.value);
  // The parcel's expansion finds the same run under the same identifier, since no adornment class is 0 here too.
  const ExpansionDriver driver = Expand();
  const auto parcel = driver.ChildrenOf(PreflightObjectID::Of(kOTTextContent, 1, uint32_t{123}));
  ASSERT_EQ(parcel.size(), 1U);
  // Compares whole identifiers, so the run built from an index and the one found by the walk must
  // agree in type, document and instance data.
  EXPECT_THAT(driver.ChildrenOf(parcel[0]), testing::Contains(run));
  // The run is underlined and numbered, so it draws those two beside its glyphs, and nothing else.
  EXPECT_THAT(driver.ChildrenOf(run),
              testing::ElementsAre(ids->MakeWaxRunAdornmentID(story, 4, kUnderlineAdornmentClass),
                                   ids->MakeWaxRunAdornmentID(story, 4, kBulletsAndNumberingAdornmentClass)));
  EXPECT_EQ(service->GetObjectKey(run), VXString::FromUtf8("TXT:500:0"));
  // Goes the way back from the identifier to the host's run: the object's info offers the wax
  // interface, which looks the run up again by its story index. The start and length must be those
  // of the record.
  const auto object = service->CreateObjectInfo(run);
  const auto wax = Query<IPreflightWaxInfo>(object);
  ASSERT_TRUE(wax);
  const auto found = wax->QueryWaxRun();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->Start(), 0);
  EXPECT_EQ(found->Length(), 23);
  EXPECT_FALSE(Query<IRunFont>(found)->IsFontMissing());
  // No run holds an index past the story.
  EXPECT_TRUE(ids->MakeWaxRunID(story, 500).IsNil());

  // Adornments are named by their kind where it has a name; bullets and numbering select where they stand.
  const auto adornment = [&](uint32_t kind) { return ids->MakeWaxRunAdornmentID(story, 4, ClassID(kind)); };
  EXPECT_EQ(adornment(689).ObjectType(), kOTWaxRunAdornment);
  EXPECT_EQ(service->GetObjectDescription(adornment(689)), VXString("Kenten"));
  EXPECT_EQ(service->GetObjectDescription(adornment(692)), VXString("Ruby"));
  EXPECT_EQ(service->GetObjectDescription(adornment(647)).Translate(),
            VXString::FromUtf8("“Proof of  the cover ” (23 characters)"));
  // The kind decides how much is selected: this one leaves an insertion point, with start and end
  // both 0, while the kind below selects the run's text from 0 to 23.
  EXPECT_TRUE(service->CheckObjectStrict(adornment(8215)));
  EXPECT_EQ(document_.Selected().start, 0);
  EXPECT_EQ(document_.Selected().end, 0);
  EXPECT_TRUE(service->CheckObjectStrict(adornment(647)));
  EXPECT_EQ(document_.Selected().end, 23);
}

// Areas are keyed by the table and the area's values second, first, fourth, third; a whole-table area counts 0 cells.
TEST_F(NativeModelTest, TableAreasAreKeyedAndCountedByTheirRecord) {
  const auto service = NativeService();
  Expand();
  // Builds an area of table 530 as a record of frame, table and four cell values. A frame of 0
  // stands for a table named without the frame that shows it.
  const auto area = [](ObjectTypeID type, uint32_t frame, std::array<int32_t, 4> cells) {
    return PreflightObjectID::Of(type, 1, TablePositionRecord{frame, 530, {cells[0], cells[1], cells[2], cells[3]}});
  };
  EXPECT_EQ(service->GetObjectKey(area(kOTTableArea, 0, {0, 0, 1, 2})), VXString::FromUtf8("OCL80428:530:0:0:2:1"));
  // The first and third values bound one direction and the second and fourth the other, with the
  // ends excluded: {0, 0, 1, 2} is (1 - 0) x (2 - 0) = 2 cells. The table's two cells are {0, 0,
  // 1, 1} and {0, 1, 1, 2}; the second has the key 530:1:0:2:1 in the tree.
  EXPECT_EQ(service->GetObjectDescription(area(kOTTableArea, 0, {0, 0, 1, 2})).Translate(),
            VXString::FromUtf8("2 table cells"));
  EXPECT_EQ(service->GetObjectDescription(area(kOTTableArea, 0, {-1, -1, -1, -1})).Translate(),
            VXString::FromUtf8("0 table cells"));
  // An object of the cell type is described as a cell, without a count.
  EXPECT_EQ(service->GetObjectDescription(area(kOTTableFrameCell, 549, {0, 1, 1, 2})).Translate(),
            VXString::FromUtf8("Table cell"));
  // The page is that of the frame that shows the table; without a frame there is none.
  EXPECT_EQ(service->GetObjectName(area(kOTTableFrameArea, 549, {0, 0, 1, 2})), VXString::FromUtf8("1"));
  EXPECT_TRUE(service->GetObjectName(area(kOTTableArea, 0, {0, 0, 1, 2})).IsNull());
  // With no frame there is no place on a page where the area could be selected.
  EXPECT_FALSE(service->CheckObject(area(kOTTableArea, 0, {0, 0, 1, 2})));

  const auto ids = UtilsBoss::QueryUtils<IPreflightObjectModelUtils>();
  const UIDRef table(&document_, UID(530));
  const UIDRef frame(&document_, UID(549));
  constexpr std::array<int32_t, 4> kWholeTable{kBadCoord, kBadCoord, kBadCoord, kBadCoord};
  // When no coordinate is given, the object is the table frame itself: its identifier holds just
  // the UID 549 and no table record.
  EXPECT_EQ(ids->MakeTableObjectID(table, frame, kWholeTable), PreflightObjectID::Of(kOTTableFrame, 1, uint32_t{549}));
  // A whole table without frame is named by its model.
  EXPECT_EQ(ids->MakeTableObjectID(table, UIDRef(), kWholeTable),
            PreflightObjectID::Of(kOTTableFrame, 1, uint32_t{530}));
  // One real coordinate is enough to make it an area instead of the whole table. With a frame the
  // type is kOTTableFrameArea, and without one, as below, it is kOTTableArea with frame 0.
  EXPECT_EQ(ids->MakeTableObjectID(table, frame, {0, kBadCoord, kBadCoord, kBadCoord}).ObjectType(), kOTTableFrameArea);
  EXPECT_EQ(ids->MakeTableObjectID(table, UIDRef(), {0, 0, 1, 1}), area(kOTTableArea, 0, {0, 0, 1, 1}));
  // The table is required: without it the result is a nil identifier, even though the cells are
  // given.
  EXPECT_TRUE(ids->MakeTableObjectID(UIDRef(), UIDRef(), {0, 0, 1, 1}).IsNil());
}

// Footnotes anchored in a parcel's text come before its runs, and hold the parcels of their own text.
TEST_F(NativeModelTest, FootnotesHoldTheParcelsOfTheirText) {
  host::Document& stories = host::OpenDocument(CopyIn(Fixture("layout/stories.json"), "stories.json"));
  // The fixture composed its own document only, so this second one needs composing before its
  // parcels can be found.
  host::ComposeNow(stories);
  const auto service = NativeService();
  const auto ids = UtilsBoss::QueryUtils<IPreflightObjectModelUtils>();
  // The fixture's Expand is tied to document_, so the driver is set up here for the other
  // document, with the same options.
  ExpansionDriver driver(&stories, options_);
  driver.Expand(ids->MakeDocumentID(QueryRoot<IHostDocument>(&stories)));
  // The number comes from the document's own identifier, because ID and its fixed 1 would name the
  // fixture's document.
  const uint32_t number = ids->MakeDocumentID(QueryRoot<IHostDocument>(&stories)).DocumentNumber();
  const PreflightObjectID footnote = PreflightObjectID::Of(kOTTextFootnote, number, uint32_t{310});
  ASSERT_TRUE(driver.Holds(footnote));
  const auto parcels = driver.ChildrenOf(footnote);
  ASSERT_EQ(parcels.size(), 1U);
  EXPECT_EQ(parcels[0].ObjectType(), kOTTextParcel);
  // The record names the footnote as the holder of the parcel, which tells it from a parcel of the
  // main text in the same story.
  EXPECT_EQ(parcels[0].As<TextPositionRecord>().holder, 310U);
  EXPECT_EQ(service->GetObjectDescription(parcels[0]).Translate(), VXString::FromUtf8("“Fn text ” (8 characters)"));
  EXPECT_EQ(service->GetObjectDescription(footnote).Translate(), VXString::FromUtf8("Footnote"));
  EXPECT_EQ(service->GetObjectName(footnote), VXString::FromUtf8("1"));
  EXPECT_TRUE(service->CheckObject(footnote));
  // Selecting it selects the text of its first parcel.
  EXPECT_TRUE(service->CheckObjectStrict(footnote));
  // The footnote has UID 310, but its text is part of story 300, so the selection is a range in
  // that story.
  EXPECT_EQ(stories.Selected().story, UID(300));
  // The length is compared instead of the ends, and equals the 8 characters that the parcel's
  // description counts.
  EXPECT_EQ(stories.Selected().end - stories.Selected().start, 8);
}

// Selecting an object really selects it in the document: an item, or for a placed graphic its frame; a range of text;
// the cells of a table.
TEST_F(NativeModelTest, SelectingAnObjectSelectsItInTheDocument) {
  const auto service = NativeService();
  const auto ids = UtilsBoss::QueryUtils<IPreflightObjectModelUtils>();
  Expand();
  EXPECT_TRUE(service->CheckObjectStrict(ID(kOTPageItem, 111)));
  // Graphic 111 sits in frame 110, and it is the frame that ends up selected.
  EXPECT_THAT(document_.Selected().items, ElementsAre(UID(110)));
  EXPECT_TRUE(service->CheckObjectStrict(ids->MakeTextRangeID(UIDRef(&document_, UID(500)), 5, 2)));
  // Selecting text replaces the selection of items left by the step before. The range has start 5
  // and length 2, so the selection ends at 7.
  EXPECT_TRUE(document_.Selected().items.empty());
  EXPECT_EQ(document_.Selected().story, UID(500));
  EXPECT_EQ(document_.Selected().start, 5);
  EXPECT_EQ(document_.Selected().end, 7);
  // The cell's record names both the frame 549 that shows the table and the table 530. The
  // selection reports the table and the four cell values in the order of the record.
  const auto cell = PreflightObjectID::Of(kOTTableFrameCell, 1, TablePositionRecord{549, 530, {0, 1, 1, 2}});
  EXPECT_TRUE(service->CheckObjectStrict(cell));
  EXPECT_EQ(document_.Selected().table, UID(530));
  EXPECT_EQ(document_.Selected().cells, (std::array<int32_t, 4>{0, 1, 1, 2}));
  // An item that is gone cannot be brought into view.
  host::DeleteItem(document_, UID(131));
  // The identifier still has the right form, but its item was deleted, so selecting it fails.
  EXPECT_FALSE(service->CheckObjectStrict(ID(kOTPageItem, 131)));
  // Layers and documents are not selected.
  EXPECT_FALSE(service->CheckObjectStrict(ID(kOTSpreadLayer, 102)));
}

// A closed document's objects are described without their host objects.
TEST_F(NativeModelTest, DescriptionsOfAClosedDocumentNeedNoObject) {
  const auto service = NativeService();
  Expand();
  // From here on the test works with identifiers alone and leaves document_ untouched.
  host::CloseDocument(document_);
  // The fixed word remains and the page number after it is empty, since that would have to come
  // from the document. A page item has no such word: its description is null, and so is its name.
  EXPECT_EQ(service->GetObjectDescription(ID(kOTSpread, 100)).Translate(), VXString::FromUtf8("Spread "));
  EXPECT_EQ(service->GetObjectDescription(ID(kOTPage, 101)).Translate(), VXString::FromUtf8("Page "));
  EXPECT_TRUE(service->GetObjectDescription(ID(kOTPageItem, 110)).IsNull());
  EXPECT_TRUE(service->GetObjectName(ID(kOTPageItem, 110)).IsNull());
}

}  // namespace
}  // namespace test
