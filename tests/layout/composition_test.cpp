/*
 * Drives the host's text layout from an edit to finished lines and compares the outcome with
 * worked numbers. The fixture opens a copy of a JSON document and attaches an observer to it; a
 * test then changes text or formats, lets composition run and asks which line, parcel, frame or
 * holder has a given story index. An edit leaves composition pending, so lines and frames are read
 * after Compose, which turns the idle loop, or after ComposeNow, which does without it. Story
 * records such as misspellings and format runs follow an edit at once. Undo is both tested and
 * used as the way back between table cases.
 */
#include "host/api/host_ids.h"
#include "host/api/layout_ids.h"
#include "host/api/notifications.h"
#include "host/api/text_views.h"
#include "host/core/idle_loop.h"
#include "host/core/undo_history.h"
#include "host/layout/documents.h"
#include "host/layout/text_edits.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

using testing::ElementsAre;
using testing::Pair;

// DejaVu Sans Mono advances every character by 1233/2048 em: ten of them at 10 points take 60.2 points.
constexpr VXReal kMonoAdvance = 10.0 * 1233 / 2048;

// Notes which frames composition changed outside any command, and the edits of text.
class TextObserver final : public CStandaloneUnknown<IObserver> {
 public:
  // The protocol decides what changed_by points to: a UID for kItemOutsideCommandProtocol, an
  // ICommand for the other two in kWatched. The casts rely on that, so a protocol added to
  // kWatched must bring a command or get a branch here. A command on frames 10 and 11 under
  // protocol 568 is logged as "568 10 11".
  void Update(ClassID, ISubject*, VXIID protocol, void* changed_by) override {
    if (protocol == kItemOutsideCommandProtocol) {
      log.push_back("80481 " + std::to_string(static_cast<UID*>(changed_by)->value));
      return;
    }
    std::string entry = std::to_string(protocol.value);
    // The uids keep the order of the command's item list, and the expected strings depend on it.
    for (const UID uid : *static_cast<ICommand*>(changed_by)->GetItemList()) entry += " " + std::to_string(uid.value);
    log.push_back(entry);
  }
  // Both hooks stay empty because the fixture attaches and detaches the observer itself.
  void AutoAttach() override {}
  void AutoDetach() override {}

  // Entries stand in order of arrival and are not cleared between steps, so a later expectation
  // repeats the earlier ones.
  std::vector<std::string> log;
};

// Keeps one document and its observer for the length of a test. The helpers take plain numbers for
// uids and dereference what the store finds, so they need uids that the document has.
class CompositionTest : public HostTest {
 protected:
  static constexpr VXIID kWatched[] = {kItemOutsideCommandProtocol, kStoriesProtocol, kFrameTextProtocol};

  // Works on a copy, so that a test may edit and save without changing the shared fixture.
  CompositionTest() : document_(host::OpenDocument(CopyIn(Fixture("layout/stories.json"), "stories.json"))) {
    for (const VXIID protocol : kWatched) Subject()->AddObserver(&observer_, protocol, IObserver::kIID);
  }
  // This body runs before observer_ is destroyed, so the subject lets go of the pointer while the
  // observer still exists.
  ~CompositionTest() override {
    for (const VXIID protocol : kWatched) Subject()->RemoveObserver(&observer_, protocol, IObserver::kIID);
  }

  InterfacePtr<ISubject> Subject() const { return QueryRoot<ISubject>(&document_); }
  // Where the story's cross-reference sources stand, by start and length.
  std::vector<std::pair<int32_t, int32_t>> Sources(uint32_t uid) const {
    // The story lists uids, while start and length are in the source's own record, hence the
    // second look-up. The pairs have the same form as Story(uid).misspellings and can be compared
    // with them directly.
    std::vector<std::pair<int32_t, int32_t>> stands;
    for (const UID source : Story(uid).sources) {
      const auto* model = document_.Model().store.Find<host::CrossRefSourceModel>(source);
      stands.emplace_back(model->start, model->length);
    }
    return stands;
  }
  // Refers to the stored record and does not copy it, so a call after an edit or an undo sees the
  // new state.
  const host::StoryModel& Story(uint32_t uid) const {
    return *document_.Model().store.Find<host::StoryModel>(UID(uid));
  }
  // Waits five seconds at most. An ASSERT in a helper returns from the helper alone, so after a
  // timeout the test is marked as failed but goes on.
  void Compose() const {
    ASSERT_TRUE(
        TheHost().Idle().RunUntil([this] { return !host::HasPendingComposition(document_); }, std::chrono::seconds(5)));
  }
  // Each line as its first index and length.
  std::vector<std::pair<int32_t, int32_t>> Lines(uint32_t story, uint32_t holder) const {
    // FlowOf gives null until the story is composed, so Compose has to come first. Indices count
    // from the start of the story, not of the holder: the footnote 310 of story 300 has its line
    // at 26.
    std::vector<std::pair<int32_t, int32_t>> lines;
    for (const auto& line : host::FlowOf(document_, UID(story), UID(holder))->lines)
      lines.emplace_back(line.start, line.length);
    return lines;
  }
  // Gives 0 where no frame shows the index, as for overset or hidden text.
  uint32_t FrameAt(uint32_t story, int32_t index) const { return host::FrameAt(document_, Story(story), index).value; }

  host::Document& document_;
  TextObserver observer_;
};

// The first composition is silent: the log is still empty afterwards, so later tests can expect
// exactly the entries that their own edits cause.
TEST_F(CompositionTest, TextAwaitsCompositionUntilTheIdleLoopFinishesIt) {
  EXPECT_TRUE(host::HasPendingComposition(document_));
  EXPECT_EQ(host::FlowOf(document_, UID(200), UID(201)), nullptr);
  Compose();
  EXPECT_NE(host::FlowOf(document_, UID(200), UID(201)), nullptr);
  EXPECT_THAT(observer_.log, ElementsAre());
}

TEST_F(CompositionTest, LinesBreakAtSpacesByTheFontsAdvancesThroughColumnsAndFrames) {
  Compose();
  // A line such as "aaaa bbbb " takes ten characters, and 45 characters make four such lines and a
  // rest of five.
  EXPECT_THAT(Lines(200, 201), ElementsAre(Pair(0, 10), Pair(10, 10), Pair(20, 10), Pair(30, 10), Pair(40, 5)));
  const auto& flow = *host::FlowOf(document_, UID(200), UID(201));
  // The space that ends the line counts towards its width: ten advances, not nine.
  EXPECT_NEAR(flow.lines[0].width, 10 * kMonoAdvance, 1e-6);
  // A line is 1.2 times as high as its type size: 12 points at 10, and 24 at 20 in a later test.
  EXPECT_EQ(flow.lines[1].top, 12);
  EXPECT_EQ(flow.first_overset, -1);
  // Two columns of the first frame, then the second frame.
  ASSERT_EQ(flow.parcels.size(), 3U);
  EXPECT_EQ(flow.lines[2].parcel, flow.parcels[1].key);
  // The second column has the lines that start at 20 and 30. Index 39 is therefore the last in
  // frame 10, and 40 opens frame 11.
  EXPECT_EQ(flow.parcels[1].start, 20);
  EXPECT_EQ(flow.parcels[1].length, 20);
  EXPECT_EQ(FrameAt(200, 39), 10U);
  EXPECT_EQ(FrameAt(200, 40), 11U);
  // Index 33 lies within the line from 30 to 39: LineAt finds the line around an index, not just
  // one that starts there.
  EXPECT_EQ(host::LineAt(document_, Story(200), 33)->start, 30);
  // The run's paragraph style is based on one that sets its own size and colour.
  const host::CharacterFormat& run = host::FormatAt(Story(200), 0).format;
  const auto& quote = *document_.Model().store.Find<host::StyleModel>(run.paragraph_style);
  EXPECT_EQ(document_.Model().store.Find<host::StyleModel>(quote.based_on)->format.size, 11);
  const host::CharacterFormat& marked = host::FormatAt(Story(500), 0).format;
  EXPECT_EQ(marked.kenten_kind, 11);
  EXPECT_EQ(marked.bullet_font, std::pair(std::string("Missing Dingbats"), std::string("Regular")));
  EXPECT_FALSE(marked.ruby_font);
  // A declared font has one advance for every character: 5 points at 10.
  EXPECT_THAT(Lines(500, 501), ElementsAre(Pair(0, 4), Pair(4, 4)));
}

TEST_F(CompositionTest, AnEditRecomposesByItselfAndTellsTheFramesThatItChanged) {
  Compose();
  // The last of the 45 characters closes the story, so index 44 puts the ten new ones before it.
  // Of the resulting 55, frame 10 shows 40 and frame 11 shows 10; the line that starts at 50 has
  // no room.
  host::InsertText(document_, UID(200), 44, U" jjjj kkkk");
  // The command names both frames of the story, under two protocols, before anything is composed.
  EXPECT_THAT(observer_.log, ElementsAre("568 10 11", "5837 10 11"));
  EXPECT_TRUE(host::HasPendingComposition(document_));
  Compose();
  EXPECT_EQ(host::FlowOf(document_, UID(200), UID(201))->first_overset, 50);
  EXPECT_EQ(FrameAt(200, 50), 0U);
  // Composition adds frame 11 alone, because the lines in frame 10 came out as they were.
  EXPECT_THAT(observer_.log, ElementsAre("568 10 11", "5837 10 11", "80481 11"));
  const host::FrameText first = host::ShownInFrame(document_, UID(10));
  const host::FrameText last = host::ShownInFrame(document_, UID(11));
  EXPECT_EQ(first.first, 0);
  EXPECT_EQ(first.shown, 40);
  // The story runs over, yet the first frame does not say so: the flag is set on the last frame,
  // where the text stops.
  EXPECT_FALSE(first.overset);
  EXPECT_EQ(last.first, 40);
  EXPECT_EQ(last.shown, 10);
  EXPECT_TRUE(last.overset);

  ASSERT_TRUE(TheHost().History().Undo());
  // Undo restores the text but not its lines, so the flow has to be composed again before it is
  // read.
  Compose();
  EXPECT_EQ(host::FlowOf(document_, UID(200), UID(201))->first_overset, -1);
  EXPECT_EQ(Story(200).text.size(), 45U);
}

// Whoever holds a style's record, as the drawing and the rules do, reads it as it stands after an edit, its undo and
// its redo.
TEST_F(CompositionTest, AStyleFoundBeforeAnEditShowsTheEditItsUndoAndItsRedo) {
  const UID style = host::FormatAt(Story(200), 0).format.paragraph_style;
  const host::StyleModel* held = document_.Model().store.Find<host::StyleModel>(style);
  ASSERT_NE(held, nullptr);
  const VXReal size = held->format.size;
  host::ChangeStyle(document_, style, [&](host::StyleModel& changed) { changed.format.size = size + 7; });
  // The same address comes back because the record is changed in place. Were it replaced instead,
  // held would go on pointing at the old one.
  EXPECT_EQ(document_.Model().store.Find<host::StyleModel>(style), held);
  EXPECT_EQ(held->format.size, size + 7);
  ASSERT_TRUE(TheHost().History().Undo());
  EXPECT_EQ(document_.Model().store.Find<host::StyleModel>(style), held);
  EXPECT_EQ(held->format.size, size);
  ASSERT_TRUE(TheHost().History().Redo());
  EXPECT_EQ(held->format.size, size + 7);
}

TEST_F(CompositionTest, AFormatChangeSplitsTheRunsAndTheLinesFollowIt) {
  // The range ends before 9: characters 5 to 8 get 20 points, and the single run becomes three,
  // starting at 0, 5 and 9.
  host::ChangeFormat(document_, UID(200), 5, 9, [](host::CharacterFormat& format) { format.size = 20; });
  EXPECT_THAT(observer_.log, ElementsAre("568 10 11", "5837 10 11"));
  EXPECT_EQ(host::FormatAt(Story(200), 4).format.size, 10);
  EXPECT_EQ(host::FormatAt(Story(200), 5).format.size, 20);
  EXPECT_EQ(host::FormatAt(Story(200), 9).format.size, 10);
  // The change touches the size alone, so the split runs keep the font of the run they came from.
  EXPECT_EQ(host::FormatAt(Story(200), 9).format.font, "DejaVu Sans Mono");
  Compose();
  // "bbbb" at 20 points no longer fits beside "aaaa ", and its line grows with it.
  EXPECT_EQ(host::LineAt(document_, Story(200), 0)->length, 5);
  const auto& second = *host::LineAt(document_, Story(200), 5);
  EXPECT_EQ(second.height, 24);
  ASSERT_EQ(second.runs.size(), 2U);
  // A run's start is a story index as well: 9, not 4 as counted from the line.
  EXPECT_EQ(second.runs[1].start, 9);

  ASSERT_TRUE(TheHost().History().Undo());
  EXPECT_EQ(Story(200).formats.size(), 1U);
}

TEST_F(CompositionTest, FootnotesHiddenTextAndInlinesHaveTheirOwnPlacesInTheStory) {
  Compose();
  // Indices run on from one holder to the next: 0 to 25 are the main text, 26 to 33 the footnote
  // and 34 to 40 the hidden text. 41 is past the end and has no holder.
  const host::StoryModel& story = Story(300);
  // The main text, then the footnote, then the hidden text, each closed.
  EXPECT_EQ(host::HolderAt(document_, story, 25)->uid, UID(301));
  EXPECT_EQ(host::HolderAt(document_, story, 26)->uid, UID(310));
  EXPECT_EQ(host::HolderAt(document_, story, 40)->uid, UID(330));
  EXPECT_EQ(host::HolderAt(document_, story, 41), nullptr);
  EXPECT_EQ(document_.ClassOf(UID(310)), kFootnoteClass);
  EXPECT_EQ(document_.ClassOf(UID(330)), kHiddenTextClass);
  EXPECT_EQ(document_.ClassOf(UID(340)), kInlineClass);
  EXPECT_EQ(document_.ClassOf(UID(320)), kVariableInstanceClass);

  EXPECT_THAT(Lines(300, 310), ElementsAre(Pair(26, 8)));
  EXPECT_EQ(FrameAt(300, 28), 12U);
  // The footnote shares frame 12 with the main text but stands in a parcel of its own.
  EXPECT_NE(host::LineAt(document_, story, 28)->parcel, host::LineAt(document_, story, 0)->parcel);
  // Hidden text has a holder and indices, but gets neither a line nor a frame.
  EXPECT_EQ(host::LineAt(document_, story, 36), nullptr);
  EXPECT_EQ(FrameAt(300, 36), 0U);
  // The inline's frame is as tall as its line.
  EXPECT_EQ(host::LineAt(document_, story, 24)->height, 20);
  EXPECT_EQ(document_.Model().store.Find<host::ItemModel>(UID(341))->parent, UID(340));

  // Text pushed out of the frame takes its footnote along.
  host::InsertText(document_, UID(300), 0, std::u32string(400, U'w'));
  Compose();
  // The 400 characters in front move the footnote's start from 26 to 426. It is overset from its
  // first character, since the line that refers to it has left the frame.
  EXPECT_EQ(host::FlowOf(document_, UID(300), UID(310))->first_overset, 426);
  EXPECT_EQ(FrameAt(300, 427), 0U);
}

// A frame too short for a line shows nothing, and the text goes on in the next; frames after the text show nothing.
TEST_F(CompositionTest, EachIndexIsFoundInTheParcelAndFrameThatShowIt) {
  // A width of 61 takes ten characters of 60.2 points. Frame 92 is 15 high and takes one line of
  // 12, frame 93 with 5 takes none, and frame 94 with 40 takes the other two, which leaves 95
  // empty. The run's 30 characters are the 29 of the text and the closing one.
  Write("threaded.json", R"({"stories": [{"uid": 90, "mainChainUID": 91, "frames": [92, 93, 94, 95],
      "text": "aaaa bbbb cccc dddd eeee ffff", "runs": [{"length": 30, "font": "DejaVu Sans Mono", "fontStyle": "Book", "size": 10}]}],
    "spreads": [{"pages": [{}], "items": [
      {"kind": "textFrame", "uid": 92, "bounds": [0, 0, 61, 15]}, {"kind": "textFrame", "uid": 93, "bounds": [0, 20, 61, 25]},
      {"kind": "textFrame", "uid": 94, "bounds": [0, 30, 61, 70]}, {"kind": "textFrame", "uid": 95, "bounds": [0, 80, 61, 120]}]}]})");
  host::Document& document = host::OpenDocument(File("threaded.json"));
  host::ComposeNow(document);
  const auto chain = Query<IStoryText>(&document, UID(90))->QueryMainChain();
  const auto parcels = Query<IParcelRanges>(chain);
  ASSERT_EQ(chain->ParcelCount(), 4);
  EXPECT_EQ(parcels->LengthOf(chain->KeyAt(1)), 0);
  EXPECT_EQ(parcels->LengthOf(chain->KeyAt(3)), 0);
  const int32_t first_line = parcels->LengthOf(chain->KeyAt(0));
  // With nothing in the first frame, the loop below would not test frame 0 at all.
  ASSERT_GT(first_line, 0);
  for (int32_t index = 0; index < 30; ++index) {
    SCOPED_TRACE(index);
    const int32_t frame = index < first_line ? 0 : 2;
    EXPECT_EQ(chain->FrameIndexAt(index), frame);
    EXPECT_EQ(parcels->KeyAtIndex(index), chain->KeyAt(frame));
  }
  // One index before the text and two after it. A missing frame index is -1, because 0 is the
  // first frame; a missing key is 0.
  for (const int32_t outside : {-1, 30, 31}) {
    EXPECT_EQ(chain->FrameIndexAt(outside), -1);
    EXPECT_EQ(parcels->KeyAtIndex(outside), 0U);
  }
}

TEST_F(CompositionTest, AFootnoteTakesRoomAtTheFootOfItsColumnAndMovesWithItsLine) {
  // The return type has to be spelled out: a deduced one would drop the reference and return the
  // document by value.
  const auto open = [this](const std::string& name, const std::string& notes) -> host::Document& {
    Write(
        name,
        R"({"variables": [{"name": "Running header"}], "stories": [{"uid": 90, "mainChainUID": 91, "frames": [92], "text": "aaaa bbbb cccc dddd eeee\uFFFC",
                     "runs": [{"length": 26, "font": "DejaVu Sans Mono", "fontStyle": "Book", "size": 10}],)" +
            notes +
            R"(}], "spreads": [{"pages": [{}], "items": [{"kind": "textFrame", "uid": 92, "bounds": [0, 0, 61, 40]}]}]})");
    host::Document& document = host::OpenDocument(File(name));
    host::ComposeNow(document);
    return document;
  };
  // Three lines of 12 points fit into 40; with a note of 14.4 beside the third, that line no longer does.
  const host::Document& plain = open("plain.json", R"("variables": [{"uid": 93, "at": 24, "name": "Running header"}])");
  // The variable above takes up one character at 24, just as the reference to this footnote does.
  // The main texts are equally long, and the note makes the difference.
  const host::Document& noted = open("noted.json", R"("footnotes": [{"uid": 93, "at": 24, "text": "x"}])");
  EXPECT_EQ(host::FlowOf(plain, UID(90), UID(91))->first_overset, -1);
  // Three lines and the note need 36 + 14.4 = 50.4 points of the 40. Two lines and the note would
  // need 38.4, but the note belongs to the third line and leaves with it. So the main text stops
  // at 20, and the note is overset from 26, its first index after the 26 characters of main text.
  EXPECT_EQ(host::FlowOf(noted, UID(90), UID(91))->first_overset, 20);
  EXPECT_EQ(host::FlowOf(noted, UID(90), UID(93))->first_overset, 26);
}

TEST_F(CompositionTest, ATableContinuesInTheNextFrameWhereItsRowsNoLongerFit) {
  Compose();
  // The pieces of a table come from composition, so they are read from the composed text and not
  // from the model.
  const auto& composed = document_.Text().stories.at(UID(400));
  ASSERT_EQ(composed.table_frames.size(), 2U);
  EXPECT_EQ(composed.table_frames[0].frame, UID(13));
  EXPECT_EQ(composed.table_frames[0].row_count, 2);
  EXPECT_EQ(composed.table_frames[1].frame, UID(14));
  EXPECT_EQ(composed.table_frames[1].first_row, 2);
  EXPECT_EQ(document_.ClassOf(composed.table_frames[1].uid), kTableFrameClass);
  EXPECT_EQ(FrameAt(400, 0), 13U);
  EXPECT_EQ(FrameAt(400, 2), 13U);   // "A", in the first row.
  EXPECT_EQ(FrameAt(400, 7), 13U);   // "wide", across both columns.
  EXPECT_EQ(FrameAt(400, 11), 14U);  // "E", in the last row.
  // A cell is a holder like a footnote, so its text has indices in the story too.
  EXPECT_EQ(host::HolderAt(document_, Story(400), 11)->uid, UID(415));
  const host::CharacterFormat& format = host::FormatAt(Story(400), 11).format;
  EXPECT_EQ(format.size, 12);
  EXPECT_THAT(format.on, ElementsAre("underline", "underlineOverprintGap"));
  EXPECT_THAT(format.conditions, ElementsAre("Web only"));
  EXPECT_FALSE(document_.Model().settings.conditions[1].visible);
  const auto& table = *document_.Model().store.Find<host::AnchoredModel>(UID(410));
  EXPECT_THAT(table.on, ElementsAre("tableStrokeOverprint"));
  EXPECT_THAT(document_.Model().store.Find<host::HolderModel>(UID(416))->on, ElementsAre("fillOverprint"));
}

// Cells are found by their first address, and each frame of a table shows its rows in order and the cells of a row
// in the order that the file lists them, however the file orders its rows.
TEST_F(HostTest, ATableFindsItsCellsByAddressAndItsFramesShowThemRowByRow) {
  // Two rows of 20 points fill the 40 of frame 10, and the third goes on in frame 11. The file
  // lists a cell of row 2 first and the cell at 0, 0 last.
  host::Document& document = host::OpenDocument(Write("cells.json", R"({
    "spreads": [{"pages": [{}], "items": [{"kind": "textFrame", "uid": 10, "bounds": [0, 0, 200, 40]}]},
                {"pages": [{}], "items": [{"kind": "textFrame", "uid": 11, "bounds": [0, 0, 200, 100]}]}],
    "stories": [{"uid": 200, "frames": [10, 11], "text": "\ufffc",
                 "tables": [{"uid": 300, "at": 0, "rows": 3, "columns": 2, "rowHeight": 20, "cells": [
                   {"uid": 301, "row": 2, "column": 1, "text": "f"}, {"uid": 302, "row": 0, "column": 1, "text": "b"},
                   {"uid": 303, "row": 2, "column": 0, "text": "e"},
                   {"uid": 304, "row": 1, "column": 0, "columnSpan": 2, "text": "cd"},
                   {"uid": 305, "row": 0, "column": 0, "text": "a"}]}]}]})"));
  host::ComposeNow(document);
  const auto grid = Query<ITableGrid>(&document, UID(300));
  ASSERT_TRUE(grid);
  // A cell of 0 means that none starts at the address: 1, 1 is covered by the cell at 1, 0, which
  // spans two columns, and row 3 is past the end.
  const struct {
    GridAddress address;
    uint32_t cell;
  } kCells[] = {{{0, 0}, 305}, {{0, 1}, 302}, {{1, 0}, 304}, {{1, 1}, 0}, {{2, 0}, 303}, {{2, 1}, 301}, {{3, 0}, 0}};
  for (const auto& [address, cell] : kCells) {
    SCOPED_TRACE(testing::Message() << address.row << ", " << address.column);
    EXPECT_EQ(grid->CellContentAt(address).value, cell);
  }

  const auto shown = [&](size_t slice) {
    const auto& frames = document.Text().stories.at(UID(200)).table_frames;
    // A slice that does not exist gives an empty list, so the comparison fails instead of reading
    // past the vector.
    const auto frame = slice < frames.size() ? Query<ITableFrame>(&document, frames[slice].uid) : nullptr;
    std::vector<std::pair<int32_t, int32_t>> cells;
    for (const GridAddress& cell : frame ? frame->CellsShown() : std::vector<GridAddress>()) {
      cells.emplace_back(cell.row, cell.column);
    }
    return cells;
  };
  // In row 0 the file has cell 302 in column 1 before cell 305 in column 0, and that order is
  // kept.
  EXPECT_THAT(shown(0), ElementsAre(Pair(0, 1), Pair(0, 0), Pair(1, 0)));
  EXPECT_THAT(shown(1), ElementsAre(Pair(2, 1), Pair(2, 0)));
}

TEST_F(CompositionTest, TextOnAPathBelongsToItsShapeWithoutBeingAmongItsContents) {
  Compose();
  const auto& shape = *document_.Model().store.Find<host::ItemModel>(UID(17));
  EXPECT_EQ(shape.path_text, UID(16));
  // The shape knows the text by path_text and the text knows the shape by its parent. A walk over
  // children alone does not meet it.
  EXPECT_THAT(shape.children, ElementsAre());
  EXPECT_EQ(document_.Model().store.Find<host::ItemModel>(UID(16))->parent, UID(17));
  EXPECT_EQ(host::HoldingSpread(document_, UID(16)), document_.Model().spreads[0]);
  EXPECT_EQ(FrameAt(600, 0), 16U);
}

TEST_F(CompositionTest, ACrossReferenceSourceMovesWithItsText) {
  // Returns a copy from a fresh look-up, so each call shows the source as it stands at that
  // moment.
  const auto source = [this] { return *document_.Model().store.Find<host::CrossRefSourceModel>(UID(250)); };
  EXPECT_EQ(source().reference, UID(251));
  EXPECT_TRUE(document_.Model().store.Find<host::CrossRefModel>(UID(251))->outdated);
  host::InsertText(document_, UID(200), 0, U"xy");
  EXPECT_EQ(source().start, 7);
  EXPECT_THAT(Story(200).misspellings, ElementsAre(Pair(7, 4)));
  EXPECT_THAT(Story(200).tracked_changes, ElementsAre(Pair(12, 5)));
  // Index 8 lies inside the source, now at 7 to 10, so the source grows to five characters instead
  // of moving.
  host::InsertText(document_, UID(200), 8, U"z");
  EXPECT_EQ(source().length, 5);
  ASSERT_TRUE(TheHost().History().Undo());
  ASSERT_TRUE(TheHost().History().Undo());
  EXPECT_EQ(source().start, 5);
  EXPECT_EQ(source().length, 4);
}

// The misspelled word and the cross-reference source stand at 5 to 8, the tracked change at 10 to 14. A source left
// with no characters goes from its story, and the document saved after the edit opens again.
TEST_F(CompositionTest, DeletingTextTakesItsPartOfAMisspellingATrackedChangeAndASourceWithIt) {
  using Stretches = std::vector<std::pair<int32_t, int32_t>>;
  // Taking 4 characters at 7 removes 7 to 10. The word keeps 5 and 6, which gives 5, 2; the change
  // loses its first character, and its rest, 11 to 14, moves to 7, which gives 7, 4.
  const struct {
    const char* what;
    int32_t index;
    int32_t count;
    Stretches misspellings;
    Stretches tracked_changes;
  } cases[] = {
      {"the text before", 0, 5, {{0, 4}}, {{5, 5}}},
      {"the word's end and the change's start", 7, 4, {{5, 2}}, {{7, 4}}},
      {"what precedes and the word's start", 3, 4, {{3, 2}}, {{6, 5}}},
      {"the word's middle", 6, 2, {{5, 2}}, {{8, 5}}},
      {"the whole word", 5, 4, {}, {{6, 5}}},
      {"the word and its surroundings", 4, 6, {}, {{4, 5}}},
      {"the text after the word, and most of the change", 9, 5, {{5, 4}}, {{9, 1}}},
      {"the whole change", 10, 5, {{5, 4}}, {}},
  };
  for (const auto& [what, index, count, misspellings, tracked_changes] : cases) {
    SCOPED_TRACE(what);
    host::DeleteText(document_, UID(200), index, count);
    EXPECT_EQ(Story(200).misspellings, misspellings);
    EXPECT_EQ(Story(200).tracked_changes, tracked_changes);
    // The source covers the same characters as the misspelled word, so one expected list serves
    // both.
    EXPECT_EQ(Sources(200), misspellings);
    const std::string name = std::string(what) + ".json";
    host::SaveDocument(document_, File(name));
    host::Document& again = host::OpenDocument(File(name));
    EXPECT_EQ(again.Model().store.Find<host::StoryModel>(UID(200))->sources, Story(200).sources);
    host::CloseDocument(again);
    // The cases share one document, and each counts on finding the word at 5 and the change at 10
    // again.
    ASSERT_TRUE(TheHost().History().Undo());
    EXPECT_THAT(Story(200).misspellings, ElementsAre(Pair(5, 4)));
    EXPECT_THAT(Story(200).tracked_changes, ElementsAre(Pair(10, 5)));
    EXPECT_THAT(Sources(200), ElementsAre(Pair(5, 4)));
  }
}

// Characters 0 to 4 and 20 to 24 are set at 20 points, the rest of the story at 10. What is left keeps its own
// format, and a document saved after the edit opens again.
TEST_F(CompositionTest, DeletingTextLeavesTheFormatsOfWhatIsLeftAndNoEmptyRun) {
  using Sizes = std::vector<std::pair<int32_t, VXReal>>;
  // Before each case the runs start at 0, 5, 20 and 25 with sizes 20, 10, 20 and 10. Taking 4
  // characters at 18 removes 18 to 21: the run of 10 now ends before 18, the second run of 20
  // keeps three characters, and the last run starts at 21.
  const struct {
    const char* what;
    int32_t index;
    int32_t count;
    Sizes runs;
  } cases[] = {
      {"the whole first run", 0, 5, {{0, 10}, {15, 20}, {20, 10}}},
      {"a whole run in the middle", 20, 5, {{0, 20}, {5, 10}}},
      {"the text before a run and the whole run", 15, 10, {{0, 20}, {5, 10}}},
      {"the start of a run", 20, 2, {{0, 20}, {5, 10}, {20, 20}, {23, 10}}},
      {"the end of the text before a run and its start", 18, 4, {{0, 20}, {5, 10}, {18, 20}, {21, 10}}},
  };
  for (const int32_t at : {0, 20}) {
    host::ChangeFormat(document_, UID(200), at, at + 5, [](host::CharacterFormat& format) { format.size = 20; });
  }
  for (const auto& [what, index, count, runs] : cases) {
    SCOPED_TRACE(what);
    host::DeleteText(document_, UID(200), index, count);
    // Neighbours of one size are counted together here. With the run at 20 gone, two runs of 10
    // meet and appear as the single entry 5, 10.
    Sizes sizes;
    for (const host::FormatRun& run : Story(200).formats) {
      // Runs of one size that now meet stay apart, as the application leaves them.
      if (sizes.empty() || sizes.back().second != run.format.size) sizes.emplace_back(run.start, run.format.size);
    }
    EXPECT_EQ(sizes, runs);
    const std::string name = std::string(what) + ".json";
    host::SaveDocument(document_, File(name));
    host::Document& again = host::OpenDocument(File(name));
    // This compares the runs as stored, with neighbours of one size still apart.
    EXPECT_EQ(again.Model().store.Find<host::StoryModel>(UID(200))->formats, Story(200).formats);
    host::CloseDocument(again);
    ASSERT_TRUE(TheHost().History().Undo());
  }
}

TEST_F(CompositionTest, TextAndCellsAreSelectedWithinTheirRanges) {
  EXPECT_TRUE(host::SelectText(document_, UID(300), 26, 33));  // The footnote's text.
  EXPECT_EQ(document_.Selected().story, UID(300));
  EXPECT_FALSE(host::SelectText(document_, UID(300), 20, 30));  // From the main text into the footnote.
  // A refused selection leaves nothing selected, not even the footnote's text from before.
  EXPECT_EQ(document_.Selected().story, kInvalidUID);
  // The ends are exclusive: this takes rows 1 and 2 in both columns, while the end row 4 below
  // reaches past the table.
  EXPECT_TRUE(host::SelectCells(document_, UID(410), {1, 0, 3, 2}));
  EXPECT_FALSE(host::SelectCells(document_, UID(410), {0, 0, 4, 1}));
}

TEST_F(CompositionTest, SavingAndOpeningAgainKeepsTheStories) {
  host::SaveDocument(document_, File("saved.json"));
  host::Document& again = host::OpenDocument(File("saved.json"));
  EXPECT_EQ(again.Model(), document_.Model());
  ComposeNow(again);
  host::ComposeNow(document_);
  EXPECT_EQ(host::FlowOf(again, UID(300), UID(310))->lines.size(), 1U);
}

}  // namespace
}  // namespace test
