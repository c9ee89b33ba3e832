/*
 * Holds the one binding to the broker: the lookup function, the address of its unregister count
 * and the core errors, all shared file-wide. ZOLClientInitialize must succeed first; while unbound
 * the count reads 0, and ZOLGetProcs gives null. Interface tables are resolved by name through the
 * lookup function, whereas objects with a class of their own are asked for their methods, and the
 * result is kept per class. Ending the binding first lets every registered node release what it
 * holds, then drops the shared state.
 */
#include "artwork/zol_binding.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

#include "host/api/scope_guard.h"

namespace ZOL_NT_MT {
namespace {

// Must differ from 0, which is what static storage holds before constructors run.
constexpr int kStaticsReady = 13;

ZOLLookupProc lookup_proc = nullptr;
const uint64_t* unregister_count = nullptr;
// Only ever grows. After binding 1 ends, the next one is 2, so a table filled under 1 is resolved
// again even if the unregister counts happen to match.
uint64_t bindings_made = 0;
size_t primary_instance_offset = 0;
CZOLError core_errors[2];

// Set by a constructor, so that it reads 0 until the library's static objects are built.
struct StaticsMarker {
  StaticsMarker() { word = kStaticsReady; }

  volatile int word;
} statics_marker;

// The latest node comes first.
std::vector<LazyTerminate*>& TerminateList() {
  // Built on first use, so that nodes in other files can register whatever the order of static
  // construction.
  static std::vector<LazyTerminate*> nodes;
  return nodes;
}

bool ZOLBindErrorInterface() {
  const auto* errors = ZOLGetProcs<ZOLErrorProcs>();
  if (!errors) return false;
  for (int32_t number = 0; number < std::ssize(core_errors); ++number) {
    core_errors[number] = CZOLError(errors->GetCoreError(number));
  }
  // Only the first core error is required; the second may be empty.
  return static_cast<bool>(core_errors[0]);
}

void Unbind() {
  // The errors go first: their release needs procedures that cannot be had once the count's
  // address is gone.
  std::ranges::fill(core_errors, CZOLError());
  lookup_proc = nullptr;
  unregister_count = nullptr;
}

bool InitTerminateList() {
  const std::vector<LazyTerminate*>& nodes = TerminateList();
  const auto failed = std::ranges::find_if_not(nodes, &LazyTerminate::Init);
  if (failed == nodes.end()) return true;
  // Only the nodes before the failing one are undone. With A, B, C and a failure in B, A is
  // terminated and C was never started.
  std::for_each(nodes.begin(), failed, [](LazyTerminate* node) { node->Terminate(); });
  return false;
}

const char* ClassKeyOf(const ZOLObject* object) {
  ZOLPrimaryInstance primary{};
  std::memcpy(&primary, reinterpret_cast<const std::byte*>(object) + primary_instance_offset, sizeof primary);
  return primary.class_key;
}

}  // namespace

bool ZOLClientInitialize(ZOLLookupProc lookup) {
  if (lookup_proc) return true;
  if (!lookup) return false;
  // Set early because the resolving below reads it; the guard clears it again on every failing
  // return.
  lookup_proc = lookup;
  ++bindings_made;
  ScopeGuard unbind(Unbind);

  // Looked up directly, since ZOLGetProcs works only once the count's address, which comes from
  // these procedures, is known.
  std::array<ZOLProc, ZOLProcCount<ZOLCoreProcs>()> core{};
  for (size_t i = 0; i < core.size(); ++i) {
    core[i] = lookup(ZOLCoreProcs::kInterface, ZOLCoreProcs::kSelectors[i], ZOLCoreProcs::kSelectors[i]);
    if (!core[i]) return false;
  }
  unregister_count = std::bit_cast<ZOLCoreProcs>(core).ZOLGetUnregisterCountAddr();
  if (statics_marker.word != kStaticsReady) return false;

  const auto* containers = ZOLGetProcs<ZOLContainerProcs>();
  if (!containers) return false;
  primary_instance_offset = containers->GetOffsetToPrimaryInstance();
  if (!ZOLBindErrorInterface() || !ZOLGetProcs<ZOLStringProcs>() || !ZOLGetProcs<ZOLMemoryProcs>()) return false;
  // Comes last, so that a node's Init finds all of the interfaces above.
  if (!InitTerminateList()) return false;
  unbind.Dismiss();
  return true;
}

void ZOLClientTerminate() {
  if (!lookup_proc) return;
  // Must precede Unbind, as the nodes need the memory procedures to free their tables.
  for (LazyTerminate* node : TerminateList()) node->Terminate();
  Unbind();
}

std::string ZOLProcNameTable::VersionedName(size_t index) const {
  struct Irregular {
    std::string_view interface, selector, versioned_name;
  };
  static constexpr Irregular kIrregular[] = {
      {"RNDColorSpaceInterface", "ConvertColors", "RNDColorSpaceConvertColorsV4"},
      {"RNDColorSpaceInterface", "GetUniqueID", "RNDColorSpaceGetUniqueID"},
      {"ZOLContainerInterface", "GetOffsetToPrimaryInstance", "ZOLGetOffsetToPrimaryInstProc"},
  };
  for (const Irregular& entry : kIrregular) {
    if (entry.interface == interface && entry.selector == selectors[index]) return std::string(entry.versioned_name);
  }
  const std::string name = interface;
  // For example, "ZOLContainerInterface" with the selector "Release" gives
  // "ZOLContainerReleaseProc".
  return name.substr(0, name.rfind("Interface")) + selectors[index] + "Proc";
}

uint64_t ZOLUnregisterCount() { return unregister_count ? *unregister_count : 0; }

uint64_t ZOLBindingNumber() { return lookup_proc ? bindings_made : 0; }

bool ZOLResolveProcs(const ZOLProcNameTable& names, std::span<ZOLProc> procs) {
  for (size_t i = procs.size(); i-- > 0;) {
    procs[i] = lookup_proc ? lookup_proc(names.interface, names.selectors[i], names.VersionedName(i).c_str()) : nullptr;
    // May leave the array partly filled; ZOLGetProcs passes a temporary one, so its kept table
    // changes only on full success.
    if (!procs[i]) return false;
  }
  return true;
}

CZOLError::CZOLError(const CZOLError& other) : std::exception(other) {
  const auto* errors = other.error_ ? ZOLGetProcs<ZOLErrorProcs>() : nullptr;
  // Without the procedures the copy stays empty rather than hold a reference that was not counted.
  if (errors) errors->AddRef(error_ = other.error_);
}

CZOLError::~CZOLError() {
  if (const auto* errors = error_ ? ZOLGetProcs<ZOLErrorProcs>() : nullptr) errors->Release(error_);
}

const char* CZOLError::what() const noexcept {
  const auto* errors = error_ ? ZOLGetProcs<ZOLErrorProcs>() : nullptr;
  if (!errors) return "Invalid CZOLError";
  // The error keeps its message, and so the text, alive.
  const char* text = ZOLStringAtom(errors->GetErrorMessage(error_)).Text();
  return text ? text : "";
}

void ZOLThrowError(ZOLError* error) { ZOLHandleErrorPublic(CZOLError(error)); }

ZOLStringAtom::ZOLStringAtom(const char* text) {
  const auto* strings = ZOLGetProcs<ZOLStringProcs>();
  if (!strings) return;
  atom_ = strings->NewStringAtom(text);
  text_ = strings->GetCString(atom_);
}

ZOLStringAtom::ZOLStringAtom(ZOLAtom* borrowed) {
  const auto* strings = ZOLGetProcs<ZOLStringProcs>();
  if (!strings || !borrowed) return;
  strings->AddRef(atom_ = borrowed);
  text_ = strings->GetCString(atom_);
}

// The old atom leaves in the parameter and is released with it, which also makes self-assignment
// harmless.
ZOLStringAtom& ZOLStringAtom::operator=(ZOLStringAtom other) noexcept {
  std::swap(atom_, other.atom_);
  std::swap(text_, other.text_);
  return *this;
}

ZOLStringAtom::~ZOLStringAtom() {
  if (const auto* strings = atom_ ? ZOLGetProcs<ZOLStringProcs>() : nullptr) strings->DeleteStringAtom(atom_);
}

// A node built while a binding exists gets no Init call for it, but is still terminated with it.
LazyTerminate::LazyTerminate() { TerminateList().insert(TerminateList().begin(), this); }

LazyTerminate::~LazyTerminate() { std::erase(TerminateList(), this); }

bool ZOLFillClassVTab(const ZOLProcNameTable& names, ZOLObject* object, std::span<ZOLProc> procs) {
  const auto* containers = ZOLGetProcs<ZOLContainerProcs>();
  if (!containers) return false;
  for (size_t i = 0; i < procs.size(); ++i) {
    const ZOLStringAtom selector(names.selectors[i]);
    const ZOLStringAtom versioned_name(names.VersionedName(i).c_str());
    // An error from the broker is thrown, while a procedure that comes back null only ends the
    // filling with false.
    ZOLCheck(containers->GetMethod(&procs[i], object, selector.get(), versioned_name.get(), /*required=*/false));
    if (!procs[i]) return false;
  }
  return true;
}

// One block of the broker's memory: this header, then the procedures.
struct DelVTabListGeneric::ZOLVTabGeneric {
  static void Destroy(ZOLVTabGeneric* entry) {
    std::destroy_at(entry);
    if (const auto* memory = ZOLGetProcs<ZOLMemoryProcs>()) memory->Free(entry);
  }

  ZOLProc* Procs() { return reinterpret_cast<ZOLProc*>(this + 1); }

  ZOLVTabGeneric* next = nullptr;
  ZOLStringAtom class_atom;
  uint64_t resolved_at = 0;
  bool valid = false;
};

void DelVTabListGeneric::Fill(ZOLVTabGeneric& entry, ZOLObject* object, const char* class_key) const {
  // Read before the filling, so that an interface unregistered meanwhile makes the entry stale and
  // the next lookup fills it again.
  entry.resolved_at = ZOLUnregisterCount();
  entry.class_atom = ZOLStringAtom(class_key);
  entry.valid = false;  // Should the filling throw.
  entry.valid = ZOLFillClassVTab(names_, object, {entry.Procs(), names_.selectors.size()});
}

const void* DelVTabListGeneric::Lookup(ZOLObject* object) {
  const char* class_key = object && lookup_proc ? ClassKeyOf(object) : nullptr;
  if (!class_key) return nullptr;
  const std::lock_guard locked(lock_);

  // Compares pointers, not characters: equal atom texts share one address, and the entry's atom
  // keeps that address valid.
  ZOLVTabGeneric* entry = first_;
  while (entry && entry->class_atom.Text() != class_key) entry = entry->next;
  if (!entry) {
    const auto* memory = ZOLGetProcs<ZOLMemoryProcs>();
    // On a 64-bit build the header takes 40 bytes, so a kind with five procedures needs 40 + 5 * 8
    // = 80.
    void* block = memory ? memory->Alloc(sizeof(ZOLVTabGeneric) + names_.selectors.size() * sizeof(ZOLProc)) : nullptr;
    if (!block) return nullptr;
    entry = std::construct_at(static_cast<ZOLVTabGeneric*>(block));
    ScopeGuard discard([entry] { ZOLVTabGeneric::Destroy(entry); });
    Fill(*entry, object, class_key);
    discard.Dismiss();
    // An invalid entry is linked in as well, which is how a class that lacks a procedure is
    // remembered.
    entry->next = std::exchange(first_, entry);
  } else if (entry->resolved_at != ZOLUnregisterCount()) {
    // Refilled in place, so the table keeps its address.
    Fill(*entry, object, class_key);
  }
  return entry->valid ? entry->Procs() : nullptr;
}

// Each entry is unlinked before it is freed, and the empty list can fill again under a later
// binding.
void DelVTabListGeneric::Terminate() {
  while (first_) ZOLVTabGeneric::Destroy(std::exchange(first_, first_->next));
}

ZOLContainerBaseGeneric::ZOLContainerBaseGeneric(ZOLObject* object, Ownership ownership) {
  const auto* containers = object ? ZOLGetProcs<ZOLContainerProcs>() : nullptr;
  // Adopting takes over the caller's reference; otherwise an AddRef that returns 0 leaves the
  // container empty.
  if (containers && (ownership == Ownership::kAdopt || containers->AddRef(object) != 0)) object_ = object;
}

void ZOLContainerBaseGeneric::Clear() {
  ZOLObject* object = std::exchange(object_, nullptr);
  if (const auto* containers = object ? ZOLGetProcs<ZOLContainerProcs>() : nullptr) containers->Release(object);
}

}  // namespace ZOL_NT_MT
