// The host's side of the interface broker: the base of all engine objects, and the offering of procedures by name.
#pragma once

#include <array>
#include <bit>
#include <concepts>
#include <map>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "host/api/broker.h"

// What the plug-in sees of an engine object.
struct ZOLObject {
  ZOLPrimaryInstance primary;
};

namespace host {

// Procedures by selector.
class ProcSet {
 public:
  template <class Procs>
  ProcSet(const Procs& procs) : interface_(Procs::kInterface) {
    const auto addresses = std::bit_cast<std::array<ZOLProc, ZOLProcCount<Procs>()>>(procs);
    for (size_t i = 0; i < addresses.size(); ++i) by_selector_[Procs::kSelectors[i]] = addresses[i];
  }

  const std::string& Interface() const { return interface_; }
  ZOLProc Find(const char* selector) const;

 private:
  std::string interface_;
  std::map<std::string, ZOLProc, std::less<>> by_selector_;
};

// Fills the place of a procedure that must resolve but that nobody calls.
[[noreturn]] void NeverCalled();

// A static object that offers one interface through the lookup function:
//   const BrokerInterface kPaths{RNDPathProcs{.GetPathType = ...}};
class BrokerInterface {
 public:
  explicit BrokerInterface(ProcSet procs);
  BrokerInterface(const BrokerInterface&) = delete;
  BrokerInterface& operator=(const BrokerInterface&) = delete;
  ~BrokerInterface();

 private:
  ProcSet procs_;
};

// A static object that names a class of engine objects, with the per-class procedures that they answer.
class EngineClass {
 public:
  explicit EngineClass(const char* name, std::vector<ProcSet> methods = {});
  EngineClass(const EngineClass&) = delete;
  EngineClass& operator=(const EngineClass&) = delete;
  ~EngineClass();

  const char* Key() const;
  ZOLProc FindMethod(const char* selector) const;

 private:
  ZOLAtom* name_;
  std::vector<ProcSet> methods_;
};

class EngineObject : public ZOLObject {
 public:
  EngineObject(const EngineObject&) = delete;
  EngineObject& operator=(const EngineObject&) = delete;

  // As procedures: every interface's AddRef and Release.
  static int32_t AddRef(ZOLObject* object);
  static void Release(ZOLObject* object);

  const EngineClass& Class() const { return *static_cast<const EngineClass*>(primary.reserved); }

 protected:
  explicit EngineObject(const EngineClass& engine_class) : ZOLObject{{&engine_class, engine_class.Key()}} {}
  virtual ~EngineObject() = default;

 private:
  int32_t references_ = 0;
};

// The engine object as a T; nil for nil and for another kind. Every procedure asks it of its handles, so a final class
// is told by its type alone, without a dynamic cast's walk of the hierarchy.
template <class T>
T* EngineCast(ZOLObject* object) {
  auto* engine_object = static_cast<EngineObject*>(object);
  if (!engine_object) return nullptr;
  if constexpr (std::is_final_v<T>) {
    return typeid(*engine_object) == typeid(T) ? static_cast<T*>(engine_object) : nullptr;
  } else {
    return dynamic_cast<T*>(engine_object);
  }
}

// Holds one reference to an engine object, or none.
template <class T>
class EngineRef {
 public:
  EngineRef() = default;
  explicit EngineRef(T* borrowed) : object_(borrowed) { EngineObject::AddRef(object_); }
  EngineRef(const EngineRef& other) : EngineRef(other.object_) {}
  EngineRef(EngineRef&& other) noexcept : object_(other.HandOver()) {}
  template <class U>
  requires std::convertible_to<U*, T*> EngineRef(EngineRef<U> other) : object_(other.HandOver()) {}
  ~EngineRef() { EngineObject::Release(object_); }

  template <class... Arguments>
  static EngineRef Make(Arguments&&... arguments) {
    return EngineRef(new T(std::forward<Arguments>(arguments)...));
  }

  EngineRef& operator=(EngineRef other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }
  // Gives the reference to the caller of a creation procedure.
  T* HandOver() { return std::exchange(object_, nullptr); }

 private:
  T* object_ = nullptr;
};

class SharedBuffer final : public EngineObject {
 public:
  explicit SharedBuffer(size_t size);

  std::vector<std::byte> bytes;
};

// The broker's own procedures, for the engines. Each of the first two hands a reference to its caller.
ZOLError* NewBrokerError(const char* message);
ZOLAtom* NewAtom(const char* text);
void RetainAtom(ZOLAtom* atom);
void ReleaseAtom(ZOLAtom* atom);

}  // namespace host
