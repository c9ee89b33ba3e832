/*
 * Keeps the observers attached to an object and passes changes on to them. An attachment is the
 * observer, the protocol and the observer's interface ID together, so one observer may be attached
 * under several protocols. Relay works from a copy, which lets observers attach and detach during
 * an update.
 */
#include <algorithm>

#include "host/api/class_table.h"
#include "host/api/host_ids.h"
#include "host/api/notifications.h"

namespace host {
namespace {

class Subject final : public CVXUnknown<ISubject> {
 public:
  using CVXUnknown::CVXUnknown;

  void Relay(ISubject* origin, ClassID change, VXIID protocol, void* changed_by) override {
    // An observer may let go of the last other reference to this subject; this one keeps the list
    // alive until the loop ends.
    const InterfacePtr<ISubject> held(this);
    std::vector<Attachment> addressed;
    std::ranges::copy_if(attachments_, std::back_inserter(addressed),
                         [protocol](const Attachment& attachment) { return attachment.protocol == protocol; });
    for (const Attachment& attachment : addressed) {
      // An earlier observer may have detached this one.
      if (!HasObserver(attachment.observer, protocol, attachment.observer_iid)) continue;
      // The temporary pointer holds the observer until Update returns, even if it detaches itself
      // there.
      InterfacePtr<IObserver>(attachment.observer)->Update(change, origin, protocol, changed_by);
    }
  }

  bool HasObserver(const IObserver* observer, VXIID protocol, VXIID observer_iid) const override {
    return std::ranges::find(attachments_, Key(observer, protocol, observer_iid)) != attachments_.end();
  }

  void AddObserver(IObserver* observer, VXIID protocol, VXIID observer_iid) override {
    // Null and repeated attachments are ignored, so a single removal is enough.
    if (observer && !HasObserver(observer, protocol, observer_iid)) {
      attachments_.push_back({observer, protocol, observer_iid});
    }
  }

  void RemoveObserver(const IObserver* observer, VXIID protocol, VXIID observer_iid) override {
    std::erase(attachments_, Key(observer, protocol, observer_iid));
  }

 private:
  struct Attachment {
    bool operator==(const Attachment&) const = default;

    // A plain pointer that keeps nothing alive: an observer has to detach before it is destroyed.
    IObserver* observer;
    VXIID protocol;
    VXIID observer_iid;
  };

  static Attachment Key(const IObserver* observer, VXIID protocol, VXIID observer_iid) {
    return {const_cast<IObserver*>(observer), protocol, observer_iid};
  }

  std::vector<Attachment> attachments_;
};

const Implementation<Subject> kSubjectFactory{kSubjectImpl};

}  // namespace
}  // namespace host
