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

class StoredString final : public CVXUnknown<IStoredString> {
 public:
  using CVXUnknown::CVXUnknown;

  void SetText(const VXString& text) override { text_ = text; }
  VXString Text() const override { return text_; }

 private:
  VXString text_;
};

const Implementation<StoredValue<IStoredFile>> kFileFactory{kStoredFileImpl};
const Implementation<StoredString> kStringFactory{kStoredStringImpl};
const Implementation<StoredValue<IStoredInt>> kIntFactory{kStoredIntImpl};
const Implementation<StoredValue<IStoredFlag>> kFlagFactory{kStoredFlagImpl};
const Implementation<StoredValue<IStoredRef>> kRefFactory{kStoredRefImpl};
const Implementation<StoredValue<IStoredWideString>> kWideStringFactory{kStoredWideStringImpl};

}  // namespace
}  // namespace host
