// The policies of profile snippets: what marks a snippet as a preflight profile, which files are accepted, and how an
// imported profile keeps a name that its new list does not have yet.
#include "host/api/interchange.h"
#include "api/engine_ids.h"
#include "api/preflight_utils.h"
#include "api/profile_command_ids.h"
#include "api/profile_manager.h"
#include "api/profiles_ids.h"
#include "host/api/class_table.h"
#include "host/api/value_holders.h"
#include "profiles/command_frame.h"

namespace profiles {
namespace {

// The import policy compares this with the element ID before creation and with the element type
// after it, so that other elements pass through without name handling.
constexpr ScriptID kProfileElement = ScriptCode("PLPF");
constexpr ScriptID kNameAttribute = ScriptCode("pnam");
// The export writes this text into the snippet and AcceptsSnippetType compares with it. If it is
// changed, snippets written before the change are refused on import.
constexpr char kSnippetType[] = "PreflightProfile";

// Export and validation both get their names from these two functions, so that what is written is
// also what is looked for. Each call translates the key anew.
VXString InterchangeType() { return VXString("pi_for_SnippetPGX", VXString::kTranslateDuringCall); }
VXString SnippetTypeName() { return VXString("pi_for_SnippetType", VXString::kTranslateDuringCall); }

// Where the export reports what it is asked; the one sink writes nothing.
class AbstractPreflightProfilePGXTracer {
 public:
  // The export policy owns its tracer through a pointer to this base, so the destructor has to be
  // virtual.
  virtual ~AbstractPreflightProfilePGXTracer() = default;
  virtual void Trace(const char* format, ...) = 0;
  void Enter() { ++depth_; }
  // The depth does not go below zero: a Leave without an Enter gives max(0, -1), which is 0.
  void Leave() { depth_ = std::max(0, depth_ - 1); }

 private:
  int32_t depth_ = 0;
};

class NullPreflightProfilePGXTracer final : public AbstractPreflightProfilePGXTracer {
 public:
  void Trace(const char*, ...) override {}
};

// Many overrides only trace the call and pass it on to the base class. The ones that decide
// something are those that return a fixed answer or fill in the type and the instruction; these
// shape the snippet.
class PreflightProfileExportPolicy final : public CPGXExportPolicy {
 public:
  explicit PreflightProfileExportPolicy(IBossIdentity* boss)
      : CPGXExportPolicy(boss), tracer_(std::make_unique<NullPreflightProfilePGXTracer>()) {}

  bool ShouldWriteConfigurationPIs(const ISnippetElement& element) override {
    TraceElement("ShouldWriteConfigurationPIs", element);
    return CPGXExportPolicy::ShouldWriteConfigurationPIs(element);
  }
  bool GetPGXType(VXString& type) override {
    tracer_->Trace("GetPGXType");
    type = InterchangeType();
    return true;
  }
  void GetConfigurationPIs(N4Vector<VXString>& instructions) override {
    tracer_->Trace("GetConfigurationPIs");
    VXString instruction = SnippetTypeName();
    // The instruction has the form name="PreflightProfile", with the translated snippet type name
    // in front. CheckInstruction searches the parsed instruction for that same name, so the two
    // have to change together.
    instruction.Append("=\"").Append(kSnippetType).Append("\"");
    instructions.push_back(instruction);
  }
  // The roots and everything below them are written regardless.
  bool ShouldWriteElement(const ISnippetElement& element) override {
    TraceElement("ShouldWriteElement", element);
    return false;
  }
  void ModifyDOMAttributes(const ISnippetElement& element, const SnippetAttributes& in,
                           SnippetAttributes& out) override {
    TraceElement("ModifyDOMAttributes", element);
    CPGXExportPolicy::ModifyDOMAttributes(element, in, out);
  }
  void ModifyChildren(const ISnippetElement& element, const SnippetElements& in, SnippetElements& out) override {
    TraceElement("ModifyChildren", element);
    CPGXExportPolicy::ModifyChildren(element, in, out);
  }
  void ModifyElementList(const SnippetElements& in, SnippetElements& out) override {
    tracer_->Trace("ModifyElementList");
    CPGXExportPolicy::ModifyElementList(in, out);
  }
  void OnExportBegin(IVXStream& stream, int32_t format, const SnippetElements& roots) override {
    tracer_->Trace("OnExportBegin");
    tracer_->Enter();
    CPGXExportPolicy::OnExportBegin(stream, format, roots);
  }
  void OnExportEnd(IVXStream& stream) override {
    // Leaving before the trace puts the end message at the same depth as its begin message. An
    // aborted export leaves as well, so the depth is balanced on both ways out.
    tracer_->Leave();
    tracer_->Trace("OnExportEnd");
    CPGXExportPolicy::OnExportEnd(stream);
  }
  void OnExportAbort(IVXStream& stream) override {
    tracer_->Leave();
    tracer_->Trace("OnExportAbort");
    CPGXExportPolicy::OnExportAbort(stream);
  }
  bool ShouldResolveReferences() override {
    tracer_->Trace("ShouldResolveReferences");
    return true;
  }
  bool LeavesOutDefaults() override { return false; }
  void OnElementListBegin(IVXStream& stream, const SnippetElements& roots) override {
    tracer_->Trace("OnElementListBegin");
    tracer_->Enter();
    CPGXExportPolicy::OnElementListBegin(stream, roots);
  }
  void OnElementListEnd(IVXStream& stream) override {
    tracer_->Leave();
    tracer_->Trace("OnElementListEnd");
    CPGXExportPolicy::OnElementListEnd(stream);
  }
  void OnElementBegin(IVXStream&, const ISnippetElement& element) override {
    // Unlike most of the notifications here, the begin and end of a single element are not passed
    // on to the base class.
    TraceElement("OnElementBegin", element);
    tracer_->Enter();
  }
  void OnElementEnd(IVXStream&, const ISnippetElement& element) override {
    tracer_->Leave();
    TraceElement("OnElementEnd", element);
  }
  void OnBeginCollectElements(bool flag, const SnippetElements& elements) override {
    tracer_->Trace("OnBeginCollectFragments");
    tracer_->Enter();
    CPGXExportPolicy::OnBeginCollectElements(flag, elements);
  }
  bool OnEndCollectElements(bool flag, const SnippetElements& elements, int32_t count) override {
    tracer_->Leave();
    tracer_->Trace("OnEndCollectElements");
    CPGXExportPolicy::OnEndCollectElements(flag, elements, count);
    // The answer of the base class is dropped; collecting is always reported as successful.
    return true;
  }
  void OnReferenceFound(const ISnippetElement& from, const ISnippetElement& to) override {
    tracer_->Trace("OnReferenceFound");
    CPGXExportPolicy::OnReferenceFound(from, to);
  }

 private:
  void TraceElement(const char* operation, const ISnippetElement& element) {
    tracer_->Trace(operation);
    // The tag name may be a temporary string. It lives until the end of this call, so a sink must
    // not keep the pointer.
    tracer_->Trace("Element: %s", element.GetTagName().c_str());
  }

  std::unique_ptr<AbstractPreflightProfilePGXTracer> tracer_;
};

const Implementation<PreflightProfileExportPolicy> kExportPolicyFactory{kExportPolicyImpl};

// For a profile, the name in the file is captured before the element is created and compared with
// what the element holds afterwards. One name is kept at a time, so the two calls for one profile
// have to come before those for the next.
class PreflightProfileImportPolicy final : public CPGXImportPolicy {
 public:
  using CPGXImportPolicy::CPGXImportPolicy;

  void OnImportBegin(ISnippetElement* root) override {
    // A null root keeps the fields as they are, while the base class is told in either case.
    if (root) {
      root_ = root;
      database_ = GetDataBase(root);
    }
    CPGXImportPolicy::OnImportBegin(root);
  }

  void ChooseParent(ScriptID element_type, IParentChoice& choice) override {
    // An element type without a fixed parent goes directly below the import root. If it has a
    // fixed parent, or no root is known, it stays under the element that encloses it.
    if (GetPGXInfo().GetFixedParentType(element_type) == kNoFixedParent && root_) {
      choice.UseElement(*root_);
    } else {
      choice.UseEnclosingElement();
    }
  }

  void OnElementCreate(ISnippetElement& parent, const PGXImportHelper& helper) override {
    if (helper.GetElementID() == kProfileElement) {
      // The name has to be taken from the attributes now: once the element exists and its name was
      // refused, it can no longer be read from there.
      if (const ScriptData* name = FindAttributeValue(helper.GetResolvedAttributes(), kNameAttribute)) {
        name->GetVXString(captured_name_);
      }
    }
    CPGXImportPolicy::OnElementCreate(parent, helper);
  }

  // The name property refuses a name that the list has; the profile then takes the unique variant of it.
  void OnElementCreated(ISnippetElement& parent, ISnippetElement& element, bool is_new) override {
    const auto recorded = Query<IStoredRef>(this);
    if (element.GetElementType() == kProfileElement && recorded) {
      VXString name;
      element.ReadAttribute(kNameAttribute).GetVXString(name);
      // If the file says "Print" and the list already has a "Print", the element does not read
      // back as "Print", and a unique variant of "Print" is written. If the name was accepted,
      // both are equal and nothing is written.
      if (name != captured_name_) {
        const auto list = Utils() ? Utils()->QueryProfileManagerOfDataBase(database_) : nullptr;
        if (list) element.WriteAttribute(kNameAttribute, ScriptData(list->MakeUniqueProfileName(captured_name_)));
      }
      // The created profile is recorded on the policy object itself, so that it can be read from
      // there after the import. A later profile in the same import replaces an earlier one.
      recorded->StoreObject(&element);
    }
    CPGXImportPolicy::OnElementCreated(parent, element, is_new);
  }

  bool AcceptsSnippetType(const VXString& snippet_type) override { return snippet_type == VXString(kSnippetType); }

 private:
  // Both pointers are borrowed from the import and not released here; they are null until an
  // import begins with a root.
  ISnippetElement* root_ = nullptr;
  IDataBase* database_ = nullptr;
  VXString captured_name_;
};

const Implementation<PreflightProfileImportPolicy> kImportPolicyFactory{kImportPolicyImpl};

class PreflightProfileImportValidation final : public CPGXImportValidation {
 public:
  using CPGXImportValidation::CPGXImportValidation;

  ErrorCode CheckInterchangeType(const VXString& type) override {
    // The comparison is exact, and any other interchange type is refused.
    return type == InterchangeType() ? kSuccess : kSnippetRefusedError;
  }

  // An instruction of another namespace, or one that names no snippet type, passes.
  ErrorCode CheckInstruction(const VXString& target, const VXString& data) override {
    if (target != VXString::FromUtf8(PGXCore::kNamespacePrefix)) return kSuccess;
    const auto tools = UtilsBoss::QueryUtils<IInterchangeTools>();
    if (!tools) return kSuccess;
    const VXString value = tools->FindInstructionValue(tools->ParseInstruction(data), SnippetTypeName());
    if (value.IsNull()) return kSuccess;
    // The import policy is created just to be asked, so that the rule for accepted types stands in
    // one place. If it cannot be created, the snippet is refused.
    const auto policy = CreateObject<ISnippetImportPolicy>(kPreflightProfileImportPolicyClass);
    if (!policy) return kSnippetRefusedError;
    return policy->AcceptsSnippetType(value) ? kSuccess : kSnippetRefusedError;
  }
};

const Implementation<PreflightProfileImportValidation> kImportValidationFactory{kImportValidationImpl};

// The stored reference listed with the import policy is what OnElementCreated finds when it
// queries itself; without it, names would not be made unique and no profile would be recorded.
const ClassTable kInterchangeClasses{
    {kPreflightProfileExportPolicyClass, {kExportPolicyImpl}},
    {kPreflightProfileImportPolicyClass, {kImportPolicyImpl, kStoredRefImpl}},
    {kPreflightProfileImportValidationClass, {kImportValidationImpl}},
    {kPreflightProfileClass, {kSnippetElementImpl}},
    {kAppWorkspaceClass, {kSnippetElementImpl}},
};

}  // namespace
}  // namespace profiles
