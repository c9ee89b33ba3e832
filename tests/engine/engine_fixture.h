// What the engine's tests share: a record of the processes' announcements, an idle timer that the test sets, and a
// small object model of three types that the test program offers beside the plug-in's.
#pragma once

#include "api/object_model.h"
#include "api/process.h"
#include "host/api/idle.h"
#include "host/api/notifications.h"
#include "tests/support/host_fixture.h"

namespace test {

// The test's object types: a document holds groups, a group holds groups and marks.
inline constexpr auto kTestDocument = ObjectTypeID::Named("test document");
inline constexpr auto kTestGroup = ObjectTypeID::Named("test group");
inline constexpr auto kTestMark = ObjectTypeID::Named("test mark");
// A type that only the second service owns; it also claims kTestMark, and so owns it when it comes later.
inline constexpr auto kTestNote = ObjectTypeID::Named("test note");
// A type of a third service, which it adds to the native service's spreads when it too expands them.
inline constexpr auto kTestProbe = ObjectTypeID::Named("test probe");

struct Announcement {
  ClassID change;
  const void* changed_by;
  bool operator==(const Announcement&) const = default;
};

void PrintTo(const Announcement& announcement, std::ostream* out);

// Records every change that goes out on the session's subject with the process protocol, while it lives.
class ProcessAnnouncements {
 public:
  ProcessAnnouncements();
  ProcessAnnouncements(const ProcessAnnouncements&) = delete;
  ProcessAnnouncements& operator=(const ProcessAnnouncements&) = delete;
  ~ProcessAnnouncements();

  // What came since the last call.
  std::vector<Announcement> Take();

 private:
  InterfacePtr<IObserver> observer_;
};

class FixedTimer final : public IdleTimer {
 public:
  explicit FixedTimer(int32_t milliseconds) : milliseconds_(milliseconds) {}
  int32_t GetMillisecondsLeft() const override { return milliseconds_; }

 private:
  int32_t milliseconds_;
};

// What the first service does when it is asked to expand a node; nothing when empty. The second service expands
// nothing.
inline std::function<void(IPreflightExpansionHelper&)> expand_with_first_service;

// What the third service does when it is asked to expand a spread, given itself; nothing when empty.
inline std::function<void(IPreflightExpansionHelper&, IPreflightObjectModelService&)> expand_spread_with_probe_service;

class EngineTest : public HostTest {
 protected:
  ~EngineTest() override {
    expand_with_first_service = nullptr;
    expand_spread_with_probe_service = nullptr;
  }
};

}  // namespace test
