// Component objects, and the classes that the tables compose.
#pragma once

#include <memory>
#include <unordered_map>

#include "host/api/class_table.h"

namespace host {

class Database;

// A row entry for one of the host's own implementations, which need no ID:
//   const ClassTable kPageClasses{{kPageClass, {Bind<PageBounds>(), Bind<PagePlacement>()}}};
template <class T>
Binding Bind(VXIID as = T::Interface::kIID) {
  static constexpr ImplementationFactory kFactory = ImplementationFactory::Of<T>(kInvalidImpl);
  Binding binding(as, kInvalidImpl);
  binding.factory = &kFactory;
  return binding;
}

// A row entry for an interface that another object answers.
inline Binding Forward(VXIID iid, InterfacePtr<IVXUnknown> (*forward)(IBossIdentity& boss, VXIID iid)) {
  Binding binding(iid, kInvalidImpl);
  binding.forward = forward;
  return binding;
}

struct BossClass {
  // The position of the interface among the bindings, or -1. Every query asks it, so it is a probe of a small open
  // table rather than a search of the bindings.
  int SlotOf(VXIID iid) const {
    if (slots_.empty()) return -1;
    const size_t mask = slots_.size() - 1;
    for (size_t at = HashOf(iid.value) & mask;; at = (at + 1) & mask) {
      const SlotEntry& entry = slots_[at];
      if (entry.slot < 0 || entry.iid == iid.value) return entry.slot;
    }
  }
  // A binding for an interface that the class has already keeps the first; composition refuses such tables.
  void Add(const Binding& binding);

  ClassID id;
  std::vector<Binding> bindings;  // Each has its interface, and a factory or a forward; added through Add.
  bool is_hosts = false;          // Its objects stand for a model of the host's, so stored data cannot make one.
  bool is_persistent = false;

 private:
  struct SlotEntry {
    uint32_t iid = 0;
    int32_t slot = -1;  // -1: empty, which ends a probe.
  };

  static size_t HashOf(uint32_t iid) { return (iid * size_t{0x9E3779B97F4A7C15}) >> 32; }
  void Enter(uint32_t iid, int slot);

  // At most half full, and a power of two long.
  std::vector<SlotEntry> slots_;
};

// All classes of the loaded libraries.
class ClassRegistry {
 public:
  // Throws HostError for a table that contradicts itself or names an implementation that does not exist.
  void Compose();

  const BossClass* Find(ClassID id) const;
  // In ascending order.
  std::vector<ClassID> Classes() const;
  // Registered implementations that no class uses.
  std::vector<ImplementationID> UnboundImplementations() const;

 private:
  std::unordered_map<ClassID, BossClass> classes_;
};

class Boss final : public IBossIdentity {
 public:
  static InterfacePtr<Boss> Create(const BossClass& boss_class, Database* database = nullptr, UID uid = kInvalidUID);
  // Borrowed; nil for nil and for an implementation without a boss.
  static Boss* Of(AnyInterface object);

  InterfacePtr<IVXUnknown> QueryInterface(VXIID iid) const override;
  void AddRef() const override { ++references_; }
  void Release() const override {
    if (--references_ <= 0) Destroy();
  }

  const BossClass& Class() const { return class_; }
  Database* GetDatabase() const { return database_; }
  UID GetUID() const { return uid_; }
  // For an object that is still referenced when its database closes.
  void ForgetDatabase() { database_ = nullptr; }

  // Constructs it on first use.
  IVXUnknown* ImplementationAt(int index) const {
    const Slot& slot = slots_[index];
    return slot.implementation || slot.busy ? slot.implementation : Construct(index);
  }
  // -1 for one that is not this boss's, or is still being constructed.
  int SlotOf(const IVXUnknown* implementation) const;

 private:
  struct Slot {
    IVXUnknown* implementation = nullptr;
    int16_t made_after = -1;  // The slot that was constructed before this one.
    bool busy = false;        // Being constructed, or destroyed already: queries get nil.
  };

  Boss(const BossClass& boss_class, Database* database, UID uid);
  ~Boss() override;

  IVXUnknown* Construct(int index) const;
  void Destroy() const;

  const BossClass& class_;
  Database* database_;
  UID uid_;
  mutable int32_t references_ = 0;
  mutable int16_t last_made_ = -1;
  std::unique_ptr<Slot[]> slots_;
};

}  // namespace host
