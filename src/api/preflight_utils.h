// The common entry of every subsystem into the engine.
#pragma once

#include "api/objectmodel_ids.h"
#include "host/api/database.h"
#include "host/api/errors.h"

class IHostDocument;
class IPreflightBookOptions;
class IPreflightManager;
class IPreflightObjectModel;
class IPreflightOptions;
class IPreflightProcess;
class IPreflightProcessManager;
class IPreflightProfile;
class IPreflightProfileManager;
class IPreflightRuleManager;
class ISubject;

// A utility. A nil database stands for the application workspace where it says so.
class IPreflightUtils : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80436};

  // The session's engine objects, found on first use and kept.
  virtual InterfacePtr<IPreflightManager> QueryPreflightManager() = 0;
  virtual InterfacePtr<IPreflightObjectModel> QueryObjectModel() = 0;
  virtual InterfacePtr<IPreflightRuleManager> QueryRuleManager() = 0;
  virtual InterfacePtr<IPreflightProcessManager> QueryProcessManager() = 0;

  // The profile list of a document, or of the application for nil.
  virtual InterfacePtr<IPreflightProfileManager> QueryProfileManager(const IHostDocument* document) = 0;
  // A document's own list; the application's for nil and for any database that is no document.
  virtual InterfacePtr<IPreflightProfileManager> QueryProfileManagerOfDataBase(IDataBase* database) = 0;
  // Where processes announce their changes.
  virtual InterfacePtr<ISubject> QuerySessionSubject() = 0;
  // The database's global preflight subject: the subject of the object that holds its profile list.
  virtual InterfacePtr<ISubject> QueryProfilesSubject(IDataBase* database) = 0;
  // The options of a document, or of the application for nil.
  virtual InterfacePtr<IPreflightOptions> QueryOptions(IDataBase* database) = 0;
  // The document's own process (kDocumentProcessClass), or nil.
  virtual InterfacePtr<IPreflightProcess> QueryDocumentProcess(IDataBase* database) = 0;
  // Creates, re-profiles, re-options or removes the document's own process to follow the options, and stores them.
  virtual void ApplyDocumentOptions(IDataBase* database, const IPreflightOptions* options) = 0;
  // A document's embedded profile; nil for nil or an empty list.
  virtual InterfacePtr<IPreflightProfile> QueryFirstProfile(IDataBase* database) = 0;
  // The application profile that the application options name, else the default profile, else nil.
  virtual InterfacePtr<IPreflightProfile> QueryWorkingProfile() = 0;
  // The application profile named kDefaultProfileNameKey, or nil.
  virtual InterfacePtr<IPreflightProfile> QueryDefaultProfile() = 0;

  // Brackets what is drawn of one part of a page item, so that the captured artwork knows where it came from.
  virtual void BeginShapeMarker(AnyInterface port, const UID& item, Subpart subpart) = 0;
  virtual void EndShapeMarker(AnyInterface port) = 0;
  virtual bool IsNotExcludedByHost(const UIDRef& object) = 0;
  // As the document's page list names it; empty for nil.
  virtual VXString GetPageName(AnyInterface page) = 0;
  // The page range of a spread's pages; empty for nil.
  virtual VXString GetPageRangeString(AnyInterface spread) = 0;

  // These run the profile commands.
  virtual ErrorCode CreateProfile(IDataBase* database, const VXString& name, const VXString& description,
                                  bool with_all_rules, UID* created) = 0;
  virtual ErrorCode UpdateProfile(const UIDRef& target, const IPreflightProfile* source) = 0;
  virtual ErrorCode SetProfileNameAndDescription(const UIDRef& profile, bool set_name, const VXString& name,
                                                 bool set_description, const VXString& description) = 0;

  // The options stored with a book, and the run copy of its book preflight.
  virtual InterfacePtr<IPreflightBookOptions> QueryBookOptions(IDataBase* book) = 0;
  virtual InterfacePtr<IPreflightBookOptions> QueryBookOptionsOfRef(IDataBase* book) = 0;
  virtual InterfacePtr<IPreflightBookOptions> CreateBookOptions(const IPreflightBookOptions* source) = 0;
  // 1 when the command cannot be made.
  virtual ErrorCode SetBookOptions(IDataBase* book, const IPreflightBookOptions* options) = 0;
  virtual ErrorCode ApplyBookOptions(IDataBase* book, const IPreflightBookOptions* options) = 0;

  virtual InterfacePtr<IPreflightOptions> QueryDataBaseOptions(IDataBase* database) = 0;
  // A scratch copy, in memory.
  virtual InterfacePtr<IPreflightOptions> CreateOptionsCopy(const IPreflightOptions* source) = 0;
  // The document options command, which is no undo step.
  virtual ErrorCode SetDocumentOptions(IDataBase* database, const IPreflightOptions* options) = 0;
  // A document's through SetDocumentOptions; any other's, and the application's for nil, through the options command.
  virtual ErrorCode SetOptions(IDataBase* database, const IPreflightOptions* options) = 0;
};
