// The object through which the host loads and unloads a plug-in library.
#pragma once

#include "host/api/ids.h"

class IPlugIn {
 public:
  virtual ~IPlugIn() = default;

  // Called once; false stops the loading before anything is bound.
  virtual bool Load() = 0;
  // Called once, last.
  virtual bool Unload() = 0;

  virtual PluginID AssignedID() const = 0;
  virtual void AssignID(PluginID id) = 0;
  // Makes the library's class tables and the string tables available.
  virtual void PrepareResources() = 0;
};

class PlugIn : public IPlugIn {
 public:
  bool Load() override;
  bool Unload() override;
  PluginID AssignedID() const override { return id_; }
  void AssignID(PluginID id) override { id_ = id; }
  void PrepareResources() override;

 private:
  PluginID id_ = kInvalidPlugin;
};

// The one function that the host looks up in the library.
extern "C" IPlugIn* GetPlugIn();

namespace TRThreading {

bool IsMainThreadDomain();

// One int for each thread and key. Keys can be taken in a static initialiser.
int32_t PublicThreadLocalStorageAllocKey();
void PublicThreadLocalStorageRealeaseKey(int32_t key);
int32_t ReadThreadValue(int32_t key, int32_t fallback);
void WriteThreadValue(int32_t key, int32_t value);

}  // namespace TRThreading
