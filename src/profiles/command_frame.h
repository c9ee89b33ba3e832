// What the preflight commands share: where they announce, how they are named and how they report errors.
#pragma once

#include "api/preflight_utils.h"
#include "host/api/commands.h"
#include "host/api/documents.h"
#include "host/api/host_ids.h"
#include "host/api/layout_views.h"
#include "host/api/notifications.h"
#include "host/api/session.h"
#include "host/api/value_holders.h"

namespace profiles {

inline InterfacePtr<IPreflightUtils> Utils() { return UtilsBoss::QueryUtils<IPreflightUtils>(); }

// A command's name is its key, translated as it is made.
inline VXString CommandName(const char* key) { return VXString(key, VXString::kTranslateDuringCall); }

inline void SetError(ErrorCode code) { ErrorUtils::VXSetGlobalErrorCode(code); }

// On the subject of the object's own component object, when it has one.
inline void BroadcastOn(AnyInterface object, ClassID change, VXIID protocol, ICommand* command) {
  if (const auto subject = Query<ISubject>(object)) subject->Broadcast(change, protocol, command);
}

// The object that holds a database's profile list, options and global preflight subject: a document's workspace, or
// the application's for nil and for any database that is no document.
inline InterfacePtr<IHostWorkspace> WorkspaceOf(const IDataBase* database) {
  if (const auto document = QueryRoot<IHostDocument>(database)) {
    return Query<IHostWorkspace>(document->WorkspaceRef());
  }
  const IHostSession* session = GetExecutionContextSession();
  return session ? session->QueryAppWorkspace() : nullptr;
}

template <class T>
InterfacePtr<T> QueryOnWorkspace(const IDataBase* database) {
  return Query<T>(WorkspaceOf(database));
}

// On the database's global preflight subject.
inline void BroadcastGlobal(const IDataBase* database, ClassID change, VXIID protocol, void* changed_by) {
  if (const auto subject = QueryOnWorkspace<ISubject>(database)) subject->Broadcast(change, protocol, changed_by);
}

// The reference in the command's UID data; none without it.
inline UIDRef StoredRefOf(const ICommand& command) {
  const auto stored = Query<IStoredRef>(&command);
  return stored ? stored->Value() : UIDRef();
}

inline bool IsDocument(const IDataBase* database) {
  return database && database->ClassOf(database->RootObject()) == kDocumentClass;
}

// Every page of a document, in document order.
inline UIDList AllPagesOf(IDataBase* database, const IPageSequence& pages) {
  UIDList all(database);
  for (int32_t index = 0; index < pages.Count(); ++index) {
    if (const UID page = pages.At(index); page != kInvalidUID) all.Append(page);
  }
  return all;
}

// A command's object of the given class, for callers that fill and process it at once.
template <class Data>
struct CommandWith {
  InterfacePtr<ICommand> command;
  InterfacePtr<Data> data;

  explicit operator bool() const { return command && data; }
};

template <class Data>
CommandWith<Data> CreateCommandWith(ClassID command_class) {
  CommandWith<Data> made;
  made.command = CmdUtils::CreateCommand(command_class);
  made.data = Query<Data>(made.command);
  return made;
}

}  // namespace profiles
