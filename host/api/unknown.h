// The component model. A component object (a "boss") is a set of implementations, one for each of its interfaces,
// that share one reference count and reach each other with Query. Everything runs on the main thread.
#pragma once

#include <concepts>
#include <cstddef>
#include <utility>

#include "host/api/ids.h"

namespace host {
class Boss;
}

// Holds one counted reference, or none.
template <class T>
class InterfacePtr {
 public:
  InterfacePtr() = default;
  InterfacePtr(std::nullptr_t) {}
  InterfacePtr(const InterfacePtr& other) : InterfacePtr(other.object_) {}
  InterfacePtr(InterfacePtr&& other) noexcept : object_(other.Detach()) {}
  template <class U>
  requires std::convertible_to<U*, T*> InterfacePtr(InterfacePtr<U> other) : object_(other.Detach()) {}
  ~InterfacePtr() {
    if (object_) object_->Release();
  }

  // Adds a reference of its own to a borrowed object.
  explicit InterfacePtr(T* borrowed) : object_(borrowed) {
    if (object_) object_->AddRef();
  }

  InterfacePtr& operator=(InterfacePtr other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }
  bool operator==(const InterfacePtr&) const = default;
  void reset() { *this = nullptr; }

  // The same reference as a more derived interface, which the object must be.
  template <class Derived>
  InterfacePtr<Derived> DownCast() && {
    InterfacePtr<Derived> result;
    result.object_ = static_cast<Derived*>(Detach());
    return result;
  }

 private:
  template <class>
  friend class InterfacePtr;
  // Counts the reference that it hands out itself.
  friend class host::Boss;

  T* Detach() { return std::exchange(object_, nullptr); }

  T* object_ = nullptr;
};

// Base of every interface. An interface names its number in a member `static constexpr VXIID kIID`.
class IVXUnknown {
 public:
  IVXUnknown(const IVXUnknown&) = delete;
  IVXUnknown& operator=(const IVXUnknown&) = delete;

  virtual InterfacePtr<IVXUnknown> QueryInterface(VXIID iid) const = 0;
  virtual void AddRef() const = 0;
  virtual void Release() const = 0;

 protected:
  IVXUnknown() = default;
  virtual ~IVXUnknown() = default;
};

// The boss itself: two interfaces belong to one object exactly when they give the same identity.
class IBossIdentity : public IVXUnknown {
 public:
  static constexpr VXIID kIID{306};
};

// Base of every implementation. It is constructed on the first query for its interface and destroyed with its boss.
template <class I>
class CVXUnknown : public I {
 public:
  using Interface = I;

  explicit CVXUnknown(IBossIdentity* boss) : boss_(boss) {}

  InterfacePtr<IVXUnknown> QueryInterface(VXIID iid) const override { return boss_->QueryInterface(iid); }
  void AddRef() const final { boss_->AddRef(); }
  void Release() const final { boss_->Release(); }

 protected:
  IBossIdentity* OwnBoss() const { return boss_; }

 private:
  IBossIdentity* boss_;
};

// Base of an implementation without a boss, which lives on the stack or inside another object.
template <class I>
class CStandaloneUnknown : public I {
 public:
  InterfacePtr<IVXUnknown> QueryInterface(VXIID) const override { return nullptr; }
  void AddRef() const final {}
  void Release() const final {}
};

// A parameter that borrows any interface of an object, or nil, however the caller holds it.
class AnyInterface {
 public:
  AnyInterface(std::nullptr_t) {}
  AnyInterface(const IVXUnknown* object) : object_(object) {}
  AnyInterface(const IVXUnknown& object) : object_(&object) {}
  template <class T>
  AnyInterface(const InterfacePtr<T>& object) : object_(object.get()) {}

  const IVXUnknown* get() const { return object_; }

 private:
  const IVXUnknown* object_ = nullptr;
};

// Another interface of the same object; nil when the object is nil or lacks it. `iid` is for the interfaces that an
// object carries under a second number.
template <class T>
InterfacePtr<T> Query(AnyInterface object, VXIID iid = T::kIID) {
  if (!object.get()) return nullptr;
  return object.get()->QueryInterface(iid).template DownCast<T>();
}

// The class of the object's boss; kInvalidClass when it has none.
ClassID GetClass(AnyInterface object);

InterfacePtr<IVXUnknown> CreateObject(ClassID boss_class, VXIID iid);

// A new object without a database; nil when the class is unknown or lacks the interface.
template <class T>
InterfacePtr<T> CreateObject(ClassID boss_class, VXIID iid = T::kIID) {
  return CreateObject(boss_class, iid).template DownCast<T>();
}

// The one object that carries the stateless helpers of the host and of the plug-in.
namespace UtilsBoss {

InterfacePtr<IVXUnknown> QueryUtils(VXIID iid);

template <class T>
InterfacePtr<T> QueryUtils(VXIID iid = T::kIID) {
  return QueryUtils(iid).template DownCast<T>();
}

}  // namespace UtilsBoss
