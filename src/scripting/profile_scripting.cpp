// Profiles as script objects: the profiles of the application and of a document, and the methods that make, copy,
// embed, load, save and rename them. Every change goes through the facade and so through an undoable command.
#include "api/preflight_manager.h"
#include "api/process.h"
#include "api/process_manager.h"
#include "api/profile.h"
#include "api/profile_command_ids.h"
#include "api/profile_manager.h"
#include "host/api/alerts.h"
#include "host/api/class_table.h"
#include "host/api/documents.h"
#include "host/api/host_ids.h"
#include "host/api/script_ids.h"
#include "host/api/session.h"
#include "scripting/script_support.h"

namespace scripting {
namespace {

// A stored profile, or a process's in-memory copy, which has no database.
class PreflightProfileScript final : public CScript {
 public:
  using CScript::CScript;

  ScriptID GetObjectType(const ScriptInfo::RequestContext&) const override { return kProfileType; }
  void SetObjectType(ScriptID, const ScriptInfo::RequestContext&) override {}
  InterfacePtr<IVXUnknown> QueryParent(VXIID iid, const ScriptInfo::RequestContext&) const override {
    const auto services = Services();
    if (const auto document = services ? services->QueryOwningDocument(*this) : nullptr) {
      return document->QueryInterface(iid);
    }
    const auto application = ApplicationObject();
    return application ? application->QueryInterface(iid) : nullptr;
  }
  // Nothing of its own is stored: the type is fixed.
  void ReadWrite(IVXStream&) = delete;
};

const Implementation<PreflightProfileScript> kProfileScriptFactory{kPreflightProfileScriptImpl};

// Stands for the profile of the process on its own object.
class MemoryPreflightProfileScript final : public CScript {
 public:
  using CScript::CScript;

  ScriptID GetObjectType(const ScriptInfo::RequestContext&) const override { return kMemoryProfileType; }
  void SetObjectType(ScriptID, const ScriptInfo::RequestContext&) override {}
  IDataBase* GetDataBase(const ScriptInfo::RequestContext& context) const override {
    const auto application = ApplicationObject();
    return application ? application->GetDataBase(context) : nullptr;
  }
  ScriptLocator GetScriptObject(const ScriptInfo::RequestContext&) const override {
    return {ScriptData(ProcessIndex()), kMemoryProfileType, kFormIndex};
  }
  InterfacePtr<IVXUnknown> QueryParent(VXIID iid, const ScriptInfo::RequestContext&) const override {
    const auto application = ApplicationObject();
    return application ? application->QueryInterface(iid) : nullptr;
  }
  bool HasBeenDeleted(const ScriptInfo::RequestContext&) const override { return ProcessIndex() < 0; }
  void ReadWrite(IVXStream&) = delete;

 private:
  int32_t ProcessIndex() const {
    const auto utils = Utils();
    const auto processes = utils ? utils->QueryProcessManager() : nullptr;
    return processes ? processes->GetProcessIndex(Query<IPreflightProcess>(this).get()) : -1;
  }
};

const Implementation<MemoryPreflightProfileScript> kMemoryProfileScriptFactory{kMemoryPreflightProfileScriptImpl};

InterfacePtr<IPreflightProfile> ProfileOf(const IScript& target) { return Query<IPreflightProfile>(&target); }

// A profile that lives in a database; a process's in-memory copy has none.
bool IsStored(const IPreflightProfile* profile) { return profile && GetUIDRef(profile).IsValid(); }

bool IsDocumentDataBase(const IDataBase* database) {
  return database && database->ClassOf(database->RootObject()) == kDocumentClass;
}

// The profiles of the document that holds the object, or of the application.
InterfacePtr<IPreflightProfileManager> QueryProfileList(const IScript& parent) {
  const auto services = Services();
  const auto document = services ? services->QueryOwningDocument(parent) : nullptr;
  const auto utils = Utils();
  if (!utils) return nullptr;
  return utils->QueryProfileManagerOfDataBase(document ? document->GetDataBase(ScriptInfo::RequestContext()) : nullptr);
}

InterfacePtr<IPreflightProfileManager> ApplicationProfiles() {
  const auto utils = Utils();
  return utils ? utils->QueryProfileManagerOfDataBase(nullptr) : nullptr;
}

InterfacePtr<IScript> ScriptOfProfile(IDataBase* database, UID uid) {
  return database && uid != kInvalidUID ? Query<IScript>(database, uid) : nullptr;
}

// An application profile by its stored name, or a profile object.
InterfacePtr<IPreflightProfile> Resolve(const ScriptData& value) {
  if (value.GetType() == ScriptData::Type::kString) {
    VXString name;
    value.GetVXString(name);
    const auto list = ApplicationProfiles();
    const int32_t index = list ? list->GetProfileIndexByName(name) : -1;
    return index >= 0 ? list->QueryNthProfile(index) : nullptr;
  }
  return QueryGiven<IPreflightProfile>(value);
}

bool StartsWith(const VXString& text, UTF32TextChar character) {
  return text.WCharLength() > 0 && text.GetWChar(0) == character;
}

// A new name's faults, in the order in which they are told.
ErrorCode CheckNewName(const IPreflightProfile& profile, const VXString& name, const IScript& target) {
  if (IsDefaultProfile(&profile)) return kProfileRenameDefaultError;
  if (name.IsNull()) return kProfileNameEmptyError;
  const auto list = QueryProfileList(target);
  if (list && list->GetProfileIndexByName(name) >= 0) return kProfileNameTakenError;
  const int32_t first_closing = name.Find(UTF32TextChar(']'));
  if (StartsWith(name, '[') || (first_closing >= 0 && first_closing == name.WCharLength() - 1) || name.IsBlank()) {
    return kProfileNameBracketsError;
  }
  if (name == DefaultProfileKey() || name == Shown(DefaultProfileKey())) return kProfileNameTakenError;
  return kSuccess;
}

class PreflightProfileScriptProvider final : public RepresentScriptProvider {
 public:
  using RepresentScriptProvider::RepresentScriptProvider;

  N4Vector<ScriptRoute> GetRoutes() const override {
    return {
        {kApplicationScriptType, kProfileType, Kind::kCollection},
        {kDocumentScriptType, kProfileType, Kind::kCollection},
        {kProfileType, kNameProperty, Kind::kProperty},
        {kProfileType, kDescriptionProperty, Kind::kProperty},
        {kProfileType, kDiscardMethod, Kind::kMethod},
        {kProfileType, kCopyMethod, Kind::kMethod},
        {kProfileType, kCopyFromMethod, Kind::kMethod},
        {kProfileType, kWriteFileMethod, Kind::kMethod},
        {kProfileType, kUnembedProfileMethod, Kind::kMethod},
        {kApplicationScriptType, kReadProfileFileMethod, Kind::kMethod},
        {kDocumentScriptType, kEmbedProfileMethod, Kind::kMethod},
        {kDocumentScriptType, kUnembedProfileMethod, Kind::kMethod},
    };
  }

  ErrorCode HandleMethod(ScriptID method, IScriptRequestData& request, IScript& target) override {
    if (method == kCreateMethod) return CreateProfile(request, target);
    if (method == kDiscardMethod) return DeleteProfile(target);
    if (method == kCopyMethod) return DuplicateProfile(request, target);
    if (method == kEmbedProfileMethod || method == kUnembedProfileMethod) return EmbedProfile(method, request, target);
    if (method == kReadProfileFileMethod) return LoadProfile(request, target);
    if (method == kWriteFileMethod) return SaveProfile(request, target);
    if (method == kCopyFromMethod) return UpdateProfile(request, target);
    return RepresentScriptProvider::HandleMethod(method, request, target);
  }

  ErrorCode AccessProperty(ScriptID property, IScriptRequestData& request, IScript& target) override {
    if (property == kNameProperty || property == kDescriptionProperty) {
      return AccessNameOrDescription(property, request, target);
    }
    return RepresentScriptProvider::AccessProperty(property, request, target);
  }

  // By stored name: the default profile answers to its key, not to its translation.
  ErrorCode GetObjectByName(IScriptRequestData& request, IScript& parent) override {
    VXString name;
    if (const ErrorCode code = request.GetLookupKey().GetVXString(name); code != kSuccess) return code;
    const auto list = QueryProfileList(parent);
    const int32_t index = list ? list->GetProfileIndexByName(name) : -1;
    if (index < 0) return kScriptNotFoundError;
    request.AddResult(&parent, request.GetElementRecord().id,
                      ScriptData::Object(ScriptOf(list->QueryNthProfile(index))));
    return kSuccess;
  }

  int32_t GetNumObjects(IScriptRequestData&, IScript& parent) override {
    const auto list = QueryProfileList(parent);
    return list ? list->GetProfileCount() : 0;
  }

  ErrorCode AppendNthObject(IScriptRequestData&, IScript& parent, int32_t n, ScriptList& out) override {
    const auto list = QueryProfileList(parent);
    if (!list || n < 0 || n >= list->GetProfileCount()) return kScriptNotFoundError;
    auto script = ScriptOf(list->QueryNthProfile(n));
    if (!script) return kScriptNotFoundError;
    out.push_back(std::move(script));
    return kSuccess;
  }

  ErrorCode AppendAllObjects(IScriptRequestData&, IScript& parent, ScriptList& out) override {
    const auto list = QueryProfileList(parent);
    if (!list) return kSuccess;
    ErrorCode result = kSuccess;
    for (int32_t index = 0; index < list->GetProfileCount(); ++index) {
      if (auto script = ScriptOf(list->QueryNthProfile(index))) {
        out.push_back(std::move(script));
      } else {
        result = kScriptNotFoundError;
      }
    }
    return result;
  }

 private:
  static ErrorCode CreateProfile(IScriptRequestData& request, IScript& parent) {
    const bool transfer = IsTransferRunning();
    if (!transfer && parent.GetObjectType(request.GetContext()) == kDocumentScriptType) return kScriptUnavailableError;
    const auto list = QueryProfileList(parent);
    const auto utils = Utils();
    const auto facade = PreflightFacade();
    if (!list || !utils || !facade) return kFailure;
    VXString name = list->MakeUniqueProfileName(Shown(VXString("kNewProfileName")));
    UID created = kInvalidUID;
    IDataBase* database = GetDataBase(list);
    const ErrorCode result = transfer ? utils->CreateProfile(database, name, VXString(), false, &created)
                                      : facade->CreateProfile(name, VXString(), false, &created);
    if (result != kSuccess || created == kInvalidUID) return result != kSuccess ? result : kFailure;
    request.AddResult(&parent, kCreateMethod, ScriptData::Object(ScriptOfProfile(database, created)));
    return kSuccess;
  }

  // A process's in-memory copy is no profile of any list, so there is nothing to delete.
  static ErrorCode DeleteProfile(IScript& target) {
    const auto profile = ProfileOf(target);
    if (!IsStored(profile.get())) return kScriptUnavailableError;
    if (IsDefaultProfile(profile.get()) && !IsDocumentDataBase(GetDataBase(profile))) return kDefaultProfileDeleteError;
    return PreflightFacade()->DeleteProfiles(GetUIDRef(profile));
  }

  static ErrorCode DuplicateProfile(IScriptRequestData& request, IScript& target) {
    const auto profile = ProfileOf(target);
    const auto list = ApplicationProfiles();
    if (!IsStored(profile.get()) || !list) return kScriptUnavailableError;
    UID created = kInvalidUID;
    const ErrorCode result = PreflightFacade()->DuplicateProfile(GetDataBase(list), GetUIDRef(profile), &created);
    if (result == kSuccess && created != kInvalidUID) {
      request.AddResult(&target, kCopyMethod, ScriptData::Object(ScriptOfProfile(GetDataBase(list), created)));
    }
    return result;
  }

  // With a user present, a change that would lose the document's embedded profile asks first: unembedding it when
  // the application's namesake keeps no copy, and embedding another over it when the application has none of its name.
  // Any answer but OK changes nothing.
  static ErrorCode EmbedProfile(ScriptID method, IScriptRequestData& request, IScript& target) {
    const auto services = Services();
    const auto document = services ? services->QueryOwningDocument(target) : nullptr;
    IDataBase* database = document ? document->GetDataBase(request.GetContext()) : nullptr;
    if (!database) return kScriptUnavailableError;
    const auto engine = request.GetContext().QueryScriptEngine();
    const bool interactive = engine && engine->AllowsInteraction();
    VXString embedded_name;
    bool namesake = false;
    if (interactive) {
      const auto utils = Utils();
      const auto embedded = utils ? utils->QueryProfileManagerOfDataBase(database) : nullptr;
      if (embedded && embedded->GetProfileCount() > 0) {
        embedded_name = embedded->QueryNthProfile(0)->GetName();
        const auto application = ApplicationProfiles();
        namesake = application && application->GetProfileIndexByName(embedded_name) >= 0;
      }
    }
    const auto facade = PreflightFacade();
    if (method == kUnembedProfileMethod) {
      if (interactive && namesake &&
          CAlert::ModalAlert(VXString("kSameProfileNameUnembedingNotSaved")) != CAlert::Button::kOK) {
        return kCancel;
      }
      return facade->UnembedProfile(database, true);
    }
    ScriptData value;
    const bool given = request.ReadParameter(kSourceParameter, value) == kSuccess;
    // A process's in-memory copy would embed nothing, and so remove what the document has.
    const auto profile = given ? Resolve(value) : nullptr;
    if (IsDefaultProfile(profile.get())) return kDefaultProfileEmbedError;
    if (!IsStored(profile.get())) {
      return Reporter()->ReportInvalidParameter(request, kSourceParameter, kScriptInvalidParameterError);
    }
    if (interactive && !namesake && !embedded_name.IsNull() &&
        CAlert::ModalAlert(Translated("kEmbeddingHasUnembedProfileDoesNotExist", {Shown(embedded_name)})) !=
            CAlert::Button::kOK) {
      return kCancel;
    }
    UID embedded = kInvalidUID;
    const ErrorCode result = facade->EmbedProfile(database, GetUIDRef(profile), &embedded);
    if (embedded == kInvalidUID) return result != kSuccess ? result : kFailure;
    request.AddResult(&target, method, ScriptData::Object(ScriptOfProfile(database, embedded)));
    return kSuccess;
  }

  // The target keeps its own name when the source's would give its list two profiles of one name, or a second
  // default profile; the rest is copied.
  static ErrorCode UpdateProfile(IScriptRequestData& request, IScript& target) {
    const auto profile = ProfileOf(target);
    if (!profile) return kScriptUnavailableError;
    if (IsDefaultProfile(profile.get())) return kDefaultProfileChangeError;
    ScriptData value;
    const auto source = request.ReadParameter(kSourceParameter, value) == kSuccess ? Resolve(value) : nullptr;
    if (!source) return Reporter()->ReportInvalidParameter(request, kSourceParameter, kScriptInvalidParameterError);
    if (!IsStored(profile.get())) return kSuccess;
    const auto profile_utils = UtilsBoss::QueryUtils<IPreflightProfileUtils>();
    const auto copy = profile_utils ? profile_utils->CreateProfileCopy(source.get(), nullptr) : nullptr;
    if (!copy) return kFailure;
    const auto list = QueryProfileList(target);
    const int32_t namesake = list ? list->GetProfileIndexByName(source->GetName()) : -1;
    const bool taken = namesake >= 0 && list->GetNthProfileUID(namesake) != UIDOf(profile);
    if (source->GetName() == DefaultProfileKey() || taken) {
      copy->SetName(profile->GetName());
      if (copy->GetDescription() == VXString(kDefaultProfileDescriptionKey)) {
        copy->SetDescription(Shown(VXString("kDefaultProfileDescriptionCopy")));
      }
    }
    return Utils()->UpdateProfile(GetUIDRef(profile), copy.get());
  }

  static ErrorCode SaveProfile(IScriptRequestData& request, IScript& target) {
    const auto profile = ProfileOf(target);
    if (!IsStored(profile.get()) || IsDefaultProfile(profile.get())) return kScriptUnavailableError;
    TRFile file;
    if (const ErrorCode code = ReadFileParameter(request, file); code != kSuccess) return code;
    return PreflightFacade()->ExportProfile(GetUIDRef(profile), file);
  }

  static ErrorCode LoadProfile(IScriptRequestData& request, IScript& parent) {
    TRFile file;
    if (const ErrorCode code = ReadFileParameter(request, file); code != kSuccess) return code;
    UID imported = kInvalidUID;
    const ErrorCode result = PreflightFacade()->ImportProfile(file, &imported, false);
    if (result != kSuccess) return result;
    if (const auto read = QuerySession<IScriptProfileFiles>()) read->Add(file);
    const auto list = ApplicationProfiles();
    request.AddResult(&parent, kReadProfileFileMethod,
                      ScriptData::Object(ScriptOfProfile(GetDataBase(list), imported)));
    return kSuccess;
  }

  static ErrorCode AccessNameOrDescription(ScriptID property, IScriptRequestData& request, IScript& target) {
    const auto profile = ProfileOf(target);
    if (!profile) return kScriptUnavailableError;
    const bool name = property == kNameProperty;
    if (request.IsRead()) {
      VXString value = name ? profile->GetName() : profile->GetDescription();
      if (!IsTransferRunning() && IsDefaultProfile(profile.get())) value = Shown(value);
      request.AddResult(&target, property, ScriptData(value));
      return kSuccess;
    }
    if (!request.IsWrite()) return kSuccess;
    ScriptData given;
    if (const ErrorCode code = ReadRequired(request, property, given); code != kSuccess) return code;
    VXString value;
    if (given.GetVXString(value) != kSuccess) {
      return Reporter()->ReportInvalidParameter(request, property, kScriptInvalidParameterError);
    }
    // A process's in-memory copy is changed by no command.
    if (!IsStored(profile.get())) return kScriptUnavailableError;
    if (name) {
      if (const ErrorCode code = CheckNewName(*profile, value, target); code != kSuccess) return code;
    } else if (IsDefaultProfile(profile.get())) {
      return kDefaultProfileChangeError;
    }
    const VXString current = name ? profile->GetName() : profile->GetDescription();
    if (value == current) return kSuccess;
    const auto facade = PreflightFacade();
    if (name) {
      facade->SetProfileName(GetUIDRef(profile), value);
    } else {
      facade->SetProfileDescription(GetUIDRef(profile), value);
    }
    return kSuccess;
  }
};

const Implementation<PreflightProfileScriptProvider> kProfileProviderFactory{kPreflightProfileScriptProviderImpl};

}  // namespace
}  // namespace scripting
