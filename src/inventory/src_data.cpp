// A holder of one source object and a kind, for the host's resource description to place on an object.
#include "api/inventory.h"
#include "host/api/class_table.h"

namespace {

class PreflightSrcData final : public CVXUnknown<IPreflightSrcData> {
 public:
  using CVXUnknown::CVXUnknown;

  // The new reference is taken before the old one goes, so that setting the same source keeps it alive.
  void Set(InterfacePtr<IVXUnknown> source, int16_t kind) override {
    source_ = std::move(source);
    kind_ = kind;
  }
  IVXUnknown* GetSource() const override { return source_.get(); }
  int16_t GetKind() const override { return kind_; }

 private:
  InterfacePtr<IVXUnknown> source_;
  int16_t kind_ = 0;
};

const Implementation<PreflightSrcData> kSrcDataFactory{kPreflightSrcDataImpl};

}  // namespace
