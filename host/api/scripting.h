// The scripting object model. Script objects are bosses with an IScript; what they offer is served by providers,
// which the host finds by the (object type, member code) pairs that each declares, and to which it passes requests.
#pragma once

#include "host/api/database.h"
#include "host/api/script_data.h"

class IScriptRequestData;

// The engine that runs a script.
class IScriptInterpreter : public IVXUnknown {
 public:
  static constexpr auto kIID = VXIID::Named("IScriptInterpreter");

  // Whether the script may talk to the user. Unattended it may not, and a question that is asked all the same is
  // answered with Cancel.
  virtual bool AllowsInteraction() const = 0;
};

namespace ScriptInfo {

// The engine of a running script.
class EngineContext {
 public:
  EngineContext() = default;
  explicit EngineContext(InterfacePtr<IScriptInterpreter> engine) : engine_(std::move(engine)) {}

  // Nil outside a running script.
  InterfacePtr<IScriptInterpreter> QueryScriptEngine() const { return engine_; }

 private:
  InterfacePtr<IScriptInterpreter> engine_;
};

struct LanguageVersion {
  int32_t major = 0;
  int32_t minor = 0;
  friend constexpr auto operator<=>(const LanguageVersion&, const LanguageVersion&) = default;
};

// The scripting language's version that this host runs.
inline constexpr LanguageVersion kCurrentVersion{5, 4};
// From this version on a scripted book package uses its own document list.
inline constexpr LanguageVersion kQX9ScriptVersion{5, 0};

// What a request runs in.
class RequestContext : public EngineContext {
 public:
  // Outside any request: no interpreter, the current version.
  RequestContext() = default;
  explicit RequestContext(LanguageVersion version) : version_(version) {}
  explicit RequestContext(InterfacePtr<IScriptInterpreter> engine) : EngineContext(std::move(engine)) {}

  LanguageVersion GetLanguageVersion() const { return version_; }

 private:
  LanguageVersion version_ = kCurrentVersion;
};

}  // namespace ScriptInfo

inline constexpr ScriptID kFormName = ScriptCode("name");
inline constexpr ScriptID kFormID = ScriptCode("ID  ");
inline constexpr ScriptID kFormIndex = ScriptCode("indx");

// A function of a script, counted. It stays valid after the script that defined it has ended, until the documents
// close; IScriptServices calls it.
class IScriptCoreFunctor : public IVXUnknown {
 public:
  static constexpr auto kIID = VXIID::Named("IScriptCoreFunctor");
};

// How a script object can be found again: two locators of one object compare equal.
struct ScriptLocator {
  ScriptData value;
  ScriptID object_type;
  ScriptID form;
  bool operator==(const ScriptLocator&) const = default;
};

class IScript : public IVXUnknown {
 public:
  static constexpr VXIID kIID{30467};

  // It can change while the object lives; never cache it.
  virtual ScriptID GetObjectType(const ScriptInfo::RequestContext& context) const = 0;
  virtual void SetObjectType(ScriptID type, const ScriptInfo::RequestContext& context) = 0;
  // Nil for an object that lives in memory only.
  virtual IDataBase* GetDataBase(const ScriptInfo::RequestContext& context) const = 0;
  virtual ScriptLocator GetScriptObject(const ScriptInfo::RequestContext& context) const = 0;
  // That interface of the parent; nil for the application.
  virtual InterfacePtr<IVXUnknown> QueryParent(VXIID iid, const ScriptInfo::RequestContext& context) const = 0;
  virtual bool HasBeenDeleted(const ScriptInfo::RequestContext& context) const = 0;
};

// A persistent script object: by default its database is its boss's, it is found by its UID, and it is deleted when
// that UID is. A subclass that stores fields of its own transfers them before or after calling ReadWrite.
class CScript : public CVXUnknown<IScript> {
 public:
  using CVXUnknown::CVXUnknown;

  ScriptID GetObjectType(const ScriptInfo::RequestContext&) const override { return type_; }
  void SetObjectType(ScriptID type, const ScriptInfo::RequestContext&) override;
  IDataBase* GetDataBase(const ScriptInfo::RequestContext&) const override { return ::GetDataBase(this); }
  ScriptLocator GetScriptObject(const ScriptInfo::RequestContext& context) const override;
  InterfacePtr<IVXUnknown> QueryParent(VXIID, const ScriptInfo::RequestContext&) const override { return nullptr; }
  bool HasBeenDeleted(const ScriptInfo::RequestContext&) const override;

  void ReadWrite(IVXStream& stream);

 private:
  ScriptID type_;
};

// On proxy bosses: the object under which a proxy stands.
class IScriptParentLink : public IVXUnknown {
 public:
  static constexpr VXIID kIID{30482};

  // Any interface of the parent's boss. Holding a reference keeps the parent alive as long as the link.
  virtual void AttachTo(AnyInterface parent, const ScriptInfo::RequestContext& context, bool hold_reference) = 0;
  // That interface of the parent, or nil.
  virtual InterfacePtr<IVXUnknown> QueryLinkedParent(VXIID iid) const = 0;
};

// Answered by an object that can be a script parent while it exists, and no longer once it was deleted.
class IStillAlive : public IVXUnknown {
 public:
  static constexpr VXIID kIID{257};
};

// A transient script object that lives while a script holds it. By default its type is the one set, its parent the
// one of its IScriptParentLink, its database the parent's, and it counts as deleted once its parent does.
class CProxyScript : public CVXUnknown<IScript> {
 public:
  using CVXUnknown::CVXUnknown;

  ScriptID GetObjectType(const ScriptInfo::RequestContext&) const override { return type_; }
  void SetObjectType(ScriptID type, const ScriptInfo::RequestContext&) override { type_ = type; }
  IDataBase* GetDataBase(const ScriptInfo::RequestContext& context) const override;
  // Its type under its parent: proxies of one type under one parent are one object.
  ScriptLocator GetScriptObject(const ScriptInfo::RequestContext& context) const override;
  InterfacePtr<IVXUnknown> QueryParent(VXIID iid, const ScriptInfo::RequestContext& context) const override;
  bool HasBeenDeleted(const ScriptInfo::RequestContext& context) const override;

 private:
  ScriptID type_;
};

// The objects that a collection request yields, in order.
using ScriptList = N4Vector<InterfacePtr<IScript>>;

// What a provider declares that it serves.
struct ScriptRoute {
  enum class Kind { kProperty, kMethod, kCollection };

  ScriptID owner;   // The type of the target; for a collection, of its parent.
  ScriptID member;  // The property or method; for a collection, the type of its elements.
  Kind kind;
};

// The member that a request is about; a lookup's result is keyed by its `id`.
struct ScriptMemberRecord {
  ScriptID id;
};

// One request of a script. Values are passed as the script gave them.
class IScriptRequestData : public IVXUnknown {
 public:
  static constexpr auto kIID = VXIID::Named("IScriptRequestData");

  // kScriptMissingParameterError when the script did not give it; `out` is then left alone.
  virtual ErrorCode ReadParameter(ScriptID code, ScriptData& out) const = 0;
  // A request may succeed without any result.
  virtual void AddResult(const IScript* target, ScriptID code, ScriptData value) = 0;
  virtual ScriptID GetRequestedType() const = 0;
  virtual ScriptMemberRecord GetElementRecord() const = 0;
  virtual bool IsRead() const = 0;
  virtual bool IsWrite() const = 0;
  // The name or id looked up.
  virtual ScriptData GetLookupKey() const = 0;
  virtual const ScriptInfo::RequestContext& GetContext() const = 0;

  // The parameter or property that a refusal is about; kept for the text that the script sees.
  virtual void NoteFaultyMember(ScriptID code) = 0;
  virtual std::optional<ScriptID> GetFaultyMember() const = 0;
};

// On the utilities boss. Each notes in the request which member was at fault and answers the code that the provider
// returns.
class IScriptErrorReporter : public IVXUnknown {
 public:
  static constexpr VXIID kIID{30476};

  // kScriptMissingParameterError.
  virtual ErrorCode ReportMissingParameter(IScriptRequestData& request, ScriptID parameter) const = 0;
  // `reason` is kScriptInvalidParameterError or a conversion's code; answers kScriptInvalidParameterError.
  virtual ErrorCode ReportInvalidParameter(IScriptRequestData& request, ScriptID parameter, ErrorCode reason) const = 0;
  // kScriptReadOnlyError.
  virtual ErrorCode ReportReadOnly(IScriptRequestData& request, ScriptID property) const = 0;
};

// Serves members of script objects. A code that an override does not handle goes to its base, which answers
// kScriptUnavailableError.
class IScriptProvider : public IVXUnknown {
 public:
  static constexpr auto kIID = VXIID::Named("IScriptProvider");

  virtual N4Vector<ScriptRoute> GetRoutes() const = 0;

  virtual ErrorCode HandleMethod(ScriptID method, IScriptRequestData& request, IScript& target) = 0;
  // A written value is the request's parameter under the property's own code.
  virtual ErrorCode AccessProperty(ScriptID property, IScriptRequestData& request, IScript& target) = 0;

  // Each adds the object found as a result under the element record's id; success may carry a null object.
  virtual ErrorCode GetObjectByName(IScriptRequestData& request, IScript& parent) = 0;
  virtual ErrorCode GetObjectByID(IScriptRequestData& request, IScript& parent) = 0;
  // Of the requested type. Each call builds the provider's list anew.
  virtual int32_t GetNumObjects(IScriptRequestData& request, IScript& parent) = 0;
  virtual ErrorCode AppendNthObject(IScriptRequestData& request, IScript& parent, int32_t n, ScriptList& out) = 0;
  virtual ErrorCode AppendAllObjects(IScriptRequestData& request, IScript& parent, ScriptList& out) = 0;
  // The position, or -1.
  virtual int32_t GetObjectIndex(IScriptRequestData& request, IScript& parent, const IScript& object) = 0;
};

// Every member unavailable.
class CScriptProvider : public CVXUnknown<IScriptProvider> {
 public:
  using CVXUnknown::CVXUnknown;

  ErrorCode HandleMethod(ScriptID, IScriptRequestData&, IScript&) override { return kScriptUnavailableError; }
  ErrorCode AccessProperty(ScriptID, IScriptRequestData&, IScript&) override { return kScriptUnavailableError; }
  ErrorCode GetObjectByName(IScriptRequestData&, IScript&) override { return kScriptUnavailableError; }
  ErrorCode GetObjectByID(IScriptRequestData&, IScript&) override { return kScriptUnavailableError; }
  int32_t GetNumObjects(IScriptRequestData&, IScript&) override { return 0; }
  ErrorCode AppendNthObject(IScriptRequestData&, IScript&, int32_t, ScriptList&) override {
    return kScriptUnavailableError;
  }
  ErrorCode AppendAllObjects(IScriptRequestData&, IScript&, ScriptList&) override { return kScriptUnavailableError; }
  int32_t GetObjectIndex(IScriptRequestData&, IScript&, const IScript&) override { return -1; }
};

// A provider of a collection. Its base answers count, n-th and index from AppendAllObjects, comparing locators, since
// proxies are made anew for each lookup, and routes 'ID  ' to AccessID.
class RepresentScriptProvider : public CScriptProvider {
 public:
  using CScriptProvider::CScriptProvider;

  ErrorCode AccessProperty(ScriptID property, IScriptRequestData& request, IScript& target) override;
  // Reads the value of the target's locator; refuses a write as read-only.
  virtual ErrorCode AccessID(ScriptID property, IScriptRequestData& request, IScript& target);

  int32_t GetNumObjects(IScriptRequestData& request, IScript& parent) override;
  // Past the end, or below 0: nothing appended, kScriptNotFoundError.
  ErrorCode AppendNthObject(IScriptRequestData& request, IScript& parent, int32_t n, ScriptList& out) override;
  int32_t GetObjectIndex(IScriptRequestData& request, IScript& parent, const IScript& object) override;
};

// A provider of one child object for each parent: reading the property on a parent yields a proxy of the class and
// type defined for it, under that parent. The subclass declares the routes of its properties.
class SingletonScriptProvider : public RepresentScriptProvider {
 public:
  using RepresentScriptProvider::RepresentScriptProvider;

  void DefineSingleton(ScriptID object_type, ScriptID property, ClassID boss_class);
  ErrorCode AccessProperty(ScriptID property, IScriptRequestData& request, IScript& target) override;

 private:
  struct Singleton {
    ScriptID object_type;
    ScriptID property;
    ClassID boss_class;
  };
  N4Vector<Singleton> singletons_;
};

// A singleton provider for options.
class PrefsScriptProvider : public SingletonScriptProvider {
 public:
  using SingletonScriptProvider::SingletonScriptProvider;

  void DefinePreference(ScriptID object_type, ScriptID property, ClassID boss_class) {
    DefineSingleton(object_type, property, boss_class);
  }
};

// A provider's boss has an IServiceOffer for this service, and its IScriptProvider.
inline constexpr auto kScriptProviderService = ServiceID::Named("script provider");

// Runs one kind of script file. It may be asked while another script runs.
class IScriptRunner : public IVXUnknown {
 public:
  static constexpr auto kIID = VXIID::Named("IScriptRunner");

  // The error of the run; a failure's sentence is reported to the user interface.
  virtual ErrorCode ExecuteFile(const TRFile& file) = 0;
};

// A named argument of a script run: the script reads it under the parameter's name.
using ScriptArguments = N4Vector<std::pair<ScriptID, ScriptData>>;

// On the utilities boss.
class IScriptServices : public IVXUnknown {
 public:
  static constexpr VXIID kIID{30485};

  virtual InterfacePtr<IScript> QueryApplicationObject() const = 0;
  // False for an ordinary request.
  virtual bool WantsUntranslatedText(const ScriptInfo::RequestContext& context) const = 0;
  // A new proxy of the class, owned by the caller, with its type, its parent (held) and its stored int set. Nil for
  // a class without IScript.
  virtual InterfacePtr<IScript> MakeProxy(const ScriptInfo::RequestContext& context, ClassID boss_class,
                                          ScriptID object_type, AnyInterface parent, int32_t stored) const = 0;
  // The script object of the document that holds the object; a document gives itself; nil for the application.
  virtual InterfacePtr<IScript> QueryOwningDocument(const IScript& object) const = 0;
  // The script object of an open document; nil for any other database.
  virtual InterfacePtr<IScript> QueryDocumentScript(IDataBase* database) const = 0;
  // Nil when the file is no script.
  virtual InterfacePtr<IScriptRunner> QueryRunnerForFile(const TRFile& file) const = 0;
  // 0, or the script's error with its sentence in `error_text`. `returned` receives what the script returns.
  virtual ErrorCode RunFileWithArguments(const TRFile& file, const ScriptArguments& arguments, ScriptData& returned,
                                         VXString& error_text) const = 0;
  // Calls a script's function with one table of the named arguments, under their parameters' names, as a script reads
  // its `params`. 0, or the function's error with its sentence in `error_text`; kScriptUnavailableError for nil, for
  // a function of another host and for one whose script's state has closed. `returned` receives what it returns.
  virtual ErrorCode CallFunction(const IScriptCoreFunctor* function, const ScriptArguments& arguments,
                                 ScriptData& returned, VXString& error_text) const = 0;
};

// On the session: the folders that scripts are kept in, by key. Keys arrive translated.
class IScriptFolderStore : public IVXUnknown {
 public:
  static constexpr VXIID kIID{30496};

  // Without a path when unset. With `fall_back`, the host's own folder for a key it knows.
  virtual TRFile GetFolder(const VXString& key, bool fall_back) const = 0;
  virtual void SetFolder(const VXString& key, const TRFile& folder) = 0;
};

// On the utilities boss.
class IInterchangeTools : public IVXUnknown {
 public:
  static constexpr VXIID kIID{111625};

  // The name="value" pairs of a processing instruction.
  virtual N4Vector<std::pair<VXString, VXString>> ParseInstruction(const VXString& data) const = 0;
  // Empty when absent.
  virtual VXString FindInstructionValue(const N4Vector<std::pair<VXString, VXString>>& pairs,
                                        const VXString& name) const = 0;
  // While a profile is written to or read from a snippet: names then stay untranslated.
  virtual bool IsTransferRunning() const = 0;
};
