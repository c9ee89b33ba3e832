// One ink of the inventory, and one colour profile of a document, as report values, taken once when the descriptor
// is made.
#include <algorithm>

#include "api/inventory.h"
#include "host/api/class_table.h"
#include "host/api/documents.h"
#include "host/api/inventory_views.h"
#include "inventory/placement.h"

namespace {

// An ink is compared with these names as a whole, so an ink called "Cyan" does not match and is
// looked up among the swatches.
constexpr const char* kProcessInkNames[] = {"Process Cyan", "Process Magenta", "Process Yellow", "Process Black"};

// By the swatch of the ink's name: a spot ink bears the name of its swatch.
IInkDesc::InkKind InkKindOf(const VXString& name, const IHostDocument& document) {
  // The fixed names come first, so these four inks get kProcessName even when the document has no
  // swatch list to search.
  if (std::ranges::any_of(kProcessInkNames, [&name](const char* process) { return name == VXString(process); })) {
    return IInkDesc::InkKind::kProcessName;
  }
  const auto queries = UtilsBoss::QueryUtils<ISwatchQueries>();
  const auto swatches = queries ? queries->QuerySwatches(*GetDataBase(&document)) : nullptr;
  // A missing utility and a missing swatch list both leave swatches null, so the loop does not run
  // and the answer is kNotFound. Inside the loop queries is known to be set, because swatches came
  // from it.
  for (int32_t i = 0; swatches && i < swatches->Count(); ++i) {
    const auto label = Query<ISwatchLabel>(swatches->At(i));
    if (!label || label->Name() != name) continue;
    // The first swatch with the name decides; later swatches of the same name are not looked at.
    return queries->IsSpot(swatches->At(i)) ? IInkDesc::InkKind::kSpot : IInkDesc::InkKind::kProcess;
  }
  return IInkDesc::InkKind::kNotFound;
}

class InkDesc final : public CVXUnknown<IInkDesc> {
 public:
  using CVXUnknown::CVXUnknown;

  // Fails before any field is set when the reference leads to no printing ink. After that point it
  // succeeds, whatever the swatch look-up or the print settings answer.
  bool Init(const UIDRef& ink_ref, const IHostDocument& document, int32_t usage, bool flag) override {
    const auto ink = Query<IPrintingInk>(ink_ref);
    if (!ink) return false;
    name_ = ink->Name();
    kind_ = InkKindOf(name_, document);
    value_a_ = ink->ValueA();
    value_b_ = ink->ValueB();
    option_ = ink->Option();
    ink_ = ink_ref;
    usage_ = usage;
    // The caller's flag counts for spot inks alone, so kind_ has to be worked out before this
    // line.
    flagged_spot_ = kind_ == InkKind::kSpot && flag;
    // Only a printer that screens inks gives them an angle and a frequency.
    const auto settings = CreateObject<IPrintSettingsDesc>(kPrintSettingsDescClass);
    // This return is a success that leaves angle and frequency at 0. If the settings object cannot
    // be made or does not initialise, the ink's own values are taken as if the printer did screen.
    if (settings && settings->Init(document) && !settings->UsesInkScreening()) return true;
    angle_ = ink->ScreenAngle();
    frequency_ = ink->ScreenFrequency();
    return true;
  }
  VXString GetName() const override { return name_; }
  VXReal GetScreenAngle() const override { return angle_; }
  VXReal GetScreenFrequency() const override { return frequency_; }
  InkKind GetInkKind() const override { return kind_; }
  bool IsUsed() const override { return usage_ == kDrawnByVisibleContent; }
  VXReal GetInkValueA() const override { return value_a_; }
  VXReal GetInkValueB() const override { return value_b_; }
  bool GetInkOption() const override { return option_; }
  bool IsFlaggedSpot() const override { return flagged_spot_; }
  UIDRef GetInkRef() const override { return ink_; }
  // Either half of the reference is enough, so this is false until Init has stored one.
  bool IsValid() const override { return ink_.GetUID() != kInvalidUID || ink_.GetDataBase(); }

 private:
  static constexpr int32_t kDrawnByVisibleContent = 1;
  // The usage before Init; IsUsed answers false for it, as for other values than 1.
  static constexpr int32_t kNotFound = 2;

  VXString name_;
  VXReal angle_ = 0;
  VXReal frequency_ = 0;
  VXReal value_a_ = 0;
  bool option_ = false;
  VXReal value_b_ = 0;
  int32_t usage_ = kNotFound;
  bool flagged_spot_ = false;
  InkKind kind_ = InkKind::kNotFound;
  UIDRef ink_;
};

// One colour profile of a document's workspace, read once.
class ICCProfileDesc final : public CVXUnknown<IICCProfileDesc> {
 public:
  using CVXUnknown::CVXUnknown;

  // The index is a Role by number. A null document, a workspace without profiles or a role without
  // a position gives false and leaves the fields at their defaults.
  bool InitFromIndex(int32_t index, const IHostDocument* document) override {
    // Only a document's workspace keeps profiles here.
    const auto profiles = document ? Query<IWorkspaceProfiles>(document->WorkspaceRef()) : nullptr;
    if (!profiles) return false;
    const int32_t position = profiles->PositionOf(static_cast<IWorkspaceProfiles::Role>(index));
    if (position < 0) return false;
    const IWorkspaceProfiles::Profile profile = profiles->At(position);
    constexpr int32_t kNoProfile = 0;
    constexpr int32_t kFromFile = 1;
    constexpr int32_t kLastBuiltIn = 8;
    // Kind 0 is no profile, 1 a file, and 2 to 8 are built in. A kind above 8 matches no branch,
    // so state_ stays kNone.
    if (profile.kind == kNoProfile) {
      state_ = State::kNone;
    } else if (profile.kind == kFromFile) {
      const std::optional<TRFile> file = inventory::GetProfileFile(profile);
      state_ = file ? State::kFilePresent : State::kFileMissing;
      // For a missing file file_ stays default, so callers should ask IsFileFound before they use
      // GetFile.
      if (file) file_ = *file;
    } else if (profile.kind <= kLastBuiltIn) {
      state_ = State::kBuiltIn;
    }
    // The name is kept for every kind, so a profile whose file is missing can still be reported by
    // name.
    name_ = profile.name;
    return true;
  }
  VXString GetName() const override { return name_; }
  TRFile GetFile() const override { return file_; }
  State GetState() const override { return state_; }
  bool IsFileFound() const override { return state_ == State::kFilePresent; }

 private:
  VXString name_;
  TRFile file_;
  State state_ = State::kNone;
};

// The class table in inventory_classes.cpp lists the same implementation IDs under the descriptor
// classes, so a changed ID has to change in both places.
const Implementation<InkDesc> kInkDescFactory{kInkDescImpl};
const Implementation<ICCProfileDesc> kICCProfileDescFactory{kICCProfileDescImpl};

}  // namespace
