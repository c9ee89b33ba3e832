// Transient script objects, the links to their parents, and the providers that hand them out.
#include "api/options.h"
#include "host/api/host_ids.h"
#include "host/api/script_ids.h"
#include "host/api/scripting.h"
#include "host/api/value_holders.h"
#include "host/core/boss.h"
#include "host/core/database.h"

namespace host::script {
namespace {

// Gives transient script objects their place in the object model through a link to a parent.
// SingletonScriptProvider asks the script services for a proxy when a registered property is read,
// and CProxyScript then answers for its database, its parent and whether it is still alive by
// asking its IScriptParentLink. Proxies can be parents of proxies, so these questions may climb
// several links. RepresentScriptProvider adds the read-only identifier property beneath the
// singleton lookup.
class ScriptParentLink final : public CVXUnknown<IScriptParentLink> {
 public:
  using CVXUnknown::CVXUnknown;

  void AttachTo(AnyInterface parent, const ScriptInfo::RequestContext&, bool hold_reference) override {
    borrowed_ = parent.get();
    // Attaching again replaces both pointers, and a call without `hold_reference` drops a
    // reference held earlier. The parent must then outlive the link's use of it, because only the
    // raw pointer remains.
    held_ = hold_reference ? InterfacePtr<IVXUnknown>(const_cast<IVXUnknown*>(borrowed_)) : nullptr;
  }

  InterfacePtr<IVXUnknown> QueryLinkedParent(VXIID iid) const override {
    // Lookups go through `borrowed_` in both modes; before AttachTo it is null and the answer is
    // nothing.
    return borrowed_ ? borrowed_->QueryInterface(iid) : nullptr;
  }

 private:
  const IVXUnknown* borrowed_ = nullptr;
  InterfacePtr<IVXUnknown> held_;
};

const Implementation<ScriptParentLink> kParentLinkFactory{kScriptParentLinkImpl};

class OptionsProxy final : public CProxyScript {
 public:
  using CProxyScript::CProxyScript;
};

// The workspace of the parent's database answers for a 'PFOp' proxy; a 'FPBO' proxy answers nothing.
InterfacePtr<IVXUnknown> ParentOptions(IBossIdentity& boss, VXIID iid) {
  const auto script = Query<IScript>(&boss);
  const ScriptInfo::RequestContext context;
  if (!script || script->GetObjectType(context) != kCheckSettingsScriptType) return nullptr;
  // The proxy has no database of its own: GetDataBase climbs to the parent's. A missing parent
  // gives null, which the cast passes on, so the result is nothing.
  const auto* database = dynamic_cast<const Database*>(script->GetDataBase(context));
  return database ? database->QueryObject(database->WorkspaceUID(), iid) : nullptr;
}

const ClassTable kProxyClasses{
    {kOptionsProxyClass,
     {Bind<OptionsProxy>(), kScriptParentLinkImpl, kStoredIntImpl, Forward(IPreflightOptions::kIID, ParentOptions)}},
};

// Null when the proxy has no link, the link no parent, or the parent no IScript.
InterfacePtr<IScript> ParentOf(const IScript& proxy) {
  const auto link = Query<IScriptParentLink>(proxy);
  return link ? link->QueryLinkedParent(IScript::kIID).DownCast<IScript>() : nullptr;
}

}  // namespace
}  // namespace host::script

IDataBase* CProxyScript::GetDataBase(const ScriptInfo::RequestContext& context) const {
  const auto parent = host::script::ParentOf(*this);
  return parent ? parent->GetDataBase(context) : nullptr;
}

ScriptLocator CProxyScript::GetScriptObject(const ScriptInfo::RequestContext& context) const {
  return {ScriptData(), GetObjectType(context), kFormName};
}

InterfacePtr<IVXUnknown> CProxyScript::QueryParent(VXIID iid, const ScriptInfo::RequestContext&) const {
  const auto link = Query<IScriptParentLink>(this);
  return link ? link->QueryLinkedParent(iid) : nullptr;
}

bool CProxyScript::HasBeenDeleted(const ScriptInfo::RequestContext& context) const {
  const auto link = Query<IScriptParentLink>(this);
  // A proxy counts as deleted once its parent no longer answers to IStillAlive. A living parent
  // that is a script is asked in turn, so deletion higher up reaches nested proxies; a living
  // parent that is no script leaves the proxy alive.
  if (!link || !link->QueryLinkedParent(IStillAlive::kIID)) return true;
  const auto parent = link->QueryLinkedParent(IScript::kIID).DownCast<IScript>();
  return parent && parent->HasBeenDeleted(context);
}

ErrorCode RepresentScriptProvider::AccessProperty(ScriptID property, IScriptRequestData& request, IScript& target) {
  if (property == kFormID) return AccessID(property, request, target);
  return CScriptProvider::AccessProperty(property, request, target);
}

ErrorCode RepresentScriptProvider::AccessID(ScriptID property, IScriptRequestData& request, IScript& target) {
  if (request.IsWrite()) {
    // The property is noted on the request before the error returns, so that the refusal can be
    // tied to a member.
    request.NoteFaultyMember(property);
    return kScriptReadOnlyError;
  }
  request.AddResult(&target, property, target.GetScriptObject(request.GetContext()).value);
  return kSuccess;
}

void SingletonScriptProvider::DefineSingleton(ScriptID object_type, ScriptID property, ClassID boss_class) {
  // Entries are searched in the order they were added and the first match wins, so a second entry
  // for the same property is not reached.
  singletons_.push_back({object_type, property, boss_class});
}

ErrorCode SingletonScriptProvider::AccessProperty(ScriptID property, IScriptRequestData& request, IScript& target) {
  for (const Singleton& singleton : singletons_) {
    // Only the property is compared; `object_type` is the type given to the new proxy, not a
    // condition on the target.
    if (singleton.property != property) continue;
    if (request.IsWrite()) {
      request.NoteFaultyMember(property);
      return kScriptReadOnlyError;
    }
    const auto services = UtilsBoss::QueryUtils<IScriptServices>();
    // The target becomes the parent, and every read makes a new request for a proxy.
    auto proxy = services->MakeProxy(request.GetContext(), singleton.boss_class, singleton.object_type, target, 0);
    if (!proxy) return kScriptUnavailableError;
    request.AddResult(&target, property, ScriptData::Object(std::move(proxy)));
    return kSuccess;
  }
  // Properties that are not singletons, the identifier among them, fall through to the base class.
  return RepresentScriptProvider::AccessProperty(property, request, target);
}
