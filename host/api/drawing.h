// What a port boss offers besides its options and driver, the drawing events, and what interrupts a drawing.
#pragma once

#include "host/api/broker.h"
#include "host/api/port.h"
#include "host/api/vx_string.h"

// The port object of the drawing events: where the host paints, and where markers are recorded.
class IPaintTarget : public IVXUnknown {
 public:
  static constexpr VXIID kIID{5637};

  virtual void Prepare() = 0;
  // Bracket all draws of one spread; after EndOutput the captured group is complete.
  virtual void BeginOutput() = 0;
  virtual void EndOutput() = 0;
  // Records a marked-group metadata graphic with the name and the engine dictionary, of which it takes a reference.
  virtual void BeginMarkedGroup(const VXString& name, ZOLObject* dictionary) = 0;
  // Records the end of one, without dictionary, in the same engine group as its begin.
  virtual void EndMarkedGroup(const VXString& name) = 0;
};

// Only handed to ShellGraphicsContext; it leads to the port boss.
class IPortView : public IVXUnknown {
 public:
  static constexpr VXIID kIID{5634};
};

class IPortPaintState : public IVXUnknown {
 public:
  static constexpr VXIID kIID{5638};

  // Puts the painting state to its defaults.
  virtual void Prepare() = 0;
};

class IEnginePortHolder : public IVXUnknown {
 public:
  static constexpr VXIID kIID{5672};

  // A graphics-state port of the engine; all host drawing through this boss then reaches the port behind it.
  virtual void SetEnginePort(ZOLObject* gstate_port) = 0;
  // Borrowed.
  virtual ZOLObject* GetEnginePort() const = 0;
};

// On the utilities boss.
class IPageAreaDrawUtils : public IVXUnknown {
 public:
  static constexpr VXIID kIID{31767};

  // Once, before two or more page areas are drawn.
  virtual void PrepareForSeveralAreas(ZOLObject* gstate_port) = 0;
};

inline constexpr auto kPaintTargetImpl = ImplementationID::Named("paint target");
inline constexpr auto kPortViewImpl = ImplementationID::Named("port view");
inline constexpr auto kPortPaintStateImpl = ImplementationID::Named("port paint state");
inline constexpr auto kEnginePortHolderImpl = ImplementationID::Named("engine port holder");

// The context of DrawSpread.
class ShellGraphicsContext {
 public:
  ShellGraphicsContext(IPortView* view, const VXMatrix& matrix) : view_(view), matrix_(matrix) {}

  IPortView* View() const { return view_; }
  const VXMatrix& Matrix() const { return matrix_; }

 private:
  IPortView* view_;
  VXMatrix matrix_;
};

// Why a drawing might stop.
enum class InterruptReason : int32_t {
  kCommandPeriod = 0,
  kCommandWithoutCharacters = 1,
  kOtherKey = 2,
  kMouseDown = 3
};

class IInterruptJudge : public IVXUnknown {
 public:
  static constexpr auto kIID = VXIID::Named("IInterruptJudge");

  virtual bool WantsStop(InterruptReason reason) const = 0;
};

// Asked by a drawing before its first item and then after every check interval's worth of items.
class DrawInterrupter {
 public:
  DrawInterrupter() = default;
  DrawInterrupter(const DrawInterrupter&) = delete;
  DrawInterrupter& operator=(const DrawInterrupter&) = delete;
  virtual ~DrawInterrupter() = default;

  void AddRef() { ++references_; }
  void Release() {
    if (--references_ == 0) delete this;
  }

  // True stops the drawing.
  virtual bool CheckForInterrupt() = 0;
  virtual int32_t GetCheckInterval() const { return check_interval_; }
  virtual void SetCheckInterval(int32_t items) { check_interval_ = items; }
  // Nil means do not interrupt. The host gives one only while it runs its idle tasks: a forced run does not draw
  // again, so an interruption there would leave the spread unchecked.
  virtual InterfacePtr<IInterruptJudge> QueryInterruptContext() const;

 private:
  int32_t references_ = 1;
  int32_t check_interval_ = 60;
};

// Drawing events.
enum class DrawEventID : int32_t {
  kDrawingOpening = 10500,
  kDrawingOpened = 10501,
  kDrawingClosed = 10502,
  kSoloDrawingOpened = 10567,
  kSoloDrawingClosed = 10568,
  kAskSkipDrawing = 10518,
  kItemStarted = 10519,
  kItemFinished = 10520,
  kFillStarted = 10571,
  kFillFinished = 10572,
  kStrokeStarted = 10573,
  kStrokeFinished = 10574,
  kWalkOpened = 10540,
  kWalkClosed = 10541,
  kAskSkipWalking = 10548,
};

inline constexpr ServiceID kDrawEventHandlerService{5634};

class IDrawEventHub;

struct ActiveDrawing {
  IPaintTarget* target = nullptr;
  IDrawEventHub* hub = nullptr;
  IPortOptions* options = nullptr;
};

struct DrawEventInfo {
  const IVXUnknown* object = nullptr;  // The drawn object; its UID may be kInvalidUID.
  const ActiveDrawing* drawing = nullptr;
};

// On the boss of each provider of kDrawEventHandlerService.
class IDrwEvtHandler : public IVXUnknown {
 public:
  static constexpr auto kIID = VXIID::Named("IDrwEvtHandler");

  virtual void Register(IDrawEventHub& hub) = 0;
  virtual void UnRegister(IDrawEventHub& hub) = 0;
  // Not 0: handled, and the host skips the item.
  virtual int16_t HandleDrawEvent(DrawEventID event, const DrawEventInfo& info) = 0;
};

// On the session; the same object is in every event.
class IDrawEventHub : public IVXUnknown {
 public:
  static constexpr VXIID kIID{5661};

  // Holds from the next event on, also when called during a dispatch. A lower priority number is asked first.
  virtual void Subscribe(DrawEventID event, IDrwEvtHandler* handler, int32_t priority) = 0;
  // Safe during a dispatch, and for a handler that is not subscribed.
  virtual void Unsubscribe(DrawEventID event, IDrwEvtHandler* handler) = 0;
  // The first answer other than 0 ends the dispatch; answers whether the event was handled. For the host only.
  virtual bool Send(DrawEventID event, const DrawEventInfo& info) = 0;
};

class IHostDocument;

// The colour settings of a port boss. They are only stored: drawn colours keep their own spaces.
class IPortColorSetup : public IVXUnknown {
 public:
  static constexpr VXIID kIID{31774};

  virtual void SetDocument(IHostDocument* document) = 0;
  // The document workspace's ink table, handed on unread.
  virtual void SetInks(AnyInterface inks) = 0;
  virtual void SetOptions(int32_t first, int32_t second, int32_t third) = 0;
};

// On a document's workspace: how spot colours are defined where a drawing needs their process values.
class ISpotColorPolicy : public IVXUnknown {
 public:
  static constexpr VXIID kIID{31781};

  // 0 when spot colours use their Lab values.
  virtual int32_t SpotDefinition() const = 0;
};

inline constexpr auto kPortColorSetupImpl = ImplementationID::Named("port color setup");
