// Brackets what is drawn for a page item, and for its fill and stroke, with shape markers while a spread is drawn
// into the preflight capture port, so that every captured mark knows its item and subpart.
#include "api/artwork.h"
#include "api/objectmodel_ids.h"
#include "artwork/artwork_ids.h"
#include "artwork/zol_binding.h"
#include "host/api/class_table.h"
#include "host/api/drawing.h"
#include "host/api/host_ids.h"
#include "host/api/port.h"
#include "host/api/services.h"

namespace {

using namespace ZOL_NT_MT;

constexpr uint32_t kCapturePortOption = 80386;
constexpr const char* kShapeMarkerName = "PreflightShape";

bool TakesMarkers(const IPortOptions* port) { return port && port->GetOption(kNoMarkersOption, 0) == 0; }

void RetainInfo(void* info) {
  if (info) ++static_cast<PreflightShapeGroupInfo*>(info)->references;
}

void ReleaseInfo(void* info) {
  auto* shape = static_cast<PreflightShapeGroupInfo*>(info);
  if (shape && --shape->references == 0) delete shape;
}

class PreflightShapeMarkers final : public CVXUnknown<IPreflightShapeMarkers> {
 public:
  using CVXUnknown::CVXUnknown;

  void BeginShapeMarker(AnyInterface port, const UID& item, uint32_t subpart) override {
    const auto target = Query<IPaintTarget>(port);
    if (!target || !TakesMarkers(Query<IPortOptions>(port).get())) return;
    const auto dictionary = ZOLCreate<ZOLContainerBaseGeneric>(&RNDNewDictionaryProcs::NewDictionary);
    const auto* write = dictionary ? ZOLVTabListLookup<KDXDictionaryTraitsProcs>(dictionary.get()) : nullptr;
    if (!write) return;
    // The dictionary holds the info by its count; the maker's own count is given up once it is stored.
    auto* info = new PreflightShapeGroupInfo{1, item, subpart};
    const ZOLStringAtom key("shape_info");
    ZOLError* error = write->Set(dictionary.get(), key.get(), info, &RetainInfo, &ReleaseInfo);
    ReleaseInfo(info);
    ZOLCheck(error);
    target->BeginMarkedGroup(VXString(kShapeMarkerName), dictionary.get());
  }

  void EndShapeMarker(AnyInterface port) override {
    const auto target = Query<IPaintTarget>(port);
    if (target && TakesMarkers(Query<IPortOptions>(port).get())) target->EndMarkedGroup(VXString(kShapeMarkerName));
  }
};

// Switches its item sub-events on at the start of each item drawn into the capture port, and off at its end.
class PreflightRNDDrwEvtHandler final : public CVXUnknown<IDrwEvtHandler> {
 public:
  using CVXUnknown::CVXUnknown;

  void Register(IDrawEventHub& hub) override { RegisterItemEvents(hub, true); }
  void UnRegister(IDrawEventHub& hub) override { RegisterItemEvents(hub, false); }

  int16_t HandleDrawEvent(DrawEventID event, const DrawEventInfo& info) override {
    const IPortOptions* port = info.drawing ? info.drawing->options : nullptr;
    IDrawEventHub* hub = info.drawing ? info.drawing->hub : nullptr;
    switch (event) {
      case DrawEventID::kDrawingOpened:
      case DrawEventID::kSoloDrawingOpened:
        if (hub && TakesMarkers(port) && port->GetOption(kCapturePortOption, 0) != 0) EnableSubEvents(*hub, true);
        return 0;
      case DrawEventID::kDrawingClosed:
      case DrawEventID::kSoloDrawingClosed:
        if (hub && (!port || TakesMarkers(port))) EnableSubEvents(*hub, false);
        return 0;
      case DrawEventID::kItemStarted: return MarkShape(info, true, kSubpartNone);
      case DrawEventID::kItemFinished: return MarkShape(info, false, kSubpartNone);
      case DrawEventID::kFillStarted: return MarkShape(info, true, kSubpartFill);
      case DrawEventID::kFillFinished: return MarkShape(info, false, kSubpartFill);
      case DrawEventID::kStrokeStarted: return MarkShape(info, true, kSubpartStroke);
      case DrawEventID::kStrokeFinished: return MarkShape(info, false, kSubpartStroke);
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
    if (!on) EnableSubEvents(hub, false);
  }

  void EnableSubEvents(IDrawEventHub& hub, bool on) {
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

  static int16_t MarkShape(const DrawEventInfo& info, bool begin, uint32_t subpart) {
    const auto markers = UtilsBoss::QueryUtils<IPreflightShapeMarkers>();
    if (!markers || !info.drawing) return 0;
    if (begin) {
      markers->BeginShapeMarker(info.drawing->target, info.object ? UIDOf(info.object) : kInvalidUID, subpart);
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

  ThreadingPolicy GetThreadingPolicy() const override { return ThreadingPolicy::kMainThreadOnly; }
};

const Implementation<PreflightShapeMarkers> kMarkersFactory{kPreflightShapeMarkersImpl};
const Implementation<PreflightRNDDrwEvtHandler> kHandlerFactory{kPreflightRNDDrwEvtHandlerImpl};
const Implementation<PreflightRNDDrwEvtService> kServiceFactory{kPreflightRNDDrwEvtServiceImpl};

const ClassTable kShapeMarkerClasses{
    {kUtilsClass, {kPreflightShapeMarkersImpl}},
    {ClassID::Named("preflight drawing events"), {kPreflightRNDDrwEvtServiceImpl, kPreflightRNDDrwEvtHandlerImpl}},
};

}  // namespace
