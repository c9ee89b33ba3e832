// Persistent objects. There is one database for each document, each book and the application workspace.
#pragma once

#include <memory>

#include "host/api/files.h"

class IUIDWalk {
 public:
  virtual ~IUIDWalk() = default;

  // Every UID of the database in ascending order, then kInvalidUID.
  virtual UID Next() = 0;
};

class IDataBase {
 public:
  virtual ~IDataBase() = default;

  // Nil for an invalid or deleted UID and for a missing interface, so it also serves as a type test.
  virtual InterfacePtr<IVXUnknown> QueryObject(UID uid, VXIID iid) const = 0;
  virtual bool Holds(UID uid) const = 0;
  // The document, the book or the application workspace.
  virtual UID RootObject() const = 0;
  virtual ClassID ClassOf(UID uid) const = 0;
  virtual std::unique_ptr<IUIDWalk> CreateUIDWalk() const = 0;

  // Both are undoable, and undo and redo restore the same UIDs. A reference to a removed object stays safe and keeps
  // its UIDRef.
  virtual UID AddObject(ClassID boss_class) = 0;
  virtual void RemoveObject(UID uid) = 0;

  // None when it was never saved.
  virtual std::optional<TRFile> File() const = 0;
  // The file from which an untitled document was made.
  virtual std::optional<TRFile> SourceFile() const = 0;
  virtual bool HasUnsavedChanges() const = 0;
  virtual bool SupportsUndo() const = 0;

  // Bracket a change that an object makes while it is being read; it makes no undo step.
  virtual void BeginLoadFixUp() = 0;
  virtual void EndLoadFixUp() = 0;
};

// May outlive its database as long as it is not followed.
class UIDRef {
 public:
  static const UIDRef gNull;

  constexpr UIDRef() = default;
  constexpr UIDRef(IDataBase* database, UID uid) : database_(database), uid_(uid) {}

  IDataBase* GetDataBase() const { return database_; }
  UID GetUID() const { return uid_; }
  // Whether it has a database and a UID; the object may still be gone.
  bool IsValid() const { return database_ && uid_ != kInvalidUID; }
  bool operator==(const UIDRef&) const = default;

 private:
  IDataBase* database_ = nullptr;
  UID uid_;
};

inline constexpr UIDRef UIDRef::gNull{};

// Ordered UIDs of one database.
class UIDList {
 public:
  UIDList() = default;
  explicit UIDList(IDataBase* database, N4Vector<UID> uids = {}) : database_(database), uids_(std::move(uids)) {}
  explicit UIDList(const UIDRef& only) : database_(only.GetDataBase()), uids_{only.GetUID()} {}

  // What both hold, in the order of `a`.
  static UIDList Join(const UIDList& a, const UIDList& b);

  IDataBase* GetDataBase() const { return database_; }
  int32_t Count() const { return static_cast<int32_t>(uids_.size()); }
  bool IsEmpty() const { return uids_.empty(); }
  // kInvalidUID outside the list.
  UID operator[](int32_t index) const { return index >= 0 && index < Count() ? uids_[index] : kInvalidUID; }
  UID First() const { return (*this)[0]; }
  UIDRef RefAt(int32_t index) const { return {database_, (*this)[index]}; }
  // The lowest position, or -1.
  int32_t PositionOf(UID uid) const;
  bool Holds(UID uid) const { return PositionOf(uid) >= 0; }
  auto begin() const { return uids_.begin(); }
  auto end() const { return uids_.end(); }

  void Append(UID uid) { uids_.push_back(uid); }
  // A position outside the list appends.
  void Insert(int32_t position, UID uid);
  void Remove(int32_t position);
  void Clear() { uids_.clear(); }

  void ReadWriteXferObject(IVXStream& stream);
  bool operator==(const UIDList&) const = default;

 private:
  IDataBase* database_ = nullptr;
  N4Vector<UID> uids_;
};

// Where an object is stored: nowhere, for an in-memory object. These answer inside a constructor too.
UIDRef GetUIDRef(AnyInterface object);
inline IDataBase* GetDataBase(AnyInterface object) { return GetUIDRef(object).GetDataBase(); }
inline UID UIDOf(AnyInterface object) { return GetUIDRef(object).GetUID(); }

template <class T>
InterfacePtr<T> Query(const IDataBase* database, UID uid, VXIID iid = T::kIID) {
  if (!database) return nullptr;
  return database->QueryObject(uid, iid).template DownCast<T>();
}

template <class T>
InterfacePtr<T> Query(const UIDRef& ref, VXIID iid = T::kIID) {
  return Query<T>(ref.GetDataBase(), ref.GetUID(), iid);
}

template <class T>
InterfacePtr<T> QueryRoot(const IDataBase* database, VXIID iid = T::kIID) {
  return database ? Query<T>(database, database->RootObject(), iid) : nullptr;
}

InterfacePtr<IVXUnknown> CreateObject(IDataBase* database, ClassID boss_class, VXIID iid);

// A new object in the database; with none, an in-memory object of the same class.
template <class T>
InterfacePtr<T> CreateObject(IDataBase* database, ClassID boss_class, VXIID iid = T::kIID) {
  return CreateObject(database, boss_class, iid).template DownCast<T>();
}

// A persistent implementation calls PreDirty(this) before it changes. That keeps its state for undo and marks the
// database as changed; without a database it does nothing.
void PreDirty(const IVXUnknown* implementation);

// Base of an implementation that is saved, but that undo neither reverts nor reloads.
template <class I>
class CPersistDontSnapshotInterface : public CVXUnknown<I> {
 public:
  static constexpr bool kSnapshotted = false;

  using CVXUnknown<I>::CVXUnknown;
};

// Changes within the scope are written by the next save, but do not count as unsaved changes.
class [[nodiscard]] DBChangesMonitorDisabler {
 public:
  explicit DBChangesMonitorDisabler(IDataBase* database_or_nil);
  DBChangesMonitorDisabler(const DBChangesMonitorDisabler&) = delete;
  DBChangesMonitorDisabler& operator=(const DBChangesMonitorDisabler&) = delete;
  ~DBChangesMonitorDisabler();

 private:
  IDataBase* database_;
};
