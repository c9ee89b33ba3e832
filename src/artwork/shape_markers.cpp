// Brackets what is drawn for a page item, and for its fill and stroke, with shape markers while a spread is drawn
// into the preflight capture port, so that every captured mark knows its item and subpart.
#include "api/artwork.h"
#include "api/objectmodel_ids.h"
#include "artwork/artwork_ids.h"
#include "artwork/markers.h"
#include "host/api/class_table.h"
#include "host/api/drawing.h"
#include "host/api/host_ids.h"
#include "host/api/port.h"
#include "host/api/services.h"

namespace {

using namespace ZOL_NT_MT;

// Listens to the host's drawing events and turns the start and finish of an item, its fill and its
// stroke into marked groups. The opening and closing of drawings are followed from registration
// on; the item events are subscribed to only once a drawing opens into a capture port that takes
// markers. Each item event then goes through MarkShape to the marker utility, which writes the
// begin or end on the drawing's target. The flag sub_events_on_ keeps the two sets of
// subscriptions in step.
constexpr const char* kShapeMarkerName = "PreflightShape";

class PreflightShapeMarkers final : public CVXUnknown<IPreflightShapeMarkers> {
 public:
  using CVXUnknown::CVXUnknown;

  void BeginShapeMarker(AnyInterface port, const UID& item, Subpart subpart) override {
    BeginMarker(port, MarkerName<kShapeMarkerName>(), "shape_info", PreflightShapeGroupInfo{1, item, subpart});
  }
  // The end names only the kind of group, not the item or subpart, so ends must come in the
  // reverse order of their begins.
  void EndShapeMarker(AnyInterface port) override { EndMarker(port, MarkerName<kShapeMarkerName>()); }
};

// Switches its item sub-events on at the start of each item drawn into the capture port, and off at its end.
class PreflightRNDDrwEvtHandler final : public CVXUnknown<IDrwEvtHandler> {
 public:
  using CVXUnknown::CVXUnknown;

  void Register(IDrawEventHub& hub) override { RegisterItemEvents(hub, true); }
  void UnRegister(IDrawEventHub& hub) override { RegisterItemEvents(hub, false); }

  int16_t HandleDrawEvent(DrawEventID event, const DrawEventInfo& info) override {
    const IPortOptions* port = info.drawing ? info.drawing->options : nullptr;
    // An option that is not set reads as 0, so a port takes markers unless it refuses them, while
    // a null port takes none.
    const auto takes_markers = [&] { return port && port->GetOption(kNoMarkersOption, 0) == 0; };
    IDrawEventHub* hub = info.drawing ? info.drawing->hub : nullptr;
    switch (event) {
      case DrawEventID::kDrawingOpened:
      case DrawEventID::kSoloDrawingOpened:
        // Both options count: a port that takes markers but is not marked as a capture port leaves
        // the sub-events off.
        if (hub && takes_markers() && port->GetOption(kCapturePortOption, 0) != 0) EnableSubEvents(*hub, true);
        return 0;
      case DrawEventID::kDrawingClosed:
      case DrawEventID::kSoloDrawingClosed:
        // A close without a port still switches off. A port that refuses markers never switched
        // the sub-events on, so its close leaves them on for a capture that is still running.
        if (hub && (!port || takes_markers())) EnableSubEvents(*hub, false);
        return 0;
      // The whole item is marked with kNone; fill and stroke get groups of their own.
      case DrawEventID::kItemStarted: return MarkShape(info, true, Subpart::kNone);
      case DrawEventID::kItemFinished: return MarkShape(info, false, Subpart::kNone);
      case DrawEventID::kFillStarted: return MarkShape(info, true, Subpart::kFill);
      case DrawEventID::kFillFinished: return MarkShape(info, false, Subpart::kFill);
      case DrawEventID::kStrokeStarted: return MarkShape(info, true, Subpart::kStroke);
      case DrawEventID::kStrokeFinished: return MarkShape(info, false, Subpart::kStroke);
      default: return 0;
    }
  }

 private:
  static constexpr int32_t kPriority = 2;
  static constexpr DrawEventID kItemEvents[] = {DrawEventID::kDrawingOpened, DrawEventID::kDrawingClosed,
                                                DrawEventID::kSoloDrawingOpened, DrawEventID::kSoloDrawingClosed};
  static constexpr DrawEventID kSubEvents[] = {DrawEventID::kItemStarted,   DrawEventID::kItemFinished,
                                               DrawEventID::kFillStarted,   DrawEventID::kFillFinished,
                                               DrawEventID::kStrokeStarted, DrawEventID::kStrokeFinished};

  void RegisterItemEvents(IDrawEventHub& hub, bool on) {
    for (const DrawEventID event : kItemEvents) {
      if (on) {
        hub.Subscribe(event, this, kPriority);
      } else {
        hub.Unsubscribe(event, this);
      }
    }
    // The sub-events go too, or the hub would keep calling this handler after it has unregistered.
    if (!on) EnableSubEvents(hub, false);
  }

  void EnableSubEvents(IDrawEventHub& hub, bool on) {
    // Keeps a repeated opening from subscribing twice, and a close without a matching opening from
    // unsubscribing.
    if (sub_events_on_ == on) return;
    sub_events_on_ = on;
    for (const DrawEventID event : kSubEvents) {
      if (on) {
        hub.Subscribe(event, this, kPriority);
      } else {
        hub.Unsubscribe(event, this);
      }
    }
  }

  static int16_t MarkShape(const DrawEventInfo& info, bool begin, Subpart subpart) {
    const auto markers = UtilsBoss::QueryUtils<IPreflightShapeMarkers>();
    // Without a drawn object there is no page item to bracket, at its begin or at its end.
    if (!markers || !info.drawing || !info.object) return 0;
    // Begin and end pass the same tests above, so that an event pair writes either both markers or
    // neither.
    if (begin) {
      markers->BeginShapeMarker(info.drawing->target, UIDOf(info.object), subpart);
    } else {
      markers->EndShapeMarker(info.drawing->target);
    }
    return 0;
  }

  bool sub_events_on_ = false;
};

class PreflightRNDDrwEvtService final : public CServiceProvider {
 public:
  explicit PreflightRNDDrwEvtService(IBossIdentity* boss)
      : CServiceProvider(boss, "PreflightRNDDrwEvtService", kDrawEventHandlerService) {}

  // The sub-event flag has no lock, so the events must stay on one thread.
  ThreadingPolicy GetThreadingPolicy() const override { return ThreadingPolicy::kMainThreadOnly; }
};

const Implementation<PreflightShapeMarkers> kMarkersFactory{kPreflightShapeMarkersImpl};
const Implementation<PreflightRNDDrwEvtHandler> kHandlerFactory{kPreflightRNDDrwEvtHandlerImpl};
const Implementation<PreflightRNDDrwEvtService> kServiceFactory{kPreflightRNDDrwEvtServiceImpl};

// The markers join the utilities class, where MarkShape asks for them; service and handler share a
// class of their own.
const ClassTable kShapeMarkerClasses{
    {kUtilsClass, {kPreflightShapeMarkersImpl}},
    {ClassID::Named("preflight drawing events"), {kPreflightRNDDrwEvtServiceImpl, kPreflightRNDDrwEvtHandlerImpl}},
};

}  // namespace
