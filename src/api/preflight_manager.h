// The root of the engine and its registry of documents.
#pragma once

#include "host/api/database.h"

class IHostDocument;
class IPreflightObjectModel;
class IPreflightProcessManager;
class IPreflightProfileManager;
class IPreflightRuleManager;
class IPreflightSettingsChangeInfo;

// What the set-up of a document that opens does.
enum class DocumentSetUpState : uint32_t { kNone = 0, kNormal = 1, kFromCurrentBook = 2 };

// On the session. Every database that preflight meets gets a document number, from 1, never given twice in a session;
// 0 is no document.
class IPreflightManager : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80411};

  virtual void Startup() = 0;
  virtual void Shutdown() = 0;
  // The profile list of a document's workspace, or of the application's for nil.
  virtual InterfacePtr<IPreflightProfileManager> QueryProfileManager(const IHostDocument* document) const = 0;
  // A document's own list; the application's for nil and for any database that is no document.
  virtual InterfacePtr<IPreflightProfileManager> QueryProfileManagerOfDataBase(IDataBase* database) const = 0;
  virtual InterfacePtr<IPreflightObjectModel> QueryObjectModel() const = 0;
  virtual InterfacePtr<IPreflightProcessManager> QueryProcessManager() const = 0;
  virtual InterfacePtr<IPreflightRuleManager> QueryRuleManager() const = 0;
  // The number of the object's database, registering it when new.
  virtual uint32_t GetDocumentIDOfObject(AnyInterface object) = 0;
  virtual uint32_t GetDocumentID(IDataBase* database) = 0;
  // Nil when the number is unknown or its document closed.
  virtual InterfacePtr<IHostDocument> QueryDocument(uint32_t document_number, bool flag = false) const = 0;
  virtual IDataBase* GetDataBase(uint32_t document_number, bool flag = false) const = 0;
  virtual TRFile GetDocumentFile(uint32_t document_number) const = 0;
  virtual void SetDocumentSetUpState(DocumentSetUpState state) = 0;
  virtual DocumentSetUpState GetDocumentSetUpState() const = 0;
  virtual void DocumentOpened(const IHostDocument& document) = 0;
  // A document opened for a book.
  virtual void DocumentChanged(const IHostDocument& document) = 0;
  virtual void DocumentAdded(const IHostDocument& document) = 0;
  virtual void DocumentFileChanged(const IHostDocument& document) = 0;
  virtual void UpdateDocumentFile(const IHostDocument& document) = 0;
  virtual void DocumentClosing(const IHostDocument& document) = 0;
  virtual void BookClosed(AnyInterface book) = 0;
  virtual void HandleSettingsChange(const IPreflightSettingsChangeInfo& change) = 0;
};
