// The binding to the interface broker. Every procedure of the broker, the graphics engine and the font engine is found
// by name, kept in a table, and found again when the broker has unregistered an interface since.
#pragma once

#include <array>
#include <bit>
#include <exception>
#include <mutex>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "host/api/broker.h"

namespace ZOL_NT_MT {

// Binds only when every step succeeds. While bound, it does nothing and answers true.
bool ZOLClientInitialize(ZOLLookupProc lookup);
void ZOLClientTerminate();

// The names under which the procedures of one interface are asked for, in table order.
struct ZOLProcNameTable {
  template <class Procs>
  static constexpr ZOLProcNameTable Of() {
    return {Procs::kInterface, {Procs::kSelectors, ZOLProcCount<Procs>()}};
  }

  std::string VersionedName(size_t index) const;

  const char* interface;
  std::span<const char* const> selectors;
};

// 0 while unbound; the broker's own count is never 0.
uint64_t ZOLUnregisterCount();
// Changes with each binding, so that no table outlives the lookup function that filled it; 0 while unbound.
uint64_t ZOLBindingNumber();
// False, unless every procedure was found.
bool ZOLResolveProcs(const ZOLProcNameTable& names, std::span<ZOLProc> procs);

// The procedures of an interface that is reached through the lookup function.
template <class Procs>
struct ZOLInterfaceProcTable {
  Procs procs;
  uint64_t resolved_at;
  uint64_t binding;
};

// Null when the interface is unavailable; the next call then tries again.
template <class Procs>
const Procs* ZOLGetProcs() {
  static ZOLInterfaceProcTable<Procs> table{};
  const uint64_t count = ZOLUnregisterCount();
  if (count == 0) return nullptr;
  if (count != table.resolved_at || ZOLBindingNumber() != table.binding) {
    std::array<ZOLProc, ZOLProcCount<Procs>()> addresses{};
    if (!ZOLResolveProcs(ZOLProcNameTable::Of<Procs>(), addresses)) return nullptr;
    table = {std::bit_cast<Procs>(addresses), count, ZOLBindingNumber()};
  }
  return &table.procs;
}

// A broker error as an exception. It must not outlive the binding.
class CZOLError : public std::exception {
 public:
  CZOLError() = default;
  explicit CZOLError(ZOLError* adopted) : error_(adopted) {}
  CZOLError(const CZOLError& other);
  CZOLError& operator=(CZOLError other) noexcept {
    std::swap(error_, other.error_);
    return *this;
  }
  ~CZOLError() override;

  explicit operator bool() const { return error_ != nullptr; }
  const char* what() const noexcept override;

 private:
  ZOLError* error_ = nullptr;
};

// Adopts the reference.
[[noreturn]] void ZOLThrowError(ZOLError* error);

// Takes what a procedure returned: ZOLCheck(procs->GetType(graphic, &type)).
inline void ZOLCheck(ZOLError* error) {
  if (error) ZOLThrowError(error);
}

// Holds an atom; its text is valid for as long.
class ZOLStringAtom {
 public:
  ZOLStringAtom() = default;
  explicit ZOLStringAtom(const char* text);
  // Adds a reference of its own.
  explicit ZOLStringAtom(ZOLAtom* borrowed);
  ZOLStringAtom(const ZOLStringAtom& other) : ZOLStringAtom(other.atom_) {}
  ZOLStringAtom& operator=(ZOLStringAtom other) noexcept;
  ~ZOLStringAtom();

  ZOLAtom* get() const { return atom_; }
  // Equal texts give the same pointer; null without an atom.
  const char* Text() const { return text_; }

 private:
  ZOLAtom* atom_ = nullptr;
  const char* text_ = nullptr;
};

// Something that holds on to the broker and must let go when the binding ends. Nodes are static objects.
class LazyTerminate {
 public:
  LazyTerminate();
  LazyTerminate(const LazyTerminate&) = delete;
  LazyTerminate& operator=(const LazyTerminate&) = delete;
  virtual ~LazyTerminate();

  virtual bool Init() { return true; }
  virtual void Terminate() = 0;
};

// Asks an object for the procedures of one kind. False as soon as one is missing.
bool ZOLFillClassVTab(const ZOLProcNameTable& names, ZOLObject* object, std::span<ZOLProc> procs);

// The procedure tables of one kind, for engine objects that carry their own class: one table for each class seen.
class DelVTabListGeneric : public LazyTerminate {
 public:
  explicit DelVTabListGeneric(ZOLProcNameTable names) : names_(names) {}

  // Null for a class that lacks a procedure, without asking again until an interface is unregistered.
  const void* Lookup(ZOLObject* object);
  void Terminate() override;

 private:
  struct ZOLVTabGeneric;

  void Fill(ZOLVTabGeneric& entry, ZOLObject* object, const char* class_key) const;

  ZOLProcNameTable names_;
  ZOLVTabGeneric* first_ = nullptr;
  std::mutex lock_;
};

template <class Procs>
inline DelVTabListGeneric TDelVTabList{ZOLProcNameTable::Of<Procs>()};

template <class Procs>
const Procs* ZOLVTabListLookup(ZOLObject* object) {
  return static_cast<const Procs*>(TDelVTabList<Procs>.Lookup(object));
}

enum class Ownership { kAddReference, kAdopt };

// One reference to an engine object, or none.
class ZOLContainerBaseGeneric {
 public:
  ZOLContainerBaseGeneric() = default;
  explicit ZOLContainerBaseGeneric(ZOLObject* object, Ownership ownership = Ownership::kAddReference);
  ZOLContainerBaseGeneric(const ZOLContainerBaseGeneric& other) : ZOLContainerBaseGeneric(other.object_) {}
  ZOLContainerBaseGeneric(ZOLContainerBaseGeneric&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  ZOLContainerBaseGeneric& operator=(ZOLContainerBaseGeneric other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~ZOLContainerBaseGeneric() { Clear(); }

  ZOLObject* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  void Clear();

 private:
  ZOLObject* object_ = nullptr;
};

// A description marks a per-class kind with `static constexpr bool kPerClass = true`.
template <class Procs>
concept PerClassProcs = Procs::kPerClass;

// An engine object with its procedures; empty when they cannot be had. Calls read path->GetPathType(path.get(), ...).
template <class Procs>
class TZOLContainerBase : public ZOLContainerBaseGeneric {
 public:
  TZOLContainerBase() = default;
  explicit TZOLContainerBase(ZOLObject* object, Ownership ownership = Ownership::kAddReference)
      : ZOLContainerBaseGeneric(object, ownership) {
    if (!get()) return;
    if constexpr (PerClassProcs<Procs>) {
      procs_ = ZOLVTabListLookup<Procs>(get());
    } else {
      procs_ = ZOLGetProcs<Procs>();
    }
    if (!procs_) Clear();
  }

  const Procs* operator->() const { return procs_; }

 private:
  const Procs* procs_ = nullptr;
};

// Calls a creation procedure, which takes the place for the new object first. Empty when the interface is unavailable.
//   const auto progress = ZOLCreate<CZOLProgress>(&ZOLProgressProcs::NewNullProgress);
template <class Wrapper, class Procs, class Procedure, class... Arguments>
Wrapper ZOLCreate(Procedure Procs::*create, Arguments&&... arguments) {
  const auto* procs = ZOLGetProcs<Procs>();
  ZOLObject* object = nullptr;
  if (procs) ZOLCheck((procs->*create)(&object, std::forward<Arguments>(arguments)...));
  return Wrapper(object, Ownership::kAdopt);
}

using CZOLProgress = TZOLContainerBase<ZOLProgressProcs>;
using CZOLSharedBuffer = TZOLContainerBase<ZOLSharedBuffProcs>;

}  // namespace ZOL_NT_MT
