// Drawing events: what the host tells the handlers of the drawing-event service while it draws or walks items. A
// handler that answers an event as handled makes the host skip that item with its contents.
#pragma once

#include "host/api/unknown.h"

class IDrawEventHub;
class IPortOptions;

inline constexpr ServiceID kDrawEventHandlerService{5634};

enum class DrawEventID : uint32_t {
  kDrawingOpening = 10500,
  kDrawingOpened = 10501,
  kDrawingClosed = 10502,
  kAskSkipDrawing = 10518,
  kItemStarted = 10519,
  kItemFinished = 10520,
  kWalkOpened = 10540,
  kWalkClosed = 10541,
  kAskSkipWalking = 10548,
  kSoloDrawingOpened = 10567,
  kSoloDrawingClosed = 10568,
  kFillStarted = 10571,
  kFillFinished = 10572,
  kStrokeStarted = 10573,
  kStrokeFinished = 10574,
};

// The drawing or walk under way.
struct ActiveDrawing {
  IVXUnknown* target = nullptr;  // An interface of the port boss.
  IDrawEventHub* hub = nullptr;
  IPortOptions* options = nullptr;
};

struct DrawEventInfo {
  IVXUnknown* object = nullptr;  // The drawn item, if any.
  const ActiveDrawing* drawing = nullptr;
};

// On the object of each provider of kDrawEventHandlerService. The host calls Register once, at start-up.
class IDrwEvtHandler : public IVXUnknown {
 public:
  static constexpr auto kIID = VXIID::Named("IDrwEvtHandler");

  virtual void Register(IDrawEventHub& hub) = 0;
  virtual void UnRegister(IDrawEventHub& hub) = 0;
  // Not 0: handled.
  virtual int16_t HandleDrawEvent(DrawEventID event, const DrawEventInfo& info) = 0;
};

// On the session.
class IDrawEventHub : public IVXUnknown {
 public:
  static constexpr VXIID kIID{5661};

  // Priority 1 or 2; the lower comes first. Holds from the next event on, also when called during a dispatch.
  virtual void Subscribe(DrawEventID event, IDrwEvtHandler& handler, int32_t priority) = 0;
  // Safe during a dispatch, and for a handler that is not subscribed.
  virtual void Unsubscribe(DrawEventID event, const IDrwEvtHandler& handler) = 0;
  // Called by the host only. The first answer other than 0 ends the dispatch and is the result.
  virtual int16_t Send(DrawEventID event, const DrawEventInfo& info) = 0;
};
