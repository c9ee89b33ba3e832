// The interchange of scripting objects as XML snippets. The host walks the scripting object model: objects become
// elements, properties attributes, and every read, write and creation goes through the providers. Policies that the
// plug-in supplies decide what is written and how what is read is placed.
#pragma once

#include "host/api/scripting.h"
#include "host/api/stream.h"

// The target of the format's own processing instructions.
namespace PGXCore {
inline constexpr char kNamespacePrefix[] = "pgx";
}  // namespace PGXCore

// The element of one script object. On a profile it is on the profile's own component object; on the workspace's root
// it stands for the application; the host wraps other script objects in elements of its own.
class ISnippetElement : public IVXUnknown {
 public:
  static constexpr VXIID kIID{111618};

  virtual ScriptID GetElementType() const = 0;
  virtual std::string GetTagName() const = 0;
  virtual InterfacePtr<IScript> QueryScript() const = 0;
  // Through the scripting property; empty when it cannot be read.
  virtual ScriptData ReadAttribute(ScriptID attribute) const = 0;
  virtual ErrorCode WriteAttribute(ScriptID attribute, const ScriptData& value) = 0;
};

using SnippetAttributes = N4Vector<std::pair<ScriptID, ScriptData>>;
using SnippetElements = N4Vector<InterfacePtr<ISnippetElement>>;

// What the export asks of its policy, in the order in which it asks. The base keeps everything as it is.
class ISnippetExportPolicy : public IVXUnknown {
 public:
  static constexpr VXIID kIID{111628};

  virtual bool ShouldWriteConfigurationPIs(const ISnippetElement& element) = 0;
  virtual bool GetPGXType(VXString& type) = 0;
  // Texts of the form name="value", each written as an instruction under PGXCore::kNamespacePrefix.
  virtual void GetConfigurationPIs(N4Vector<VXString>& instructions) = 0;
  // Whether an element outside the roots is written as well; the roots and all below them are written regardless.
  virtual bool ShouldWriteElement(const ISnippetElement& element) = 0;
  virtual void ModifyDOMAttributes(const ISnippetElement& element, const SnippetAttributes& in,
                                   SnippetAttributes& out) = 0;
  virtual void ModifyChildren(const ISnippetElement& element, const SnippetElements& in, SnippetElements& out) = 0;
  virtual void ModifyElementList(const SnippetElements& in, SnippetElements& out) = 0;
  virtual void OnExportBegin(IVXStream& stream, int32_t format, const SnippetElements& roots) = 0;
  virtual void OnExportEnd(IVXStream& stream) = 0;
  virtual void OnExportAbort(IVXStream& stream) = 0;
  virtual bool ShouldResolveReferences() = 0;
  // False: every attribute is written.
  virtual bool LeavesOutDefaults() = 0;
  virtual void OnElementListBegin(IVXStream& stream, const SnippetElements& roots) = 0;
  virtual void OnElementListEnd(IVXStream& stream) = 0;
  virtual void OnElementBegin(IVXStream& stream, const ISnippetElement& element) = 0;
  virtual void OnElementEnd(IVXStream& stream, const ISnippetElement& element) = 0;
  virtual void OnBeginCollectElements(bool flag, const SnippetElements& elements) = 0;
  virtual bool OnEndCollectElements(bool flag, const SnippetElements& elements, int32_t count) = 0;
  virtual void OnReferenceFound(const ISnippetElement& from, const ISnippetElement& to) = 0;
};

class CPGXExportPolicy : public CVXUnknown<ISnippetExportPolicy> {
 public:
  using CVXUnknown::CVXUnknown;

  bool ShouldWriteConfigurationPIs(const ISnippetElement&) override { return true; }
  bool GetPGXType(VXString&) override { return false; }
  void GetConfigurationPIs(N4Vector<VXString>&) override {}
  bool ShouldWriteElement(const ISnippetElement&) override { return true; }
  void ModifyDOMAttributes(const ISnippetElement&, const SnippetAttributes& in, SnippetAttributes& out) override {
    out = in;
  }
  void ModifyChildren(const ISnippetElement&, const SnippetElements& in, SnippetElements& out) override { out = in; }
  void ModifyElementList(const SnippetElements& in, SnippetElements& out) override { out = in; }
  void OnExportBegin(IVXStream&, int32_t, const SnippetElements&) override {}
  void OnExportEnd(IVXStream&) override {}
  void OnExportAbort(IVXStream&) override {}
  bool ShouldResolveReferences() override { return false; }
  bool LeavesOutDefaults() override { return false; }
  void OnElementListBegin(IVXStream&, const SnippetElements&) override {}
  void OnElementListEnd(IVXStream&) override {}
  void OnElementBegin(IVXStream&, const ISnippetElement&) override {}
  void OnElementEnd(IVXStream&, const ISnippetElement&) override {}
  void OnBeginCollectElements(bool, const SnippetElements&) override {}
  bool OnEndCollectElements(bool, const SnippetElements&, int32_t) override { return true; }
  void OnReferenceFound(const ISnippetElement&, const ISnippetElement&) override {}

 protected:
  // The context in which the export reads values.
  const ScriptInfo::RequestContext& GetContext() const { return context_; }

 private:
  ScriptInfo::RequestContext context_;
};

// Where an element that is read is to be made.
class IParentChoice {
 public:
  virtual ~IParentChoice() = default;
  virtual void UseElement(ISnippetElement& parent) = 0;
  // The element that encloses it in the file.
  virtual void UseEnclosingElement() = 0;
};

// The element about to be made.
class PGXImportHelper {
 public:
  PGXImportHelper(ScriptID type, SnippetAttributes attributes) : type_(type), attributes_(std::move(attributes)) {}
  ScriptID GetElementID() const { return type_; }
  const SnippetAttributes& GetResolvedAttributes() const { return attributes_; }

 private:
  ScriptID type_;
  SnippetAttributes attributes_;
};

// The host's knowledge of the snippet's layout.
class IInterchangeSchema {
 public:
  virtual ~IInterchangeSchema() = default;
  // The type under which an element of this type is made: 'null' for one that has no fixed parent.
  virtual ScriptID GetFixedParentType(ScriptID element_type) const = 0;
};

inline constexpr ScriptID kNoFixedParent = ScriptCode("null");

class ISnippetImportPolicy : public IVXUnknown {
 public:
  static constexpr VXIID kIID{111627};

  virtual void OnImportBegin(ISnippetElement* root) = 0;
  // What was skipped, one sentence each.
  virtual void OnImportEnd(const N4Vector<VXString>& messages) = 0;
  virtual void ChooseParent(ScriptID element_type, IParentChoice& choice) = 0;
  virtual void OnElementCreate(ISnippetElement& parent, const PGXImportHelper& helper) = 0;
  // After its attributes were applied.
  virtual void OnElementCreated(ISnippetElement& parent, ISnippetElement& element, bool is_new) = 0;
  virtual bool AcceptsSnippetType(const VXString& snippet_type) = 0;
};

class CPGXImportPolicy : public CVXUnknown<ISnippetImportPolicy> {
 public:
  using CVXUnknown::CVXUnknown;

  void OnImportBegin(ISnippetElement*) override {}
  void OnImportEnd(const N4Vector<VXString>&) override {}
  void ChooseParent(ScriptID, IParentChoice& choice) override { choice.UseEnclosingElement(); }
  void OnElementCreate(ISnippetElement&, const PGXImportHelper&) override {}
  void OnElementCreated(ISnippetElement&, ISnippetElement&, bool) override {}
  bool AcceptsSnippetType(const VXString&) override { return false; }

 protected:
  static const IInterchangeSchema& GetPGXInfo();
  // Nil when the attribute is absent.
  static const ScriptData* FindAttributeValue(const SnippetAttributes& attributes, ScriptID attribute);
};

class ISnippetValidation : public IVXUnknown {
 public:
  static constexpr VXIID kIID{111626};

  // 0, or kSnippetRefusedError.
  virtual ErrorCode CheckInterchangeType(const VXString& type) = 0;
  // Called for each processing instruction.
  virtual ErrorCode CheckInstruction(const VXString& target, const VXString& data) = 0;
};

class CPGXImportValidation : public CVXUnknown<ISnippetValidation> {
 public:
  using CVXUnknown::CVXUnknown;

  ErrorCode CheckInterchangeType(const VXString&) override { return kSuccess; }
  ErrorCode CheckInstruction(const VXString&, const VXString&) override { return kSuccess; }
};

// On the session.
class IInterchangeService : public IVXUnknown {
 public:
  static constexpr auto kIID = VXIID::Named("IInterchangeService");

  // Flushes, and reports a write failure.
  virtual ErrorCode WriteSnippet(const SnippetElements& roots, ISnippetExportPolicy& policy, IVXStream& stream) = 0;
  // Also sets the code as the global error code, and rewinds the stream for the import.
  virtual ErrorCode CheckSnippet(IVXStream& stream, ISnippetValidation& validation) = 0;
  // Imports profile subtrees only and resolves no external entities. A subtree that cannot be made whole is taken
  // back, and the import fails.
  virtual ErrorCode ReadSnippet(IVXStream& stream, ISnippetImportPolicy& policy, ISnippetElement& root) = 0;
};

// Lent to the plug-in's profile and workspace classes.
inline constexpr auto kSnippetElementImpl = ImplementationID::Named("snippet element");
