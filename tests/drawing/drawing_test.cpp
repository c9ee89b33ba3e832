// Drawing a spread into a capture port, as the artwork analysis does, and reading the capture back by name.
#include <cstring>

#include "api/objectmodel_ids.h"
#include "engine_support.h"
#include "host/api/class_table.h"
#include "host/api/drawing.h"
#include "host/api/idle.h"
#include "host/api/services.h"
#include "host/core/boss.h"
#include "host/core/host.h"
#include "host/core/idle_loop.h"
#include "host/layout/document.h"
#include "host/layout/documents.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

using ZOL_NT_MT::ZOLCheck;

// An option that the host only stores; the capture port is not marked as the artwork analysis's, so that its marker
// handler stays out of these drawings.
constexpr uint32_t kStoredOption = 71937;

// What the handler saw: the event and the UID of the drawn object.
struct SeenEvent {
  DrawEventID event;
  UID item;
  // Lets whole event lists be compared with EXPECT_EQ.
  bool operator==(const SeenEvent&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints a differing event as its number
// and the item's UID instead of raw bytes.
void PrintTo(const SeenEvent& seen, std::ostream* out) {
  *out << static_cast<int32_t>(seen.event) << "/" << seen.item.value;
}

struct Recording {
  std::vector<SeenEvent> events;
  UID skipped;               // Handled at kAskSkipDrawing.
  int32_t carried_port = 0;  // Events whose options are the drawing port's.
};
// The host creates the handler, so a test cannot pass it a place to write to; both meet in this
// one object. The CaptureTest constructor clears it, and tests that draw more than once clear it
// in between, as events would otherwise add up.
Recording recording;

constexpr DrawEventID kAllEvents[] = {
    DrawEventID::kDrawingOpening, DrawEventID::kDrawingOpened,     DrawEventID::kDrawingClosed,
    DrawEventID::kAskSkipDrawing, DrawEventID::kItemStarted,       DrawEventID::kItemFinished,
    DrawEventID::kFillStarted,    DrawEventID::kFillFinished,      DrawEventID::kStrokeStarted,
    DrawEventID::kStrokeFinished, DrawEventID::kSoloDrawingOpened, DrawEventID::kSoloDrawingClosed,
};

// Stands where the plug-in's handlers do.
class RecordingHandler final : public CVXUnknown<IDrwEvtHandler> {
 public:
  using CVXUnknown::CVXUnknown;

  // Goes through the same list as UnRegister, so an event added to kAllEvents is both subscribed
  // and released.
  void Register(IDrawEventHub& hub) override {
    for (const DrawEventID event : kAllEvents) hub.Subscribe(event, this, 1);
  }
  void UnRegister(IDrawEventHub& hub) override {
    for (const DrawEventID event : kAllEvents) hub.Unsubscribe(event, this);
  }
  int16_t HandleDrawEvent(DrawEventID event, const DrawEventInfo& info) override {
    // Events about the drawing as a whole carry no object and are recorded with kInvalidUID.
    const UID item = info.object ? UIDOf(info.object) : kInvalidUID;
    // Recorded before the answer is chosen, so an item that is skipped still shows its
    // kAskSkipDrawing, with no kItemStarted after it.
    recording.events.push_back({event, item});
    if (info.drawing && info.drawing->options)
      recording.carried_port += info.drawing->options->GetOption(kStoredOption, 0) == 1 ? 1 : 0;
    // An answer of 1 claims the event, which makes the driver leave the item out. All other events
    // are answered with 0, so that recording does not alter the drawing.
    return event == DrawEventID::kAskSkipDrawing && item == recording.skipped ? 1 : 0;
  }
};

// Offers the handler bound beside it in kTestClasses as a draw event service, which is how the
// host comes to it without the tests registering anything.
class RecordingService final : public CServiceProvider {
 public:
  explicit RecordingService(IBossIdentity* boss)
      : CServiceProvider(boss, "recording draw events", kDrawEventHandlerService) {}
};

const ClassTable kTestClasses{
    {ClassID::Named("recording draw events"), {host::Bind<RecordingService>(), host::Bind<RecordingHandler>()}},
};

// Stops at the check that it is told to.
class CountingInterrupter final : public DrawInterrupter {
 public:
  explicit CountingInterrupter(int stop_at) : stop_at_(stop_at) {}

  // Counts first and then compares, so stop_at 1 stops at the first check and 0 never does. Only
  // that one check answers true; a caller that went on asking would be told to continue.
  bool CheckForInterrupt() override { return ++checks == stop_at_; }

  int checks = 0;

 private:
  int stop_at_;
};

// A captured graphic as the broker tells it.
struct Captured {
  int32_t type = -1;
  HLDCoordMatrix matrix;  // A group's.
  bool clipped = false;
  // Only groups have children. A vector may name the type before it is complete, as the standard
  // has allowed since C++17.
  std::vector<Captured> children;
  // A leaf's.
  int32_t paint_type = -1;
  // Stays -1 for a pattern paint, which has no colour space.
  int32_t family = -1;
  // Filled for constant paints only; images, shadings and patterns leave it empty.
  std::vector<float> values;
  std::string colorant;
  bool overprint = false;
  float alpha = 1;
  uint32_t path_flags = 0;
  float stroke_width = 0;
  int32_t image_bounds[4] = {};
  HLDCoordMatrix image_matrix;
  int32_t opi_proxy = -1;  // -1: no OPI data.
  // -1: the graphic has no alpha paint, that is, no soft mask.
  int32_t alpha_paint_type = -1;
  int32_t indexed_entries = 0;
  ZOLObject* leaf = nullptr;  // Borrowed from the capture.
  ZOLObject* paint = nullptr;
  // A text mark's.
  ZOLObject* text = nullptr;
  HLDCoordMatrix text_matrix;
  // A metadata graphic's.
  std::string name;
  bool has_dictionary = false;
};

// Turns a captured graphic into plain values, recursing into groups. `type` is what the caller was
// told and is checked against the graphic's own answer; anything that is neither a group nor a
// leaf is read as metadata. The object pointers in the result are not owned, so the captured group
// has to outlive it.
Captured ReadCaptured(int32_t type, ZOLObject* graphic) {
  Captured captured;
  captured.type = type;
  const auto& graphics = Procedures<RNDGraphicProcs>();
  int32_t own_type = -1;
  ZOLCheck(graphics.GetType(graphic, &own_type));
  EXPECT_EQ(own_type, type);
  if (type == static_cast<int32_t>(RNDGraphicType::kGroup)) {
    ZOLCheck(Procedures<RNDGraphicGroupProcs>().GetGroupMatrix(graphic, &captured.matrix));
    ZOLObject* clip = nullptr;
    ZOLCheck(Procedures<RNDGraphicGroupProcs>().GetGroupGraphic(graphic, &clip));
    captured.clipped = clip != nullptr;
    const auto visited = Walk(graphic);
    // The walk lists the group itself at 0. Starting there would read the same group again without
    // end.
    for (size_t i = 1; i < visited.size(); ++i)
      captured.children.push_back(ReadCaptured(visited[i].type, visited[i].graphic));
  } else if (type == static_cast<int32_t>(RNDGraphicType::kLeaf)) {
    ZOLObject* path = nullptr;
    // Receives the matrix of the path and then those of both paints; none of them is kept.
    HLDCoordMatrix matrix;
    ZOLCheck(graphics.GetPath(graphic, &path, &matrix));
    int32_t count = 0;
    const float* points = nullptr;
    int32_t path_type = -1;
    ZOLCheck(Procedures<RNDPathProcs>().GetPathType(path, &path_type));
    // Text and point paths give their data through different calls, but both supply the stroke
    // width and the flags, so the checks on these hold for either kind.
    if (path_type == static_cast<int32_t>(RNDPathType::kText)) {
      const HLDCoordMatrix* text_matrix = nullptr;
      ZOLCheck(Procedures<RNDPathProcs>().GetPathText(path, &captured.text, &text_matrix, &captured.stroke_width,
                                                      &captured.path_flags));
      // The call hands out a pointer to the path's own matrix, so the value is copied.
      captured.text_matrix = *text_matrix;
    } else {
      ZOLCheck(Procedures<RNDPathProcs>().GetPathPoints(path, &count, &points, nullptr, &captured.stroke_width,
                                                        &captured.path_flags));
    }
    ZOLCheck(graphics.GetOverPrint(graphic, &captured.overprint));
    ZOLCheck(graphics.GetAlpha(graphic, &captured.alpha));
    captured.leaf = graphic;
    ZOLObject* paint = nullptr;
    ZOLCheck(graphics.GetColorServer(graphic, &paint, &matrix));
    captured.paint = paint;
    ZOLObject* alpha_paint = nullptr;
    ZOLCheck(graphics.GetAlphaServer(graphic, &alpha_paint, &matrix));
    if (alpha_paint) ZOLCheck(Procedures<RNDPaintProcs>().GetType(alpha_paint, &captured.alpha_paint_type));
    const auto& paints = Procedures<RNDPaintProcs>();
    ZOLCheck(paints.GetType(paint, &captured.paint_type));
    ZOLObject* space = nullptr;
    ZOLCheck(paints.GetColorSpace(paint, &space));
    // Only a pattern has no colour space.
    EXPECT_EQ(space == nullptr, captured.paint_type == static_cast<int32_t>(RNDPaintType::kPattern));
    if (space) {
      captured.family = FamilyOf(space);
      if (captured.family == static_cast<int32_t>(RNDColorFamily::kIndexed)) {
        ZOLCheck(Procedures<RNDColorSpaceProcs>().GetIndexedNumEntries(space, &captured.indexed_entries));
      }
      const char* colorant = nullptr;
      ZOLCheck(Procedures<RNDColorSpaceProcs>().GetDeviceNColorant(space, 0, &colorant));
      // Spaces that name no colorant give null, from which a std::string must not be built; tests
      // see an empty name instead.
      captured.colorant = colorant ? colorant : "";
    }
    if (captured.paint_type == static_cast<int32_t>(RNDPaintType::kConstant)) {
      const float* values = nullptr;
      int32_t value_count = 0;
      ZOLCheck(paints.GetConstantColorValues(paint, &values, &value_count));
      // Copied, because the array belongs to the paint.
      captured.values.assign(values, values + value_count);
    } else if (captured.paint_type == static_cast<int32_t>(RNDPaintType::kImage)) {
      ZOLObject* image = nullptr;
      ZOLCheck(paints.GetImageParameters(paint, &image, &captured.image_matrix));
      ZOLCheck(Procedures<RNDImageProcs>().GetBounds(image, captured.image_bounds));
      ZOLObject* opi = nullptr;
      ZOLCheck(Procedures<RNDImageProcs>().GetOPI(image, &opi));
      // Without OPI data the proxy stays -1, which keeps "none" apart from a proxy value of 0.
      if (opi) ZOLCheck(Procedures<RNDOPIProcs>().GetProxy(opi, &captured.opi_proxy));
    }
  } else {
    ZOLAtom* name = nullptr;
    ZOLObject* dictionary = nullptr;
    ZOLCheck(Procedures<RNDGraphicMetadataProcs>().GetMetadataDict(graphic, &name, &dictionary));
    captured.name = ZOL_NT_MT::ZOLStringAtom(name).Text();
    // The dictionary is what tells the beginning of a marked group from its end, since both carry
    // the same name.
    captured.has_dictionary = dictionary != nullptr;
  }
  return captured;
}

class CaptureTest : public HostTest {
 protected:
  explicit CaptureTest(const std::string& document)
      : document_(host::OpenDocument(CopyIn(Fixture("drawing"), "drawing").Child(document.c_str()))) {
    // Runs after the document has been opened, so each test begins with no events and nothing to
    // skip.
    recording = {};
  }

  // Builds the chain that a drawing goes through: the driver writes to the graphics state port,
  // that port passes on to the capture port, and the capture port records into `group_`. Each new
  // object is adopted at once, so a check that fails further on does not leak it.
  void SetUp() override {
    // The engine's procedures can be called only once the binding stands, so the set-up stops here
    // without it.
    ASSERT_TRUE(binding_.bound);
    ZOLObject* group = nullptr;
    ZOLCheck(Procedures<RNDNewGraphicGroupProcs>().NewGroup(&group, nullptr));
    group_ = Adopt(group);
    ZOLObject* capture = nullptr;
    ZOLCheck(Procedures<RNDNewGraphixCapturePortProcs>().NewPort(&capture, group));
    capture_ = Adopt(capture);
    ZOLObject* gstate = nullptr;
    ZOLCheck(Procedures<RNDNewGStateToGraphixPortProcs>().NewPort(&gstate, capture, 0));
    gstate_ = Adopt(gstate);

    options_ = CreateObject<IPortOptions>(kPreflightGraphicsPortClass);
    ASSERT_TRUE(options_);
    options_->Reset();
    // RecordingHandler looks for this 1 in the options of each event, which shows that the event
    // carries this very port.
    options_->SetOption(kStoredOption, 1);
    Query<IEnginePortHolder>(options_)->SetEnginePort(gstate);
    driver_ = Query<IDrawDriver>(options_);
  }

  // Draws the spread as one capture does, and answers what was captured.
  Captured Capture(UID spread, DrawInterrupter* interrupter = nullptr) {
    // The order matters: the target is prepared and begun before the driver draws, and the driver
    // finishes before the target ends its output. The group is read last, when everything has
    // reached it.
    const auto target = Query<IPaintTarget>(options_);
    target->Prepare();
    target->BeginOutput();
    // Set for each capture, also when null, so that an interrupter from an earlier capture, which
    // may be gone by now, is not asked again.
    driver_->SetInterrupter(interrupter);
    drawn_ = driver_->DrawSpread(ShellGraphicsContext(Query<IPortView>(options_).get(), VXMatrix()),
                                 UIDRef(&document_, spread), kWithoutScreenAids);
    driver_->Finish();
    target->EndOutput();
    // The group is made once per test, so tests that capture repeatedly compare the recorded
    // events and not this tree.
    return ReadCaptured(static_cast<int32_t>(RNDGraphicType::kGroup), group_.get());
  }

  // The items that were really drawn, in drawing order; one that was only asked about at
  // kAskSkipDrawing is not among them.
  std::vector<UID> Started() const {
    std::vector<UID> items;
    for (const SeenEvent& seen : recording.events) {
      if (seen.event == DrawEventID::kItemStarted) items.push_back(seen.item);
    }
    return items;
  }

  // Declared before the held objects and so destroyed after them: releasing them still needs the
  // engine. Among those, the graphics state port goes first and the group last, the reverse of how
  // they were built.
  EngineBinding binding_;
  host::Document& document_;
  Held group_, capture_, gstate_;
  InterfacePtr<IPortOptions> options_;
  InterfacePtr<IDrawDriver> driver_;
  bool drawn_ = false;
};

class DrawingTest : public CaptureTest {
 protected:
  DrawingTest() : CaptureTest("artwork.json") {}
};

TEST_F(DrawingTest, ItemsAreCapturedInDrawingOrderWithTheirTransformsFillsAndStrokes) {
  const Captured root = Capture(UID(10));
  EXPECT_TRUE(drawn_);
  EXPECT_FALSE(driver_->WasInterrupted());
  ASSERT_EQ(root.children.size(), 3U) << "the group and the frames of all layers";

  const Captured& group = root.children[0];
  EXPECT_EQ(group.type, static_cast<int32_t>(RNDGraphicType::kGroup));
  // b = 1 with c = -1 is a quarter turn, and tx then moves the turned group to 300.
  EXPECT_EQ(group.matrix.b, 1);
  EXPECT_EQ(group.matrix.c, -1);
  EXPECT_EQ(group.matrix.tx, 300);
  ASSERT_EQ(group.children.size(), 1U);
  const Captured& frame = group.children[0];
  EXPECT_EQ(frame.matrix.a, 2) << "the item's transform is the group's matrix";
  EXPECT_TRUE(frame.clipped) << "a frame clips its content";
  EXPECT_FALSE(group.clipped);
  ASSERT_EQ(frame.children.size(), 3U) << "fill, the image's group and stroke";

  const Captured& fill = frame.children[0];
  EXPECT_EQ(fill.paint_type, static_cast<int32_t>(RNDPaintType::kConstant));
  EXPECT_EQ(fill.family, static_cast<int32_t>(RNDColorFamily::kCMYK));
  EXPECT_EQ(fill.values, (std::vector<float>{0, 1, 1, 0}));
  EXPECT_TRUE(fill.overprint);
  // Fill and stroke are both path marks, and this flag tells which one a leaf is.
  EXPECT_EQ(fill.path_flags & kRNDPathStroked, 0U);

  const Captured& image = frame.children[1].children.at(0);
  EXPECT_EQ(frame.children[1].matrix.a, 0.5F);
  EXPECT_EQ(image.paint_type, static_cast<int32_t>(RNDPaintType::kImage));
  EXPECT_EQ(image.family, static_cast<int32_t>(RNDColorFamily::kCMYK));
  // 400 points at 300 ppi are 1666.67 pixels; integer division gives 1666 and the 1 rounds up to
  // 1667. Down the image, 200 points at 150 ppi give 417 in the same way.
  EXPECT_EQ(image.image_bounds[2], 400 * 300 / 72 + 1) << "pixels across at 300 ppi";
  EXPECT_EQ(image.image_bounds[3], 200 * 150 / 72 + 1);
  // The matrix takes pixels to points: 72 / 300 = 0.24 points across and 72 / 150 = 0.48 down. Two
  // different resolutions show up an exchange of the axes.
  EXPECT_FLOAT_EQ(image.image_matrix.a, 72.0F / 300);
  EXPECT_FLOAT_EQ(image.image_matrix.d, 72.0F / 150);

  const Captured& stroke = frame.children[2];
  EXPECT_EQ(stroke.path_flags & kRNDPathStroked, kRNDPathStroked);
  EXPECT_EQ(stroke.stroke_width, 4);
  EXPECT_EQ(stroke.family, static_cast<int32_t>(RNDColorFamily::kSeparation));
  EXPECT_EQ(stroke.colorant, "Gold");
  EXPECT_FALSE(stroke.overprint);

  // "All" is the separation that marks every plate, as registration colour does.
  const Captured& registration = root.children[2].children.at(0);
  EXPECT_EQ(registration.colorant, "All");
  EXPECT_EQ(registration.alpha, 0.5F);
}

TEST_F(DrawingTest, EventsBracketTheDrawingEachItemAndItsFillAndStroke) {
  Capture(UID(10));
  using enum DrawEventID;
  const UID none = kInvalidUID;
  // Item 102 is the content of frame 101, so its events lie between the fill and the stroke of
  // 101: content covers the fill and the stroke covers the content. Group 100 has neither and only
  // brackets the others.
  const std::vector<SeenEvent> expected = {
      {kDrawingOpening, none},     {kDrawingOpened, none},    {kAskSkipDrawing, UID(100)}, {kItemStarted, UID(100)},
      {kAskSkipDrawing, UID(101)}, {kItemStarted, UID(101)},  {kFillStarted, UID(101)},    {kFillFinished, UID(101)},
      {kAskSkipDrawing, UID(102)}, {kItemStarted, UID(102)},  {kItemFinished, UID(102)},   {kStrokeStarted, UID(101)},
      {kStrokeFinished, UID(101)}, {kItemFinished, UID(101)}, {kItemFinished, UID(100)},   {kAskSkipDrawing, UID(110)},
      {kItemStarted, UID(110)},    {kFillStarted, UID(110)},  {kFillFinished, UID(110)},   {kItemFinished, UID(110)},
      {kAskSkipDrawing, UID(120)}, {kItemStarted, UID(120)},  {kFillStarted, UID(120)},    {kFillFinished, UID(120)},
      {kItemFinished, UID(120)},   {kDrawingClosed, none},
  };
  EXPECT_EQ(recording.events, expected);
  EXPECT_EQ(recording.carried_port, static_cast<int32_t>(expected.size())) << "every event carries the port";
}

TEST_F(DrawingTest, AnEmptySpreadIsASuccessfulCapture) {
  const Captured root = Capture(UID(30));
  // Having nothing to draw is not a failure; drawn_ turns false when a drawing is interrupted. The
  // events of the whole drawing still come.
  EXPECT_TRUE(drawn_);
  EXPECT_TRUE(root.children.empty());
  using enum DrawEventID;
  EXPECT_EQ(recording.events,
            (std::vector<SeenEvent>{
                {kDrawingOpening, kInvalidUID}, {kDrawingOpened, kInvalidUID}, {kDrawingClosed, kInvalidUID}}));
}

TEST_F(DrawingTest, AHandledItemIsSkippedWithItsContents) {
  recording.skipped = UID(101);
  const Captured root = Capture(UID(10));
  // Skipping 101 takes its content 102 along, but the group around it is still captured, now
  // empty.
  EXPECT_TRUE(root.children.at(0).children.empty());
  EXPECT_EQ(Started(), (std::vector<UID>{UID(100), UID(110), UID(120)}));
}

TEST_F(DrawingTest, TheLayerScopeLeavesOutHiddenAndNonPrintingLayers) {
  struct Case {
    DrawnLayers scope;
    std::vector<UID> top_level;
  };
  // Item 110 is missing from both lists, so its layer is hidden; 120 is missing only from the
  // second, so its layer is visible but does not print.
  for (const Case& scope :
       {Case{DrawnLayers::kVisible, {UID(100), UID(120)}}, Case{DrawnLayers::kVisibleAndPrintable, {UID(100)}}}) {
    recording = {};
    options_->SetOption(kLayerScopeOption, static_cast<int32_t>(scope.scope));
    Capture(UID(10));
    std::vector<UID> started = Started();
    // The contents of group 100 are taken out, as only the top-level items tell the layers apart.
    std::erase_if(started, [](UID uid) { return uid == UID(101) || uid == UID(102); });
    EXPECT_EQ(started, scope.top_level);
  }
}

TEST_F(DrawingTest, ARestrictionReachesOnlyTheItemsThatMeetIt) {
  // The frames of the other layers lie at the origin; the rotated group lies to the right of x = 100.
  driver_->RestrictToArea({-10, -10, 30, 30}, VXMatrix());
  Capture(UID(10));
  EXPECT_EQ(Started(), (std::vector<UID>{UID(110), UID(120)}));
  recording = {};
  // The matrix moves the area to x 150 to 160 and y 100 to 110, inside the rotated group. It
  // replaces the first restriction; if both applied, no item would be left.
  driver_->RestrictToArea({0, 0, 10, 10}, VXMatrix::Translation(150, 100));
  Capture(UID(10));
  EXPECT_EQ(Started(), (std::vector<UID>{UID(100), UID(101), UID(102)}));
}

TEST_F(DrawingTest, AnInterruptedDrawingFailsAndStillClosesWhatItBegan) {
  // The first check lets item 100 start and the second stops the drawing before 101 does. Exactly
  // two checks also show that the driver does not ask again once it has been told to stop.
  CountingInterrupter interrupter(2);
  interrupter.SetCheckInterval(1);
  Capture(UID(10), &interrupter);
  EXPECT_FALSE(drawn_);
  EXPECT_TRUE(driver_->WasInterrupted()) << "still known after Finish";
  EXPECT_EQ(interrupter.checks, 2);
  EXPECT_EQ(Started(), (std::vector<UID>{UID(100)}));
  EXPECT_EQ(recording.events.back().event, DrawEventID::kDrawingClosed);
  int open = 0;
  for (const SeenEvent& seen : recording.events) {
    // A start adds one and a finish takes one away, so 0 at the end means that item 100 was
    // finished although the drawing broke off inside it.
    open += seen.event == DrawEventID::kItemStarted ? 1 : seen.event == DrawEventID::kItemFinished ? -1 : 0;
  }
  EXPECT_EQ(open, 0);
}

// Asks the interrupt context from inside an idle task.
class AskingTask final : public CIdleTask {
 public:
  using CIdleTask::CIdleTask;

  int32_t RunTask(IdleTimer&) override {
    CountingInterrupter interrupter(0);
    const auto judge = interrupter.QueryInterruptContext();
    // Outside an idle task the query gives null, so the pointer is tested before it is asked.
    gave_judge = judge && judge->WantsStop(InterruptReason::kMouseDown);
    // One slice is enough. The 0 returned below would otherwise ask for the next slice without
    // delay.
    UninstallTask();
    return 0;
  }
  const char* GetTaskName() const override { return "asking"; }

  // Static because the host creates the task, and the test waits for the flag from outside.
  static inline bool gave_judge = false;
};

const ClassTable kTaskClasses{{ClassID::Named("asking task"), {host::Bind<AskingTask>()}}};

TEST_F(DrawingTest, OnlyTheIdleTasksMayBeInterrupted) {
  CountingInterrupter interrupter(0);
  EXPECT_FALSE(interrupter.QueryInterruptContext()) << "a forced or scripted run is never interrupted";
  const auto task = CreateObject<IIdleTask>(ClassID::Named("asking task"));
  task->InstallTask(0);
  // The engine's own idle tasks may come first.
  EXPECT_TRUE(TheHost().Idle().RunUntil([] { return AskingTask::gave_judge; }, std::chrono::milliseconds(1)));
}

TEST_F(DrawingTest, MarkedGroupsAreRecordedWithTheirDictionaryAndEndWithout) {
  ZOLObject* dictionary = nullptr;
  ZOLCheck(Procedures<RNDNewDictionaryProcs>().NewDictionary(&dictionary));
  const auto target = Query<IPaintTarget>(options_);
  // Writes to the target directly, with no driver, so the capture holds the two markers and
  // nothing else. They are siblings in the group; a marked group does not nest what lies between.
  target->BeginMarkedGroup("PreflightShape", dictionary);
  // Gives up the test's own reference before the capture is read, so the dictionary found below
  // can only be alive through the marker.
  Procedures<ZOLContainerProcs>().Release(dictionary);
  target->EndMarkedGroup("PreflightShape");
  const Captured root = ReadCaptured(static_cast<int32_t>(RNDGraphicType::kGroup), group_.get());
  ASSERT_EQ(root.children.size(), 2U);
  EXPECT_EQ(root.children[0].name, "PreflightShape");
  EXPECT_TRUE(root.children[0].has_dictionary) << "the marker keeps its own reference";
  EXPECT_EQ(root.children[1].name, "PreflightShape");
  EXPECT_FALSE(root.children[1].has_dictionary);
}

class PlacedContentTest : public CaptureTest {
 protected:
  PlacedContentTest() : CaptureTest("placed.json") {}

  // The one leaf inside the frame at `index`, or inside its placed graphic.
  const Captured& LeafOf(const Captured& root, size_t index) {
    // Follows the first child down until something is no group, so it suits frames that hold a
    // single mark. `at` throws on an empty group where [] would read past its end. The answer
    // points into `root`, which must outlive it.
    const Captured* found = &root.children.at(index);
    while (found->type == static_cast<int32_t>(RNDGraphicType::kGroup)) found = &found->children.at(0);
    return *found;
  }
};

// Renders a mark under the identity into an image of its own colour space, as the ink rules do, and answers whether
// any pixel inks each channel.
std::vector<bool> Inks(const Captured& mark, const VXRect& bounds) {
  // The image takes the mark's own colour space, so its channels are the mark's inks and no colour
  // conversion spreads one ink over several.
  ZOLObject* space = nullptr;
  ZOLCheck(Procedures<RNDPaintProcs>().GetColorSpace(mark.paint, &space));
  int32_t components = 0;
  ZOLCheck(Procedures<RNDColorSpaceProcs>().NumComponents(space, &components));
  ZOLObject* image = nullptr;
  ZOLCheck(Procedures<RNDNewImageProcs>().NewAlloc(&image, static_cast<int32_t>(bounds.left),
                                                   static_cast<int32_t>(bounds.top), static_cast<int32_t>(bounds.right),
                                                   static_cast<int32_t>(bounds.bottom), space, 8 * components));
  // All engine objects made here are held and released on return; the result is plain values and
  // refers to none of them.
  const Held held_image = Adopt(image);
  ZOLError* error = nullptr;
  const Held raster = Adopt(Procedures<RNDNewRasterPortProcs>().NewImagePort(image, &error));
  // The port comes back as the return value and the error separately, so the port is adopted first
  // and the error checked after.
  ZOLCheck(error);
  // The pixels have to start at zero, because any other byte is later taken for ink.
  ZOLCheck(Procedures<RNDRasterPortProcs>().Erase(raster.get()));
  ZOLObject* port = nullptr;
  ZOLCheck(Procedures<RNDNewGraphixRasterPortProcs>().NewPort(&port, raster.get()));
  const Held held_port = Adopt(port);
  const HLDCoordMatrix identity;
  bool go_ahead = false;
  const auto& drawing = MethodsOf<RNDGraphixPortProcs>(port);
  ZOLCheck(drawing.StartDrawingArea(port, &identity, 2, nullptr, 1, nullptr, &go_ahead));
  ZOLCheck(drawing.DrawGraphic(port, mark.leaf));
  ZOLCheck(drawing.EndDrawing(port, 0));
  ZOLObject* buffer = nullptr;
  ZOLCheck(Procedures<RNDImageProcs>().GetSharedBuffer(image, &buffer));
  const auto& buffers = Procedures<ZOLSharedBuffProcs>();
  std::vector<bool> inked(static_cast<size_t>(components));
  for (size_t at = 0; at < buffers.GetSize(buffer); ++at) {
    // With 8 bits for each channel, a byte's place modulo the channel count is its channel: in
    // CMYK, byte 7 is 7 % 4 = 3, the black of the second pixel. One byte other than zero is enough
    // to mark the channel.
    if (buffers.GetBuffer(buffer)[at] != std::byte{0}) inked[at % inked.size()] = true;
  }
  return inked;
}

TEST_F(PlacedContentTest, GradientsAreShadingsWhosePixelsTellTheirInks) {
  const Captured root = Capture(UID(10));
  const Captured& fade = LeafOf(root, 0);
  const Captured& glow = LeafOf(root, 1);
  EXPECT_EQ(fade.paint_type, static_cast<int32_t>(RNDPaintType::kAxialShading));
  EXPECT_EQ(glow.paint_type, static_cast<int32_t>(RNDPaintType::kRadialShading));
  EXPECT_EQ(fade.family, static_cast<int32_t>(RNDColorFamily::kCMYK));
  EXPECT_EQ(Inks(fade, {0, 0, 40, 20}), (std::vector<bool>{false, false, false, true})) << "black to white";
  EXPECT_EQ(Inks(glow, {0, 0, 40, 20}), (std::vector<bool>{false, true, true, false})) << "red to white";
}

TEST_F(PlacedContentTest, AnImageKeepsItsPaletteItsOPIDataAndItsSoftMask) {
  const Captured root = Capture(UID(10));
  const Captured& image = LeafOf(root, 2);
  EXPECT_EQ(image.paint_type, static_cast<int32_t>(RNDPaintType::kImage));
  EXPECT_EQ(image.family, static_cast<int32_t>(RNDColorFamily::kIndexed));
  EXPECT_EQ(image.indexed_entries, 2);
  EXPECT_EQ(image.opi_proxy, 1);
  // The soft mask is an image paint of its own, reached through the graphic's alpha and not
  // through its colour.
  EXPECT_EQ(image.alpha_paint_type, static_cast<int32_t>(RNDPaintType::kImage));
  EXPECT_EQ(image.image_bounds[2], 72) << "72 ppi at 100 %";
}

TEST_F(PlacedContentTest, ImagesKeepTheColourSpaceOfTheirPixels) {
  const Captured root = Capture(UID(10));
  struct Case {
    size_t frame;
    RNDColorFamily family;
    const char* first_colorant;
    bool nchannel;
  };
  // Frames 6 and 7 are both DeviceN, so the family cannot tell them apart; the list of component
  // spaces does, and only the NChannel image has one. Its first channel is a process channel and
  // gives no name here, like Lab.
  const Case cases[] = {
      {5, RNDColorFamily::kSeparation, "Varnish", false},
      {6, RNDColorFamily::kDeviceN, "Varnish", false},
      {7, RNDColorFamily::kDeviceN, "", true},
      {8, RNDColorFamily::kLab, "", false},
  };
  for (const Case& image : cases) {
    SCOPED_TRACE(image.frame);
    const Captured& mark = LeafOf(root, image.frame);
    EXPECT_EQ(mark.family, static_cast<int32_t>(image.family));
    EXPECT_EQ(mark.colorant, image.first_colorant);
    ZOLObject* space = nullptr;
    ZOLObject* list = nullptr;
    ZOLCheck(Procedures<RNDPaintProcs>().GetColorSpace(mark.paint, &space));
    ZOLCheck(Procedures<RNDColorSpaceProcs>().GetNChannelCsList(space, &list));
    EXPECT_EQ(list != nullptr, image.nchannel);
  }
  const Captured& nchannel = LeafOf(root, 7);
  ZOLObject* space = nullptr;
  ZOLCheck(Procedures<RNDPaintProcs>().GetColorSpace(nchannel.paint, &space));
  const char* spot = nullptr;
  ZOLCheck(Procedures<RNDColorSpaceProcs>().GetDeviceNColorant(space, 4, &spot));
  EXPECT_STREQ(spot, "Gold") << "the spot channel comes after the four process channels";
}

TEST_F(PlacedContentTest, APlacedFileDrawsItsRecordedArtworkWithItsMarkersUnbalanced) {
  const Captured root = Capture(UID(10));
  // The file's artwork lies in a group of its own under the identity, so that its markers pair only among
  // themselves.
  const Captured& item = root.children.at(3).children.at(0);
  ASSERT_EQ(item.children.size(), 1U);
  const Captured& placed = item.children.at(0);
  EXPECT_EQ(placed.type, static_cast<int32_t>(RNDGraphicType::kGroup));
  std::vector<std::pair<std::string, bool>> markers;
  std::vector<const Captured*> marks;
  // Markers and marks are sorted into two lists, each in drawing order. `marks` points into the
  // tree, so `root` has to stay alive.
  for (const Captured& graphic : placed.children) {
    if (graphic.type == static_cast<int32_t>(RNDGraphicType::kMetadata)) {
      markers.emplace_back(graphic.name, graphic.has_dictionary);
    } else {
      marks.push_back(&graphic);
    }
  }
  // "OPI_13" has no dictionary and so is an end without a beginning, while the two others begin
  // and never end. They are captured as they stand, with no partner supplied.
  EXPECT_EQ(markers,
            (std::vector<std::pair<std::string, bool>>{{"OPI_13", false}, {"OPI_20", true}, {"PDFR_MCMETA", true}}));
  ASSERT_EQ(marks.size(), 2U);
  EXPECT_TRUE(marks[0]->overprint);
  EXPECT_EQ(marks[0]->values, (std::vector<float>{1, 0, 0, 0}));
  EXPECT_EQ(marks[1]->family, static_cast<int32_t>(RNDColorFamily::kGray));
  // Starts with ordinary limits, so the -1e14 below can only come from the path.
  HLDCoordBox box{-1e6, -1e6, 1e6, 1e6};
  ZOLObject* path = nullptr;
  HLDCoordMatrix matrix;
  ZOLCheck(Procedures<RNDGraphicProcs>().GetPath(marks[1]->leaf, &path, &matrix));
  ZOLCheck(Procedures<RNDPathProcs>().GetBoundingBox(path, &matrix, &box));
  EXPECT_FLOAT_EQ(box.left, -1e14F) << "absurd bounds come through as the file gives them";
}

TEST_F(PlacedContentTest, APatternPaintGivesItsTileAsAGroupUnderTheIdentity) {
  const Captured root = Capture(UID(10));
  const Captured& mark = LeafOf(root, 9);
  ASSERT_EQ(mark.paint_type, static_cast<int32_t>(RNDPaintType::kPattern));
  bool has_graphics = false;
  ZOLCheck(Procedures<RNDPaintProcs>().PatternHasGraphics(mark.paint, &has_graphics));
  ASSERT_TRUE(has_graphics);
  ZOLObject* tile = nullptr;
  ZOLCheck(Procedures<RNDPaintProcs>().GetPatternParameters2(mark.paint, &tile));
  // The captured leaf does not contain the tile, so the tile is read as the root of a tree of its
  // own.
  const Captured pattern = ReadCaptured(static_cast<int32_t>(RNDGraphicType::kGroup), tile);
  EXPECT_EQ(VXMatrix(pattern.matrix), VXMatrix());
  ASSERT_EQ(pattern.children.size(), 1U);
  EXPECT_EQ(pattern.children[0].values, (std::vector<float>{0, 0, 0, 1}));
}

TEST_F(PlacedContentTest, AnEPSIsOnePaintThatPlaysItsArtwork) {
  // In this capture the EPS is a single leaf. Its artwork shows up only when the container plays
  // it into a port.
  const Captured root = Capture(UID(10));
  const Captured& eps = LeafOf(root, 4);
  ASSERT_EQ(eps.paint_type, static_cast<int32_t>(RNDPaintType::kEPS));
  EXPECT_EQ(eps.family, static_cast<int32_t>(RNDColorFamily::kCMYK));
  ZOLObject* container = nullptr;
  ZOLCheck(Procedures<RNDPaintProcs>().GetEPSParameters(eps.paint, &container));
  const auto& methods = MethodsOf<RNDEPSContainerProcs>(container);
  ZOLObject* opi = nullptr;
  ZOLCheck(methods.GetOPI(container, &opi));
  int32_t proxy = -1;
  ZOLCheck(Procedures<RNDOPIProcs>().GetProxy(opi, &proxy));
  EXPECT_EQ(proxy, 0);

  // A second chain of ports, built as in SetUp. Playing into the fixture's own would mix the
  // artwork with what the spread has already left there.
  ZOLObject* group = nullptr;
  ZOLCheck(Procedures<RNDNewGraphicGroupProcs>().NewGroup(&group, nullptr));
  const Held held_group = Adopt(group);
  ZOLObject* capture = nullptr;
  ZOLCheck(Procedures<RNDNewGraphixCapturePortProcs>().NewPort(&capture, group));
  const Held held_capture = Adopt(capture);
  ZOLObject* gstate = nullptr;
  ZOLCheck(Procedures<RNDNewGStateToGraphixPortProcs>().NewPort(&gstate, capture, 0));
  const Held held_gstate = Adopt(gstate);
  ZOLCheck(methods.PlayArtwork(container, gstate));
  const Captured played = ReadCaptured(static_cast<int32_t>(RNDGraphicType::kGroup), group);
  ASSERT_EQ(played.children.size(), 1U);
  EXPECT_EQ(played.children[0].values, (std::vector<float>{0, 0, 1, 0}));
}

TEST_F(PlacedContentTest, SavingKeepsGradientsPalettesAndRecordedArtwork) {
  host::WriteDocumentCopy(document_, File("copy.json"));
  const host::Document& copy = host::OpenDocument(File("copy.json"));
  for (const UID uid : {UID(121), UID(131), UID(141), UID(191)}) {
    // Dereferenced on both sides to compare the contents; the two documents have separate models,
    // so the pointers differ.
    EXPECT_EQ(*copy.Model().store.Find<host::ItemModel>(uid)->facts,
              *document_.Model().store.Find<host::ItemModel>(uid)->facts);
  }
  for (size_t i = 0; i < 2; ++i) {
    // Swatches are matched by position, so saving has to keep their order too.
    const auto* saved = copy.Model().store.Find<host::SwatchModel>(copy.Model().swatches[i]);
    const auto* original = document_.Model().store.Find<host::SwatchModel>(document_.Model().swatches[i]);
    EXPECT_EQ(saved->gradient, original->gradient);
    EXPECT_EQ(saved->stops, original->stops);
  }
}

class MasterItemsTest : public CaptureTest {
 protected:
  MasterItemsTest() : CaptureTest("masters.json") {}
};

// The last page shows its own copy of the master's item instead.
TEST_F(MasterItemsTest, APageShowsTheItemsOfItsMasterPageBeneathItsOwn) {
  struct Case {
    UID spread;
    std::vector<UID> started;
  };
  // The order is the stacking: on spread 10 the master's item 200 comes before the page's own 100
  // and so lies beneath it. Spread 30 shows nothing at all and still counts as drawn.
  for (const Case& spread :
       {Case{UID(10), {UID(200), UID(100)}}, Case{UID(20), {UID(200), UID(201)}}, Case{UID(30), {}}}) {
    SCOPED_TRACE(spread.spread.value);
    recording = {};
    Capture(spread.spread);
    EXPECT_TRUE(drawn_);
    EXPECT_EQ(Started(), spread.started);
  }
}

TEST_F(MasterItemsTest, MasterItemsArePlacedOnThePageThatShowsThem) {
  const Captured root = Capture(UID(20));
  ASSERT_EQ(root.children.size(), 2U) << "one placement for each page";
  // The spread's pages lie one page further left than the master's.
  EXPECT_EQ(root.children[0].matrix.tx, -612);
  EXPECT_EQ(root.children[1].matrix.tx, -612);
  EXPECT_EQ(root.children[1].children.at(0).children.at(0).values, (std::vector<float>{0, 0, 0, 1}));
}

class TextDrawingTest : public CaptureTest {
 protected:
  TextDrawingTest() : CaptureTest("text.json") {}
};

// Every leaf below the graphic, in drawing order.
void CollectLeaves(const Captured& graphic, std::vector<const Captured*>& leaves) {
  // Depth first, a graphic before its children, which is the drawing order. Metadata is passed
  // over. The pointers lead into the tree, so a caller has to keep the captured root.
  if (graphic.type == static_cast<int32_t>(RNDGraphicType::kLeaf)) leaves.push_back(&graphic);
  for (const Captured& child : graphic.children) CollectLeaves(child, leaves);
}

TEST_F(TextDrawingTest, EachRunIsATextMarkWithTheTypeSizeInItsCharacterMatrix) {
  const Captured root = Capture(UID(5));
  EXPECT_EQ(Started(), (std::vector<UID>{UID(10), UID(341), UID(342), UID(20), UID(30)}))
      << "text content and parcels are no page items of their own, but the inline frame that the text anchors is";
  std::vector<const Captured*> leaves;
  CollectLeaves(root.children.at(0), leaves);
  std::vector<const Captured*> texts;
  std::vector<const Captured*> strokes;
  for (const Captured* leaf : leaves) {
    // Two separate tests, because text and stroked path are not exclusive: a stroked text would
    // count in both lists.
    if (leaf->text) texts.push_back(leaf);
    if (leaf->path_flags & kRNDPathStroked) strokes.push_back(leaf);
  }
  ASSERT_EQ(texts.size(), 3U) << "two runs on the first line, the rest of the second on the next";
  ASSERT_EQ(strokes.size(), 2U) << "the underline and the paragraph rule";
  // The projection reads paint_type through each stored pointer, so this finds the first image
  // leaf.
  const auto image = std::ranges::find(leaves, static_cast<int32_t>(RNDPaintType::kImage), &Captured::paint_type);
  ASSERT_NE(image, leaves.end()) << "the inline's image";

  struct Expected {
    float size;
    int32_t glyphs;
    int32_t family;
    bool overprint;
  };
  // The last two rows share size, colour and overprint because they are one run, broken over two
  // lines into 5 and 4 glyphs.
  const Expected expected[] = {
      {10, 6, static_cast<int32_t>(RNDColorFamily::kCMYK), false},
      {20, 5, static_cast<int32_t>(RNDColorFamily::kRGB), true},
      {20, 4, static_cast<int32_t>(RNDColorFamily::kRGB), true},
  };
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& methods = MethodsOf<FETextProcs>(texts[i]->text);
    HLDCoordMatrix char_matrix;
    ZOLCheck(methods.GetCharMatrix(texts[i]->text, &char_matrix));
    // The type size has no field of its own: the character matrix scales by it, equally in both
    // directions.
    EXPECT_EQ(char_matrix.a, expected[i].size);
    EXPECT_EQ(char_matrix.d, expected[i].size);
    int32_t glyphs = 0;
    ZOLCheck(methods.GetNumGlyphs(texts[i]->text, &glyphs));
    EXPECT_EQ(glyphs, expected[i].glyphs);
    EXPECT_EQ(texts[i]->family, expected[i].family);
    EXPECT_EQ(texts[i]->overprint, expected[i].overprint);
  }
  EXPECT_GT(texts[1]->text_matrix.tx, texts[0]->text_matrix.tx) << "the second run follows the first";
  // Positions grow downwards, so a larger ty is lower on the page.
  EXPECT_GT(texts[2]->text_matrix.ty, texts[1]->text_matrix.ty) << "the next line lies lower";

  ZOLObject* font = nullptr;
  ZOLCheck(MethodsOf<FETextProcs>(texts[0]->text).GetFont(texts[0]->text, &font));
  uint32_t permissions = 0;
  ZOLCheck(Procedures<FEFontDictProcs>().GetPermissions(font, &permissions));
  EXPECT_EQ(permissions, kFEEmbeddingPermitted);
  ZOLObject* glyph_buffer = nullptr;
  ZOLCheck(MethodsOf<FETextProcs>(texts[0]->text).GetGlyphs(texts[0]->text, &glyph_buffer, nullptr, nullptr));
  FEGlyph first{};
  // Copied out, as the buffer is plain bytes and need not be aligned for an FEGlyph. Glyph 0 is by
  // convention the one for missing characters, so any other ID means that the font has the letter.
  std::memcpy(&first, Procedures<ZOLSharedBuffProcs>().GetBuffer(glyph_buffer), sizeof first);
  EXPECT_NE(first.id, 0) << "\"H\" is in the font";

  for (const Captured* stroke : strokes) EXPECT_GT(stroke->stroke_width, 0);
}

TEST_F(TextDrawingTest, TheCellsOfATableAreDrawnRowByRowInTheirColumns) {
  const Captured root = Capture(UID(5));
  std::vector<const Captured*> leaves;
  CollectLeaves(root.children.at(1), leaves);
  ASSERT_EQ(leaves.size(), 3U);
  std::vector<int32_t> glyphs;
  for (const Captured* leaf : leaves) {
    // Stops the test before the text's methods are looked up through a null pointer.
    ASSERT_TRUE(leaf->text);
    int32_t count = 0;
    ZOLCheck(MethodsOf<FETextProcs>(leaf->text).GetNumGlyphs(leaf->text, &count));
    glyphs.push_back(count);
  }
  EXPECT_EQ(glyphs, (std::vector<int32_t>{1, 1, 4}));
  EXPECT_EQ(leaves[0]->text_matrix.ty, leaves[1]->text_matrix.ty) << "one row";
  // The difference is the width of the first column. The third text returns to the first column's
  // x on a lower line, so cells go along a row before the next row begins.
  EXPECT_FLOAT_EQ(leaves[1]->text_matrix.tx - leaves[0]->text_matrix.tx, 100) << "the second of two columns";
  EXPECT_EQ(leaves[2]->text_matrix.tx, leaves[0]->text_matrix.tx);
  EXPECT_GT(leaves[2]->text_matrix.ty, leaves[0]->text_matrix.ty) << "the next row";
}

TEST_F(TextDrawingTest, AFootnoteIsDrawnBelowTheTextThatRefersToIt) {
  const Captured root = Capture(UID(5));
  std::vector<const Captured*> leaves;
  CollectLeaves(root.children.at(2), leaves);
  ASSERT_EQ(leaves.size(), 2U);
  std::vector<int32_t> glyphs;
  for (const Captured* leaf : leaves) {
    int32_t count = 0;
    ZOLCheck(MethodsOf<FETextProcs>(leaf->text).GetNumGlyphs(leaf->text, &count));
    glyphs.push_back(count);
  }
  EXPECT_EQ(glyphs, (std::vector<int32_t>{5, 7})) << "the reference, and the note's text";
  // The note comes later in drawing order and, with y growing downwards, also lower in the frame.
  EXPECT_GT(leaves[1]->text_matrix.ty, leaves[0]->text_matrix.ty);
}

class VariableDrawingTest : public CaptureTest {
 protected:
  VariableDrawingTest() : CaptureTest("variables.json") {}
};

// A text variable prints what it shows, in its run's text and where composition measured it: the characters after it
// follow its text, and a frame that holds only a variable still draws a text.
TEST_F(VariableDrawingTest, ATextVariableDrawsTheTextItShowsWithinItsRun) {
  const Captured root = Capture(UID(5));
  // Joins the glyphs of all texts in a frame in drawing order and passes over leaves without text,
  // such as fills.
  const auto glyphs_of = [](const Captured& frame) {
    std::vector<const Captured*> leaves;
    CollectLeaves(frame, leaves);
    std::vector<FEGlyph> glyphs;
    for (const Captured* leaf : leaves) {
      if (!leaf->text) continue;
      int32_t count = 0;
      ZOLCheck(MethodsOf<FETextProcs>(leaf->text).GetNumGlyphs(leaf->text, &count));
      ZOLObject* buffer = nullptr;
      ZOLCheck(MethodsOf<FETextProcs>(leaf->text).GetGlyphs(leaf->text, &buffer, nullptr, nullptr));
      const std::byte* bytes = Procedures<ZOLSharedBuffProcs>().GetBuffer(buffer);
      for (int32_t i = 0; i < count; ++i) {
        FEGlyph glyph{};
        // The buffer holds glyph records one after another, so record i starts at i times the
        // record's size.
        std::memcpy(&glyph, bytes + i * sizeof glyph, sizeof glyph);
        glyphs.push_back(glyph);
      }
    }
    return glyphs;
  };
  const std::vector<FEGlyph> line = glyphs_of(root.children.at(0));
  ASSERT_EQ(line.size(), 5U) << "A, the variable's XYZ, and B in one text";
  for (size_t i = 1; i < line.size(); ++i) {
    // The glyphs must advance strictly: if the variable's text took no width of its own, B would
    // fall on X, Y or Z.
    EXPECT_GT(line[i].x, line[i - 1].x) << "each glyph after the one before, " << i;
    EXPECT_NE(line[i].id, 0) << i;
  }
  // Glyph 1 is the first of the variable's text; were it equal to glyph 0, the count alone would
  // not show that XYZ was really drawn.
  EXPECT_NE(line[1].id, line[0].id) << "X is not A";
  ASSERT_EQ(glyphs_of(root.children.at(1)).size(), 1U) << "a frame of one variable";
}

}  // namespace
}  // namespace test
