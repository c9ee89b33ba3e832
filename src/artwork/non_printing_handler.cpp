// Keeps items that are marked non-printing out of drawings and walks whose port asks for it, so that a run that
// leaves such items out does not see them or their artwork.
#include "api/objectmodel_ids.h"
#include "artwork/artwork_ids.h"
#include "host/api/class_table.h"
#include "host/api/drawing.h"
#include "host/api/layout_views.h"
#include "host/api/port.h"
#include "host/api/services.h"
#include "host/api/session.h"

namespace {

// Subscribes to the questions whether to skip an object only while a drawing or walk needs them
// answered. The opening and closing events are followed from registration on; at an opening the
// port's option is read, and Follow then subscribes to the matching question or drops it. While
// subscribed, the handler answers 1 for an object that is kept from print and 0 for others.
// Drawings and walks each have their own question and their own flag.
class PreflightNonPrintDrwEvtHandler final : public CVXUnknown<IDrwEvtHandler> {
 public:
  using CVXUnknown::CVXUnknown;

  void Register(IDrawEventHub& hub) override {
    for (const DrawEventID event :
         {DrawEventID::kDrawingOpening, DrawEventID::kSoloDrawingOpened, DrawEventID::kSoloDrawingClosed,
          DrawEventID::kDrawingClosed, DrawEventID::kWalkOpened, DrawEventID::kWalkClosed}) {
      hub.Subscribe(event, this, kPriority);
    }
  }
  // The base events stay: the hub drops them at shut-down.
  void UnRegister(IDrawEventHub& /*hub*/) override {}

  int16_t HandleDrawEvent(DrawEventID event, const DrawEventInfo& info) override {
    switch (event) {
      case DrawEventID::kDrawingOpening:
      case DrawEventID::kSoloDrawingOpened:
        // An opening without a drawing leaves the present state as it is.
        if (info.drawing)
          Follow(DrawEventID::kAskSkipDrawing, follows_items_, LeavesOutNonPrinting(info.drawing->options));
        return 0;
      case DrawEventID::kDrawingClosed:
      case DrawEventID::kSoloDrawingClosed: Follow(DrawEventID::kAskSkipDrawing, follows_items_, false); return 0;
      case DrawEventID::kWalkOpened: {
        // A walk's options come from its target. Without a drawing the port is null, which counts
        // as not leaving anything out.
        const auto port = info.drawing ? Query<IPortOptions>(info.drawing->target) : nullptr;
        Follow(DrawEventID::kAskSkipWalking, follows_groups_, LeavesOutNonPrinting(port.get()));
        return 0;
      }
      case DrawEventID::kWalkClosed: Follow(DrawEventID::kAskSkipWalking, follows_groups_, false); return 0;
      case DrawEventID::kAskSkipDrawing:
      case DrawEventID::kAskSkipWalking: return IsKeptFromPrint(info.object);
      default: return 0;
    }
  }

 private:
  static constexpr int32_t kPriority = 1;

  static bool LeavesOutNonPrinting(const IPortOptions* port) {
    // The default of 0 means that a port which does not set the option gets its non-printing items
    // drawn.
    return port && port->GetOption(kLeaveOutNonPrintingOption, 0) != 0;
  }

  static int16_t IsKeptFromPrint(const IVXUnknown* object) {
    const auto appearance = Query<IItemAppearance>(object);
    const auto queries = UtilsBoss::QueryUtils<IAppearanceQueries>();
    // An object without an appearance, or a missing utility, gives 0, so the object stays in.
    return appearance && queries && queries->IsKeptFromPrint(*appearance) ? 1 : 0;
  }

  void Follow(DrawEventID event, bool& followed, bool wanted) {
    // Subscribes once, however often it is asked: a second opening that wants the same finds the
    // flag already set and returns.
    if (followed == wanted) return;
    followed = wanted;
    const auto hub = QuerySession<IDrawEventHub>();
    if (!hub) return;
    if (wanted) {
      hub->Subscribe(event, this, kPriority);
    } else {
      hub->Unsubscribe(event, this);
    }
  }

  // Two flags, so that the end of a walk does not end the skipping in a drawing that is still
  // open.
  bool follows_items_ = false;
  bool follows_groups_ = false;
};

class PreflightNonPrintDrwEvtService final : public CServiceProvider {
 public:
  explicit PreflightNonPrintDrwEvtService(IBossIdentity* boss)
      : CServiceProvider(boss, "PreflightNonPrintDrwEvtService", kDrawEventHandlerService) {}

  // The handler changes its flags without a lock, so its events must stay on one thread.
  ThreadingPolicy GetThreadingPolicy() const override { return ThreadingPolicy::kMainThreadOnly; }
};

const Implementation<PreflightNonPrintDrwEvtHandler> kHandlerFactory{kPreflightNonPrintDrwEvtHandlerImpl};
const Implementation<PreflightNonPrintDrwEvtService> kServiceFactory{kPreflightNonPrintDrwEvtServiceImpl};

const ClassTable kNonPrintClasses{
    {ClassID::Named("preflight non-printing drawing events"),
     {kPreflightNonPrintDrwEvtServiceImpl, kPreflightNonPrintDrwEvtHandlerImpl}},
};

}  // namespace
