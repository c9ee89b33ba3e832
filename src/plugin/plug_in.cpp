#include "host/api/plug_in.h"

#include "artwork/zol_binding.h"

namespace {

// The graphics engine can be used from Load to Unload.
class HaldenClientPlugIn final : public PlugIn {
 public:
  bool Load() override {
    return PlugIn::Load() && ZOL_NT_MT::ZOLClientInitialize(GRUser::Instance().GetBrokerLookup());
  }

  bool Unload() override {
    const bool unloaded = PlugIn::Unload();
    ZOL_NT_MT::ZOLClientTerminate();
    return unloaded;
  }
};

HaldenClientPlugIn plug_in;

}  // namespace

extern "C" [[gnu::visibility("default")]] IPlugIn* GetPlugIn() { return &plug_in; }
