// One ink of the inventory as report values, taken once when the descriptor is made.
#include <algorithm>

#include "api/inventory.h"
#include "host/api/class_table.h"
#include "host/api/documents.h"
#include "host/api/inventory_views.h"

namespace {

constexpr const char* kProcessInkNames[] = {"Process Cyan", "Process Magenta", "Process Yellow", "Process Black"};

// By the swatch of the ink's name: a spot ink bears the name of its swatch.
IInkDesc::InkKind InkKindOf(const VXString& name, const IHostDocument& document) {
  if (std::ranges::any_of(kProcessInkNames, [&name](const char* process) { return name == VXString(process); })) {
    return IInkDesc::InkKind::kProcessName;
  }
  const auto queries = UtilsBoss::QueryUtils<ISwatchQueries>();
  const auto swatches = queries ? queries->QuerySwatches(*GetDataBase(&document)) : nullptr;
  for (int32_t i = 0; swatches && i < swatches->Count(); ++i) {
    const auto label = Query<ISwatchLabel>(swatches->At(i));
    if (!label || label->Name() != name) continue;
    return queries->IsSpot(swatches->At(i)) ? IInkDesc::InkKind::kSpot : IInkDesc::InkKind::kProcess;
  }
  return IInkDesc::InkKind::kNotFound;
}

class InkDesc final : public CVXUnknown<IInkDesc> {
 public:
  using CVXUnknown::CVXUnknown;

  bool Init(const UIDRef& ink_ref, const IHostDocument& document, bool used) override {
    const auto ink = Query<IPrintingInk>(ink_ref);
    if (!ink) return false;
    name_ = ink->Name();
    used_ = used;
    kind_ = InkKindOf(name_, document);
    // Only a printer that screens inks gives them an angle and a frequency.
    const auto settings = CreateObject<IPrintSettingsDesc>(kPrintSettingsDescClass);
    if (settings && settings->Init(document) && !settings->UsesInkScreening()) return true;
    angle_ = ink->ScreenAngle();
    frequency_ = ink->ScreenFrequency();
    return true;
  }
  VXString GetName() const override { return name_; }
  VXReal GetScreenAngle() const override { return angle_; }
  VXReal GetScreenFrequency() const override { return frequency_; }
  InkKind GetInkKind() const override { return kind_; }
  bool IsUsed() const override { return used_; }

 private:
  VXString name_;
  VXReal angle_ = 0;
  VXReal frequency_ = 0;
  InkKind kind_ = InkKind::kNotFound;
  bool used_ = false;
};

const Implementation<InkDesc> kInkDescFactory{kInkDescImpl};

}  // namespace
