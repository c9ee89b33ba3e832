// The command that replaces a document's embedded profile by a copy of another, or removes it.
#include "api/command_data.h"
#include "api/engine_ids.h"
#include "api/profile.h"
#include "api/profile_command_ids.h"
#include "api/profile_manager.h"
#include "api/profiles_ids.h"
#include "host/api/class_table.h"
#include "host/api/documents.h"
#include "profiles/command_frame.h"

namespace profiles {
namespace {

// What the document had before, for the settings observers and for undo records.
void SaveEmbedUndoInfo(IEmbedPreflightProfileCmdData& data, const IPreflightProfileManager* list) {
  const auto first = list && list->GetProfileCount() > 0 ? list->QueryNthProfile(0) : nullptr;
  data.SetPreviousEmbeddedName(first ? first->GetName() : VXString());
  data.SetPreviousEmbeddedUID(first ? list->GetNthProfileUID(0) : kInvalidUID);
}

class EmbedPreflightProfileCmd final : public Command {
 public:
  using Command::Command;

  void ChooseTarget() override { SetTarget(Document()); }

  // The copy is made before the old profile goes, so that a copy that fails leaves the document as it was.
  void Execute() override {
    const auto data = Query<IEmbedPreflightProfileCmdData>(this);
    if (!data) return;
    IDataBase* document = data->GetDocument();
    SaveEmbedUndoInfo(*data, QueryOnWorkspace<IPreflightProfileManager>(document).get());
    BroadcastProfileChange(kEmbeddedProfileChangingChange);
    if (!document || !QueryRoot<IHostDocument>(document)) {
      SetError(kFailure);
      return;
    }
    const auto list = QueryOnWorkspace<IPreflightProfileManager>(document);
    if (!list) return;

    InterfacePtr<IPreflightProfile> copy;
    if (const auto profile = data->QueryProfile()) {
      const auto profile_utils = UtilsBoss::QueryUtils<IPreflightProfileUtils>();
      copy = profile_utils ? profile_utils->CreateProfileCopy(profile.get(), document) : nullptr;
      if (!copy) {
        SetError(kFailure);
        return;
      }
    }
    if (list->GetProfileCount() > 0) {
      SaveEmbedUndoInfo(*data, list.get());
      list->RemoveAllProfiles(true);
    }
    if (copy) {
      data->SetNewEmbeddedUID(UIDOf(copy));
      list->InsertProfile(copy.get(), -1);
    }
  }

  void Notify() override { BroadcastProfileChange(kEmbedPreflightProfileCmdClass); }

  VXString MakeName() const override {
    const auto data = Query<IEmbedPreflightProfileCmdData>(this);
    return CommandName(data && data->QueryProfile() ? "kEmbedPreflightProfileCmd" : "kUnembedPreflightProfileCmd");
  }

 private:
  IDataBase* Document() const {
    const auto data = Query<IEmbedPreflightProfileCmdData>(this);
    return data ? data->GetDocument() : nullptr;
  }

  void BroadcastProfileChange(ClassID change) {
    BroadcastGlobal(Document(), change, kPreflightProfileListProtocol, this);
  }
};

const Implementation<EmbedPreflightProfileCmd> kEmbedFactory{kEmbedPreflightProfileCmdImpl};

}  // namespace
}  // namespace profiles
