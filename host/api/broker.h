// The interface broker, through which the graphics engine and the font engine are reached. Nothing of them is linked:
// every procedure is found by name.
//
// An interface is described by a struct with one typed member for each procedure, in the order of its kSelectors.
// ZOLProc stands for a procedure that must resolve but that nobody calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

// Opaque and counted.
struct ZOLObject;
struct ZOLAtom;
struct ZOLError;

using ZOLProc = void (*)();
// Null when the broker has no such procedure.
using ZOLLookupProc = ZOLProc (*)(const char* interface, const char* selector, const char* versioned_name);

template <class Procs>
constexpr size_t ZOLProcCount() {
  static_assert(sizeof(Procs) == std::size(Procs::kSelectors) * sizeof(ZOLProc), "one member for each selector");
  return std::size(Procs::kSelectors);
}

class GRUser {
 public:
  static GRUser& Instance();

  ZOLLookupProc GetBrokerLookup() const;
};

// The host catches std::exception wherever it calls into a plug-in.
template <class Error>
[[noreturn]] void ZOLHandleErrorPublic(const Error& error) {
  throw error;
}

// Lies in every object, at GetOffsetToPrimaryInstance.
struct ZOLPrimaryInstance {
  const void* reserved;
  const char* class_key;  // The text of the atom that names the object's class.
};

struct ZOLCoreProcs {
  static constexpr const char* kInterface = "ZOL";
  static constexpr const char* kSelectors[] = {"ZOLRegisterProcAddress", "ZOLReportError", "ZOLUnregisterInterface",
                                               "ZOLGetUnregisterCountAddr", "ZOLIsMultiThreaded"};

  ZOLProc ZOLRegisterProcAddress, ZOLReportError;
  void (*ZOLUnregisterInterface)(const char* interface);
  // The count starts at 1 and changes whenever an interface is unregistered.
  const uint64_t* (*ZOLGetUnregisterCountAddr)();
  ZOLProc ZOLIsMultiThreaded;
};

struct ZOLContainerProcs {
  static constexpr const char* kInterface = "ZOLContainerInterface";
  static constexpr const char* kSelectors[] = {"NewFullContainer",
                                               "NewContainer",
                                               "CloneContainer",
                                               "AddRef",
                                               "Release",
                                               "DecrementWithoutDelete",
                                               "DeleteUnownedContainer",
                                               "RegisterInterface",
                                               "RegisterInstance",
                                               "GetMethod",
                                               "GetParentMethod",
                                               "GetInstance",
                                               "NGetInstance",
                                               "GetSignature",
                                               "DebugGetRefCountAddr",
                                               "GetOffsetToPrimaryInstance"};

  ZOLProc NewFullContainer, NewContainer, CloneContainer;
  // 0 on failure.
  int32_t (*AddRef)(ZOLObject* object);
  void (*Release)(ZOLObject* object);
  ZOLProc DecrementWithoutDelete, DeleteUnownedContainer, RegisterInterface, RegisterInstance;
  // A procedure of the object's class. One that the class lacks is null, and an error only when it is required.
  ZOLError* (*GetMethod)(ZOLProc* out, ZOLObject* object, ZOLAtom* selector, ZOLAtom* versioned_name, bool required);
  ZOLProc GetParentMethod, GetInstance, NGetInstance, GetSignature, DebugGetRefCountAddr;
  size_t (*GetOffsetToPrimaryInstance)();
};

// There is one atom for each text, and its text stays where it is while the atom is referenced.
struct ZOLStringProcs {
  static constexpr const char* kInterface = "ZOLStringInterface";
  static constexpr const char* kSelectors[] = {"NewStringAtom", "DeleteStringAtom", "GetCString", "AddRef"};

  ZOLAtom* (*NewStringAtom)(const char* text);
  void (*DeleteStringAtom)(ZOLAtom* atom);
  const char* (*GetCString)(ZOLAtom* atom);
  void (*AddRef)(ZOLAtom* atom);
};

struct ZOLMemoryProcs {
  static constexpr const char* kInterface = "ZOLMemoryInterface";
  static constexpr const char* kSelectors[] = {"Alloc", "Realloc", "Free", "GetBlockSize"};

  void* (*Alloc)(size_t size);
  ZOLProc Realloc;
  void (*Free)(void* memory);
  ZOLProc GetBlockSize;
};

struct ZOLErrorProcs {
  static constexpr const char* kInterface = "ZOLErrorInterface";
  static constexpr const char* kSelectors[] = {"NewError",        "GetCoreError", "AddRef", "Release",
                                               "GetErrorMessage", "GetComponent", "GetID",  "GetErrorInfo"};

  // Both hand a reference to the caller. The message may be null.
  ZOLError* (*NewError)(const char* message);
  ZOLError* (*GetCoreError)(int32_t number);
  void (*AddRef)(ZOLError* error);
  void (*Release)(ZOLError* error);
  // Borrowed from the error; null when it has no message.
  ZOLAtom* (*GetErrorMessage)(ZOLError* error);
  ZOLProc GetComponent, GetID, GetErrorInfo;
};

struct ZOLProgressProcs {
  static constexpr const char* kInterface = "ZOLProgressInterface";
  static constexpr const char* kSelectors[] = {"NewNullProgress", "NewClientProgress", "AddRef", "Release", "Update"};

  ZOLError* (*NewNullProgress)(ZOLObject** out);
  ZOLProc NewClientProgress;
  int32_t (*AddRef)(ZOLObject* progress);
  void (*Release)(ZOLObject* progress);
  ZOLProc Update;
};

// A buffer's memory lives while the buffer is referenced.
struct ZOLSharedBuffProcs {
  static constexpr const char* kInterface = "ZOLSharedBuffInterface";
  static constexpr const char* kSelectors[] = {"NewBuffer", "DeleteUnowned", "AddRef",
                                               "Release",   "GetBuffer",     "GetSize"};

  ZOLProc NewBuffer, DeleteUnowned;
  int32_t (*AddRef)(ZOLObject* buffer);
  void (*Release)(ZOLObject* buffer);
  std::byte* (*GetBuffer)(ZOLObject* buffer);
  size_t (*GetSize)(ZOLObject* buffer);
};
