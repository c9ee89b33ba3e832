// The host's own share of the object model: the application, and opening, saving and closing documents. A book
// file opens as a book, whose objects are in book_script.cpp.
#include "host/api/documents.h"
#include "host/api/host_ids.h"
#include "host/api/script_ids.h"
#include "host/api/services.h"
#include "host/api/session.h"
#include "host/api/value_holders.h"
#include "host/core/boss.h"
#include "host/core/host.h"
#include "host/layout/books.h"
#include "host/layout/documents.h"
#include "host/script/book_script.h"
#include "host/script/framework.h"
#include "host/script/lua_binding.h"

namespace host::script {
namespace {

const auto kDocumentScriptClass = ClassID::Named("document script");
const auto kHostScriptProviderClass = ClassID::Named("host script provider");
const auto kScriptRunnerClass = ClassID::Named("script runner");
constexpr std::string_view kScriptExtension = ".skr";

// Which open document a document's script object stands for.
class IScriptedDocument : public IVXUnknown {
 public:
  static constexpr auto kIID = VXIID::Named("IScriptedDocument");

  virtual void SetDocument(IDataBase* database) = 0;
  // Nil once the document is closed.
  virtual Document* GetDocument() const = 0;
};

class ScriptedDocument final : public CVXUnknown<IScriptedDocument> {
 public:
  using CVXUnknown::CVXUnknown;

  void SetDocument(IDataBase* database) override { database_ = database; }
  Document* GetDocument() const override { return FindDocument(database_); }

 private:
  const IDataBase* database_ = nullptr;
};

Document* DocumentOf(const IScript& script) {
  const auto scripted = Query<IScriptedDocument>(script);
  return scripted ? scripted->GetDocument() : nullptr;
}

class ApplicationScript final : public CVXUnknown<IScript> {
 public:
  using CVXUnknown::CVXUnknown;

  ScriptID GetObjectType(const ScriptInfo::RequestContext&) const override { return kApplicationScriptType; }
  void SetObjectType(ScriptID, const ScriptInfo::RequestContext&) override {}
  IDataBase* GetDataBase(const ScriptInfo::RequestContext&) const override {
    return ::GetDataBase(GetExecutionContextSession()->QueryAppWorkspace());
  }
  ScriptLocator GetScriptObject(const ScriptInfo::RequestContext&) const override {
    return {ScriptData(), kApplicationScriptType, kFormName};
  }
  InterfacePtr<IVXUnknown> QueryParent(VXIID, const ScriptInfo::RequestContext&) const override { return nullptr; }
  bool HasBeenDeleted(const ScriptInfo::RequestContext&) const override { return false; }
};

// Made anew for each lookup, and deleted once its document is closed.
class DocumentScript final : public CVXUnknown<IScript> {
 public:
  using CVXUnknown::CVXUnknown;

  ScriptID GetObjectType(const ScriptInfo::RequestContext&) const override { return kDocumentScriptType; }
  void SetObjectType(ScriptID, const ScriptInfo::RequestContext&) override {}
  IDataBase* GetDataBase(const ScriptInfo::RequestContext&) const override { return DocumentOf(*this); }
  ScriptLocator GetScriptObject(const ScriptInfo::RequestContext&) const override {
    const Document* document = DocumentOf(*this);
    return {ScriptData(static_cast<int32_t>(document ? document->RootObject().value : 0)), kDocumentScriptType,
            kFormID};
  }
  InterfacePtr<IVXUnknown> QueryParent(VXIID iid, const ScriptInfo::RequestContext&) const override {
    return Query<IVXUnknown>(GetExecutionContextSession()->QueryHostApplication(), iid);
  }
  bool HasBeenDeleted(const ScriptInfo::RequestContext&) const override { return DocumentOf(*this) == nullptr; }
};

}  // namespace

InterfacePtr<IScript> ScriptOf(Document& document) {
  auto script = CreateObject<IScript>(kDocumentScriptClass);
  Query<IScriptedDocument>(script)->SetDocument(&document);
  return script;
}

namespace {

// A book that is open already is not opened twice: its chapters' records and options live with the open one.
Book& OpenOrFindBook(const TRFile& file) {
  for (const auto& book : OpenBookList()) {
    if (book->File() && book->File()->CanonicalPath() == file.CanonicalPath()) return *book;
  }
  return OpenBook(file);
}

ScriptData ObjectValue(InterfacePtr<IScript> script) { return ScriptData::Object(std::move(script)); }

class HostScriptOffer final : public CServiceProvider {
 public:
  explicit HostScriptOffer(IBossIdentity* boss)
      : CServiceProvider(boss, "HostScriptProvider", kScriptProviderService) {}
};

class HostScriptProvider final : public RepresentScriptProvider {
 public:
  using RepresentScriptProvider::RepresentScriptProvider;

  N4Vector<ScriptRoute> GetRoutes() const override {
    using Kind = ScriptRoute::Kind;
    return {
        {kApplicationScriptType, kDocumentScriptType, Kind::kCollection},
        {kApplicationScriptType, kNameProperty, Kind::kProperty},
        {kApplicationScriptType, kActiveDocumentProperty, Kind::kProperty},
        {kApplicationScriptType, kOpenMethod, Kind::kMethod},
        {kDocumentScriptType, kNameProperty, Kind::kProperty},
        {kDocumentScriptType, kFileProperty, Kind::kProperty},
        {kDocumentScriptType, kModifiedProperty, Kind::kProperty},
        {kDocumentScriptType, kSaveMethod, Kind::kMethod},
        {kDocumentScriptType, kCloseMethod, Kind::kMethod},
    };
  }

  ErrorCode HandleMethod(ScriptID method, IScriptRequestData& request, IScript& target) override {
    if (target.GetObjectType(request.GetContext()) == kApplicationScriptType) {
      if (method == kCreateMethod && request.GetRequestedType() == kDocumentScriptType) {
        return CreateDocument(request, target);
      }
      if (method != kOpenMethod) return RepresentScriptProvider::HandleMethod(method, request, target);
      TRFile file;
      const ErrorCode code = ReadFileParameter(request, file);
      if (code == kScriptMissingParameterError) return Reporter()->ReportMissingParameter(request, kFileProperty);
      if (code != kSuccess) return code;
      request.AddResult(
          &target, method,
          ObjectValue(IsBookFile(file) ? ScriptOfBook(OpenOrFindBook(file)) : ScriptOf(OpenDocument(file))));
      return kSuccess;
    }
    Document* document = DocumentOf(target);
    if (!document) return kScriptUnavailableError;
    if (method == kCloseMethod) {
      CloseDocument(*document);
      return kSuccess;
    }
    if (method != kSaveMethod) return RepresentScriptProvider::HandleMethod(method, request, target);
    TRFile file;
    const ErrorCode code = ReadFileParameter(request, file);
    if (code == kScriptMissingParameterError) {
      if (!document->File()) return Reporter()->ReportMissingParameter(request, kFileProperty);
      SaveDocument(*document);
      return kSuccess;
    }
    if (code != kSuccess) return code;
    SaveDocument(*document, file);
    return kSuccess;
  }

  ErrorCode AccessProperty(ScriptID property, IScriptRequestData& request, IScript& target) override {
    if (target.GetObjectType(request.GetContext()) == kApplicationScriptType) {
      return AccessApplicationProperty(property, request, target);
    }
    const Document* document = DocumentOf(target);
    if (!document) return kScriptUnavailableError;
    if (request.IsWrite()) return Reporter()->ReportReadOnly(request, property);
    if (property == kNameProperty) {
      request.AddResult(&target, property, ScriptData(document->Name()));
    } else if (property == kFileProperty) {
      request.AddResult(&target, property, document->File() ? ScriptData(*document->File()) : ScriptData());
    } else if (property == kModifiedProperty) {
      request.AddResult(&target, property, ScriptData(document->HasUnsavedChanges()));
    } else {
      return RepresentScriptProvider::AccessProperty(property, request, target);
    }
    return kSuccess;
  }

  ErrorCode GetObjectByName(IScriptRequestData& request, IScript& parent) override {
    VXString name;
    if (request.GetLookupKey().GetVXString(name) != kSuccess) return kScriptInvalidParameterError;
    for (const auto& document : OpenDocumentList()) {
      if (document->Name() == name) {
        request.AddResult(&parent, request.GetElementRecord().id, ObjectValue(ScriptOf(*document)));
        return kSuccess;
      }
    }
    return kScriptNotFoundError;
  }

  ErrorCode AppendAllObjects(IScriptRequestData&, IScript&, ScriptList& out) override {
    for (const auto& document : OpenDocumentList()) out.push_back(ScriptOf(*document));
    return kSuccess;
  }

 private:
  // A blank document, or one made from a file as from a template.
  static ErrorCode CreateDocument(IScriptRequestData& request, IScript& target) {
    TRFile file;
    const ErrorCode code = ReadFileParameter(request, file);
    if (code != kSuccess && code != kScriptMissingParameterError) return code;
    Document& made = code == kSuccess ? NewDocumentFrom(file) : NewDocument();
    request.AddResult(&target, kCreateMethod, ObjectValue(ScriptOf(made)));
    return kSuccess;
  }

  static ErrorCode AccessApplicationProperty(ScriptID property, IScriptRequestData& request, IScript& target) {
    if (property == kNameProperty) {
      if (request.IsWrite()) return Reporter()->ReportReadOnly(request, property);
      request.AddResult(&target, property, ScriptData(VXString::FromUtf8("preflight")));
      return kSuccess;
    }
    if (property != kActiveDocumentProperty) return kScriptUnavailableError;
    if (request.IsWrite()) {
      ScriptData value;
      if (const ErrorCode code = request.ReadParameter(property, value); code != kSuccess) return code;
      const auto script = value.QueryObject();
      Document* document = script ? DocumentOf(*script) : nullptr;
      if (!document) return Reporter()->ReportInvalidParameter(request, property, kScriptInvalidParameterError);
      MakeFrontDocument(*document);
      return kSuccess;
    }
    const IHostDocument* front = GetExecutionContextSession()->FrontContext()->FrontDocument();
    Document* document = front ? FindDocument(GetDataBase(front)) : nullptr;
    request.AddResult(&target, property, document ? ObjectValue(ScriptOf(*document)) : ScriptData());
    return kSuccess;
  }
};

class ScriptServices final : public CVXUnknown<IScriptServices> {
 public:
  using CVXUnknown::CVXUnknown;

  InterfacePtr<IScript> QueryApplicationObject() const override { return QueryApplication<IScript>(); }
  bool WantsUntranslatedText(const ScriptInfo::RequestContext&) const override { return false; }

  InterfacePtr<IScript> MakeProxy(const ScriptInfo::RequestContext& context, ClassID boss_class, ScriptID object_type,
                                  AnyInterface parent, int32_t stored) const override {
    auto proxy = CreateObject<IScript>(boss_class);
    if (!proxy) return nullptr;
    proxy->SetObjectType(object_type, context);
    if (const auto link = Query<IScriptParentLink>(proxy)) link->AttachTo(parent, context, true);
    if (const auto stored_int = Query<IStoredInt>(proxy)) stored_int->Store(stored);
    return proxy;
  }
  InterfacePtr<IScript> QueryOwningDocument(const IScript& object) const override {
    if (Query<IScriptedDocument>(object)) return InterfacePtr<IScript>(const_cast<IScript*>(&object));
    Document* document = FindDocument(object.GetDataBase(ScriptInfo::RequestContext()));
    return document ? ScriptOf(*document) : nullptr;
  }

  InterfacePtr<IScript> QueryDocumentScript(IDataBase* database) const override {
    Document* document = FindDocument(database);
    return document ? ScriptOf(*document) : nullptr;
  }

  InterfacePtr<IScriptRunner> QueryRunnerForFile(const TRFile& file) const override {
    if (!file.Path().ends_with(kScriptExtension)) return nullptr;
    return CreateObject<IScriptRunner>(kScriptRunnerClass);
  }

  ErrorCode RunFileWithArguments(const TRFile& file, const ScriptArguments& arguments, ScriptData& returned,
                                 VXString& error_text) const override {
    std::optional<ScriptFailure> failure;
    try {
      failure = RunScriptFile(file, {}, arguments, &returned);
    } catch (const HostError& error) {
      failure = ScriptFailure{.file = file.Path(), .code = kFileNotFoundError, .text = error.what()};
    }
    if (!failure) return kSuccess;
    error_text = VXString::FromUtf8(failure->Sentence());
    return failure->code != kSuccess ? failure->code : kFailure;
  }

  ErrorCode CallFunction(const IScriptCoreFunctor* function, const ScriptArguments& arguments, ScriptData& returned,
                         VXString& error_text) const override {
    const auto failure = CallScriptFunction(function, arguments, &returned);
    if (!failure) return kSuccess;
    error_text = VXString::FromUtf8(failure->Sentence());
    return failure->code != kSuccess ? failure->code : kFailure;
  }
};

// Runs the scripts of the scripting language that this host speaks.
class LuaScriptRunner final : public CVXUnknown<IScriptRunner> {
 public:
  using CVXUnknown::CVXUnknown;

  ErrorCode ExecuteFile(const TRFile& file) override {
    try {
      const auto failure = RunScriptFile(file, {});
      return !failure ? kSuccess : failure->code != kSuccess ? failure->code : kFailure;
    } catch (const HostError&) {
      return kFileNotFoundError;
    }
  }
};

// The host's own folders are the scripts beside its resources and, when the workspace is kept, those in it.
class ScriptFolderStore final : public CVXUnknown<IScriptFolderStore> {
 public:
  using CVXUnknown::CVXUnknown;

  TRFile GetFolder(const VXString& key, bool fall_back) const override {
    const auto found = folders_.find(key.Wide());
    if (found != folders_.end()) return found->second;
    if (!fall_back) return {};
    const HostOptions& options = Host::Current().Options();
    if (key == VXString("ApplicationScriptsLocation", VXString::kTranslateDuringCall)) {
      return options.resources.Child(WideString("scripts"));
    }
    if (key == VXString("EngineerScriptsLocation", VXString::kTranslateDuringCall) && !options.workspace.IsEmpty()) {
      return options.workspace.Child(WideString("scripts"));
    }
    return {};
  }

  void SetFolder(const VXString& key, const TRFile& folder) override { folders_[key.Wide()] = folder; }

 private:
  std::map<WideString, TRFile> folders_;
};

// While the document is open.
class DocumentStillAlive final : public CVXUnknown<IStillAlive> {
 public:
  using CVXUnknown::CVXUnknown;

  static bool IsPresentOn(IBossIdentity& boss) {
    const auto scripted = Query<IScriptedDocument>(&boss);
    return scripted && scripted->GetDocument();
  }
};

InterfacePtr<IVXUnknown> HostDocumentOfScript(IBossIdentity& boss, VXIID iid) {
  const auto scripted = Query<IScriptedDocument>(&boss);
  Document* document = scripted ? scripted->GetDocument() : nullptr;
  return document ? QueryRoot<IVXUnknown>(document, iid) : nullptr;
}

const ClassTable kScriptClasses{
    {kApplicationClass, {Bind<ApplicationScript>(), Bind<CVXUnknown<IStillAlive>>()}},
    {kUtilsClass, {Bind<ScriptServices>()}},
    {kDocumentScriptClass,
     {Bind<DocumentScript>(), Bind<ScriptedDocument>(), Bind<DocumentStillAlive>(),
      Forward(IHostDocument::kIID, HostDocumentOfScript)}},
    {kHostScriptProviderClass, {Bind<HostScriptOffer>(), Bind<HostScriptProvider>()}},
    {kScriptRunnerClass, {Bind<LuaScriptRunner>()}},
    {kSessionClass, {Bind<ScriptFolderStore>()}},
};

}  // namespace
}  // namespace host::script
