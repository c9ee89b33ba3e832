#include "host/api/value_holders.h"

#include "host/api/class_table.h"
#include "host/api/host_ids.h"

namespace host {
namespace {

template <class I>
class StoredValue final : public CVXUnknown<I> {
 public:
  using CVXUnknown<I>::CVXUnknown;

  void Store(const typename I::ValueType& value) override { value_ = value; }
  const typename I::ValueType& Value() const override { return value_; }

 private:
  typename I::ValueType value_{};
};

const Implementation<StoredValue<IStoredInt>> kIntFactory{kStoredIntImpl};
const Implementation<StoredValue<IStoredFlag>> kFlagFactory{kStoredFlagImpl};
const Implementation<StoredValue<IStoredRef>> kRefFactory{kStoredRefImpl};
const Implementation<StoredValue<IStoredWideString>> kWideStringFactory{kStoredWideStringImpl};

}  // namespace
}  // namespace host
