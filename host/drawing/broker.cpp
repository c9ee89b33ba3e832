#include "host/drawing/broker.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

struct ZOLAtom {
  std::string text;
  int32_t references = 0;
};

struct ZOLError {
  ZOLAtom* message;
  int32_t references = 1;
};

namespace host {
namespace {

struct Broker {
  std::unordered_map<std::string_view, std::unique_ptr<ZOLAtom>> atoms;
  std::vector<const ProcSet*> interfaces;
  uint64_t unregister_count = 1;
};

Broker& TheBroker() {
  static Broker broker;
  return broker;
}

// The versioned name is not looked at: there is one version of everything.
ZOLProc Lookup(const char* interface, const char* selector, const char*) {
  for (const ProcSet* procs : TheBroker().interfaces) {
    if (procs->Interface() == interface) return procs->Find(selector);
  }
  return nullptr;
}

void UnregisterInterface(const char* interface) {
  std::erase_if(TheBroker().interfaces, [&](const ProcSet* procs) { return procs->Interface() == interface; });
  ++TheBroker().unregister_count;
}

ZOLError* GetMethod(ZOLProc* out, ZOLObject* object, ZOLAtom* selector, ZOLAtom*, bool required) {
  *out = static_cast<EngineObject*>(object)->Class().FindMethod(selector->text.c_str());
  return required && !*out ? NewBrokerError("the object lacks a required method") : nullptr;
}

ZOLError* GetCoreError(int32_t number) {
  constexpr const char* kMessages[] = {"out of memory", "bad parameter"};
  return number >= 0 && number < std::ssize(kMessages) ? NewBrokerError(kMessages[number]) : nullptr;
}

void ReleaseError(ZOLError* error) {
  if (!error || --error->references > 0) return;
  const std::unique_ptr<ZOLError> owned(error);
  ReleaseAtom(owned->message);
}

const EngineClass kProgressClass("NullProgress");
const EngineClass kSharedBufferClass("SharedBuffer");

struct NullProgress final : EngineObject {
  NullProgress() : EngineObject(kProgressClass) {}
};

const BrokerInterface kCore{ZOLCoreProcs{
    .ZOLRegisterProcAddress = NeverCalled,
    .ZOLReportError = NeverCalled,
    .ZOLUnregisterInterface = UnregisterInterface,
    .ZOLGetUnregisterCountAddr = []() -> const uint64_t* { return &TheBroker().unregister_count; },
    .ZOLIsMultiThreaded = NeverCalled,
}};

const BrokerInterface kContainers{ZOLContainerProcs{
    .NewFullContainer = NeverCalled,
    .NewContainer = NeverCalled,
    .CloneContainer = NeverCalled,
    .AddRef = EngineObject::AddRef,
    .Release = EngineObject::Release,
    .DecrementWithoutDelete = NeverCalled,
    .DeleteUnownedContainer = NeverCalled,
    .RegisterInterface = NeverCalled,
    .RegisterInstance = NeverCalled,
    .GetMethod = GetMethod,
    .GetParentMethod = NeverCalled,
    .GetInstance = NeverCalled,
    .NGetInstance = NeverCalled,
    .GetSignature = NeverCalled,
    .DebugGetRefCountAddr = NeverCalled,
    .GetOffsetToPrimaryInstance = []() -> size_t { return offsetof(ZOLObject, primary); },
}};

const BrokerInterface kStrings{ZOLStringProcs{
    .NewStringAtom = NewAtom,
    .DeleteStringAtom = ReleaseAtom,
    .GetCString = [](ZOLAtom* atom) { return atom ? atom->text.c_str() : nullptr; },
    .AddRef = RetainAtom,
}};

const BrokerInterface kMemory{ZOLMemoryProcs{
    .Alloc = [](size_t size) { return std::malloc(size); },
    .Realloc = NeverCalled,
    .Free = [](void* memory) { std::free(memory); },
    .GetBlockSize = NeverCalled,
}};

const BrokerInterface kErrors{ZOLErrorProcs{
    .NewError = NewBrokerError,
    .GetCoreError = GetCoreError,
    .AddRef = [](ZOLError* error) { ++error->references; },
    .Release = ReleaseError,
    .GetErrorMessage = [](ZOLError* error) { return error->message; },
    .GetComponent = NeverCalled,
    .GetID = NeverCalled,
    .GetErrorInfo = NeverCalled,
}};

const BrokerInterface kProgress{ZOLProgressProcs{
    .NewNullProgress = [](ZOLObject** out) -> ZOLError* {
      *out = EngineRef<NullProgress>::Make().HandOver();
      return nullptr;
    },
    .NewClientProgress = NeverCalled,
    .AddRef = EngineObject::AddRef,
    .Release = EngineObject::Release,
    .Update = NeverCalled,
}};

const BrokerInterface kSharedBuffers{ZOLSharedBuffProcs{
    .NewBuffer = NeverCalled,
    .DeleteUnowned = NeverCalled,
    .AddRef = EngineObject::AddRef,
    .Release = EngineObject::Release,
    .GetBuffer = [](ZOLObject* buffer) { return static_cast<SharedBuffer*>(buffer)->bytes.data(); },
    .GetSize = [](ZOLObject* buffer) { return static_cast<SharedBuffer*>(buffer)->bytes.size(); },
}};

}  // namespace

void NeverCalled() { throw std::logic_error("this host offers that engine procedure by name only"); }

ZOLProc ProcSet::Find(const char* selector) const {
  const auto found = by_selector_.find(selector);
  return found == by_selector_.end() ? nullptr : found->second;
}

BrokerInterface::BrokerInterface(ProcSet procs) : procs_(std::move(procs)) {
  TheBroker().interfaces.push_back(&procs_);
}

BrokerInterface::~BrokerInterface() { UnregisterInterface(procs_.Interface().c_str()); }

EngineClass::EngineClass(const char* name, std::vector<ProcSet> methods)
    : name_(NewAtom(name)), methods_(std::move(methods)) {}

EngineClass::~EngineClass() { ReleaseAtom(name_); }

const char* EngineClass::Key() const { return name_->text.c_str(); }

ZOLProc EngineClass::FindMethod(const char* selector) const {
  for (const ProcSet& procs : methods_) {
    if (const ZOLProc method = procs.Find(selector)) return method;
  }
  return nullptr;
}

int32_t EngineObject::AddRef(ZOLObject* object) {
  return object ? ++static_cast<EngineObject*>(object)->references_ : 0;
}

void EngineObject::Release(ZOLObject* object) {
  auto* counted = static_cast<EngineObject*>(object);
  if (counted && --counted->references_ == 0) delete counted;
}

SharedBuffer::SharedBuffer(size_t size) : EngineObject(kSharedBufferClass), bytes(size) {}

ZOLError* NewBrokerError(const char* message) { return new ZOLError{message ? NewAtom(message) : nullptr}; }

ZOLAtom* NewAtom(const char* text) {
  auto& atoms = TheBroker().atoms;
  auto found = atoms.find(text);
  if (found == atoms.end()) {
    auto atom = std::make_unique<ZOLAtom>(ZOLAtom{text});
    const std::string_view key = atom->text;
    found = atoms.emplace(key, std::move(atom)).first;
  }
  RetainAtom(found->second.get());
  return found->second.get();
}

void RetainAtom(ZOLAtom* atom) {
  if (atom) ++atom->references;
}

void ReleaseAtom(ZOLAtom* atom) {
  if (atom && --atom->references == 0) TheBroker().atoms.erase(TheBroker().atoms.find(atom->text));
}

}  // namespace host

GRUser& GRUser::Instance() {
  static GRUser user;
  return user;
}

ZOLLookupProc GRUser::GetBrokerLookup() const { return host::Lookup; }
