// The artwork of a spread as the object model expands it: marks, paints, groups and the contexts they were drawn in.
#include <map>

#include "api/artwork.h"
#include "api/dynamic_documents.h"
#include "api/object_model.h"
#include "api/objectmodel_ids.h"
#include "api/options.h"
#include "api/preflight_utils.h"
#include "api/process.h"
#include "api/process_manager.h"
#include "host/api/class_table.h"
#include "host/api/documents.h"
#include "host/api/drawing.h"
#include "host/api/idle.h"
#include "host/api/layout_ids.h"
#include "host/api/layout_views.h"
#include "host/api/services.h"
#include "host/api/session.h"
#include "host/core/boss.h"
#include "host/core/host.h"
#include "host/core/idle_loop.h"
#include "host/layout/composition.h"
#include "host/layout/documents.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

// One object of the expansion and what it was added under.
struct Expanded {
  PreflightObjectID id;
  // The node whose expansion added the object. For the root group this is the spread itself, which
  // is not among the recorded objects.
  PreflightObjectID parent;
};

// Expands a spread through every object-model service, as a process's expand step does, and keeps the artwork.
class ArtworkExpansion {
 public:
  // The database is borrowed and must outlive the expansion. A null process is allowed and stands
  // for an expansion that belongs to no process.
  ArtworkExpansion(IDataBase* database, InterfacePtr<IPreflightOptions> options,
                   InterfacePtr<IPreflightProcess> process = nullptr)
      : database_(database), options_(std::move(options)), process_(std::move(process)) {}

  // Walks the tree breadth first: the spread gives its group, the group its children, and so on
  // until the queue is empty. The root group therefore comes first in objects, and siblings keep
  // the order in which they were added.
  void Expand(const PreflightObjectID& spread) {
    std::vector<PreflightObjectID> queue{spread};
    while (!queue.empty()) {
      // Copied, not referenced, because the erase on the next line would leave a reference to the
      // front element dangling.
      const PreflightObjectID id = queue.front();
      queue.erase(queue.begin());
      // A fresh helper for each node, so that its list holds only that node's children and
      // GetObjectID names the right parent.
      Helper helper(*this, id);
      QuerySession<IPreflightObjectModel>()->ExpandNode(helper);
      for (const Expanded& added : helper.added) {
        // The helper calls all types relevant, so services may add page items and other objects
        // too. Those are neither recorded nor followed, which keeps the walk inside the artwork
        // tree.
        if (added.id.ObjectType() != kOTArtworkGroup && added.id.ObjectType() != kOTArtworkContext &&
            added.id.ObjectType() != kOTArtworkMark)
          continue;
        objects.push_back(added);
        // Marks are the leaves of the tree. They are recorded but never expanded, while groups and
        // contexts go back into the queue.
        if (added.id.ObjectType() != kOTArtworkMark) queue.push_back(added.id);
      }
    }
  }

  // Keeps the order of expansion. The tests depend on it when they take the first mark of an item
  // as its fill and the second as its stroke.
  std::vector<PreflightObjectID> OfType(ObjectTypeID type) const {
    std::vector<PreflightObjectID> found;
    for (const Expanded& object : objects) {
      if (object.id.ObjectType() == type) found.push_back(object.id);
    }
    return found;
  }

  std::vector<Expanded> objects;
  // Counts the calls of PostponeExpansion. A stopped drawing shows as 1 here together with an
  // empty list of objects, whereas an empty spread gives 0 and one group.
  int postponed = 0;

 private:
  class Helper final : public IPreflightExpansionHelper {
   public:
    Helper(ArtworkExpansion& expansion, PreflightObjectID id) : expansion_(expansion), id_(std::move(id)) {}

    InterfacePtr<IPreflightProcess> QueryProcess() const override { return expansion_.process_; }
    InterfacePtr<IPreflightOptions> QueryOptions() const override { return expansion_.options_; }
    const PreflightObjectID& GetObjectID() const override { return id_; }
    // There is no tree node behind this helper, so a service has to work from the object ID and
    // the database alone.
    IPreflightObject* GetObject() override { return nullptr; }
    IDataBase* GetDataBase() override { return expansion_.database_; }
    bool IsTypeRelevant(const ObjectTypeID&) const override { return true; }
    bool IsObjectInTree(const PreflightObjectID&) const override { return true; }
    // Records the child under the node being expanded and reports it as linked, as a real tree
    // would. Duplicates are not filtered: an ID added twice is recorded twice and, unless it is a
    // mark, expanded twice.
    uint32_t AddChildObject(const PreflightObjectID& id, bool) override {
      added.push_back({id, id_});
      return ExpansionResult::kLinked;
    }
    uint32_t AddFallbackChildObject(const PreflightObjectID& id) override { return AddChildObject(id, false); }
    // Only counted. Nothing retries the expansion, so a test that wants the finished drawing has
    // to call Expand again.
    void PostponeExpansion(AnyInterface, uint32_t) override { ++expansion_.postponed; }
    // Never cancels, so an interruption seen by a test comes from pending input and not from this
    // helper. The output argument is set as well, since the caller may read it whatever the answer
    // is.
    bool IsCancelled(bool& node_still_exists) const override {
      node_still_exists = true;
      return false;
    }

    std::vector<Expanded> added;

   private:
    // A plain reference is enough, because a helper lives for a single turn of the loop in Expand.
    ArtworkExpansion& expansion_;
    PreflightObjectID id_;
  };

  IDataBase* database_;
  InterfacePtr<IPreflightOptions> options_;
  InterfacePtr<IPreflightProcess> process_;
};

// Tells the port which text runs and tables it draws, as the host's text and table drawing would: item 102 is drawn
// as an adornment's run with a plain run inside, item 150 as a cell of a table, and item 110 as a run without a
// context object.
bool tell_runs_and_tables = false;
// A made-up table model. BeginTable receives it with the item's database, and the test reads the
// same UID back from the cell's context.
constexpr UID kTableModel{900};

class RunAndTableTeller final : public CVXUnknown<IDrwEvtHandler> {
 public:
  using CVXUnknown::CVXUnknown;

  // Around the plug-in's own shape markers, which come at priority 2.
  void Register(IDrawEventHub& hub) override {
    // The different priorities make the calls nest. The teller opens its run before the shape
    // markers open at 2, and closes it after they have closed. With equal priorities, runs and
    // shapes could overlap instead of enclosing one another.
    hub.Subscribe(DrawEventID::kItemStarted, this, 1);
    hub.Subscribe(DrawEventID::kItemFinished, this, 3);
  }
  void UnRegister(IDrawEventHub& hub) override {
    hub.Unsubscribe(DrawEventID::kItemStarted, this);
    hub.Unsubscribe(DrawEventID::kItemFinished, this);
  }
  int16_t HandleDrawEvent(DrawEventID event, const DrawEventInfo& info) override {
    // An event can come without a drawing, and a drawing's target need not offer the context
    // interface. In both cases there is nobody to tell, and the next line leaves.
    const auto context = info.drawing ? Query<IDynamicDocumentsContext>(info.drawing->target) : nullptr;
    if (!tell_runs_and_tables || !context || !info.object) return 0;
    const UID item = UIDOf(info.object);
    // Only the two events from Register arrive here, so one that is not the start is the finish.
    const bool begin = event == DrawEventID::kItemStarted;
    // The context object is pushed before the runs begin. Run 7 carries an adornment object and
    // run 8, inside it, does not; the test expects a context for run 7 alone. The branch below
    // undoes the three calls in reverse order, which keeps the stack balanced.
    if (item == UID{102} && begin) {
      context->PushContextObject(info.object);
      context->BeginTextRun(nullptr, 7, info.object);
      context->BeginTextRun(nullptr, 8, nullptr);
    } else if (item == UID{102}) {
      context->EndTextRun();
      context->EndTextRun();
      context->PopContextObject();
    } else if (item == UID{150} && begin) {
      // The table has to be open before its cells. The cell at 2, 3 later reads back as the area
      // 2, 3, 3, 4, and the item passed here as the table's frame.
      context->BeginTable(UIDRef(GetDataBase(info.object), kTableModel), item);
      context->BeginTableCells({2, 3});
    } else if (item == UID{150}) {
      context->EndTableCells();
      context->EndTable();
    } else if (item == UID{110} && begin) {
      // Deliberately without PushContextObject. The test expects that such a run leaves no text
      // context on the item's marks.
      context->BeginTextRun(nullptr, 9, nullptr);
    } else if (item == UID{110}) {
      context->EndTextRun();
    }
    return 0;
  }
};

// Announces the teller as a draw event handler. It shares a class with RunAndTableTeller in
// kTestClasses, so the host finds the handler on the object that offers the service.
class RunAndTableService final : public CServiceProvider {
 public:
  explicit RunAndTableService(IBossIdentity* boss)
      : CServiceProvider(boss, "run and table teller", kDrawEventHandlerService) {}
};

// Does its work in one idle slice, as the preflight idle task would.
class SliceTask final : public CIdleTask {
 public:
  using CIdleTask::CIdleTask;

  int32_t RunTask(IdleTimer&) override {
    // Uninstalling first makes one InstallTask call stand for one run. A test that needs another
    // slice installs the task again.
    UninstallTask();
    // The work is taken out of the static before it is called. It therefore cannot run a second
    // time, and work that sets new work does not have it cleared afterwards.
    if (work) std::exchange(work, nullptr)();
    return 0;
  }
  const char* GetTaskName() const override { return "artwork slice"; }

  // Static because the host creates the task from its class ID, which leaves no constructor
  // through which to pass a function. The functions capture locals of a test by reference, so they
  // have to run before those locals go.
  static inline std::function<void()> work;
};

// The names here must match the ones passed to CreateObject, because the ID is made from the text.
const ClassTable kTestClasses{
    {ClassID::Named("run and table teller"), {host::Bind<RunAndTableService>(), host::Bind<RunAndTableTeller>()}},
    {ClassID::Named("artwork slice"), {host::Bind<SliceTask>()}},
};

class ArtworkTest : public HostTest {
 protected:
  ArtworkTest() {
    // The flag is a global and the teller is registered for all tests, so a value left by an
    // earlier test would add contexts to this one.
    tell_runs_and_tables = false;
    QuerySession<IPreflightObjectModel>()->Startup();
    // The links are copied before the document is opened, so the files its graphics refer to are
    // already in place.
    CopyIn(Fixture("drawing/Links"), "Links");
    document_ = &host::OpenDocument(CopyIn(Fixture("artwork/marks.json"), "marks.json"));
    host::ComposeNow(*document_);
    const auto utils = UtilsBoss::QueryUtils<IPreflightUtils>();
    // A copy, so that the scopes set below stay with this test and do not alter the options that
    // QueryOptions hands out. The widest scopes follow, so that no item is missing because of its
    // layer, its page or its printing attribute.
    options_ = utils->CreateOptionsCopy(utils->QueryOptions(nullptr).get());
    options_->SetLayerScope(LayerScope::kAllLayers);
    options_->SetPageScope(PageScope::kAllPages);
    options_->SetIncludeNonPrinting(true);
  }

  // Looks the spread up in document_, so a test that opens another document and assigns it there
  // gets that document's spreads.
  PreflightObjectID SpreadID(uint32_t uid) const {
    const auto spread = Query<IPageSpread>(document_, UID{uid});
    return UtilsBoss::QueryUtils<IPreflightObjectModelUtils>()->MakeSpreadID(spread);
  }

  // Draws anew on each call. The IDs from an earlier call for the same process become invalid, so
  // a test must finish with one expansion before asking for the next, or expect its objects to be
  // gone.
  ArtworkExpansion Expand(uint32_t spread = 10, InterfacePtr<IPreflightProcess> process = nullptr) const {
    ArtworkExpansion expansion(document_, options_, std::move(process));
    expansion.Expand(SpreadID(spread));
    return expansion;
  }

  template <class T>
  static InterfacePtr<T> QueryArtwork(const PreflightObjectID& id) {
    // Gives null when the object exists but does not carry the interface asked for. Some tests use
    // this to tell groups from marks and contexts.
    return Query<T>(QuerySession<IPreflightObjectModel>()->QueryObject(id));
  }

  // The marks whose nearest shape context is the item's, with that context's subpart.
  static std::vector<std::pair<PreflightObjectID, Subpart>> MarksOf(const ArtworkExpansion& expansion, uint32_t item) {
    std::vector<std::pair<PreflightObjectID, Subpart>> marks;
    for (const auto& mark : expansion.OfType(kOTArtworkMark)) {
      const auto context = QueryArtwork<IPreflightArtworkContext>(mark);
      // Index 0 is the innermost shape context. For a filled frame that is the fill's own context
      // and not the item's around it, which is why the subpart comes back with the mark.
      const auto shape = context ? context->GetNthShapeContext(0) : nullptr;
      if (shape && shape->GetItemRef().GetUID() == UID{item}) marks.emplace_back(mark, shape->GetSubpart());
    }
    return marks;
  }

  // Owned by the host. Some tests point it to a document of their own, and SpreadID and Expand
  // then follow.
  host::Document* document_ = nullptr;
  InterfacePtr<IPreflightOptions> options_;
};

TEST_F(ArtworkTest, AddsOneGroupForTheSpreadAndItsNodesBelowIt) {
  const ArtworkExpansion expansion = Expand();
  // Stops the test before front() is called on an empty vector, which would be undefined
  // behaviour.
  ASSERT_FALSE(expansion.objects.empty());
  const Expanded& root = expansion.objects.front();
  EXPECT_EQ(root.id.ObjectType(), kOTArtworkGroup);
  EXPECT_EQ(root.parent, SpreadID(10));
  EXPECT_EQ(root.id.As<ArtworkInstanceData>().node, 4U) << "the root follows the 4 reserved bytes";
  EXPECT_FALSE(expansion.OfType(kOTArtworkMark).empty());
  EXPECT_FALSE(expansion.OfType(kOTArtworkContext).empty());
  EXPECT_EQ(expansion.postponed, 0);
  for (const Expanded& object : expansion.objects) {
    // The context index stands for one drawing of the spread, so all nodes of the tree must carry
    // the same one as the root.
    EXPECT_EQ(object.id.As<ArtworkInstanceData>().context, root.id.As<ArtworkInstanceData>().context);
    EXPECT_TRUE(QuerySession<IPreflightObjectModel>()->IsObjectValid(object.id));
  }
}

TEST_F(ArtworkTest, AnEmptySpreadIsCapturedWithoutMarks) {
  const ArtworkExpansion expansion = Expand(30);
  EXPECT_EQ(expansion.postponed, 0);
  // The root group alone shows that the spread was drawn and had nothing on it. No objects at all
  // would mean that the drawing was stopped.
  ASSERT_EQ(expansion.objects.size(), 1U);
  EXPECT_EQ(expansion.objects.front().id.ObjectType(), kOTArtworkGroup);
}

// A click that is pending while the spread is drawn in idle time stops the drawing; the spread is drawn later. Runs
// outside idle time are never stopped.
TEST_F(ArtworkTest, PendingInputInterruptsADrawingInIdleTimeOnly) {
  auto& idle = TheHost().Idle();
  // Nothing runs the idle loop before the expansion below, so the click is still pending while the
  // spread is drawn.
  idle.PostUserEvent(UserEvent(UserEvent::Kind::kLeftMouseDown));
  const ArtworkExpansion forced = Expand();
  EXPECT_EQ(forced.postponed, 0);
  EXPECT_FALSE(forced.objects.empty());

  // Empty until the slice has run, so it also serves as the condition on which the idle loop
  // stops.
  std::optional<ArtworkExpansion> interrupted;
  SliceTask::work = [&] {
    // Posted inside the slice and directly before the expansion. An event posted earlier could be
    // delivered before the task got its turn, and then nothing would be pending.
    idle.PostUserEvent(UserEvent(UserEvent::Kind::kKeyDown, UserEvent::kCommandModifier, WideString(".")));
    interrupted = Expand();
  };
  // The scheduler holds no reference to its tasks.
  const auto task = CreateObject<IIdleTask>(ClassID::Named("artwork slice"));
  task->InstallTask(0);
  // The assertion guards the lines that follow: if the slice did not run within the limit, the
  // optional is empty and must not be dereferenced.
  ASSERT_TRUE(idle.RunUntil([&] { return interrupted.has_value(); }, std::chrono::milliseconds(100)));
  EXPECT_EQ(interrupted->postponed, 1);
  EXPECT_TRUE(interrupted->objects.empty()) << "no tree for a drawing that was stopped";
  // The stopped attempt produces no tree, and the one from the earlier run is gone as well. Until
  // a later expansion succeeds, the spread has no artwork.
  EXPECT_FALSE(QuerySession<IPreflightObjectModel>()->IsObjectValid(forced.objects.front().id))
      << "the old tree went first";

  std::optional<ArtworkExpansion> later;
  // Posts nothing this time. The key from the first slice has left the queue by now, so the same
  // expansion runs to its end.
  SliceTask::work = [&] { later = Expand(); };
  task->InstallTask(0);
  ASSERT_TRUE(idle.RunUntil([&] { return later.has_value(); }, std::chrono::milliseconds(100)));
  EXPECT_EQ(later->postponed, 0) << "the key was delivered in between";
  EXPECT_FALSE(later->objects.empty());
}

// Each reason for an interruption is judged by the workspace's setting for it; a Command key that carries no
// characters is a reason of its own, apart from one whose text is empty.
TEST_F(ArtworkTest, TheWorkspaceDecidesWhichPendingInputInterruptsADrawing) {
  struct Case {
    const char* what;
    UserEvent event;
    // A pointer to a member lets the loop switch exactly the setting that belongs to the event,
    // without a branch for each case.
    bool host::InterruptSettings::*setting;
  };
  const Case cases[] = {
      {"Command-period", UserEvent(UserEvent::Kind::kKeyDown, UserEvent::kCommandModifier, WideString(".")),
       &host::InterruptSettings::command_period},
      {"Command alone", UserEvent::WithoutCharacters(UserEvent::Kind::kKeyDown, UserEvent::kCommandModifier),
       &host::InterruptSettings::command_without_characters},
      {"Command with an empty text", UserEvent(UserEvent::Kind::kKeyDown, UserEvent::kCommandModifier),
       &host::InterruptSettings::other_key},
      {"a plain key", UserEvent(UserEvent::Kind::kKeyDown, 0, WideString("a")), &host::InterruptSettings::other_key},
      {"a click", UserEvent(UserEvent::Kind::kLeftMouseDown), &host::InterruptSettings::mouse_down},
  };
  auto& idle = TheHost().Idle();
  const auto task = CreateObject<IIdleTask>(ClassID::Named("artwork slice"));
  for (const Case& c : cases) {
    // Both values are tried for the five events, ten drawings in all. The false round shows that
    // it is this setting, and no other, that decides about the event.
    for (const bool stops : {true, false}) {
      // Back to the defaults before one setting is changed, so that the value from the previous
      // round cannot decide this one.
      TheHost().GetSettings().interrupts = {};
      TheHost().GetSettings().interrupts.*c.setting = stops;
      std::optional<ArtworkExpansion> drawn;
      SliceTask::work = [&] {
        idle.PostUserEvent(c.event);
        drawn = Expand();
      };
      task->InstallTask(0);
      ASSERT_TRUE(idle.RunUntil([&] { return drawn.has_value(); }, std::chrono::milliseconds(100))) << c.what;
      EXPECT_EQ(drawn->postponed, stops ? 1 : 0) << c.what << (stops ? " stops" : " does not stop");
      // The condition is never true, so the loop runs for its full 10 ms and the event just posted
      // is delivered. Left pending, it could stop the drawing of the next round, which tests
      // another setting.
      idle.RunUntil([] { return false; }, std::chrono::milliseconds(10));
    }
  }
}

// The slots that the interfaces keep do nothing, and only a group carries the group's marker.
TEST_F(ArtworkTest, ReservedSlotsAnswerNothingAndGroupsAreMarked) {
  const ArtworkExpansion expansion = Expand();
  // at(0) throws when the item has no mark, so the test fails there instead of reading past an
  // empty vector.
  const auto mark = QueryArtwork<IPreflightArtworkMarkInfo>(MarksOf(expansion, 110).at(0).first);
  EXPECT_FALSE(mark->QueryReserved());
  const auto image = mark->CreateArtworkImage(VXMatrix(), false);
  ASSERT_TRUE(image);
  // Called to show that it leaves the image as it is: the stride read afterwards is still the four
  // bytes of a CMYK pixel.
  image->EmptyOperation();
  EXPECT_EQ(image->GetPixelStride(), 4U);
  EXPECT_TRUE(QueryArtwork<IPreflightArtworkGroupInfo>(expansion.OfType(kOTArtworkGroup).at(0)));
  EXPECT_FALSE(QueryArtwork<IPreflightArtworkGroupInfo>(MarksOf(expansion, 110).at(0).first));
  EXPECT_FALSE(QueryArtwork<IPreflightArtworkGroupInfo>(expansion.OfType(kOTArtworkContext).at(0)));
}

TEST_F(ArtworkTest, ExpandingAgainGivesANewContextIndexAndDropsTheOldObjects) {
  const ArtworkExpansion first = Expand();
  const ArtworkExpansion second = Expand();
  const auto first_index = first.objects.front().id.As<ArtworkInstanceData>().context;
  // The index grows by one with each drawing: if the first tree has 5, the second has 6. An ID
  // kept from the old tree therefore never equals one from the new tree.
  EXPECT_EQ(second.objects.front().id.As<ArtworkInstanceData>().context, first_index + 1);
  const auto model = QuerySession<IPreflightObjectModel>();
  EXPECT_FALSE(model->IsObjectValid(first.objects.front().id));
  // Takes the last object where the line above took the first, to show that the whole tree is gone
  // and not just its root.
  EXPECT_FALSE(model->QueryObject(first.objects.back().id));
  EXPECT_TRUE(model->IsObjectValid(second.objects.front().id));

  // Two kinds of invalidation are compared. A change reported for page item 110 leaves the tree
  // valid, and only one reported for the spread itself drops it.
  model->ObjectInvalidated(PreflightObjectID::Of(kOTPageItem, SpreadID(10).DocumentNumber(), uint32_t{110}));
  EXPECT_TRUE(model->IsObjectValid(second.objects.front().id)) << "a page item leaves its spread's tree";
  model->ObjectInvalidated(SpreadID(10));
  EXPECT_FALSE(model->IsObjectValid(second.objects.front().id));
}

// Each process keeps its own tree of a spread; a process that is gone leaves its tree to the next expansion.
TEST_F(ArtworkTest, TwoProcessesOnOneDocumentKeepTheirOwnTrees) {
  const auto processes = UtilsBoss::QueryUtils<IPreflightUtils>()->QueryProcessManager();
  const auto first = processes->CreateProcess();
  const auto second = processes->CreateProcess();
  const auto model = QuerySession<IPreflightObjectModel>();
  // Both trees show the same spread of the same document, so only the process passed in can keep
  // them apart.
  const PreflightObjectID first_tree = Expand(10, first).objects.front().id;
  const PreflightObjectID second_tree = Expand(10, second).objects.front().id;
  EXPECT_TRUE(model->IsObjectValid(first_tree));
  EXPECT_TRUE(model->IsObjectValid(second_tree));

  const PreflightObjectID again = Expand(10, first).objects.front().id;
  EXPECT_FALSE(model->IsObjectValid(first_tree)) << "the expanding process's old tree goes";
  EXPECT_TRUE(model->IsObjectValid(second_tree));

  // The test still holds a reference to the second process, so the object lives on. What counts is
  // that the manager no longer lists it.
  processes->RemoveProcess(processes->GetProcessIndex(second.get()));
  // The removal alone drops no tree. It is this expansion, made for the first process, that clears
  // the one left by the second. It also replaces the first process's own tree, hence the check of
  // again.
  Expand(10, first);
  EXPECT_FALSE(model->IsObjectValid(second_tree)) << "a process that is gone leaves nothing behind";
  EXPECT_FALSE(model->IsObjectValid(again));

  // A process the manager has let go can still be expanded for, and its tree must then fall to the
  // spread's invalidation like any other.
  const PreflightObjectID kept = Expand(10, second).objects.front().id;
  model->ObjectInvalidated(SpreadID(10));
  EXPECT_FALSE(model->IsObjectValid(kept)) << "invalidation drops the trees of every process";
}

TEST_F(ArtworkTest, FillAndStrokeMarksKnowTheirItemAndSubpart) {
  const auto marks = MarksOf(Expand(), 110);
  ASSERT_EQ(marks.size(), 2U);
  const auto fill = QueryArtwork<IPreflightArtworkMarkInfo>(marks[0].first);
  const auto stroke = QueryArtwork<IPreflightArtworkMarkInfo>(marks[1].first);
  EXPECT_EQ(marks[0].second, Subpart::kFill);
  EXPECT_EQ(marks[1].second, Subpart::kStroke);
  EXPECT_EQ(fill->GetPaintOperation(), IPreflightArtworkMarkInfo::kFill);
  // A fill has no stroke, and its width reads as exactly 0. The stroke's width of 4 is the item's
  // own.
  EXPECT_EQ(fill->GetStrokeWidth(), 0.0);
  EXPECT_EQ(stroke->GetPaintOperation(), IPreflightArtworkMarkInfo::kStroke);
  EXPECT_DOUBLE_EQ(stroke->GetStrokeWidth(), 4.0);
  EXPECT_EQ(fill->GetMarkKind(), IPreflightArtworkMarkInfo::kPathMark);
  EXPECT_TRUE(fill->IsOverprint());
  EXPECT_FALSE(stroke->IsOverprint());

  // The first call passes null and only counts. The second fills a buffer that needs two doubles
  // for each point, x and then y, so a path of 4 points takes 8.
  const uint32_t count = fill->GetPathPoints(nullptr);
  EXPECT_GE(count, 4U);
  std::vector<double> points(2 * count);
  EXPECT_EQ(fill->GetPathPoints(points.data()), count);
  VXRect bounds;
  fill->GetBounds(bounds, VXMatrix());
  EXPECT_EQ(bounds, (VXRect{10, 10, 50, 50}));

  // Within the fill's own shape context lies the item's.
  const auto context = QueryArtwork<IPreflightArtworkContext>(marks[0].first);
  // An empty subpart counts contexts of all kinds: the fill's and the item's make 2. Asking for
  // the fill gives 1 and for the stroke 0, because the stroke is a sibling and does not enclose
  // this mark. With true as the second argument only one of the two is counted.
  EXPECT_EQ(context->CountShapeContexts(Subpart{}, false), 2U);
  EXPECT_EQ(context->CountShapeContexts(Subpart::kFill, false), 1U);
  EXPECT_EQ(context->CountShapeContexts(Subpart::kStroke, false), 0U);
  EXPECT_EQ(context->CountShapeContexts(Subpart{}, true), 1U);
  // Higher indexes lead outwards. Index 1 is the item's context, which has no subpart, and index 2
  // lies beyond the last and gives null.
  const auto outer = context->GetNthShapeContext(1);
  ASSERT_TRUE(outer);
  EXPECT_EQ(outer->GetSubpart(), Subpart::kNone);
  EXPECT_EQ(outer->GetItemRef().GetUID(), UID{110});
  EXPECT_EQ(outer->GetSpreadRef().GetUID(), UID{10});
  EXPECT_FALSE(context->GetNthShapeContext(2));
}

// Frames are drawn in their own shape: an oval within its bounds, a polygon through its corners.
TEST_F(ArtworkTest, FramesAreDrawnInTheirShape) {
  const ArtworkExpansion expansion = Expand();
  const auto oval = QueryArtwork<IPreflightArtworkMarkInfo>(MarksOf(expansion, 170).at(0).first);
  // A rectangle would need far fewer points, so a count above 8 shows that the outline is curved.
  // The bounds below then show that the curve still touches all four sides of the frame.
  EXPECT_GT(oval->GetPathPoints(nullptr), 8U);
  VXRect bounds;
  oval->GetBounds(bounds, VXMatrix());
  EXPECT_NEAR(bounds.left, 0, 1e-4);
  EXPECT_NEAR(bounds.right, 40, 1e-4);
  EXPECT_NEAR(bounds.top, 0, 1e-4);
  EXPECT_NEAR(bounds.bottom, 20, 1e-4);

  const auto marks = MarksOf(expansion, 171);
  ASSERT_EQ(marks.size(), 2U);
  // The fill and the stroke must both follow the triangle, with its apex at 20, 0 and its base
  // from 0, 20 to 40, 20.
  for (const auto& [mark, subpart] : marks) {
    SCOPED_TRACE(SubpartNumber(subpart));
    const auto triangle = QueryArtwork<IPreflightArtworkMarkInfo>(mark);
    ASSERT_EQ(triangle->GetPathPoints(nullptr), 3U);
    std::vector<double> points(6);
    triangle->GetPathPoints(points.data());
    EXPECT_THAT(points, testing::ElementsAre(0, 20, 20, 0, 40, 20));
  }
  // The triangle's corner is not inside it, so its rendering leaves the corner pixel without ink.
  const auto image = QueryArtwork<IPreflightArtworkMarkInfo>(marks[0].first)->CreateArtworkImage(VXMatrix(), false);
  ASSERT_TRUE(image);
  // The arguments are component, x and y. At height y the triangle reaches from 20 - y to 20 + y.
  // At y = 1 that is 19 to 21, so x = 1 lies outside; at y = 15 it is 5 to 35, so x = 20 lies
  // inside and has ink.
  EXPECT_EQ(*image->GetPixelAddress(1, 1, 1), std::byte{0});
  EXPECT_NE(*image->GetPixelAddress(1, 20, 15), std::byte{0});
}

// What the host draws in place of a graphic whose link is missing lies inside a shape context of the graphic with the
// proxy subpart, which the host's drawing opens through the plug-in's utilities.
TEST_F(ArtworkTest, TheStandInOfAMissingGraphicLiesInAProxyShape) {
  const struct {
    const char* path;
    // Whether the marks are expected to lie in a proxy context. The photo comes from the copied
    // Links folder, while the other path names no file there.
    bool proxy;
  } kLinks[] = {{"Links/photo.tif", false}, {"Links/gone.tif", true}};
  for (const auto& [path, proxy] : kLinks) {
    SCOPED_TRACE(path);
    // The two rounds write files of different names, so the second document does not replace the
    // first on disk while that one is still open.
    document_ = &host::OpenDocument(Write(std::string("placed") + (proxy ? "1" : "2") + ".json",
                                          R"({"spreads": [{"uid": 10, "pages": [{}], "items": [
      {"kind": "graphicFrame", "uid": 20, "bounds": [0, 0, 100, 100], "items": [
        {"kind": "image", "uid": 21, "bounds": [0, 0, 100, 100], "link": {"path": ")" +
                                              std::string(path) + R"(", "size": 4}}]}]}]})"));
    const auto marks = MarksOf(Expand(), 21);
    ASSERT_FALSE(marks.empty());
    for (const auto& [mark, subpart] : marks) {
      // Checked in both directions: the missing graphic's marks all have the proxy as their
      // nearest subpart, and those of the graphic that was found never do.
      EXPECT_EQ(subpart == Subpart::kGraphicProxy, proxy);
      const auto context = QueryArtwork<IPreflightArtworkContext>(mark);
      EXPECT_EQ(context->CountShapeContexts(Subpart::kGraphicProxy, false), proxy ? 1U : 0U);
    }
  }
}

TEST_F(ArtworkTest, ConstantPaintsGiveTheirColourAndItsSpace) {
  const ArtworkExpansion expansion = Expand();
  const auto fill = QueryArtwork<IPreflightArtworkMarkInfo>(MarksOf(expansion, 150).at(0).first);
  const auto paint = fill->GetColorPaint();
  ASSERT_TRUE(paint);
  EXPECT_EQ(paint->GetPaintKind(), IPreflightArtworkPaintInfo::kConstant);
  EXPECT_EQ(paint->GetColorSpaceInfo()->GetFamily(), IPreflightArtworkCSInfo::kCMYK);
  N4Vector<double> values;
  EXPECT_EQ(paint->GetColorValues(&values), 4U);
  // Full magenta and full yellow without cyan or black. With two colorants in use the paint cannot
  // pass as a single colorant, and it is far from white.
  EXPECT_THAT(values, testing::ElementsAre(0, 1, 1, 0));
  EXPECT_FALSE(paint->IsSingleColorant(0.5)) << "magenta and yellow";
  EXPECT_FALSE(paint->IsWhite(0.001));
  EXPECT_FALSE(fill->GetAlphaPaint());
  // Compares the pointers, not the colours: asking again must give the same object.
  EXPECT_EQ(fill->GetColorPaint(), paint) << "made once";
}

TEST_F(ArtworkTest, LabIsWhiteOnlyWhenNeitherAxisIsColoured) {
  const ArtworkExpansion expansion = Expand();
  const auto paper = QueryArtwork<IPreflightArtworkMarkInfo>(MarksOf(expansion, 120).at(0).first)->GetColorPaint();
  const auto cold = QueryArtwork<IPreflightArtworkMarkInfo>(MarksOf(expansion, 130).at(0).first)->GetColorPaint();
  EXPECT_EQ(paper->GetColorSpaceInfo()->GetFamily(), IPreflightArtworkCSInfo::kLab);
  // The argument is a tolerance. The second colour fails the same test, although both paints are
  // in Lab.
  EXPECT_TRUE(paper->IsWhite(0.01));
  EXPECT_FALSE(cold->IsWhite(0.01));
  EXPECT_FALSE(paper->IsSingleColorant(0.5)) << "Lab is never a single colorant";
}

TEST_F(ArtworkTest, ColourSpacesSortTheirColorantsOntoPlates) {
  const ArtworkExpansion expansion = Expand();
  const auto cmyk = QueryArtwork<IPreflightArtworkMarkInfo>(MarksOf(expansion, 150).at(0).first)
                        ->GetColorPaint()
                        ->GetColorSpaceInfo();
  EXPECT_THAT(cmyk->GetColorantIndexes(), testing::ElementsAre(0, 1, 2, 3));
  EXPECT_THAT(cmyk->GetCMYKPlateMap(), testing::ElementsAre(0, 1, 2, 3));
  EXPECT_THAT(cmyk->GetProcessComponentMap(), testing::ElementsAre(0, 1, 2, 3));
  EXPECT_TRUE(cmyk->GetSpotColorantIndexes().empty());
  // Starts at a value that the call must overwrite, so the check for 2 cannot pass by accident.
  uint32_t index = 9;
  EXPECT_EQ(cmyk->GetColorantKind(2, &index), IPreflightArtworkCSInfo::kProcessColorant);
  EXPECT_EQ(index, 2U);
  // The valid indexes are 0 to 3, so 4 is the first one beyond them and counts as no colorant. The
  // index argument may be null.
  EXPECT_EQ(cmyk->GetColorantKind(4, nullptr), IPreflightArtworkCSInfo::kNoneColorant);
  // A process space is its own process space, and it has no base to fall back on.
  EXPECT_EQ(cmyk->GetProcessColorSpace(), cmyk);
  EXPECT_FALSE(cmyk->GetBaseColorSpace());

  const auto spot_paint = QueryArtwork<IPreflightArtworkMarkInfo>(MarksOf(expansion, 160).at(0).first)->GetColorPaint();
  const auto spot = spot_paint->GetColorSpaceInfo();
  EXPECT_EQ(spot->GetFamily(), IPreflightArtworkCSInfo::kSeparation);
  EXPECT_THAT(spot->GetSpotColorantIndexes(), testing::ElementsAre(0));
  EXPECT_EQ(spot->GetColorantKind(0, nullptr), IPreflightArtworkCSInfo::kNamedColorant);
  // One entry for each of the four plates, with -1 where no colorant of the space belongs to the
  // plate. A spot colour prints on none of them, so all four are -1.
  EXPECT_THAT(spot->GetCMYKPlateMap(), testing::ElementsAre(-1, -1, -1, -1));
  EXPECT_FALSE(spot->GetBaseColorSpace()) << "a separation has no base";
  EXPECT_TRUE(spot_paint->IsSingleColorant(0.5));
}

TEST_F(ArtworkTest, AMarkRendersIntoAnImageOfItsDeviceBounds) {
  const ArtworkExpansion expansion = Expand();
  const auto fill = QueryArtwork<IPreflightArtworkMarkInfo>(MarksOf(expansion, 110).at(0).first);
  const auto image = fill->CreateArtworkImage(VXMatrix(), false);
  ASSERT_TRUE(image);
  // The fill reaches from 10 to 50, while the image starts one pixel earlier, at 9. That gives 50
  // - 9 = 41 pixels in each direction and rows of at least 41 * 4 = 164 bytes.
  EXPECT_THAT(image->GetBounds(), testing::ElementsAre(9, 9, 50, 50));
  EXPECT_EQ(image->GetPixelStride(), 4U);
  EXPECT_EQ(image->GetNumComponents(), 4U);
  EXPECT_GE(image->GetRowBytes(), 41U * 4);
  // Lines and pixels are addressed in device coordinates, not from zero, so the first line of this
  // image is 9.
  ASSERT_TRUE(image->GetLineAddress(9));
  // The three differences fix the layout in memory: components lie one byte apart, lines
  // GetRowBytes() apart and neighbouring pixels 4 bytes apart. Rows may be padded, so code must
  // step by GetRowBytes() and not by width times stride.
  EXPECT_EQ(image->GetPixelAddress(2, 9, 9) - image->GetLineAddress(9), 2);
  EXPECT_EQ(image->GetPixelAddress(0, 9, 10) - image->GetLineAddress(9), image->GetRowBytes());
  EXPECT_EQ(image->GetPixelAddress(0, 10, 9) - image->GetLineAddress(9), 4);

  const auto with_alpha = fill->CreateArtworkImage(VXMatrix(), true);
  ASSERT_TRUE(with_alpha);
  // Alpha adds a fifth byte to each pixel, so the stride has to be asked for and not assumed to be
  // 4.
  EXPECT_EQ(with_alpha->GetPixelStride(), 5U);
}

// A placed file's mark can be wider than any image; it is not rendered at all.
TEST_F(ArtworkTest, AMarkWithAbsurdBoundsIsNotRendered) {
  const ArtworkExpansion expansion = Expand();
  int absurd = 0;
  for (const auto& [mark, subpart] : MarksOf(expansion, 141)) {
    const auto info = QueryArtwork<IPreflightArtworkMarkInfo>(mark);
    VXRect bounds;
    info->GetBounds(bounds, VXMatrix());
    // The placed file also has a mark of ordinary size, which is not the subject here.
    if (bounds.Width() < 1e12) continue;
    ++absurd;
    EXPECT_FALSE(info->CreateArtworkImage(VXMatrix(), false));
  }
  // Without the count the test would pass even if the wide mark were never captured, because the
  // loop would then check nothing.
  EXPECT_EQ(absurd, 1);
}

// 10 pt text in a group turned by 90 degrees, inside a group scaled to 30 % in width, is 3 pt tall on the page.
TEST_F(ArtworkTest, ParentMatrixAppliesTheNearestGroupFirst) {
  const ArtworkExpansion expansion = Expand();
  std::vector<PreflightObjectID> text_marks;
  for (const auto& mark : expansion.OfType(kOTArtworkMark)) {
    if (QueryArtwork<IPreflightArtworkMarkInfo>(mark)->GetMarkKind() == IPreflightArtworkMarkInfo::kTextMark)
      text_marks.push_back(mark);
  }
  ASSERT_FALSE(text_marks.empty());
  VXMatrix parent;
  QueryArtwork<IPreflightArtworkMarkInfo>(text_marks.front())->GetParentMatrix(parent);
  const auto mark = QueryArtwork<IPreflightArtworkMarkInfo>(text_marks.front());
  const auto text = mark->QueryTextInfo();
  ASSERT_TRUE(text);
  VXMatrix size = text->GetCharMatrix();
  EXPECT_NEAR(size.GetYScale(), 10, 1e-6) << "the type size is in the character matrix";
  // The parent matrix is applied after the character matrix. The turn comes first and swaps the
  // axes, so the type's height of 10 lies along x and its width along y. The scaling of x by 0.3
  // then makes the height 3 and leaves the width at 10. Scaling before turning would leave the
  // height at 10 and shrink the width to 3.
  size.PostConcat(parent);
  EXPECT_NEAR(size.GetYScale(), 3, 1e-6);
  EXPECT_NEAR(size.GetXScale(), 10, 1e-6);
}

TEST_F(ArtworkTest, TextMarksTellTheirFontAndGlyphs) {
  const ArtworkExpansion expansion = Expand();
  InterfacePtr<IPreflightArtworkTextInfo> text;
  for (const auto& mark : expansion.OfType(kOTArtworkMark)) {
    const auto info = QueryArtwork<IPreflightArtworkMarkInfo>(mark);
    // Keeps the last text mark it finds. The assertion after the loop covers the case of none.
    if (auto found = info->QueryTextInfo()) text = found;
  }
  ASSERT_TRUE(text);
  EXPECT_EQ(text->GetFontName().Utf8(), "DejaVu Sans");
  EXPECT_TRUE(text->IsFontAvailable());
  EXPECT_FALSE(text->IsEmbeddingPermitted()) << "an ordinary font has all three permissions";
  EXPECT_TRUE(text->HasOutlines());
  EXPECT_NE(text->GetFontType(), 0U);
  ASSERT_EQ(text->GetNumGlyphs(), 4U);
  EXPECT_EQ(text->CountMissingGlyphs(), 0U) << "the font has every glyph of the text";
  bool present = false;
  VXPoint first;
  VXPoint second;
  EXPECT_NE(text->GetGlyph(0, &first, &present), 0);
  EXPECT_TRUE(present);
  // The output for presence may be null when the caller does not need it.
  text->GetGlyph(1, &second, nullptr);
  EXPECT_GT(second.x, first.x);
  // Set to true beforehand, so that the false read below proves that the call wrote it. Index 4 is
  // one past the last of the 4 glyphs and also gives the ID 0 and an origin of 0.
  present = true;
  EXPECT_EQ(text->GetGlyph(4, &first, &present), 0);
  EXPECT_FALSE(present);
  EXPECT_EQ(first.x, 0);

  const auto path_mark = QueryArtwork<IPreflightArtworkMarkInfo>(MarksOf(expansion, 150).at(0).first);
  EXPECT_FALSE(path_mark->QueryTextInfo());
}

// A text mark answers the glyphs it drew after the drawing is gone: a placed file's embedded font has each character
// under its code point, so IDs above 255, above 65,535 and a run longer than the tree grows by at once are all kept.
// A text in a flat colour is never rendered again; one seen through a soft mask still is.
TEST_F(ArtworkTest, TextMarksKeepTheirGlyphsAfterTheDrawingIsGone) {
  const struct {
    // The text is kept in two forms: UTF-8 for the JSON and code points for the comparison. Their
    // lengths differ: the first text has 3 characters but 3 + 3 + 2 = 8 bytes.
    std::string utf8;
    std::u32string characters;
    // JSON that is put in front of the text, or nothing for a flat colour. The last check of the
    // test also reads from it whether the mark is to be rendered.
    const char* paint;
  } texts[] = {{"\u20AC\u20AC\u00E9", U"\u20AC\u20AC\u00E9", ""},
               {"a\U0001D11Ez", U"a\U0001D11Ez", ""},
               {std::string(10000, 'b'), std::u32string(10000, U'b'), ""},
               {"pq", U"pq", R"("softMask": {"ppi": [72, 72]}, )"}};
  std::string artwork;
  for (const auto& text : texts) {
    if (!artwork.empty()) artwork += ", ";
    artwork += std::string(R"({"box": [0, 0, 90, 12], )") + text.paint + R"("text": {"characters": ")" + text.utf8 +
               R"(", "font": "ABCDEF+Placed", "size": 1}})";
  }
  // The texts are given as the artwork of a placed PDF. The fonts and glyphs thus come from the
  // described file and not from text that the host composes.
  document_ = &host::OpenDocument(Write("texts.json", R"({"spreads": [{"uid": 10, "pages": [{}], "items": [
      {"kind": "graphicFrame", "uid": 140, "bounds": [0, 0, 100, 100],
       "items": [{"kind": "pdf", "uid": 141, "bounds": [0, 0, 100, 100], "link": {"path": "Links/photo.tif", "size": 4},
                  "facts": {"artwork": [)" + artwork + R"(]}}]}]}]})"));
  const ArtworkExpansion expansion = Expand();
  std::vector<InterfacePtr<IPreflightArtworkMarkInfo>> marks;
  for (const auto& mark : expansion.OfType(kOTArtworkMark)) {
    if (auto info = QueryArtwork<IPreflightArtworkMarkInfo>(mark); info->QueryTextInfo()) marks.push_back(info);
  }
  // The loop below pairs marks with texts by position, so the numbers have to agree before any
  // index is used.
  ASSERT_EQ(marks.size(), std::size(texts));
  for (size_t i = 0; i < marks.size(); ++i) {
    const auto text = marks[i]->QueryTextInfo();
    const std::u32string& characters = texts[i].characters;
    ASSERT_EQ(text->GetNumGlyphs(), characters.size()) << i;
    // Below any origin in the run, so that the first glyph passes the comparison even if it starts
    // at 0. After that the origins must strictly grow, which shows that positions were kept along
    // with the IDs.
    float last = -1;
    for (uint32_t n = 0; n < characters.size(); ++n) {
      bool present = false;
      VXPoint origin;
      ASSERT_EQ(text->GetGlyph(n, &origin, &present), static_cast<int32_t>(characters[n])) << i << ": " << n;
      EXPECT_TRUE(present);
      EXPECT_GT(origin.x, last) << i << ": " << n;
      EXPECT_EQ(origin.y, 0);
      last = static_cast<float>(origin.x);
    }
    // The index just past the end gives 0, and both outputs may be null.
    EXPECT_EQ(text->GetGlyph(static_cast<uint32_t>(characters.size()), nullptr, nullptr), 0);
    // Only the text with the soft mask has a non-empty paint, so an image is expected for the last
    // text and for none of the other three.
    EXPECT_EQ(static_cast<bool>(marks[i]->CreateArtworkImage(VXMatrix(), false)), *texts[i].paint != '\0') << i;
  }
}

// The placed file closes a group it never opened and leaves one open; neither reaches beyond the file's item.
TEST_F(ArtworkTest, UnbalancedMarkersInAPlacedFileStayWithTheirItem) {
  const ArtworkExpansion expansion = Expand();
  int placed_marks = 0;
  for (const auto& mark : expansion.OfType(kOTArtworkMark)) {
    const auto context = QueryArtwork<IPreflightArtworkContext>(mark);
    const auto shape = context->GetNthShapeContext(0);
    ASSERT_TRUE(shape) << "every mark lies in a shape context";
    const UID item = shape->GetItemRef().GetUID();
    if (item == UID{141}) {
      ++placed_marks;
      // Exactly one, although the file's closing and opening markers do not match. The surplus
      // close takes nothing away.
      EXPECT_EQ(context->CountOPIContexts(false), 1U);
      const auto opi = context->GetNthOPIContext(0);
      ASSERT_TRUE(opi);
      EXPECT_TRUE(opi->IsOPIContext());
      EXPECT_EQ(opi->GetOPIDepth(), 1U);
    } else {
      // This covers the items drawn after the file too, where a group left open would show up as
      // an extra context.
      EXPECT_EQ(context->CountOPIContexts(false), 0U) << "item " << item.value;
    }
  }
  EXPECT_EQ(placed_marks, 2);
  // The items drawn after the placed file are not inside it.
  const auto last = MarksOf(expansion, 150);
  ASSERT_EQ(last.size(), 1U);
  const auto context = QueryArtwork<IPreflightArtworkContext>(last[0].first);
  // Looks at all enclosing shapes and not just the nearest, since a leak from the placed file
  // would appear further out.
  for (uint32_t n = 0; n < context->CountShapeContexts(Subpart{}, false); ++n) {
    const UID item = context->GetNthShapeContext(n)->GetItemRef().GetUID();
    EXPECT_TRUE(item == UID{150}) << item.value;
  }
}

// The host tells the capture which run and which table cell it draws: each glyph mark knows its story, where its
// run starts, and its cell.
TEST_F(ArtworkTest, TheHostsTextAndTablesGiveTheirMarksContexts) {
  host::Document& text = host::OpenDocument(CopyIn(Fixture("drawing/text.json"), "text.json"));
  host::ComposeNow(text);
  // Built by hand instead of through Expand, because this document is local to the test and
  // document_ still points to the fixture's own.
  ArtworkExpansion expansion(&text, options_);
  expansion.Expand(
      UtilsBoss::QueryUtils<IPreflightObjectModelUtils>()->MakeSpreadID(Query<IPageSpread>(&text, UID{5})));
  // Story index and cell of each glyph mark, by its story.
  std::map<uint32_t, std::vector<std::pair<int32_t, std::array<int32_t, 4>>>> runs;
  int underlines = 0;
  for (const auto& mark : expansion.OfType(kOTArtworkMark)) {
    const auto context = QueryArtwork<IPreflightArtworkContext>(mark);
    const auto run = context->GetNthTextContext(0);
    if (!run) continue;
    EXPECT_EQ(context->CountTextContexts(false), 1U);
    // Counted before the check for text, because the mark of an adornment need not be a glyph mark
    // and would otherwise be skipped.
    if (run->GetAdornmentClass() == kUnderlineAdornmentClass) ++underlines;
    if (!QueryArtwork<IPreflightArtworkMarkInfo>(mark)->QueryTextInfo()) continue;
    const auto cell = context->GetNthTableContext(0);
    // Text outside a table has no cell, and four times -1 stands for that, a value no real cell
    // can have.
    runs[run->GetStoryRef().GetUID().value].emplace_back(
        run->GetTextIndex(), cell ? cell->GetGridArea() : std::array<int32_t, 4>{-1, -1, -1, -1});
  }
  EXPECT_EQ(underlines, 1);
  using Runs = std::vector<std::pair<int32_t, std::array<int32_t, 4>>>;
  const std::array<int32_t, 4> none{-1, -1, -1, -1};
  // Story 200 has three runs that start at 0, 6 and 12, none of them in a table. If the story were
  // missing, the subscript would add an empty list and the comparison would fail.
  EXPECT_EQ(runs[200], (Runs{{0, none}, {6, none}, {12, none}}));
  ASSERT_EQ(runs[300].size(), 3U);
  // An area gives the cell's two coordinates and then the same two with one added, so the end is
  // exclusive. The three cells are 0, 0 then 0, 1 and then 1, 0.
  EXPECT_EQ(runs[300][0].second, (std::array<int32_t, 4>{0, 0, 1, 1}));
  EXPECT_EQ(runs[300][1].second, (std::array<int32_t, 4>{0, 1, 1, 2}));
  EXPECT_EQ(runs[300][2].second, (std::array<int32_t, 4>{1, 0, 2, 1}));
  // Only the order of the starts is checked here, because the test does not fix where a cell's
  // text begins in the story.
  EXPECT_LT(runs[300][0].first, runs[300][1].first);
  host::CloseDocument(text);
}

TEST_F(ArtworkTest, TextRunsAndTableCellsBecomeContextsOfTheirMarks) {
  // Set before the expansion, because the teller reads the flag while the spread is being drawn.
  tell_runs_and_tables = true;
  const ArtworkExpansion expansion = Expand();

  std::vector<PreflightObjectID> text_marks;
  for (const auto& mark : expansion.OfType(kOTArtworkMark)) {
    if (QueryArtwork<IPreflightArtworkMarkInfo>(mark)->QueryTextInfo()) text_marks.push_back(mark);
  }
  ASSERT_FALSE(text_marks.empty());
  const auto in_text = QueryArtwork<IPreflightArtworkContext>(text_marks.front());
  EXPECT_EQ(in_text->CountTextContexts(false), 1U) << "a plain run inside an adornment's run has no group";
  const auto run = in_text->GetNthTextContext(0);
  ASSERT_TRUE(run);
  EXPECT_TRUE(run->IsValid());
  EXPECT_EQ(run->GetRunValue(), 7U);
  EXPECT_NE(run->GetAdornmentClass(), kInvalidClass);
  EXPECT_FALSE(in_text->GetNthTextContext(1));
  // The run was opened outside the item's shape, so the mark lies in both, and the nearest shape
  // is still the item's.
  EXPECT_EQ(in_text->GetNthShapeContext(0)->GetItemRef().GetUID(), UID{102});

  const auto without_object = QueryArtwork<IPreflightArtworkContext>(MarksOf(expansion, 110).at(0).first);
  EXPECT_EQ(without_object->CountTextContexts(false), 0U) << "no context object was pushed";

  const auto in_cell = QueryArtwork<IPreflightArtworkContext>(MarksOf(expansion, 150).at(0).first);
  // The table and its cell are contexts of their own, hence 2. With true only one of them is
  // counted, as with the shapes.
  EXPECT_EQ(in_cell->CountTableContexts(false), 2U);
  EXPECT_EQ(in_cell->CountTableContexts(true), 1U);
  const auto cell = in_cell->GetNthTableContext(0);
  ASSERT_TRUE(cell);
  // The cell was announced as 2, 3, and the area adds the exclusive end: 2 + 1 and 3 + 1.
  EXPECT_THAT(cell->GetGridArea(), testing::ElementsAre(2, 3, 3, 4));
  EXPECT_EQ(cell->GetTableModelRef().GetUID(), kTableModel);
  EXPECT_EQ(cell->GetTableFrameRef().GetUID(), UID{150});
  EXPECT_EQ(cell->CountTableContexts(false), 2U) << "a table context counts itself";
  EXPECT_EQ(Query<IPreflightArtworkContext>(cell)->CountTableContexts(false), 1U) << "a context does not";
  const auto table = cell->GetParentTableContext();
  ASSERT_TRUE(table);
  // The outer context stands for the table as a whole. It has no cell, so all four coordinates are
  // kBadCoord, and callers must check for that before computing with them.
  EXPECT_THAT(table->GetGridArea(), testing::ElementsAre(kBadCoord, kBadCoord, kBadCoord, kBadCoord));
  EXPECT_FALSE(table->GetParentTableContext());
  // The table's node does offer the text context interface, so a non-null pointer does not yet
  // mean a text run. IsValid has to be asked.
  EXPECT_FALSE(Query<IPreflightArtworkTextContext>(table)->IsValid());
}

}  // namespace
}  // namespace test
