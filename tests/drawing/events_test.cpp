// The drawing-event hub on the session: who is asked, in which order, and what holds during a dispatch.
#include "host/api/drawing.h"
#include "host/core/host.h"
#include "tests/support/host_fixture.h"

namespace test {
namespace {

constexpr DrawEventID kEvent = DrawEventID::kItemStarted;

// Notes each call; may answer, and may change the hub's subscriptions while it is asked.
class ScriptedHandler final : public CStandaloneUnknown<IDrwEvtHandler> {
 public:
  // Keeps a reference to the list, not a copy, so that several handlers write into one common
  // order; the list must outlive them.
  ScriptedHandler(std::string name, std::vector<std::string>& calls) : name_(std::move(name)), calls_(calls) {}

  void Register(IDrawEventHub&) override {}
  void UnRegister(IDrawEventHub&) override {}
  int16_t HandleDrawEvent(DrawEventID, const DrawEventInfo&) override {
    // Noted before on_call runs, so the call is on record whatever the callback does to the hub.
    calls_.push_back(name_);
    if (on_call) on_call();
    return answer;
  }

  // 0 lets the dispatch go on to the next handler; any other value ends it.
  int16_t answer = 0;
  std::function<void()> on_call;

 private:
  std::string name_;
  std::vector<std::string>& calls_;
};

class EventsTest : public HostTest {
 protected:
  EventsTest() : hub_(Query<IDrawEventHub>(TheHost().Session())) {}
  // The hub belongs to the session and would otherwise keep pointers to handlers that die with the
  // fixture. Unsubscribing one that was never subscribed does no harm.
  ~EventsTest() override {
    for (ScriptedHandler* handler : {&first_, &second_, &third_}) hub_->Unsubscribe(kEvent, handler);
  }

  std::vector<std::string> Send() {
    calls_.clear();
    handled_ = hub_->Send(kEvent, {});
    return calls_;
  }

  InterfacePtr<IDrawEventHub> hub_;
  // Declared before the handlers, which hold a reference to it.
  std::vector<std::string> calls_;
  ScriptedHandler first_{"first", calls_}, second_{"second", calls_}, third_{"third", calls_};
  bool handled_ = false;
};

TEST_F(EventsTest, TheLowerPriorityIsAskedFirstAndTheFirstAnswerEndsTheDispatch) {
  hub_->Subscribe(kEvent, &second_, 2);
  hub_->Subscribe(kEvent, &first_, 1);
  // second_ and third_ share priority 2, so the order of subscribing decides between them. The
  // repeated subscription of first_ must not add a call.
  hub_->Subscribe(kEvent, &third_, 2);
  hub_->Subscribe(kEvent, &first_, 1);
  EXPECT_EQ(Send(), (std::vector<std::string>{"first", "second", "third"})) << "one subscription each";
  EXPECT_FALSE(handled_);
  second_.answer = 1;
  EXPECT_EQ(Send(), (std::vector<std::string>{"first", "second"}));
  EXPECT_TRUE(handled_);
}

TEST_F(EventsTest, ChangesDuringADispatchHoldFromTheNextEventOnAndAnUnsubscribedHandlerIsNotAsked) {
  hub_->Subscribe(kEvent, &first_, 1);
  hub_->Subscribe(kEvent, &third_, 2);
  first_.on_call = [this] {
    // second_ would come after first_ at priority 1, but waits for the next Send; third_ drops out
    // at once. The second Unsubscribe shows that repeating it is harmless.
    hub_->Subscribe(kEvent, &second_, 1);
    hub_->Unsubscribe(kEvent, &third_);
    hub_->Unsubscribe(kEvent, &third_);
  };
  EXPECT_EQ(Send(), (std::vector<std::string>{"first"}));
  // Cleared so that the next Send only shows the subscriptions left by the first.
  first_.on_call = nullptr;
  EXPECT_EQ(Send(), (std::vector<std::string>{"first", "second"}));
  hub_->Unsubscribe(DrawEventID::kFillStarted, &first_);
  EXPECT_EQ(Send(), (std::vector<std::string>{"first", "second"})) << "another event's subscription is another's";
}

}  // namespace
}  // namespace test
