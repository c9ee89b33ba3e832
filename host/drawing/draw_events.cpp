// The session's hub of drawing events, and the registration of every handler of the drawing-event service.
#include "host/api/draw_events.h"

#include <algorithm>
#include <map>

#include "host/api/class_table.h"
#include "host/api/host_ids.h"
#include "host/api/services.h"
#include "host/api/session.h"
#include "host/core/boss.h"
#include "host/core/host.h"

namespace host {
namespace {

// Keeps one ordered list of subscribers for each event. The handlers are held as plain pointers
// without a reference, so a handler has to be unsubscribed from its events before it goes away.
class DrawEventHub final : public CVXUnknown<IDrawEventHub> {
 public:
  using CVXUnknown::CVXUnknown;

  void Subscribe(DrawEventID event, IDrwEvtHandler& handler, int32_t priority) override {
    auto& handlers = subscribers_[event];
    // A second subscription of the same handler to the same event is ignored, and the priority of
    // the first one stays.
    if (std::ranges::any_of(handlers, [&](const Subscriber& s) { return s.handler == &handler; })) return;
    handlers.push_back({&handler, priority});
    // Lower numbers are told first. The sort is stable, so handlers of equal priority keep the
    // order in which they subscribed.
    std::ranges::stable_sort(handlers, {}, &Subscriber::priority);
  }

  void Unsubscribe(DrawEventID event, const IDrwEvtHandler& handler) override {
    const auto found = subscribers_.find(event);
    if (found != subscribers_.end())
      std::erase_if(found->second, [&](const Subscriber& s) { return s.handler == &handler; });
  }

  // The first handler that answers other than 0 ends the round, and its answer is returned. A
  // result of 0 means that nobody handled the event.
  int16_t Send(DrawEventID event, const DrawEventInfo& info) override {
    const auto found = subscribers_.find(event);
    if (found == subscribers_.end()) return 0;
    // A copy, since handlers subscribe and unsubscribe while they are told.
    const std::vector<Subscriber> handlers = found->second;
    for (const Subscriber& subscriber : handlers) {
      if (const int16_t handled = subscriber.handler->HandleDrawEvent(event, info)) return handled;
    }
    return 0;
  }

 private:
  struct Subscriber {
    IDrwEvtHandler* handler;
    int32_t priority;
  };
  std::map<DrawEventID, std::vector<Subscriber>> subscribers_;
};

void RegisterHandlers() {
  const auto hub = QuerySession<IDrawEventHub>();
  // Each handler subscribes itself to the events it wants through the hub it is given.
  for (const auto& handler : QueryProviders<IDrwEvtHandler>(kDrawEventHandlerService)) handler->Register(*hub);
}

const SessionHook kRegisterHandlers{Phase::kStarted, RegisterHandlers};

const ClassTable kDrawEventClasses{{kSessionClass, {Bind<DrawEventHub>()}}};

}  // namespace
}  // namespace host
