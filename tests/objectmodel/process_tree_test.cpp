/*
 * Runs a preflight process over a whole document and compares the tree of objects it builds with
 * what is expected. The fixture fills the shared list of visited types, then Run creates a
 * process, aims it at the document and works it in slices until its results are complete. Walk
 * goes through the finished tree from its target node, and TreeText and Reached turn that walk
 * into an indented text or a set of UIDs. One test compares the whole text for a document of mixed
 * content; the other runs a small document again under different options and bleeds and compares
 * just its page items and spreads.
 */
#include <functional>
#include <set>

#include "api/objectmodel_ids.h"
#include "api/process.h"
#include "api/process_manager.h"
#include "api/profile.h"
#include "expansion_driver.h"
#include "host/api/documents.h"
#include "host/api/session.h"
#include "host/layout/composition.h"
#include "host/layout/documents.h"
#include "host/layout/edits.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

// A document's own process, run to the end with a rule that wants every native type.
class ProcessTreeTest : public HostTest {
 protected:
  ProcessTreeTest() {
    // The object model is started in the constructor, so it is up before the type list is read and
    // before a test body opens its document.
    QuerySession<IPreflightObjectModel>()->Startup();
    // The list lives outside the fixture and is replaced here, not added to, so whatever an
    // earlier test put in it does not matter.
    visited_types = NativeService()->GetObjectTypes();
  }
  // Emptied again because the list outlives the fixture: the types would otherwise still be set
  // when the next test in the same program starts. This body runs before the destructor of
  // HostTest.
  ~ProcessTreeTest() override { visited_types.clear(); }

  // Gives back a process of its own for each call, so two runs over the same document share no
  // results. The caller must finish its edits to the document and the options first, since the run
  // is carried through to its end in here.
  static InterfacePtr<IPreflightProcess> Run(host::Document& document, const IPreflightOptions& options) {
    auto process = QuerySession<IPreflightProcessManager>()->CreateProcess();
    // The profile, options and document must be set before the first slice, as the loop below does
    // nothing but run the process.
    AimWithVisitingProfile(*process, options, document);
    // The state is tested before each slice, so a process that completes in the third slice gets
    // no fourth. The limit of 50 turns a process that does not complete into a failed test instead
    // of an endless loop.
    for (int slice = 0; slice < 50 && process->GetState() != ProcessState::kResultsComplete; ++slice) {
      process->RunForTimeSlice(nullptr, true);
    }
    // Tells the two ways out of the loop apart: completed, or out of slices. It has to be an
    // EXPECT, because the ASSERT macros of GoogleTest return without a value and do not compile in
    // a function that returns one. After a failure the unfinished process is still returned, so
    // the caller's comparison may fail as well.
    EXPECT_EQ(process->GetState(), ProcessState::kResultsComplete);
    return process;
  }

  // One line for each object of the process's tree, indented by depth: type name, key, description and page name.
  static std::string TreeText(const IPreflightProcess& process) {
    std::string text;
    // The lambda may hold the text by reference because Walk calls it before returning and does
    // not keep it. The target node is at depth 0, so the document's line has no indent.
    Walk(process, process.GetTargetNode(), 0, [&](const PreflightObjectID& id, int depth) {
      const auto service = NativeService();
      // Two spaces for each level: a page is at depth 2 and gets four. The key tells apart objects
      // that share a UID, as one frame appears both as OCL80390:110 for its page item and as
      // OCL80396:110 for its text frame.
      text += std::string(2 * depth, ' ') + service->GetTypeName(id.ObjectType()).Utf8() + " " +
              service->GetObjectKey(id).Utf8() + " \"" +
              QuerySession<IPreflightObjectModel>()->GetObjectDescription(id).Translate().Utf8() + "\"";
      // A null name means that the object has no page to tell of, and the line then ends after the
      // description, as it does for layers, stories and styles.
      if (VXString name = service->GetObjectName(id); !name.IsNull()) text += " on " + name.Translate().Utf8();
      // The last line ends with a break too, which is why the expected text closes its raw string
      // on a line of its own.
      text += "\n";
    });
    return text;
  }

  // The UIDs of the objects of one type in the process's tree.
  static std::set<uint32_t> Reached(const IPreflightProcess& process, ObjectTypeID type) {
    // A set, so an object that the tree holds in several places counts once and the order of the
    // walk has no effect on the comparison.
    std::set<uint32_t> uids;
    Walk(process, process.GetTargetNode(), 0, [&](const PreflightObjectID& id, int) {
      // The type is tested first, so an id is read as a single number just for the type asked for.
      // Other ids, such as those of text parcels and table cells, have several numbers in their
      // keys. Callers should ask for types that a UID alone identifies.
      if (id.ObjectType() == type) uids.insert(id.As<uint32_t>());
    });
    return uids;
  }

 private:
  // Goes depth first and calls visit for a parent before its children, which is what makes an
  // indented list of the calls read as a tree. The kind of the starting node is not tested, so the
  // caller must pass one that stands for an object.
  static void Walk(const IPreflightProcess& process, ProcessNode node, int depth,
                   const std::function<void(const PreflightObjectID&, int)>& visit) {
    PreflightObjectID id;
    process.GetNodeObjectID(node, id);
    visit(id, depth);
    // Each call needs a list of its own, since the loop below is still going through it while the
    // deeper calls fill theirs.
    N4Vector<ProcessNode> children;
    process.GetChildNodes(node, children);
    // Children are taken in the order the process gives them. TreeText depends on that order, so a
    // change in it fails the comparison even if the same objects are reached.
    for (const ProcessNode child : children) {
      // A child of another kind is passed over with everything beneath it, so an object that hangs
      // below such a node does not show up in the text or in the set.
      if (process.GetNodeKind(child) == ProcessNodeKind::kObject) Walk(process, child, depth + 1, visit);
    }
  }
};

// Master items are reached on each spread whose pages show them; an image inline in a table cell inside a group lies
// on the page of the cell's frame; a table that goes on in the next frame has a table frame in each; a frame that the
// text does not reach has an empty parcel, which names no place of its own.
TEST_F(ProcessTreeTest, EveryKindOfContentIsReachedWithItsNamesAndPages) {
  // The folder is copied before the document is opened, so the linked files are already in place
  // when the document is read.
  CopyIn(Fixture("documents/Links"), "Links");
  host::Document& document = host::OpenDocument(CopyIn(Fixture("documents/every_kind.json"), "every_kind.json"));
  // The process that Run returns is a temporary, but it lives until the whole comparison is done,
  // so TreeText can read it. The character positions check each other: the runs of the first
  // parcel start at 0, 10, 17 and 35 with 10, 7, 18 and 13 characters, which ends at 48, where the
  // second parcel starts. Its 52 characters end at 100, where the footnote's text begins. A
  // graphic with no more exact type, such as gone.wmf, ends at OTGraphic, while photo.jpg goes on
  // to OTImage.
  EXPECT_EQ(TreeText(*Run(document, *OptionsForEverything())), R"tree(OTDocument OCL80386:1 "Document"
  OTSpread OCL80387:2331 "Spread i" on i
    OTPage OCL80388:2332 "Page i" on i
    OTSpreadLayer OCL80400:2333 "Layer"
      OTPageItem OCL80390:110 "Text frame" on i
        OTTextFrame OCL80396:110 "Text frame" on i
          OTPageItem OCL80390:2338 "Page item" on i
            OTTextContent OCL80402:2338 "Text frame" on i
              OTTextParcel TXT:2000:0 "“Body text with a note, a…” (48 characters)" on i
                OTTextFootnote OCL80416:2010 "Footnote" on i
                  OTTextParcel TXT:2000:100 "“The note. ” (10 characters)" on i
                    OTWaxRun TXT:2000:100 "“The note. ” (10 characters)" on i
                OTWaxRun TXT:2000:0 "“Body text ” (10 characters)" on i
                OTWaxRun TXT:2000:10 "“with a ” (7 characters)" on i
                OTWaxRun TXT:2000:17 "“note, a variable ” (18 characters)" on i
                OTWaxRun TXT:2000:35 "“ and hidden ” (13 characters)" on i
                OTXRefInText OCL80427:2040 "Cross-reference See Body" on i
              OTTextParcel TXT:2000:48 "“text. It flows on into t…” (52 characters)" on i
                OTWaxRun TXT:2000:48 "“text. It flows on ” (19 characters)" on i
                OTWaxRun TXT:2000:67 "“into the next frame ” (20 characters)" on i
                OTWaxRun TXT:2000:87 "“and further. ” (13 characters)" on i
    OTSpreadLayer OCL80400:2334 "Layer"
      OTPageItem OCL80390:1001 "Graphic frame" on A
        OTGraphicFrame OCL80401:1001 "Graphic" on A
      OTPageItem OCL80390:100 "Graphic frame" on i
        OTGraphicFrame OCL80401:100 "photo.jpg" on i
          OTPageItem OCL80390:101 "photo.jpg" on i
            OTGraphic OCL80391:101 "photo.jpg" on i
              OTImage OCL80392:101 "photo.jpg" on i
    OTSpreadLayer OCL80400:2335 "Layer"
  OTSpread OCL80387:2341 "Spread 2-3" on 2-3
    OTPage OCL80388:2342 "Page 2" on 2
    OTPage OCL80388:2343 "Page 3" on 3
    OTSpreadLayer OCL80400:2344 "Layer"
      OTPageItem OCL80390:111 "Text frame" on 2
        OTTextFrame OCL80396:111 "Text frame" on 2
          OTPageItem OCL80390:2347 "Page item" on 2
            OTTextContent OCL80402:2347 "Text frame" on 2
              OTTextParcel TXT:2000:0 "(no text) (0 characters)" on i
      OTPageItem OCL80390:120 "Table group" on 2
        OTGroup OCL80398:120 "Group" on 2
          OTPageItem OCL80390:130 "Text frame" on 2
            OTTextFrame OCL80396:130 "Text frame" on 2
              OTPageItem OCL80390:2349 "Page item" on 2
                OTTextContent OCL80402:2349 "Text frame" on 2
                  OTTextParcel TXT:2100:0 "(no text) (1 character)" on 2
                    OTTableFrame OCL80414:2371 "Table" on 2
                      OTTableFrameCell OCL80423:2110:0:0:1:1 "Table cell" on 2
                        OTTextParcel TXT:2100:2 "“Head ” (5 characters)" on 2
                          OTWaxRun TXT:2100:2 "“Head ” (5 characters)" on 2
                      OTTableFrameCell OCL80423:2110:1:0:2:1 "Table cell" on 2
                        OTTextParcel TXT:2100:7 "“Picture  ” (10 characters)" on 2
                          OTPageItem OCL80390:2120 "Anchored object" on 2
                            OTTextInline OCL80419:2120 "Anchored object" on 2
                              OTGroup OCL80398:2120 "Group" on 2
                                OTPageItem OCL80390:2121 "Graphic frame" on 2
                                  OTGraphicFrame OCL80401:2121 "photo.jpg" on 2
                                    OTPageItem OCL80390:2122 "photo.jpg" on 2
                                      OTGraphic OCL80391:2122 "photo.jpg" on 2
                                        OTImage OCL80392:2122 "photo.jpg" on 2
                          OTWaxRun TXT:2100:7 "“Picture  ” (10 characters)" on 2
                      OTTableFrameCell OCL80423:2110:0:1:1:2 "Table cell" on 2
                        OTTextParcel TXT:2100:17 "“Merged ” (7 characters)" on 2
                          OTWaxRun TXT:2100:17 "“Merged ” (7 characters)" on 2
                      OTTableFrameCell OCL80423:2110:0:2:1:3 "Table cell" on 2
                        OTTextParcel TXT:2100:24 "“A ” (2 characters)" on 2
                          OTWaxRun TXT:2100:24 "“A ” (2 characters)" on 2
                      OTTableFrameCell OCL80423:2110:1:2:2:3 "Table cell" on 2
                        OTTextParcel TXT:2100:26 "“B ” (2 characters)" on 2
                          OTWaxRun TXT:2100:26 "“B ” (2 characters)" on 2
                    OTWaxRun TXT:2100:0 "(no text) (1 character)" on 2
      OTPageItem OCL80390:131 "Text frame" on 3
        OTTextFrame OCL80396:131 "Text frame" on 3
          OTPageItem OCL80390:2351 "Page item" on 3
            OTTextContent OCL80402:2351 "Text frame" on 3
              OTTextParcel TXT:2100:1 "“ ” (1 character)" on 3
                OTTableFrame OCL80414:2372 "Table" on 3
                  OTTableFrameCell OCL80423:2110:0:3:1:4 "Table cell" on 3
                    OTTextParcel TXT:2100:28 "“C ” (2 characters)" on 3
                      OTWaxRun TXT:2100:28 "“C ” (2 characters)" on 3
                  OTTableFrameCell OCL80423:2110:1:3:2:4 "Table cell" on 3
                    OTTextParcel TXT:2100:30 "“D ” (2 characters)" on 3
                      OTWaxRun TXT:2100:30 "“D ” (2 characters)" on 3
                OTWaxRun TXT:2100:1 "“ ” (1 character)" on 3
      OTPageItem OCL80390:160 "Text frame" on 2
        OTTextFrame OCL80396:160 "Text frame" on 2
          OTPageItem OCL80390:2365 "Page item" on 2
            OTTextContent OCL80402:2365 "Text frame" on 2
              OTTextParcel TXT:2300:0 "“Placed from a text file. ” (25 characters)" on 2
                OTWaxRun TXT:2300:0 "“Placed from a text file. ” (25 characters)" on 2
          OTTextFrameWithLink OCL80432:160 "notes.txt" on 2
    OTSpreadLayer OCL80400:2345 "Layer"
      OTPageItem OCL80390:1001 "Graphic frame" on A
        OTGraphicFrame OCL80401:1001 "Graphic" on A
      OTPageItem OCL80390:140 "Graphic frame" on 3
        OTGraphicFrame OCL80401:140 "art.pdf" on 3
          OTPageItem OCL80390:141 "art.pdf" on 3
            OTGraphic OCL80391:141 "art.pdf" on 3
              OTPDF OCL80393:141 "art.pdf" on 3
      OTPageItem OCL80390:142 "Graphic frame" on 3
        OTGraphicFrame OCL80401:142 "logo.eps" on 3
          OTPageItem OCL80390:143 "logo.eps" on 3
            OTGraphic OCL80391:143 "logo.eps" on 3
              OTEPS OCL80394:143 "logo.eps" on 3
      OTPageItem OCL80390:144 "Graphic frame" on 3
        OTGraphicFrame OCL80401:144 "insert.json" on 3
          OTPageItem OCL80390:145 "insert.json" on 3
            OTGraphic OCL80391:145 "insert.json" on 3
              OTTRMD OCL80395:145 "insert.json" on 3
      OTPageItem OCL80390:146 "Graphic frame" on 3
        OTGraphicFrame OCL80401:146 "gone.wmf" on 3
          OTPageItem OCL80390:147 "gone.wmf" on 3
            OTGraphic OCL80391:147 "gone.wmf" on 3
      OTPageItem OCL80390:150 "Graphic frame" on 2
        OTGraphicFrame OCL80401:150 "Graphic" on 2
        OTTOPFrame OCL80424:150 "Text on path" on 2
          OTPageItem OCL80390:151 "Text frame" on 2
            OTTextFrame OCL80396:151 "Text frame" on 2
              OTPageItem OCL80390:2363 "Page item" on 2
                OTTextContent OCL80402:2363 "Text frame" on 2
                  OTTextParcel TXT:2200:0 "“Around the circle ” (18 characters)" on 2
                    OTWaxRun TXT:2200:0 "“Around the circle ” (18 characters)" on 2
      OTPageItem OCL80390:170 "Next" on 3
        OTGraphicFrame OCL80401:170 "Graphic" on 3
          OTPageItem OCL80390:171 "Graphic frame" on 3
            OTGraphicFrame OCL80401:171 "Graphic" on 3
      OTPageItem OCL80390:172 "Multi-state object" on 3
        OTGraphicFrame OCL80401:172 "Graphic" on 3
          OTPageItem OCL80390:173 "Graphic frame" on 3
            OTGraphicFrame OCL80401:173 "Graphic" on 3
      OTPageItem OCL80390:174 "Form field" on 3
        OTGraphicFrame OCL80401:174 "Graphic" on 3
          OTPageItem OCL80390:175 "Graphic frame" on 3
            OTGraphicFrame OCL80401:175 "Graphic" on 3
      OTPageItem OCL80390:180 "Graphic frame" on 3
        OTGraphicFrame OCL80401:180 "clip.mp4" on 3
          OTPageItem OCL80390:181 "clip.mp4" on 3
            OTMedia OCL80442:181 "clip.mp4" on 3
      OTPageItem OCL80390:190 "Page item" on 3
        OTEPSTextItem OCL80444:190 "Graphic" on 3
      OTPageItem OCL80390:196 "Group" on 2-3
        OTPageItemWithLink OCL80443:196 "Group" on 2-3
        OTGroup OCL80398:196 "Group" on 2-3
          OTPageItem OCL80390:197 "Graphic frame" on 2-3
            OTGraphicFrame OCL80401:197 "Graphic" on 2-3
    OTSpreadLayer OCL80400:2346 "Layer"
      OTPageItem OCL80390:195 "Graphic frame" on 3
        OTGraphicFrame OCL80401:195 "Graphic" on 3
  OTDocumentLayer OCL80389:2301 "Layer"
  OTDocumentLayer OCL80389:2302 "Layer"
  OTDocumentLayer OCL80389:2303 "Layer"
  OTSpelling OCL80431:1 "Spelling"
  OTTrackedChange OCL80441:1 "Tracked change"
  OTStoryList OCL80433:1 "Story list"
    OTStory OCL80399:2000 "Story"
    OTStory OCL80399:2100 "Story"
    OTStory OCL80399:2200 "Story"
    OTStory OCL80399:2300 "Story"
  OTSwatchList OCL80434:1 "Swatch list"
    OTSwatch OCL80403:2304 "Swatch"
    OTSwatch OCL80403:2305 "Swatch"
    OTSwatch OCL80403:2310 "Swatch"
    OTSwatch OCL80403:2311 "Swatch"
    OTSwatch OCL80403:2312 "Swatch"
  OTCharStyleList OCL80435:1 "Character style list"
    OTCharStyle OCL80404:2315 "Character style"
  OTParaStyleList OCL80436:1 "Paragraph style list"
    OTParaStyle OCL80405:2314 "Paragraph style"
  OTObjectStyleList OCL80437:1 "Object style list"
    OTObjectStyle OCL80406:2316 "Object style"
  OTTableStyleList OCL80438:1 "Table style list"
    OTTableStyle OCL80420:2317 "Table style"
  OTTableCellStyleList OCL80439:1 "Cell style list"
    OTTableCellStyle OCL80421:2318 "Cell style"
)tree");
}

// What each option of the run, and the document's bleed, change in what the run reaches.
TEST_F(ProcessTreeTest, OptionsAndTheBleedChooseWhatIsReached) {
  // A page of 100 points with a bleed of 9: item 11 on the page, 12 in the bleed alone, 13 on the pasteboard, 14
  // non-printing, 15 on a non-printing layer, 16 on a hidden layer; item 21 on page 3.
  Write("options.json", R"({"setup": {"pageWidth": 100, "pageHeight": 100, "bleed": 9},
    "layers": [{"uid": 3, "name": "Art"}, {"uid": 4, "name": "Notes", "printable": false},
               {"uid": 5, "name": "Hidden", "visible": false}],
    "spreads": [
      {"uid": 6, "pages": [{"uid": 7}], "items": [
        {"uid": 11, "kind": "graphicFrame", "bounds": [10, 10, 20, 20]},
        {"uid": 12, "kind": "graphicFrame", "bounds": [-8, 10, -2, 20]},
        {"uid": 13, "kind": "graphicFrame", "bounds": [-50, 10, -40, 20]},
        {"uid": 14, "kind": "graphicFrame", "bounds": [30, 10, 40, 20], "nonprinting": true},
        {"uid": 15, "kind": "graphicFrame", "bounds": [50, 10, 60, 20], "layer": "Notes"},
        {"uid": 16, "kind": "graphicFrame", "bounds": [70, 10, 80, 20], "layer": "Hidden"}]},
      {"uid": 8, "pages": [{"uid": 9}, {"uid": 10}], "items": [
        {"uid": 21, "kind": "graphicFrame", "bounds": [110, 10, 120, 20]}]}]})");
  // Opened once for all the rows, so what a row changes in the document stays for the next one.
  // Item 21 starts at 110 across its spread, past the 100 points of page 2, which puts it on page
  // 3.
  host::Document& document = host::OpenDocument(File("options.json"));
  using Set = std::set<uint32_t>;
  const struct {
    // Shown with each failure through SCOPED_TRACE, so it should tell the rows apart.
    const char* name;
    // Changes only what the row is about, starting from options that include everything. The empty
    // function of the first row therefore gives the full set that the other rows are measured
    // against.
    std::function<void(IPreflightOptions&)> set;
    // Decides the fate of item 12, which runs from -8 to -2: it lies inside a bleed of 9 and stays
    // without the pasteboard, but with a bleed of 0 it is pasteboard and drops out. Item 13, from
    // -50 to -40, is outside either way.
    VXRect bleed;
    // An item's own flag and its layer's flag count separately. Item 14 is non-printing but stays
    // when only printable layers are wanted, and item 15 on the non-printing layer stays when
    // non-printing items are left out.
    Set items;
    // Both spreads stay in the rows that filter by layer, pasteboard or printing, even as items
    // drop out; only a page range removes a spread.
    Set spreads;
  } kCases[] = {
      {"everything", [](IPreflightOptions&) {}, {9, 9, 9, 9}, {11, 12, 13, 14, 15, 16, 21}, {6, 8}},
      {"visible layers",
       [](IPreflightOptions& o) { o.SetLayerScope(LayerScope::kVisibleLayers); },
       {9, 9, 9, 9},
       {11, 12, 13, 14, 15, 21},
       {6, 8}},
      {"visible and printable layers",
       [](IPreflightOptions& o) { o.SetLayerScope(LayerScope::kVisiblePrintableLayers); },
       {9, 9, 9, 9},
       {11, 12, 13, 14, 21},
       {6, 8}},
      {"without the pasteboard",
       [](IPreflightOptions& o) { o.SetIncludePasteboard(false); },
       {9, 9, 9, 9},
       {11, 12, 14, 15, 16, 21},
       {6, 8}},
      {"without the pasteboard or a bleed",
       [](IPreflightOptions& o) { o.SetIncludePasteboard(false); },
       {0, 0, 0, 0},
       {11, 14, 15, 16, 21},
       {6, 8}},
      {"without non-printing items",
       [](IPreflightOptions& o) { o.SetIncludeNonPrinting(false); },
       {9, 9, 9, 9},
       {11, 12, 13, 15, 16, 21},
       {6, 8}},
      {"pages 2 and 3",
       [](IPreflightOptions& o) {
         o.SetPageScope(PageScope::kPageRange);
         // Pages count through the whole document: spread 6 holds page 1 and spread 8 holds pages
         // 2 and 3. The range thus covers spread 8 entirely and leaves item 21 as the one item.
         o.SetPageRange(VXString::FromUtf8("2-3"));
       },
       {9, 9, 9, 9},
       {21},
       {8}},
      {"a range that names no page",
       [](IPreflightOptions& o) {
         o.SetPageScope(PageScope::kPageRange);
         // The document ends at page 3, and the range is not cut down to 2-3: the row expects no
         // item and no spread at all, though pages 2 and 3 exist.
         o.SetPageRange(VXString::FromUtf8("2-9"));
       },
       {9, 9, 9, 9},
       {},
       {}},
  };
  for (const auto& [name, set, bleed, items, spreads] : kCases) {
    SCOPED_TRACE(name);
    // Set in every row, even where it equals the last one, because the document keeps the bleed of
    // the row before. It comes ahead of Run, which reads the document to the end.
    host::SetBleed(document, bleed);
    // New options for each row, so a scope or switch set by one row does not carry over to the
    // next.
    const auto options = OptionsForEverything();
    set(*options);
    // Kept in a variable because both comparisons below read the same finished tree.
    const auto process = Run(document, *options);
    EXPECT_EQ(Reached(*process, kOTPageItem), items);
    // Compared apart from the items, so a spread that is wrongly reached shows up even when none
    // of its items are.
    EXPECT_EQ(Reached(*process, kOTSpread), spreads);
  }
}

}  // namespace
}  // namespace test
