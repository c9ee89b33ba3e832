// The host's implementations on a port boss, the drawing-event hub, and the registration of the event handlers.
#include <algorithm>
#include <array>
#include <map>

#include "host/api/documents.h"
#include "host/api/host_ids.h"
#include "host/core/host.h"
#include "host/drawing/spread_drawing.h"
#include "host/layout/document.h"
#include "host/layout/documents.h"

namespace host {
namespace {

class PortOptions final : public CVXUnknown<IPortOptions> {
 public:
  using CVXUnknown::CVXUnknown;

  void Reset() override { options_.clear(); }
  void SetOption(uint32_t key, int32_t value) override { options_[key] = value; }
  // Looks the key up without inserting it, so asking for an unset option does not make it set.
  int32_t GetOption(uint32_t key, int32_t default_value) const override {
    const auto found = options_.find(key);
    return found == options_.end() ? default_value : found->second;
  }

 private:
  std::map<uint32_t, int32_t> options_;
};

class PortView final : public CVXUnknown<IPortView> {
 public:
  using CVXUnknown::CVXUnknown;
};

class PortPaintState final : public CVXUnknown<IPortPaintState> {
 public:
  using CVXUnknown::CVXUnknown;

  void Prepare() override {}
};

class EnginePortHolder final : public CVXUnknown<IEnginePortHolder> {
 public:
  using CVXUnknown::CVXUnknown;

  // AsGStatePort gives null for anything that is not a graphics-state port, so passing such an
  // object, or null, empties the holder.
  void SetEnginePort(ZOLObject* gstate_port) override {
    port_ = EngineRef<engine::GStatePort>(engine::AsGStatePort(gstate_port));
  }
  ZOLObject* GetEnginePort() const override { return port_.get(); }

  engine::GStatePort* Port() const { return port_.get(); }

 private:
  EngineRef<engine::GStatePort> port_;
};

// Follows the boss to its holder, the holder to its graphics-state port and that to the port that
// receives graphics. The result is null when the holder or its port is missing. It is borrowed, so
// it must not be kept after the holder is given another port.
engine::GraphixPort* EnginePortOf(AnyInterface boss) {
  const auto holder = Query<IEnginePortHolder>(boss);
  engine::GStatePort* port = holder ? engine::AsGStatePort(holder->GetEnginePort()) : nullptr;
  return port ? &port->Target() : nullptr;
}

class PaintTarget final : public CVXUnknown<IPaintTarget> {
 public:
  using CVXUnknown::CVXUnknown;

  void Prepare() override {}
  void BeginOutput() override {}
  void EndOutput() override {}

  void BeginMarkedGroup(const VXString& name, ZOLObject* dictionary) override {
    // The static cast relies on the object having come from the engine; the dynamic cast then
    // accepts only a dictionary.
    auto* held = dictionary ? dynamic_cast<engine::Dictionary*>(static_cast<EngineObject*>(dictionary)) : nullptr;
    Record(name, EngineRef<engine::Dictionary>(held));
  }
  // The empty dictionary is what makes the marker an end.
  void EndMarkedGroup(const VXString& name) override { Record(name, {}); }

 private:
  // The marker is drawn like any other graphic, so it keeps its place among the marks around it.
  // Without an engine port it is dropped.
  void Record(const VXString& name, EngineRef<engine::Dictionary> dictionary) const {
    engine::GraphixPort* port = EnginePortOf(this);
    if (!port) return;
    port->Draw(EngineRef<engine::Metadata>::Make(name.Utf8().c_str(), std::move(dictionary)));
  }
};

class PortColorSetup final : public CVXUnknown<IPortColorSetup> {
 public:
  using CVXUnknown::CVXUnknown;

  // The document and the inks are held as plain pointers with no reference taken, so their owner
  // must keep them alive while this object may use them.
  void SetDocument(IHostDocument* document) override { document_ = document; }
  void SetInks(AnyInterface inks) override { inks_ = inks.get(); }
  void SetOptions(int32_t first, int32_t second, int32_t third) override { options_ = {first, second, third}; }

 private:
  IHostDocument* document_ = nullptr;
  const IVXUnknown* inks_ = nullptr;
  std::array<int32_t, 3> options_{};
};

class DrawDriver final : public CVXUnknown<IDrawDriver> {
 public:
  using CVXUnknown::CVXUnknown;
  // The interrupter's reference is counted by hand, so a copied driver would release it a second
  // time.
  DrawDriver(const DrawDriver&) = delete;
  DrawDriver& operator=(const DrawDriver&) = delete;
  ~DrawDriver() override { SetInterrupter(nullptr); }

  void RestrictToArea(const VXRect& rect, const VXMatrix& matrix) override { area_ = matrix.Transform(rect); }
  void LiftRestriction() override { area_.reset(); }
  std::optional<VXRect> RestrictedArea() const override { return area_; }

  // Takes a reference to the new interrupter, or none for null, and forgets any earlier
  // interruption.
  void SetInterrupter(DrawInterrupter* interrupter) override {
    // The new one is retained before the old one is released, so setting the same interrupter
    // again cannot destroy it in between.
    if (interrupter) interrupter->AddRef();
    if (interrupter_) interrupter_->Release();
    interrupter_ = interrupter;
    interrupted_ = false;
  }

  // Returns true only when the whole spread was drawn. Without a document or an engine port it
  // returns false but does not count as interrupted.
  bool DrawSpread(const ShellGraphicsContext&, const UIDRef& spread, uint32_t flags) override {
    const Document* document = FindDocument(spread.GetDataBase());
    engine::GraphixPort* port = EnginePortOf(this);
    if (!document || !port) return false;
    const auto options = Query<IPortOptions>(this);
    const auto target = Query<IPaintTarget>(this);
    // Holds plain pointers into the two queries above, so these must stay in scope until the
    // drawing ends.
    const ActiveDrawing drawing{target.get(), &TheDrawEventHub(), options.get()};
    // Only 2 and 3 select particular layers below; any other value, including the default 1, draws
    // them all.
    const int32_t scope = options ? options->GetOption(kLayerScopeOption, 1) : 1;
    // Lives until the function returns, so it spans the whole drawing of the spread.
    const DrawingBracket bracket(drawing);
    const bool complete = DrawSpreadItems(
        {
            .document = *document,
            .spread = spread.GetUID(),
            .flags = flags,
            .layers = scope == 2 || scope == 3 ? static_cast<DrawnLayers>(scope) : DrawnLayers::kAll,
            .area = area_,
            .interrupter = interrupter_,
            .drawing = drawing,
        },
        *port);
    // An interruption sticks: if one spread is cut short and the next is completed, that call
    // returns true but WasInterrupted still does too.
    interrupted_ = interrupted_ || !complete;
    return complete;
  }

  void Finish() override {
    // SetInterrupter clears the flag, so it is saved and put back; callers can then still ask
    // WasInterrupted after finishing.
    const bool interrupted = interrupted_;
    SetInterrupter(nullptr);
    interrupted_ = interrupted;
  }
  bool WasInterrupted() const override { return interrupted_; }

 private:
  std::optional<VXRect> area_;
  DrawInterrupter* interrupter_ = nullptr;
  bool interrupted_ = false;
};

class PageAreaDrawUtils final : public CVXUnknown<IPageAreaDrawUtils> {
 public:
  using CVXUnknown::CVXUnknown;

  void PrepareForSeveralAreas(ZOLObject*) override {}
};

class DrawEventHub final : public CVXUnknown<IDrawEventHub> {
 public:
  using CVXUnknown::CVXUnknown;

  void Subscribe(DrawEventID event, IDrwEvtHandler* handler, int32_t priority) override {
    // A handler is held once per event. Subscribing it again with another priority changes
    // nothing; it must be unsubscribed first.
    if (!handler || IsSubscribed(event, handler)) return;
    subscriptions_.push_back({event, handler, priority});
  }

  void Unsubscribe(DrawEventID event, IDrwEvtHandler* handler) override {
    // Matches the event and the handler together, so the handler's other events stay subscribed.
    std::erase_if(subscriptions_, [&](const Subscription& s) { return s.event == event && s.handler == handler; });
  }

  bool Send(DrawEventID event, const DrawEventInfo& info) override {
    // Works on a copy, because a handler may subscribe or unsubscribe while it is called and so
    // change the list. One that is added meanwhile is first asked at the next event.
    std::vector<Subscription> asked;
    std::ranges::copy_if(subscriptions_, std::back_inserter(asked),
                         [&](const Subscription& s) { return s.event == event; });
    // Lower priorities go first and equal ones keep the order of subscription: with 5, 1, 5 the
    // second is asked first, then the first, then the third.
    std::ranges::stable_sort(asked, {}, &Subscription::priority);
    for (const Subscription& subscription : asked) {
      // One that a handler before it has unsubscribed is not asked.
      if (IsSubscribed(event, subscription.handler) && subscription.handler->HandleDrawEvent(event, info) != 0) {
        // The first handler to return nonzero ends the round, and those after it are not asked.
        return true;
      }
    }
    return false;
  }

  void DropAll() { subscriptions_.clear(); }

 private:
  struct Subscription {
    DrawEventID event;
    // A plain pointer; for handlers registered at the start of the session, RegisteredHandlers
    // holds the reference that keeps it valid.
    IDrwEvtHandler* handler;
    int32_t priority;
  };

  bool IsSubscribed(DrawEventID event, const IDrwEvtHandler* handler) const {
    return std::ranges::any_of(subscriptions_,
                               [&](const Subscription& s) { return s.event == event && s.handler == handler; });
  }

  std::vector<Subscription> subscriptions_;
};

// The handlers that were registered, so that they are let go of when the session stops.
struct RegisteredHandlers {
  std::vector<InterfacePtr<IDrwEvtHandler>> handlers;
};

void RegisterHandlers() {
  auto& registered = Host::Current().State<RegisteredHandlers>();
  for (auto& handler : QueryProviders<IDrwEvtHandler>(kDrawEventHandlerService)) {
    // The handler is given the hub and subscribes itself to the events it wants.
    handler->Register(TheDrawEventHub());
    registered.handlers.push_back(std::move(handler));
  }
}

void DropHandlers() {
  auto& registered = Host::Current().State<RegisteredHandlers>();
  // The handlers are still held here, so each can take back its own subscriptions before its
  // reference is let go.
  for (const auto& handler : registered.handlers) handler->UnRegister(TheDrawEventHub());
  registered.handlers.clear();
  // Clears what handlers left behind, whose pointers might no longer be valid. The cast relies on
  // the session class being bound to DrawEventHub in the table below.
  static_cast<DrawEventHub&>(TheDrawEventHub()).DropAll();
}

// Handlers are registered once the session has started and dropped when it closes its books, so
// the hub has to exist at both phases.
const SessionHook kRegisterHandlers{Phase::kStarted, RegisterHandlers};
const SessionHook kDropHandlers{Phase::kCloseBooks, DropHandlers};

const Implementation<PortOptions> kPortOptionsFactory{kPortOptionsImpl};
const Implementation<DrawDriver> kDrawDriverFactory{kDrawDriverImpl};
const Implementation<PortView> kPortViewFactory{kPortViewImpl};
const Implementation<PaintTarget> kPaintTargetFactory{kPaintTargetImpl};
const Implementation<PortPaintState> kPortPaintStateFactory{kPortPaintStateImpl};
const Implementation<EnginePortHolder> kEnginePortHolderFactory{kEnginePortHolderImpl};
const Implementation<PortColorSetup> kPortColorSetupFactory{kPortColorSetupImpl};

// Puts the hub on the session, so that all port bosses share one list of subscriptions.
const ClassTable kDrawingClasses{
    {kSessionClass, {Bind<DrawEventHub>()}},
    {kUtilsClass, {Bind<PageAreaDrawUtils>()}},
};

}  // namespace

// Needs a current session, since the hub is looked up on it at each call.
IDrawEventHub& TheDrawEventHub() { return *Query<IDrawEventHub>(Host::Current().Session()); }

}  // namespace host
