/*
 * Supplies the interfaces of the session, the application, the utilities and the application
 * workspace, and registers them in one class table. Most of these objects keep nothing themselves:
 * they ask the current Host for its settings or state on every call. The functions at the end are
 * the global ways in, and two of them answer null while no host is running.
 */
#include "host/core/session.h"

#include "host/api/documents.h"
#include "host/api/host_ids.h"
#include "host/api/session.h"
#include "host/core/app_workspace.h"
#include "host/core/host.h"

namespace host {
namespace {

const Settings& CurrentSettings() { return Host::Current().GetSettings(); }

class HostSession final : public CVXUnknown<IHostSession> {
 public:
  using CVXUnknown::CVXUnknown;

  InterfacePtr<IHostApplication> QueryHostApplication() const override {
    return Query<IHostApplication>(Host::Current().Application());
  }
  InterfacePtr<IHostWorkspace> QueryAppWorkspace() const override { return QueryWorkspaceFor(nullptr); }
  IFrontContext* FrontContext() const override { return Query<IFrontContext>(this).get(); }
};

class HostApplication final : public CVXUnknown<IHostApplication> {
 public:
  using CVXUnknown::CVXUnknown;

  InterfacePtr<IOpenDocuments> QueryOpenDocuments() const override { return open_documents_; }

 private:
  // Made together with this object and handed to every caller, so that all of them see the same
  // list.
  InterfacePtr<IOpenDocuments> open_documents_ = CreateObject<IOpenDocuments>(kOpenDocumentsClass);
};

class InstalledPlugIns final : public CVXUnknown<IInstalledPlugIns> {
 public:
  using CVXUnknown::CVXUnknown;

  // Preflight is the one plug-in that is reported as present.
  bool IsPresent(PluginID plug_in) const override { return plug_in == kPreflightPlugIn; }
};

class ColorSettingsState final : public CVXUnknown<IColorSettingsState> {
 public:
  using CVXUnknown::CVXUnknown;

  uint32_t ChangedAspects() const override { return Host::Current().State<ColorSettingsNews>().aspects; }
};

// The default goes through the constructor that takes a C string, any other name through FromUtf8
// as plain text.
class AlternateProfileName final : public CVXUnknown<IAlternateProfileName> {
 public:
  using CVXUnknown::CVXUnknown;

  VXString ProfileName() const override {
    const std::string& name = CurrentSettings().alternate_profile_name;
    // The key stays a key, so that a document made for another use is checked like any other.
    return name == "kDefaultProfileName" ? VXString(name.c_str()) : VXString::FromUtf8(name);
  }
};

class NumberStyle final : public CVXUnknown<INumberStyle> {
 public:
  using CVXUnknown::CVXUnknown;

  VXString DecimalSeparator() const override { return VXString::FromUtf8(CurrentSettings().decimal_separator); }
};

class PageNumberingChoice final : public CVXUnknown<IPageNumberingChoice> {
 public:
  using CVXUnknown::CVXUnknown;

  bool CountsFromStart() const override { return CurrentSettings().pages_count_from_start; }
};

// kSubjectImpl is bound by its ID because its class is local to another source file. The workspace
// binds the bare CVXUnknown<IHostWorkspace>, as that interface needs no method filled in here.
const ClassTable kSessionClasses{
    {kSessionClass,
     {Bind<HostSession>(), kSubjectImpl, Bind<InstalledPlugIns>(), Bind<ColorSettingsState>(), Bind<NumberStyle>()}},
    {kApplicationClass, {Bind<HostApplication>(), kSubjectImpl}},
    {kUtilsClass, {Bind<AlternateProfileName>()}},
    {kAppWorkspaceClass, {Bind<CVXUnknown<IHostWorkspace>>(), kSubjectImpl, Bind<PageNumberingChoice>()}},
};

}  // namespace
}  // namespace host

using host::Host;

IHostSession* GetExecutionContextSession() {
  return Host::IsRunning() ? Query<IHostSession>(Host::Current().Session()).get() : nullptr;
}

// Gives null both without a running host and without a utilities object, so callers have to check
// the result.
InterfacePtr<IVXUnknown> UtilsBoss::QueryUtils(VXIID iid) {
  const IBossIdentity* utils = Host::IsRunning() ? Host::Current().Utils() : nullptr;
  return utils ? utils->QueryInterface(iid) : nullptr;
}

// Prefers the workspace in the object's own database. An object without a database, or one whose
// database has no workspace, gets the application workspace, which is also how a null object asks
// for it. The result is null if that is missing too. The fallback needs a running host, as it is
// not checked here.
InterfacePtr<IHostWorkspace> QueryWorkspaceFor(AnyInterface object) {
  const auto* database = static_cast<const host::Database*>(GetDataBase(object));
  if (!database || database->WorkspaceUID() == kInvalidUID) database = Host::Current().Workspace();
  return database ? Query<IHostWorkspace>(database, database->WorkspaceUID()) : nullptr;
}

VXLocaleId MLocaleSetting::GetLocale() { return host::CurrentSettings().locale; }
