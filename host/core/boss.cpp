/*
 * Composes classes from registered tables and factories, and runs the objects made from them.
 * Factories and tables enter static lists when they are constructed; Compose joins them into one
 * BossClass for each class ID, with a hash table from interface to binding. A Boss has a slot for
 * each binding, constructs an implementation when it is first queried, and chains the slots in the
 * order of their making so that its destructor can go backwards.
 */
#include "host/core/boss.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <set>

#include "host/api/scope_guard.h"
#include "host/core/database.h"
#include "host/core/host.h"

namespace {

// A local static exists from its first use, so registrations may run in any order during static
// initialization. It is also destroyed after the static registrations that entered it.
std::vector<const ImplementationFactory*>& Factories() {
  static std::vector<const ImplementationFactory*> factories;
  return factories;
}

std::vector<const ClassTable*>& Tables() {
  static std::vector<const ClassTable*> tables;
  return tables;
}

[[noreturn]] void FailComposition(const std::string& what) {
  throw host::HostError("The plug-in's class table is faulty: " + what + ".");
}

}  // namespace

FactoryRegistration::FactoryRegistration(const ImplementationFactory& factory) : factory_(factory) {
  Factories().push_back(&factory_);
}

// Takes the pointer out of the list, so that a later Compose does not follow it to a factory that
// is gone.
FactoryRegistration::~FactoryRegistration() { std::erase(Factories(), &factory_); }

ClassTable::ClassTable(std::vector<Row> rows) : rows_(std::move(rows)) { Tables().push_back(this); }

ClassTable::~ClassTable() { std::erase(Tables(), this); }

ClassID GetClass(AnyInterface object) {
  const host::Boss* boss = host::Boss::Of(object);
  return boss ? boss->Class().id : kInvalidClass;
}

// The temporary pointer keeps the new boss alive during the query. If the class lacks the
// interface, the boss goes away with it; an unknown class gives nil at once.
InterfacePtr<IVXUnknown> CreateObject(ClassID boss_class, VXIID iid) {
  const host::BossClass* found = host::Host::Current().Classes().Find(boss_class);
  return found ? host::Boss::Create(*found)->QueryInterface(iid) : nullptr;
}

namespace host {

// Rebuilds the slot table whenever it would be more than half full. The first binding makes 8
// entries; the fifth, as 10 exceeds 8, makes 32, which last up to 16 bindings.
void BossClass::Add(const Binding& binding) {
  bindings.push_back(binding);
  if (bindings.size() * 2 > slots_.size()) {
    slots_.assign(std::max<size_t>(8, std::bit_ceil(bindings.size() * 4)), SlotEntry{});
    // Entered again in their order, so that of two bindings for one interface the first still
    // wins.
    for (size_t slot = 0; slot < bindings.size(); ++slot) Enter(bindings[slot].iid.value, static_cast<int>(slot));
  } else {
    Enter(binding.iid.value, static_cast<int>(bindings.size() - 1));
  }
}

// Probes onward from the hashed place to a free entry, as BossClass::SlotOf does to find it. The
// loop ends because half the table or more is empty.
void BossClass::Enter(uint32_t iid, int slot) {
  const size_t mask = slots_.size() - 1;
  for (size_t at = HashOf(iid) & mask;; at = (at + 1) & mask) {
    SlotEntry& entry = slots_[at];
    if (entry.slot >= 0 && entry.iid == iid) return;
    if (entry.slot < 0) {
      entry = {iid, slot};
      return;
    }
  }
}

// Indexes the factories by ID first, since a row may name one from any library. A Boss refers to
// its BossClass, which clearing destroys, so no boss may outlive a call. After an exception the
// classes are only partly composed.
void ClassRegistry::Compose() {
  std::unordered_map<ImplementationID, const ImplementationFactory*> factories;
  for (const ImplementationFactory* factory : Factories()) {
    if (!factories.emplace(factory->id, factory).second) {
      FailComposition("implementation " + std::to_string(factory->id.value) + " is registered twice");
    }
  }

  classes_.clear();
  for (const ClassTable* table : Tables()) {
    for (const ClassTable::Row& row : table->Rows()) {
      // Rows for the same class, even from different tables, add to one entry.
      BossClass& boss_class = classes_[row.boss_class];
      boss_class.id = row.boss_class;
      const std::string name = "class " + std::to_string(row.boss_class.value);
      for (Binding binding : row.bindings) {
        // Bind and Forward have filled these in already, so there is no ID to look up, and one
        // such binding marks the whole class as the host's.
        if (binding.factory || binding.forward) {
          boss_class.is_hosts = true;
        } else if (const auto found = factories.find(binding.implementation); found != factories.end()) {
          binding.factory = found->second;
          // A row without an interface takes the factory's own. This must come before the check
          // for duplicates, which needs the final interface.
          if (binding.iid == VXIID()) binding.iid = binding.factory->iid;
        } else {
          FailComposition(name + " names the unknown implementation " + std::to_string(binding.implementation.value));
        }
        if (boss_class.SlotOf(binding.iid) >= 0) {
          FailComposition(name + " has interface " + std::to_string(binding.iid.value) + " twice");
        }
        // One factory with read_write is enough for the whole class; a binding from Forward has no
        // factory and changes nothing.
        boss_class.is_persistent |= binding.factory && binding.factory->read_write;
        boss_class.Add(binding);
      }
    }
  }
}

const BossClass* ClassRegistry::Find(ClassID id) const {
  const auto found = classes_.find(id);
  return found == classes_.end() ? nullptr : &found->second;
}

std::vector<ClassID> ClassRegistry::Classes() const {
  std::vector<ClassID> ids;
  ids.reserve(classes_.size());
  for (const auto& entry : classes_) ids.push_back(entry.first);
  std::ranges::sort(ids);
  return ids;
}

std::vector<ImplementationID> ClassRegistry::UnboundImplementations() const {
  std::set<ImplementationID> unbound;
  for (const ImplementationFactory* factory : Factories()) unbound.insert(factory->id);
  for (const auto& entry : classes_) {
    for (const Binding& binding : entry.second.bindings) unbound.erase(binding.implementation);
  }
  return {unbound.begin(), unbound.end()};
}

Boss::Boss(const BossClass& boss_class, Database* database, UID uid)
    : class_(boss_class),
      database_(database),
      uid_(uid),
      slots_(std::make_unique<Slot[]>(boss_class.bindings.size())) {}

// Last made, first destroyed: an implementation may use those that it queried in its constructor until its own end.
Boss::~Boss() {
  // last_made_ moves on before the destruction. An implementation that a destructor's query
  // constructs thus joins the front of the chain and is destroyed in the next round.
  while (last_made_ >= 0) {
    const int index = last_made_;
    Slot& slot = slots_[index];
    last_made_ = slot.made_after;
    // From here a query for this interface gets nil; otherwise ImplementationAt would construct it
    // again.
    slot.busy = true;
    ::operator delete(class_.bindings[index].factory->destroy(std::exchange(slot.implementation, nullptr)));
  }
  // Comes last, when the implementations are gone. After ForgetDatabase there is nothing to tell.
  if (database_) database_->ForgetBoss(uid_);
}

InterfacePtr<Boss> Boss::Create(const BossClass& boss_class, Database* database, UID uid) {
  return InterfacePtr<Boss>(new Boss(boss_class, database, uid));
}

// Every identity is a boss; holding it as one lets the reference go back without another virtual call.
Boss* Boss::Of(AnyInterface object) {
  if (!object.get()) return nullptr;
  return object.get()->QueryInterface(IBossIdentity::kIID).DownCast<Boss>().get();
}

void Boss::Destroy() const {
  // Destructors may still query the boss, which must not bring the count to 0 again.
  references_ = std::numeric_limits<int32_t>::max() / 2;
  delete this;
}

InterfacePtr<IVXUnknown> Boss::QueryInterface(VXIID iid) const {
  auto* self = const_cast<Boss*>(this);
  // The boss itself answers for its identity, so this needs no binding and works in every class.
  if (iid.value == IBossIdentity::kIID.value) return InterfacePtr<IVXUnknown>(self);
  const int slot = class_.SlotOf(iid);
  if (slot < 0) return nullptr;
  const Binding& binding = class_.bindings[slot];
  if (binding.forward) return binding.forward(*self, iid);
  // Asked at every query, so an interface can come and go with the object's state although its
  // implementation, once constructed, stays.
  if (binding.factory->is_present_on && !binding.factory->is_present_on(*self)) return nullptr;
  InterfacePtr<IVXUnknown> found;
  found.object_ = ImplementationAt(slot);
  // Each implementation counts on its boss; counting here spares the two calls through the implementation.
  if (found) AddRef();
  return found;
}

// Fills an empty slot. If the constructor throws, the guard frees the memory and the slot stays
// empty and out of the chain.
IVXUnknown* Boss::Construct(int index) const {
  Slot& slot = slots_[index];
  const ImplementationFactory& factory = *class_.bindings[index].factory;
  // A constructor that queries its own interface, directly or through another implementation, gets
  // nil instead of being constructed without end.
  const ScopedValue constructing(slot.busy, true);
  void* memory = ::operator new(factory.size);
  ScopeGuard free_memory([memory] { ::operator delete(memory); });
  slot.implementation = factory.create(memory, const_cast<Boss*>(this));
  free_memory.Dismiss();
  // Chained only after its constructor has returned. If A queries B while being constructed, B
  // enters first and A after it, so A is destroyed while B still exists.
  slot.made_after = std::exchange(last_made_, static_cast<int16_t>(index));
  return slot.implementation;
}

int Boss::SlotOf(const IVXUnknown* implementation) const {
  // Follows the chain of constructed slots and so passes over bindings that were never queried.
  for (int index = last_made_; index >= 0; index = slots_[index].made_after) {
    if (slots_[index].implementation == implementation) return index;
  }
  return -1;
}

}  // namespace host
