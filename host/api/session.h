// The session, the application and their preferences.
#pragma once

#include "host/api/database.h"
#include "host/api/host_ids.h"

class IFrontContext;
class IOpenDocuments;

// On the application's workspace and on each document's; it leads to their preferences and their subject.
class IHostWorkspace : public IVXUnknown {
 public:
  static constexpr VXIID kIID{8705};
};

class IHostApplication : public IVXUnknown {
 public:
  static constexpr auto kIID = VXIID::Named("IHostApplication");

  virtual InterfacePtr<IOpenDocuments> QueryOpenDocuments() const = 0;
};

class IHostSession : public IVXUnknown {
 public:
  static constexpr auto kIID = VXIID::Named("IHostSession");

  virtual InterfacePtr<IHostApplication> QueryHostApplication() const = 0;
  virtual InterfacePtr<IHostWorkspace> QueryAppWorkspace() const = 0;
  virtual IFrontContext* FrontContext() const = 0;

  template <class T>
  InterfacePtr<T> QueryOnAppWorkspace(VXIID iid = T::kIID) const {
    return Query<T>(QueryAppWorkspace(), iid);
  }
};

// Nil outside a session.
IHostSession* GetExecutionContextSession();

template <class T>
InterfacePtr<T> QuerySession(VXIID iid = T::kIID) {
  return Query<T>(GetExecutionContextSession(), iid);
}

template <class T>
InterfacePtr<T> QueryApplication(VXIID iid = T::kIID) {
  const IHostSession* session = GetExecutionContextSession();
  return session ? Query<T>(session->QueryHostApplication(), iid) : nullptr;
}

// The workspace of the document that holds the object; for anything else, the application's.
InterfacePtr<IHostWorkspace> QueryWorkspaceFor(AnyInterface object);

template <class T>
InterfacePtr<T> QueryPreferences(AnyInterface object, VXIID iid = T::kIID) {
  return Query<T>(QueryWorkspaceFor(object), iid);
}

template <class T>
InterfacePtr<T> QuerySessionPreferences(VXIID iid = T::kIID) {
  return QueryPreferences<T>(nullptr, iid);
}

// On the session.
class IInstalledPlugIns : public IVXUnknown {
 public:
  static constexpr VXIID kIID{370};

  virtual bool IsPresent(PluginID plug_in) const = 0;
};

// On the session.
class IColorSettingsState : public IVXUnknown {
 public:
  static constexpr VXIID kIID = kColorSettingsProtocol;

  static constexpr uint32_t kProfiles = 0x20000;
  static constexpr uint32_t kPolicies = 0x40000;

  // What the kColorSettingsProtocol notification that is being sent is about.
  virtual uint32_t ChangedAspects() const = 0;
};

// A utility.
class IAlternateProfileName : public IVXUnknown {
 public:
  static constexpr VXIID kIID{139533};

  // Replaces the default profile's name for a document that is not made for print.
  virtual VXString ProfileName() const = 0;
};

// An application preference.
class IPageNumberingChoice : public IVXUnknown {
 public:
  static constexpr VXIID kIID{19462};

  // True: pages go by their position in the document, not by their names.
  virtual bool CountsFromStart() const = 0;
};

// An IObserver that the session may carry; this host's does not.
inline constexpr VXIID kHostSessionObserverIID{133903};
