// Drawing a spread into a capture port, as the artwork analysis does, and reading the capture back by name.
#include <cstring>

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

constexpr uint32_t kCapturePortOption = 80386;

// What the handler saw: the event and the UID of the drawn object.
struct SeenEvent {
  DrawEventID event;
  UID item;
  bool operator==(const SeenEvent&) const = default;
};

void PrintTo(const SeenEvent& seen, std::ostream* out) {
  *out << static_cast<int32_t>(seen.event) << "/" << seen.item.value;
}

struct Recording {
  std::vector<SeenEvent> events;
  UID skipped;                // Handled at kAskSkipDrawing.
  int32_t capture_flags = 0;  // kCapturePortOption as the events carried it, added up.
};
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

  void Register(IDrawEventHub& hub) override {
    for (const DrawEventID event : kAllEvents) hub.Subscribe(event, this, 1);
  }
  void UnRegister(IDrawEventHub& hub) override {
    for (const DrawEventID event : kAllEvents) hub.Unsubscribe(event, this);
  }
  int16_t HandleDrawEvent(DrawEventID event, const DrawEventInfo& info) override {
    const UID item = info.object ? UIDOf(info.object) : kInvalidUID;
    recording.events.push_back({event, item});
    if (info.drawing && info.drawing->options)
      recording.capture_flags += info.drawing->options->GetOption(kCapturePortOption, 0);
    return event == DrawEventID::kAskSkipDrawing && item == recording.skipped ? 1 : 0;
  }
};

class RecordingService final : public CServiceProvider {
 public:
  explicit RecordingService(IBossIdentity* boss)
      : CServiceProvider(boss, "recording draw events", kDrawEventHandlerService) {}
};

const auto kPortClass = ClassID::Named("test port");

const ClassTable kTestClasses{
    {ClassID::Named("recording draw events"), {host::Bind<RecordingService>(), host::Bind<RecordingHandler>()}},
    {kPortClass,
     {kPortOptionsImpl, kDrawDriverImpl, kPortViewImpl, kPaintTargetImpl, kPortPaintStateImpl, kEnginePortHolderImpl,
      kPortColorSetupImpl}},
};

// Stops at the check that it is told to.
class CountingInterrupter final : public DrawInterrupter {
 public:
  explicit CountingInterrupter(int stop_at) : stop_at_(stop_at) {}

  bool CheckForInterrupt() override { return ++checks == stop_at_; }

  int checks = 0;

 private:
  int stop_at_;
};

// A captured graphic as the broker tells it.
struct Captured {
  int32_t type = -1;
  HLDCoordMatrix matrix;  // A group's.
  std::vector<Captured> children;
  // A leaf's.
  int32_t paint_type = -1;
  int32_t family = -1;
  std::vector<float> values;
  std::string colorant;
  bool overprint = false;
  float alpha = 1;
  uint32_t path_flags = 0;
  float stroke_width = 0;
  int32_t image_bounds[4] = {};
  HLDCoordMatrix image_matrix;
  // A metadata graphic's.
  std::string name;
  bool has_dictionary = false;
};

Captured ReadCaptured(int32_t type, ZOLObject* graphic) {
  Captured captured;
  captured.type = type;
  const auto& graphics = Procedures<RNDGraphicProcs>();
  int32_t own_type = -1;
  ZOLCheck(graphics.GetType(graphic, &own_type));
  EXPECT_EQ(own_type, type);
  if (type == static_cast<int32_t>(RNDGraphicType::kGroup)) {
    ZOLCheck(Procedures<RNDGraphicGroupProcs>().GetGroupMatrix(graphic, &captured.matrix));
    const auto visited = Walk(graphic);
    for (size_t i = 1; i < visited.size(); ++i)
      captured.children.push_back(ReadCaptured(visited[i].type, visited[i].graphic));
  } else if (type == static_cast<int32_t>(RNDGraphicType::kLeaf)) {
    ZOLObject* path = nullptr;
    HLDCoordMatrix matrix;
    ZOLCheck(graphics.GetPath(graphic, &path, &matrix));
    int32_t count = 0;
    const float* points = nullptr;
    ZOLCheck(Procedures<RNDPathProcs>().GetPathPoints(path, &count, &points, nullptr, &captured.stroke_width,
                                                      &captured.path_flags));
    ZOLCheck(graphics.GetOverPrint(graphic, &captured.overprint));
    ZOLCheck(graphics.GetAlpha(graphic, &captured.alpha));
    ZOLObject* paint = nullptr;
    ZOLCheck(graphics.GetColorServer(graphic, &paint, &matrix));
    const auto& paints = Procedures<RNDPaintProcs>();
    ZOLCheck(paints.GetType(paint, &captured.paint_type));
    ZOLObject* space = nullptr;
    ZOLCheck(paints.GetColorSpace(paint, &space));
    captured.family = FamilyOf(space);
    const char* colorant = nullptr;
    ZOLCheck(Procedures<RNDColorSpaceProcs>().GetDeviceNColorant(space, 0, &colorant));
    captured.colorant = colorant ? colorant : "";
    if (captured.paint_type == static_cast<int32_t>(RNDPaintType::kConstant)) {
      const float* values = nullptr;
      int32_t value_count = 0;
      ZOLCheck(paints.GetConstantColorValues(paint, &values, &value_count));
      captured.values.assign(values, values + value_count);
    } else if (captured.paint_type == static_cast<int32_t>(RNDPaintType::kImage)) {
      ZOLObject* image = nullptr;
      ZOLCheck(paints.GetImageParameters(paint, &image, &captured.image_matrix));
      ZOLCheck(Procedures<RNDImageProcs>().GetBounds(image, captured.image_bounds));
    }
  } else {
    ZOLAtom* name = nullptr;
    ZOLObject* dictionary = nullptr;
    ZOLCheck(Procedures<RNDGraphicMetadataProcs>().GetMetadataDict(graphic, &name, &dictionary));
    captured.name = ZOL_NT_MT::ZOLStringAtom(name).Text();
    captured.has_dictionary = dictionary != nullptr;
  }
  return captured;
}

class DrawingTest : public HostTest {
 protected:
  DrawingTest() : document_(host::OpenDocument(CopyIn(Fixture("drawing"), "drawing").Child("artwork.json"))) {
    recording = {};
  }

  void SetUp() override {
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

    options_ = CreateObject<IPortOptions>(kPortClass);
    ASSERT_TRUE(options_);
    options_->Reset();
    options_->SetOption(kCapturePortOption, 1);
    Query<IEnginePortHolder>(options_)->SetEnginePort(gstate);
    driver_ = Query<IDrawDriver>(options_);
  }

  // Draws the spread as one capture does, and answers what was captured.
  Captured Capture(UID spread, DrawInterrupter* interrupter = nullptr) {
    const auto target = Query<IPaintTarget>(options_);
    target->Prepare();
    target->BeginOutput();
    driver_->SetInterrupter(interrupter);
    drawn_ = driver_->DrawSpread(ShellGraphicsContext(Query<IPortView>(options_).get(), VXMatrix()),
                                 UIDRef(&document_, spread), kWithoutScreenAids);
    driver_->Finish();
    target->EndOutput();
    return ReadCaptured(static_cast<int32_t>(RNDGraphicType::kGroup), group_.get());
  }

  std::vector<UID> Started() const {
    std::vector<UID> items;
    for (const SeenEvent& seen : recording.events) {
      if (seen.event == DrawEventID::kItemStarted) items.push_back(seen.item);
    }
    return items;
  }

  EngineBinding binding_;
  host::Document& document_;
  Held group_, capture_, gstate_;
  InterfacePtr<IPortOptions> options_;
  InterfacePtr<IDrawDriver> driver_;
  bool drawn_ = false;
};

TEST_F(DrawingTest, ItemsAreCapturedInDrawingOrderWithTheirTransformsFillsAndStrokes) {
  const Captured root = Capture(UID(10));
  EXPECT_TRUE(drawn_);
  EXPECT_FALSE(driver_->WasInterrupted());
  ASSERT_EQ(root.children.size(), 3U) << "the group and the frames of all layers";

  const Captured& group = root.children[0];
  EXPECT_EQ(group.type, static_cast<int32_t>(RNDGraphicType::kGroup));
  EXPECT_EQ(group.matrix.b, 1);
  EXPECT_EQ(group.matrix.c, -1);
  EXPECT_EQ(group.matrix.tx, 300);
  ASSERT_EQ(group.children.size(), 1U);
  const Captured& frame = group.children[0];
  EXPECT_EQ(frame.matrix.a, 2) << "the item's transform is the group's matrix";
  ASSERT_EQ(frame.children.size(), 3U) << "fill, the image's group and stroke";

  const Captured& fill = frame.children[0];
  EXPECT_EQ(fill.paint_type, static_cast<int32_t>(RNDPaintType::kConstant));
  EXPECT_EQ(fill.family, static_cast<int32_t>(RNDColorFamily::kCMYK));
  EXPECT_EQ(fill.values, (std::vector<float>{0, 1, 1, 0}));
  EXPECT_TRUE(fill.overprint);
  EXPECT_EQ(fill.path_flags & kRNDPathStroked, 0U);

  const Captured& image = frame.children[1].children.at(0);
  EXPECT_EQ(frame.children[1].matrix.a, 0.5F);
  EXPECT_EQ(image.paint_type, static_cast<int32_t>(RNDPaintType::kImage));
  EXPECT_EQ(image.family, static_cast<int32_t>(RNDColorFamily::kCMYK));
  EXPECT_EQ(image.image_bounds[2], 400 * 300 / 72 + 1) << "pixels across at 300 ppi";
  EXPECT_EQ(image.image_bounds[3], 200 * 150 / 72 + 1);
  EXPECT_FLOAT_EQ(image.image_matrix.a, 72.0F / 300);
  EXPECT_FLOAT_EQ(image.image_matrix.d, 72.0F / 150);

  const Captured& stroke = frame.children[2];
  EXPECT_EQ(stroke.path_flags & kRNDPathStroked, kRNDPathStroked);
  EXPECT_EQ(stroke.stroke_width, 4);
  EXPECT_EQ(stroke.family, static_cast<int32_t>(RNDColorFamily::kSeparation));
  EXPECT_EQ(stroke.colorant, "Gold");
  EXPECT_FALSE(stroke.overprint);

  const Captured& registration = root.children[2].children.at(0);
  EXPECT_EQ(registration.colorant, "All");
  EXPECT_EQ(registration.alpha, 0.5F);
}

TEST_F(DrawingTest, EventsBracketTheDrawingEachItemAndItsFillAndStroke) {
  Capture(UID(10));
  using enum DrawEventID;
  const UID none = kInvalidUID;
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
  EXPECT_EQ(recording.capture_flags, static_cast<int32_t>(expected.size())) << "every event carries the port";
}

TEST_F(DrawingTest, AnEmptySpreadIsASuccessfulCapture) {
  const Captured root = Capture(UID(30));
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
  EXPECT_TRUE(root.children.at(0).children.empty());
  EXPECT_EQ(Started(), (std::vector<UID>{UID(100), UID(110), UID(120)}));
}

TEST_F(DrawingTest, TheLayerScopeLeavesOutHiddenAndNonPrintingLayers) {
  struct Case {
    DrawnLayers scope;
    std::vector<UID> top_level;
  };
  for (const Case& scope :
       {Case{DrawnLayers::kVisible, {UID(100), UID(120)}}, Case{DrawnLayers::kVisibleAndPrintable, {UID(100)}}}) {
    recording = {};
    options_->SetOption(kLayerScopeOption, static_cast<int32_t>(scope.scope));
    Capture(UID(10));
    std::vector<UID> started = Started();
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
  driver_->RestrictToArea({0, 0, 10, 10}, VXMatrix::Translation(150, 100));
  Capture(UID(10));
  EXPECT_EQ(Started(), (std::vector<UID>{UID(100), UID(101), UID(102)}));
}

TEST_F(DrawingTest, AnInterruptedDrawingFailsAndStillClosesWhatItBegan) {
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
    gave_judge = judge && judge->WantsStop(InterruptReason::kMouseDown);
    UninstallTask();
    return 0;
  }
  const char* GetTaskName() const override { return "asking"; }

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
  target->BeginMarkedGroup("PreflightShape", dictionary);
  Procedures<ZOLContainerProcs>().Release(dictionary);
  target->EndMarkedGroup("PreflightShape");
  const Captured root = ReadCaptured(static_cast<int32_t>(RNDGraphicType::kGroup), group_.get());
  ASSERT_EQ(root.children.size(), 2U);
  EXPECT_EQ(root.children[0].name, "PreflightShape");
  EXPECT_TRUE(root.children[0].has_dictionary) << "the marker keeps its own reference";
  EXPECT_EQ(root.children[1].name, "PreflightShape");
  EXPECT_FALSE(root.children[1].has_dictionary);
}

}  // namespace
}  // namespace test
