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
  // The position of the interface among the bindings, or -1.
  int SlotOf(VXIID iid) const;
  void Add(const Binding& binding);

  ClassID id;
  std::vector<Binding> bindings;  // Each has its interface, and a factory or a forward; added through Add.
  bool is_hosts = false;          // Its objects stand for a model of the host's, so stored data cannot make one.
  bool is_persistent = false;

 private:
  // The interfaces of the bindings in their order, packed apart: every query searches them.
  std::vector<uint32_t> interfaces_;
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
  void Release() const override;

  const BossClass& Class() const { return class_; }
  Database* GetDatabase() const { return database_; }
  UID GetUID() const { return uid_; }
  // For an object that is still referenced when its database closes.
  void ForgetDatabase() { database_ = nullptr; }

  // Constructs it on first use.
  IVXUnknown* ImplementationAt(int slot) const;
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

  const BossClass& class_;
  Database* database_;
  UID uid_;
  mutable int32_t references_ = 0;
  mutable int16_t last_made_ = -1;
  std::unique_ptr<Slot[]> slots_;
};

}  // namespace host
