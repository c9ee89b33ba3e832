// Marked groups in the capture: a named begin that carries an info object in an engine dictionary, and its end.
#pragma once

#include "artwork/zol_binding.h"
#include "host/api/drawing.h"
#include "host/api/port.h"

// Whether a port takes shape, text-run and table markers.
inline bool TakesMarkers(AnyInterface port) {
  const auto options = Query<IPortOptions>(port);
  return options && options->GetOption(kNoMarkersOption, 0) == 0;
}

// Begins the group on the port with `info` stored under `key`; the dictionary holds the info by its count, and the
// caller's count is given up. Nothing happens on a port that takes no markers.
template <class Info>
void BeginMarker(AnyInterface port, const VXString& name, const char* key, Info info) {
  using namespace ZOL_NT_MT;
  const auto target = Query<IPaintTarget>(port);
  if (!target || !TakesMarkers(port)) return;
  const auto dictionary = ZOLCreate<ZOLContainerBaseGeneric>(&RNDNewDictionaryProcs::NewDictionary);
  const auto* write = dictionary ? ZOLVTabListLookup<KDXDictionaryTraitsProcs>(dictionary.get()) : nullptr;
  if (!write) return;
  constexpr KDXRetainProc retain = [](void* held) {
    if (held) ++static_cast<Info*>(held)->references;
  };
  constexpr KDXReleaseProc release = [](void* held) {
    if (auto* object = static_cast<Info*>(held); object && --object->references == 0) delete object;
  };
  auto* stored = new Info(info);
  stored->references = 1;
  const ZOLStringAtom atom(key);
  ZOLError* error = write->Set(dictionary.get(), atom.get(), stored, retain, release);
  release(stored);
  ZOLCheck(error);
  target->BeginMarkedGroup(name, dictionary.get());
}

// The name of a kind of marked group, made once: drawing a long document opens and closes tens of thousands of them.
template <const char* const& kName>
const VXString& MarkerName() {
  static const VXString name(kName);
  return name;
}

inline void EndMarker(AnyInterface port, const VXString& name) {
  const auto target = Query<IPaintTarget>(port);
  if (target && TakesMarkers(port)) target->EndMarkedGroup(name);
}
