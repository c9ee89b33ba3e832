/*
 * Keeps a file's objects in a table by UID, makes their bosses on demand, and turns plug-in state
 * into bytes and back. PlaceObject enters just a class, and QueryObject has BossOf make the boss
 * when an interface is first asked for. Removal clears a live flag and leaves the entry, so an
 * undo step can flip it back. PreDirty leads to KeepForUndo, which records an implementation's
 * state before it changes. Both loads parse all the bytes first, then work with loading_ raised
 * and the history suspended. The UIDList functions at the end work on their own list alone.
 */
#include "host/core/database.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

#include "host/api/scope_guard.h"
#include "host/core/host.h"
#include "host/core/memory_stream.h"
#include "host/core/undo_history.h"

namespace host {
namespace {

// Walks a list taken when the walk was created, so objects added or removed meanwhile do not
// disturb it. Past the end, Next keeps answering kInvalidUID.
class UIDWalk final : public IUIDWalk {
 public:
  explicit UIDWalk(std::vector<UID> uids) : uids_(std::move(uids)) {}

  UID Next() override { return next_ < uids_.size() ? uids_[next_++] : kInvalidUID; }

 private:
  std::vector<UID> uids_;
  size_t next_ = 0;
};

template <class Tag>
void TransferID(IVXStream& stream, IDType<Tag>& id) {
  UID number(id.value);
  stream.TransferUID(number);
  id.value = number.value;
}

// The count goes first, then the elements. Loading appends one element at a time to a vector that
// must start empty, and stops at the first failure, so a damaged count is not followed to its end.
template <class Element>
void TransferElements(IVXStream& stream, std::vector<Element>& elements) {
  const size_t count = stream.TransferCount(elements.size());
  for (size_t i = 0; i < count && !stream.Failed(); ++i) {
    (stream.IsLoading() ? elements.emplace_back() : elements[i]).ReadWrite(stream);
  }
}

// The state is a byte string of its own, so an implementation reads from its own stream and cannot
// run on into the next one's data.
struct StoredImplementation {
  void ReadWrite(IVXStream& stream) {
    TransferID(stream, id);
    TransferBytes(stream, bytes);
  }

  ImplementationID id;
  std::string bytes;
};

// The order of the transfers is the stored format for saving and loading alike; changing it makes
// existing data unreadable.
struct StoredObject {
  void ReadWrite(IVXStream& stream) {
    stream.TransferUID(uid);
    TransferID(stream, boss_class);
    TransferElements(stream, implementations);
  }

  UID uid;
  ClassID boss_class;
  std::vector<StoredImplementation> implementations;
};

// Serves the plug-in data and the document settings, which share one format. Nothing in the
// database is touched here, so bytes rejected at this stage leave it as it was.
std::optional<std::vector<StoredObject>> ParsePlugInData(std::string_view bytes) {
  std::vector<StoredObject> objects;
  MemoryStream stream(std::string{bytes});
  TransferElements(stream, objects);
  // The limit itself passes: 0x3FFFFFFF is accepted, and reserving it moves next_uid_ to
  // 0x40000000, far from where 32 bits wrap.
  const auto out_of_range = [](const StoredObject& object) {
    return object.uid == kInvalidUID || object.uid > Database::kLargestStoredUID;
  };
  if (stream.Failed() || stream.BytesLeft() > 0 || std::ranges::any_of(objects, out_of_range)) return std::nullopt;
  return objects;
}

bool IsPersistent(const Binding& binding) { return binding.factory && binding.factory->read_write; }

bool KeepsDocumentSettings(const Binding& binding) { return binding.factory && binding.factory->document_settings; }

std::string WriteDocumentSettings(const Boss& boss, int slot) {
  MemoryStream stream;
  boss.Class().bindings[slot].factory->document_settings(boss.ImplementationAt(slot), stream);
  return stream.TakeBytes();
}

bool ReadDocumentSettings(const Boss& boss, int slot, std::string bytes) {
  MemoryStream stream(std::move(bytes));
  boss.Class().bindings[slot].factory->document_settings(boss.ImplementationAt(slot), stream);
  return !stream.Failed() && stream.BytesLeft() == 0;
}

// The slot must have a factory with read_write; callers test that first.
std::string WriteState(const Boss& boss, int slot) {
  MemoryStream stream;
  boss.Class().bindings[slot].factory->read_write(boss.ImplementationAt(slot), stream);
  return stream.TakeBytes();
}

// Bytes left over are no failure here, whereas ReadDocumentSettings rejects them.
bool ReadState(const Boss& boss, int slot, std::string bytes) {
  MemoryStream stream(std::move(bytes));
  boss.Class().bindings[slot].factory->read_write(boss.ImplementationAt(slot), stream);
  return !stream.Failed();
}

}  // namespace

// Finds removed objects too, which the undo steps of SetLive rely on.
Database::Object& Database::ObjectTable::At(UID uid) {
  if (Object* found = Find(uid)) return *found;
  throw std::out_of_range("No object has UID " + std::to_string(uid.value) + ".");
}

std::pair<Database::Object*, bool> Database::ObjectTable::Enter(UID uid, const Object& object) {
  // The vector grows to a UID not far above the ones that it holds; each growth at least doubles it.
  constexpr size_t kGap = 1024;
  // With an empty vector UID 1 gives size 2, and UID 2 then gives size 4. UID 5000 is not below 2
  // * 4 + 1024 = 1032, so it goes to the map.
  if (uid.value >= dense_.size() && uid.value < 2 * dense_.size() + kGap) {
    dense_.resize(std::max<size_t>(uid.value + 1, 2 * dense_.size()));
    // Find looks in the vector alone for a UID below its size, so entries of the map that the
    // growth has overtaken must move.
    for (auto entry = sparse_.begin(); entry != sparse_.end();) {
      if (entry->first.value < dense_.size()) {
        dense_[entry->first.value] = entry->second;
        entry = sparse_.erase(entry);
      } else {
        ++entry;
      }
    }
  }
  if (uid.value < dense_.size()) {
    Object& held = dense_[uid.value];
    // An entry that exists is handed back unchanged, removed or not; PlaceObject decides what to
    // do with it.
    if (held.boss_class) return {&held, false};
    held = object;
    return {&held, true};
  }
  const auto [entry, is_new] = sparse_.try_emplace(uid, object);
  return {&entry->second, is_new};
}

// Placing the root also reserves UID 1, so the first new object gets 2.
Database::Database(ClassID root_class) { PlaceObject(kRootUID, root_class); }

Database::~Database() { Close(); }

void Database::Close() {
  // Never lowered again, so what destructors change is neither recorded nor marked as unsaved. A
  // second call, from the base destructor, finds an empty table.
  ++loading_;
  // Must precede the releases: the undo steps hold this database and references to its bosses.
  Host::Current().History().ForgetDatabase(*this);
  inval_handlers_.clear();
  // A destructor may query an object whose boss is gone already or was never made, hence the further rounds.
  for (bool released = true; released;) {
    std::vector<UID> owned;
    objects_.ForEach([&owned](UID uid, const Object& object) {
      if (object.owned) owned.push_back(uid);
    });
    std::ranges::sort(owned);
    for (const UID uid : owned) {
      Object& object = objects_.At(uid);
      // Cleared before the release, because a destructor may query this very object: it then finds
      // none, and no later round releases the boss twice.
      object.owned = object.live = false;
      object.boss->Release();
    }
    released = !owned.empty();
  }
  // A boss still entered here may be held by someone else, so it is cut loose before the table
  // goes.
  objects_.ForEach([](UID, const Object& object) {
    if (object.boss) object.boss->ForgetDatabase();
  });
  objects_.Clear();
}

const Database::Object* Database::FindLive(UID uid) const {
  const Object* found = objects_.Find(uid);
  return found && found->live ? found : nullptr;
}

Boss& Database::BossOf(UID uid) const {
  Object& object = objects_.At(uid);
  if (!object.boss) {
    const auto boss = Boss::Create(*object.boss_class, const_cast<Database*>(this), uid);
    // The local pointer gives up its reference on return; this one belongs to the table, and Close
    // releases it where owned is set.
    boss->AddRef();
    object.boss = boss.get();
    object.owned = true;
  }
  return *object.boss;
}

InterfacePtr<IVXUnknown> Database::QueryObject(UID uid, VXIID iid) const {
  const Object* object = FindLive(uid);
  if (!object) return nullptr;
  if (object->boss) return object->boss->QueryInterface(iid);
  // A type test that fails must not leave a boss behind: callers ask it of every object in the document.
  if (iid != IBossIdentity::kIID && object->boss_class->SlotOf(iid) < 0) return nullptr;
  return BossOf(uid).QueryInterface(iid);
}

ClassID Database::ClassOf(UID uid) const {
  const Object* object = FindLive(uid);
  return object ? object->boss_class->id : kInvalidClass;
}

// A sorted copy: the map has no order of its own, and the saved bytes follow this one.
std::vector<UID> Database::LiveUIDs() const {
  std::vector<UID> uids;
  objects_.ForEach([&uids](UID uid, const Object& object) {
    if (object.live) uids.push_back(uid);
  });
  std::ranges::sort(uids);
  return uids;
}

std::unique_ptr<IUIDWalk> Database::CreateUIDWalk() const { return std::make_unique<UIDWalk>(LiveUIDs()); }

bool Database::PlaceObject(UID uid, ClassID boss_class) {
  const BossClass* found = Host::Current().Classes().Find(boss_class);
  if (!found || uid == kInvalidUID) return false;
  const auto [entry, is_new] = objects_.Enter(uid, Object{.boss_class = found});
  Object& object = *entry;
  // A removed object of the same class comes back to life with the boss it had. One that is live,
  // or of another class, blocks the UID.
  if (!is_new && (object.live || object.boss_class != found)) return false;
  object.live = true;
  // Objects that no file stores lie above the UIDs that it may give, and leave those to new objects.
  if (uid <= kLargestStoredUID) ReserveUID(uid);
  return true;
}

void Database::UnplaceObject(UID uid) {
  if (Object* found = objects_.Find(uid)) found->live = false;
}

// An unknown class still uses up a UID, but leaves no undo step and no unsaved change.
UID Database::AddObject(ClassID boss_class) {
  const UID uid = NewUID();
  if (!PlaceObject(uid, boss_class)) return kInvalidUID;
  objects_.At(uid).live = false;
  SetLive(uid, true);
  return uid;
}

void Database::RemoveObject(UID uid) {
  if (Holds(uid)) SetLive(uid, false);
}

void Database::SetLive(UID uid, bool live) {
  objects_.At(uid).live = live;
  MarkChanged();
  // The step flips the flag, so it serves both ways: after a removal the first run gives true, the
  // next false. It looks the object up by UID because a growing table moves its entries.
  Host::Current().History().Record(*this, [this, uid] { objects_.At(uid).live ^= true; });
}

// Must run before the implementation changes, as it writes out the state as it stands. The change
// counts even where no state is recorded.
void Database::KeepForUndo(const Boss& boss, int slot) {
  MarkChanged();
  const ImplementationFactory& factory = *boss.Class().bindings[slot].factory;
  UndoHistory& history = Host::Current().History();
  if (!factory.read_write || !factory.snapshotted || !history.IsFirstChange(*this, boss.ImplementationAt(slot))) return;
  history.Record(*this, [&boss, slot, other = WriteState(boss, slot)]() mutable {
    // Swaps the kept state with the present one. With A kept and B present, the first run writes
    // out B, reads A and keeps B; the next does the reverse.
    ReadState(boss, slot, std::exchange(other, WriteState(boss, slot)));
  });
}

std::string Database::SavePlugInData() const {
  std::vector<StoredObject> stored;
  for (const UID uid : LiveUIDs()) {
    const BossClass& boss_class = *objects_.At(uid).boss_class;
    if (boss_class.is_hosts && !boss_class.is_persistent) continue;
    // Entered before its slots are looked at, so an object without persistent implementations is
    // stored too and exists again after loading.
    stored.push_back({uid, boss_class.id, {}});
    for (size_t slot = 0; slot < boss_class.bindings.size(); ++slot) {
      const Binding& binding = boss_class.bindings[slot];
      if (!IsPersistent(binding)) continue;
      stored.back().implementations.push_back(
          {binding.implementation, WriteState(BossOf(uid), static_cast<int>(slot))});
    }
  }
  MemoryStream stream;
  TransferElements(stream, stored);
  return stream.TakeBytes();
}

void Database::ReservePlugInUIDs(std::string_view bytes) {
  if (const auto stored = ParsePlugInData(bytes)) {
    for (const StoredObject& object : *stored) ReserveUID(object.uid);
  }
}

bool Database::LoadPlugInData(std::string_view bytes) {
  auto stored = ParsePlugInData(bytes);
  if (!stored) return false;
  // Reading may report changes; while this is raised they move the change count but do not mark
  // the database unsaved. Every return restores it.
  const ScopedValue loading(loading_, loading_ + 1);
  const UndoHistory::Suspension unrecorded(Host::Current().History());

  // All objects exist before any is read, since they refer to each other.
  for (const StoredObject& object : *stored) {
    const BossClass* boss_class = Host::Current().Classes().Find(object.boss_class);
    if (!boss_class) return false;
    // A host object must already be there with the same class. A plug-in's object is placed now,
    // so naming its UID twice fails the second time.
    const bool placed =
        boss_class->is_hosts ? ClassOf(object.uid) == object.boss_class : PlaceObject(object.uid, object.boss_class);
    if (!placed) return false;
  }
  for (StoredObject& object : *stored) {
    const Boss& boss = BossOf(object.uid);
    const std::vector<Binding>& bindings = boss.Class().bindings;
    for (StoredImplementation& implementation : object.implementations) {
      // Matched by implementation and not by slot, so the bindings of a class may change their
      // order between saving and loading.
      const auto binding = std::ranges::find(bindings, implementation.id, &Binding::implementation);
      if (binding == bindings.end() || !IsPersistent(*binding)) return false;
      if (!ReadState(boss, static_cast<int>(binding - bindings.begin()), std::move(implementation.bytes))) return false;
    }
  }
  return true;
}

std::string Database::SaveDocumentSettings() const {
  std::vector<StoredObject> stored;
  for (const UID uid : LiveUIDs()) {
    const BossClass& boss_class = *objects_.At(uid).boss_class;
    for (size_t slot = 0; slot < boss_class.bindings.size(); ++slot) {
      const Binding& binding = boss_class.bindings[slot];
      if (!KeepsDocumentSettings(binding)) continue;
      // An object gets its entry at the first slot that keeps settings; further slots of the same
      // UID join that entry.
      if (stored.empty() || stored.back().uid != uid) stored.push_back({uid, boss_class.id, {}});
      stored.back().implementations.push_back(
          {binding.implementation, WriteDocumentSettings(BossOf(uid), static_cast<int>(slot))});
    }
  }
  if (stored.empty()) return {};
  MemoryStream stream;
  TransferElements(stream, stored);
  return stream.TakeBytes();
}

bool Database::LoadDocumentSettings(std::string_view bytes) {
  auto stored = ParsePlugInData(bytes);
  if (!stored) return false;
  const ScopedValue loading(loading_, loading_ + 1);
  const UndoHistory::Suspension unrecorded(Host::Current().History());
  for (StoredObject& object : *stored) {
    // Nothing is placed here, so each object can be checked and read in one pass.
    if (!Holds(object.uid) || ClassOf(object.uid) != object.boss_class) return false;
    const Boss& boss = BossOf(object.uid);
    const std::vector<Binding>& bindings = boss.Class().bindings;
    for (StoredImplementation& implementation : object.implementations) {
      const auto binding = std::ranges::find(bindings, implementation.id, &Binding::implementation);
      if (binding == bindings.end() || !KeepsDocumentSettings(*binding)) return false;
      if (!ReadDocumentSettings(boss, static_cast<int>(binding - bindings.begin()), std::move(implementation.bytes))) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace host

UIDRef GetUIDRef(AnyInterface object) {
  const host::Boss* boss = host::Boss::Of(object);
  return boss && boss->GetDatabase() ? UIDRef(boss->GetDatabase(), boss->GetUID()) : UIDRef::gNull;
}

InterfacePtr<IVXUnknown> CreateObject(IDataBase* database, ClassID boss_class, VXIID iid) {
  if (!database) return CreateObject(boss_class, iid);
  const UID uid = database->AddObject(boss_class);
  auto object = database->QueryObject(uid, iid);
  // An object without the interface is taken out again. After an unknown class the UID is invalid,
  // and host::Database ignores its removal.
  if (!object) database->RemoveObject(uid);
  return object;
}

void PreDirty(const IVXUnknown* implementation) {
  const host::Boss* boss = host::Boss::Of(implementation);
  if (!boss || !boss->GetDatabase()) return;
  // What a constructor sets is the state to begin with, not a change.
  if (const int slot = boss->SlotOf(implementation); slot >= 0) boss->GetDatabase()->KeepForUndo(*boss, slot);
}

// A count, so these may nest. Changes made meanwhile still move the change count and can still be
// undone; they just do not mark the database unsaved. The database must outlive this object.
DBChangesMonitorDisabler::DBChangesMonitorDisabler(IDataBase* database_or_nil) : database_(database_or_nil) {
  if (database_) ++static_cast<host::Database*>(database_)->unmonitored_;
}

DBChangesMonitorDisabler::~DBChangesMonitorDisabler() {
  if (database_) --static_cast<host::Database*>(database_)->unmonitored_;
}

// Keeps what both lists hold, in the order and with the database of the first: {3, 9, 5} and {5,
// 9, 2} give {9, 5}.
UIDList UIDList::Join(const UIDList& a, const UIDList& b) {
  const std::unordered_set<UID> in_b(b.begin(), b.end());
  UIDList common(a.database_);
  for (const UID uid : a) {
    if (in_b.contains(uid)) common.Append(uid);
  }
  return common;
}

int32_t UIDList::PositionOf(UID uid) const {
  const auto found = std::ranges::find(uids_, uid);
  return found == uids_.end() ? -1 : static_cast<int32_t>(found - uids_.begin());
}

// A position outside the list appends: with three entries, -1, 3 and 7 all mean the end.
void UIDList::Insert(int32_t position, UID uid) {
  uids_.insert(position >= 0 && position < Count() ? uids_.begin() + position : uids_.end(), uid);
}

void UIDList::Remove(int32_t position) {
  if (position >= 0 && position < Count()) uids_.erase(uids_.begin() + position);
}

// Sized before the loop, so one loop serves both directions. A failed load leaves an empty list
// instead of a partial one; the database is not transferred.
void UIDList::ReadWriteXferObject(IVXStream& stream) {
  uids_.resize(stream.TransferCount(uids_.size()));
  for (UID& uid : uids_) stream.TransferUID(uid);
  if (stream.IsLoading() && stream.Failed()) uids_.clear();
}
