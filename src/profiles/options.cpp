// The preflight options of the application workspace and of each document.
#include "api/options.h"

#include "api/profile.h"
#include "api/profile_command_ids.h"
#include "host/api/characters.h"
#include "host/api/class_table.h"
#include "host/api/database.h"
#include "host/api/stream.h"

namespace {

// Products whose users mostly do not send work to press start with live preflight off.
bool StartsWithPreflightOff() {
  const uint16_t product = MLocaleSetting::GetLocale().Features() & 0xFF00;
  return product == 0x0400 || product == 0x0200;
}

// The fields that both sets hold; each class decides which of them it stores and how a change is kept.
struct OptionValues {
  PageScope page_scope = PageScope::kAllPages;
  VXString page_range;
  LayerScope layer_scope = LayerScope::kVisiblePrintableLayers;
  bool include_pasteboard = false;
  bool include_non_printing = false;
  bool preflight_off = false;
  ProfileChoice profile_source = ProfileChoice::kEmbeddedProfile;
  VXString working_profile_name{kDefaultProfileNameKey};
  bool working_profile_embedded = false;
  bool embed_working_profile = false;
};

void CopyOptions(IPreflightOptions& target, const IPreflightOptions& source) {
  target.SetPageScope(source.GetPageScope());
  target.SetPageRange(source.GetPageRange());
  target.SetLayerScope(source.GetLayerScope());
  target.SetIncludePasteboard(source.GetIncludePasteboard());
  target.SetIncludeNonPrinting(source.GetIncludeNonPrinting());
  target.SetPreflightOff(source.IsPreflightOff());
  target.SetProfileSource(source.GetProfileSource());
  target.SetWorkingProfileName(source.GetWorkingProfileName());
  target.SetWorkingProfileEmbedded(source.IsWorkingProfileEmbedded());
  target.SetEmbedWorkingProfile(source.GetEmbedWorkingProfile());
}

// What both sets do alike: they store the choices of layers and objects, the switch and the working profile's name
// only when they change, and mark themselves changed first, each in its own way.
template <class Base>
class OptionsBase : public Base {
 public:
  using Base::Base;

  void SetPreflightOff(bool off) override { Store(values_.preflight_off, off); }
  bool IsPreflightOff() const override { return values_.preflight_off; }
  ProfileChoice GetProfileSource() const override { return values_.profile_source; }
  void SetWorkingProfileName(const VXString& name) override {
    if (!name.IsNull()) Store(values_.working_profile_name, name);
  }
  VXString GetWorkingProfileName() const override { return values_.working_profile_name; }
  bool IsWorkingProfileEmbedded() const override { return values_.working_profile_embedded; }
  bool GetEmbedWorkingProfile() const override { return values_.embed_working_profile; }
  void SetLayerScope(LayerScope scope) override { Store(values_.layer_scope, scope); }
  LayerScope GetLayerScope() const override { return values_.layer_scope; }
  void SetIncludePasteboard(bool include) override { Store(values_.include_pasteboard, include); }
  bool GetIncludePasteboard() const override { return values_.include_pasteboard; }
  void SetIncludeNonPrinting(bool include) override { Store(values_.include_non_printing, include); }
  bool GetIncludeNonPrinting() const override { return values_.include_non_printing; }
  PageScope GetPageScope() const override { return values_.page_scope; }
  VXString GetPageRange() const override { return values_.page_range; }
  void CopyFrom(const IPreflightOptions* source) override {
    if (source) CopyOptions(*this, *source);
  }

 protected:
  virtual void MarkChanged() = 0;

  template <class T>
  void Store(T& field, const T& value) {
    if (field == value) return;
    MarkChanged();
    field = value;
  }

  OptionValues values_;
};

// The application's set, and every set in memory: processes, commands and scratch copies. Undo restores it.
class PreflightOptions final : public OptionsBase<CVXUnknown<IPreflightOptions>> {
 public:
  explicit PreflightOptions(IBossIdentity* boss) : OptionsBase(boss) {
    values_.preflight_off = StartsWithPreflightOff();
  }

  void SetProfileSource(ProfileChoice source) override { Store(values_.profile_source, source); }
  void SetEmbedWorkingProfile(bool embed) override { Store(values_.embed_working_profile, embed); }
  // Never stored, so never kept for undo either.
  void SetWorkingProfileEmbedded(bool embedded) override { values_.working_profile_embedded = embedded; }
  // The application set does not store pages; processes and copies carry them as they are given.
  void SetPageScope(PageScope scope) override { values_.page_scope = scope; }
  void SetPageRange(const VXString& range) override { values_.page_range = range; }

  void ReadWrite(IVXStream& stream) {
    stream.TransferBool16(values_.preflight_off);
    stream.TransferEnum(values_.profile_source, ProfileChoice::kEmbeddedProfile, ProfileChoice::kWorkingProfile);
    values_.working_profile_name.ReadWrite(stream);
    stream.TransferBool16(values_.embed_working_profile);
    stream.TransferEnum(values_.layer_scope, LayerScope::kAllLayers, LayerScope::kVisiblePrintableLayers);
    stream.TransferBool16(values_.include_pasteboard);
    stream.TransferBool16(values_.include_non_printing);
  }

 private:
  void MarkChanged() override { PreDirty(this); }
};

// A document's set. It changes outside commands too (while the document opens, and as its pages change), so undo
// leaves it alone and such changes do not count as unsaved edits.
class DocPreflightOptions final : public OptionsBase<CPersistDontSnapshotInterface<IPreflightOptions>> {
 public:
  using OptionsBase::OptionsBase;

  // A document always uses what the application chooses.
  void SetProfileSource(ProfileChoice) override {}
  void SetEmbedWorkingProfile(bool) override {}
  void SetWorkingProfileEmbedded(bool embedded) override { Store(values_.working_profile_embedded, embedded); }
  void SetPageScope(PageScope scope) override { Store(values_.page_scope, scope); }
  void SetPageRange(const VXString& range) override { Store(values_.page_range, range); }

  // A page range is chosen for the session in which the document is open: a stored one comes back as all pages,
  // while the range text itself is kept.
  void ReadWrite(IVXStream& stream) {
    PageScope scope = values_.page_scope;
    stream.TransferEnum(scope, PageScope::kAllPages, PageScope::kPageRange);
    values_.page_scope = scope;
    if (stream.IsLoading() && scope == PageScope::kPageRange) ResetPageScopeWhileReading();
    values_.page_range.ReadWrite(stream);
  }

  // The choices that the application keeps with a document's settings rather than with its data.
  void ReadWriteDocumentSettings(IVXStream& stream) {
    stream.TransferBool16(values_.preflight_off);
    values_.working_profile_name.ReadWrite(stream);
    stream.TransferEnum(values_.layer_scope, LayerScope::kAllLayers, LayerScope::kVisiblePrintableLayers);
    stream.TransferBool16(values_.include_pasteboard);
    stream.TransferBool16(values_.include_non_printing);
  }

 private:
  void MarkChanged() override {
    const DBChangesMonitorDisabler unmonitored(GetDataBase(this));
    PreDirty(this);
  }

  void ResetPageScopeWhileReading() {
    IDataBase* database = GetDataBase(this);
    if (database) database->BeginLoadFixUp();
    MarkChanged();
    values_.page_scope = PageScope::kAllPages;
    if (database) database->EndLoadFixUp();
  }
};

const Implementation<PreflightOptions> kOptionsFactory{kPreflightOptionsImpl};
const Implementation<DocPreflightOptions> kDocOptionsFactory{kDocPreflightOptionsImpl};

}  // namespace
