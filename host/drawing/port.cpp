// The options and the restriction of a port boss.
#include "host/api/port.h"

#include <unordered_map>

#include "host/api/class_table.h"

namespace {

class PortOptions final : public CVXUnknown<IPortOptions> {
 public:
  using CVXUnknown::CVXUnknown;

  void Reset() override { options_.clear(); }
  void SetOption(uint32_t key, int32_t value) override { options_[key] = value; }
  // An option set to 0 is returned as 0; the default is only for a key that was not set since the
  // last Reset.
  int32_t GetOption(uint32_t key, int32_t default_value) const override {
    const auto found = options_.find(key);
    return found == options_.end() ? default_value : found->second;
  }

 private:
  std::unordered_map<uint32_t, int32_t> options_;
};

class DrawDriver final : public CVXUnknown<IDrawDriver> {
 public:
  using CVXUnknown::CVXUnknown;

  // The rectangle is transformed at once and replaces any earlier one; restrictions are not
  // intersected.
  void RestrictToArea(const VXRect& rect, const VXMatrix& matrix) override { area_ = matrix.Transform(rect); }
  void LiftRestriction() override { area_.reset(); }
  // No value means no restriction, which is different from an empty rectangle.
  std::optional<VXRect> RestrictedArea() const override { return area_; }

 private:
  std::optional<VXRect> area_;
};

const Implementation<PortOptions> kPortOptionsFactory{kPortOptionsImpl};
const Implementation<DrawDriver> kDrawDriverFactory{kDrawDriverImpl};

}  // namespace
