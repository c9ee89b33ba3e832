// The package and summary-preflight options of the application.
#include <array>

#include "api/inventory.h"
#include "host/api/class_table.h"
#include "host/api/commands.h"
#include "host/api/stream.h"

namespace {

using Option = IW7SPPrefs::Option;

// The empty braces make every flag false and the lambda switches on only the listed ones, so an
// unlisted option such as kLinkProblemsOnly is off until it is set.
constexpr std::array<bool, static_cast<size_t>(Option::kCount)> kDefaults = [] {
  std::array<bool, static_cast<size_t>(Option::kCount)> defaults{};
  for (const Option on :
       {Option::kCopyFonts, Option::kCopyLinks, Option::kUpdateGraphicLinks, Option::kIncludeHiddenContent,
        Option::kBookCopyFonts, Option::kBookCopyLinks, Option::kBookUpdateGraphicLinks}) {
    defaults[static_cast<size_t>(on)] = true;
  }
  return defaults;
}();

class W7SPPrefs final : public CVXUnknown<IW7SPPrefs> {
 public:
  using CVXUnknown::CVXUnknown;

  bool Get(Option option) const override { return values_[static_cast<size_t>(option)]; }

  void Set(Option option, bool value) override {
    // The sequence object lives until the method returns, so the write falls inside it. PreDirty
    // has to come before the value changes.
    const CommandSequence sequence = CmdUtils::BeginAutoUndoSequence();
    PreDirty(this);
    values_[static_cast<size_t>(option)] = value;
  }

  // The options are stored in the order of Option.
  void ReadWrite(IVXStream& stream) {
    // An Option inserted before existing ones shifts the stored place of those after it.
    for (bool& value : values_) stream.TransferBool16(value);
  }

 private:
  std::array<bool, static_cast<size_t>(Option::kCount)> values_ = kDefaults;
};

const Implementation<W7SPPrefs> kPrefsFactory{kW7SPPrefsImpl};

}  // namespace
