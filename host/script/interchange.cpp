// Profiles as XML snippets. Writing walks the scripting model from the roots that the caller gives; reading makes
// each element through the 'crel' of its parent's collection and applies its attributes through the providers, so a
// snippet can do nothing that a script could not. Only profile subtrees are read, and nothing is fetched.
#include <algorithm>
#include <charconv>
#include <pugixml.hpp>
#include <sstream>

#include "host/api/host_ids.h"
#include "host/api/interchange.h"
#include "host/api/script_ids.h"
#include "host/api/session.h"
#include "host/core/boss.h"
#include "host/core/host.h"
#include "host/script/framework.h"

namespace host::script {
namespace {

using Section = Dictionary::Section;

constexpr ScriptID kProfileType = ScriptCode("PLPF");
constexpr ScriptID kBuiltInInstanceType = ScriptCode("PFRI");
constexpr ScriptID kScriptInstanceType = ScriptCode("PSRI");
// Names the collection below a profile that holds both instance types. It is also the fixed parent
// type of a parameter, whichever of the two its parent is.
constexpr ScriptID kAnyInstanceType = ScriptCode("PFPR");
constexpr ScriptID kParameterType = ScriptCode("PFRD");
// Codes are four characters long, so the two spaces belong to it.
constexpr ScriptID kIDCode = ScriptCode("ID  ");
constexpr ScriptID kDescriptionCode = ScriptCode("pdes");
constexpr ScriptID kStateCode = ScriptCode("ruAs");
constexpr ScriptID kMarkedCode = ScriptCode("ruFF");
constexpr ScriptID kValueTypeCode = ScriptCode("ruDT");
constexpr ScriptID kValueCode = ScriptCode("ruDV");
constexpr ScriptID kDiscardMethod = ScriptCode("delo");

constexpr char kRootTag[] = "interchange";
constexpr char kTypeAttribute[] = "type";
// A profile is three levels deep; a file much deeper than that is no profile.
constexpr int kDeepestElement = 16;

using Kind = ScriptData::Type;

struct Attribute {
  ScriptID code;
  Kind kind;  // kEmpty: the kind that the element's value type names.
};

// What is written of each type, and which of its attributes its 'crel' takes.
struct ElementLayout {
  ScriptID type;
  std::vector<Attribute> attributes;
  // These codes go along as parameters of the create request. The element's other attributes are
  // written one by one once it exists.
  std::vector<ScriptID> made_with;
  ScriptID children;  // The collection below it; 0 for none.
  ScriptID fixed_parent;
};

// The order of attributes is a rule, since export reads them and import parses them in this order.
// A parameter's value type has to stay ahead of its value, because the value's text cannot be
// parsed before its kind is known.
const std::vector<ElementLayout>& Layouts() {
  static const std::vector<Attribute> kInstance{{kIDCode, Kind::kString},
                                                {kDescriptionCode, Kind::kString},
                                                {kStateCode, Kind::kEnumeration},
                                                {kMarkedCode, Kind::kBoolean}};
  static const std::vector<ElementLayout> kLayouts{
      {kProfileType,
       {{kNameProperty, Kind::kString}, {kDescriptionCode, Kind::kString}},
       {},
       kAnyInstanceType,
       kNoFixedParent},
      {kBuiltInInstanceType, kInstance, {kIDCode}, kParameterType, kProfileType},
      {kScriptInstanceType, kInstance, {kIDCode}, kParameterType, kProfileType},
      {kParameterType,
       {{kNameProperty, Kind::kString}, {kValueTypeCode, Kind::kEnumeration}, {kValueCode, Kind::kEmpty}},
       {kNameProperty, kValueTypeCode, kValueCode},
       ScriptID(),
       kAnyInstanceType},
  };
  return kLayouts;
}

// Nil for a type without a layout, which includes the zero ID that TypeOfTag gives for an unknown
// tag.
const ElementLayout* LayoutOf(ScriptID type) {
  for (const ElementLayout& layout : Layouts()) {
    if (layout.type == type) return &layout;
  }
  return nullptr;
}

class Schema final : public IInterchangeSchema {
 public:
  ScriptID GetFixedParentType(ScriptID element_type) const override {
    const ElementLayout* layout = LayoutOf(element_type);
    return layout ? layout->fixed_parent : kNoFixedParent;
  }
};

struct TransferState {
  // A count, not a flag: a transfer started within another leaves it above zero until the outer
  // one ends too.
  int running = 0;
};

// Names stay the stored keys while a transfer runs, and no longer, however it ends.
class TransferScope {
 public:
  TransferScope() { ++Host::Current().State<TransferState>().running; }
  TransferScope(const TransferScope&) = delete;
  TransferScope& operator=(const TransferScope&) = delete;
  ~TransferScope() { --Host::Current().State<TransferState>().running; }
};

// The class of wrappers that ElementOf creates for script objects without an element interface of
// their own.
const auto kSnippetElementClass = ClassID::Named("snippet element");

// Shows a script object as a snippet element. It serves either as an interface beside the object's
// own IScript or as a separate wrapper around another script object. Attributes go through the
// same property providers that a script would use.
class SnippetElement final : public CVXUnknown<ISnippetElement> {
 public:
  using CVXUnknown::CVXUnknown;

  void Wrap(InterfacePtr<IScript> script) { wrapped_ = std::move(script); }

  ScriptID GetElementType() const override {
    const auto script = QueryScript();
    return script ? script->GetObjectType(ScriptInfo::RequestContext()) : ScriptID();
  }
  std::string GetTagName() const override { return Dictionary::Current().NameOf(Section::kObjects, GetElementType()); }
  InterfacePtr<IScript> QueryScript() const override {
    // A wrapped object comes first, then the script interface of the object this sits on. With
    // neither, the element stands for the application.
    if (wrapped_) return wrapped_;
    if (auto own = Query<IScript>(this)) return own;
    return QueryApplication<IScript>();
  }
  ScriptData ReadAttribute(ScriptID attribute) const override {
    const auto script = QueryScript();
    const auto provider = script ? FindProvider(GetElementType(), attribute, ScriptRoute::Kind::kProperty) : nullptr;
    // Failures of every kind here give an empty value, not an error. Exporter::Write leaves out
    // empty values, so a property that cannot be read need not stop an export.
    if (!provider) return {};
    ScriptRequest request(attribute, ScriptRequest::Access::kRead);
    if (provider->AccessProperty(attribute, request, *script) != kSuccess || request.Results().empty()) return {};
    return request.Results().front();
  }
  ErrorCode WriteAttribute(ScriptID attribute, const ScriptData& value) override {
    const auto script = QueryScript();
    const auto provider = script ? FindProvider(GetElementType(), attribute, ScriptRoute::Kind::kProperty) : nullptr;
    if (!provider) return kScriptUnavailableError;
    ScriptRequest request(attribute, ScriptRequest::Access::kWrite);
    // The new value travels as a parameter under the property's own code.
    request.SetParameter(attribute, value);
    // Clears the global error first, so that the write does not start with one left over from an
    // earlier step.
    ErrorUtils::VXSetGlobalErrorCode(kSuccess);
    return provider->AccessProperty(attribute, request, *script);
  }

 private:
  InterfacePtr<IScript> wrapped_;
};

const Implementation<SnippetElement> kSnippetElementFactory{kSnippetElementImpl};

InterfacePtr<ISnippetElement> ElementOf(InterfacePtr<IScript> script) {
  if (!script) return nullptr;
  // Prefers the object's own element interface and makes a wrapper only when there is none.
  if (auto own = Query<ISnippetElement>(script)) return own;
  auto element = CreateObject<ISnippetElement>(kSnippetElementClass);
  // The cast holds because kSnippetElementClass is bound to SnippetElement at the end of the file.
  static_cast<SnippetElement*>(element.get())->Wrap(std::move(script));
  return element;
}

// Values as text: reals with every digit they need to read back exactly, enumerations by their names.
std::string TextOf(const ScriptData& value) {
  switch (value.GetType()) {
    case Kind::kBoolean: {
      bool flag = false;
      value.GetBoolean(flag);
      return flag ? "true" : "false";
    }
    case Kind::kSmallInteger:
    case Kind::kInteger: {
      int32_t number = 0;
      value.GetInt32(number);
      return std::to_string(number);
    }
    case Kind::kReal: {
      VXReal number = 0;
      value.GetVXReal(number);
      char buffer[32];
      // Without a precision, to_chars gives the shortest text that reads back to the same number,
      // such as "0.1". It writes no terminator, so the string is built from the end pointer.
      const auto written = std::to_chars(buffer, buffer + sizeof buffer, number);
      return std::string(buffer, written.ptr);
    }
    case Kind::kEnumeration: {
      ScriptID code;
      value.GetEnumeration(code);
      return Dictionary::Current().NameOf(Section::kEnumerations, code);
    }
    default: {
      VXString text;
      value.GetVXString(text);
      return text.Utf8();
    }
  }
}

// The strict counterpart of TextOf: the whole text has to fit the kind, or nothing is returned and
// AttributesOf gives up on the element.
std::optional<ScriptData> ValueOf(const std::string& text, Kind kind) {
  switch (kind) {
    case Kind::kBoolean:
      if (text == "true" || text == "false") return ScriptData(text == "true");
      return std::nullopt;
    case Kind::kSmallInteger:
    case Kind::kInteger: {
      int32_t number = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
      // from_chars stops at the first character that does not fit, so the end has to be checked as
      // well: "12pt" parses as 12 but stops at the p and is refused. A number beyond 32 bits is
      // reported through the error.
      if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
      return kind == Kind::kInteger ? ScriptData(number) : ScriptData::SmallInteger(static_cast<int16_t>(number));
    }
    case Kind::kReal: {
      VXReal number = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
      if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
      return ScriptData(number);
    }
    case Kind::kEnumeration: {
      const auto& codes = Dictionary::Current().Codes(Section::kEnumerations, text);
      if (codes.empty()) return std::nullopt;
      // A name that stands for several codes gives the first in the set's order.
      return ScriptData(*codes.begin());
    }
    case Kind::kString: return ScriptData(VXString::FromUtf8(text));
    // Also reached for kEmpty, so a value whose type is missing or unknown does not parse.
    default: return std::nullopt;
  }
}

// The kind of value that a value-type enumeration names.
Kind KindOfValueType(const ScriptData& value_type) {
  ScriptID code;
  if (value_type.GetEnumeration(code) != kSuccess) return Kind::kEmpty;
  const std::string name = Dictionary::Current().NameOf(Section::kEnumerations, code);
  static const std::pair<const char*, Kind> kKinds[] = {
      {"type_boolean", Kind::kBoolean}, {"type_string", Kind::kString}, {"type_small_integer", Kind::kSmallInteger},
      {"type_integer", Kind::kInteger}, {"type_real", Kind::kReal},
  };
  for (const auto& [type_name, kind] : kKinds) {
    if (name == type_name) return kind;
  }
  // A value type outside the table ends here, and ValueOf then refuses the value that goes with
  // it.
  return Kind::kEmpty;
}

std::string ReadAll(IVXStream& stream) {
  std::string bytes(stream.BytesLeft(), '\0');
  // The string is cut to the number of bytes really read. A failed stream is not noticed here;
  // Parse asks for that afterwards.
  if (!bytes.empty())
    bytes.resize(static_cast<size_t>(stream.ReadBytes(bytes.data(), static_cast<int32_t>(bytes.size()))));
  return bytes;
}

// Stops at the first element deeper than any profile goes.
class DepthCheck final : public pugi::xml_tree_walker {
 public:
  bool for_each(pugi::xml_node&) override {
    // The root element has depth 0, a profile 1, a rule 2 and a parameter 3, so the first node at
    // depth 16 ends the walk. Returning false stops it at once, which keeps a later node from
    // resetting the flag.
    too_deep = depth() >= kDeepestElement;
    return !too_deep;
  }
  bool too_deep = false;
};

// Parses the whole file: nothing is read from anywhere else, and entities are not expanded.
ErrorCode Parse(IVXStream& stream, pugi::xml_document& document) {
  const std::string bytes = ReadAll(stream);
  if (stream.Failed()) return kSnippetDamagedError;
  // parse_pi is needed because the default options drop processing instructions, and Check has to
  // see them.
  const pugi::xml_parse_result parsed =
      document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_pi, pugi::encoding_utf8);
  if (!parsed) return kSnippetDamagedError;
  DepthCheck depth;
  document.traverse(depth);
  if (depth.too_deep) return kSnippetTooDeepError;
  const pugi::xml_node root = document.document_element();
  // A well-formed file with another root is refused, not called damaged.
  if (std::string_view(root.name()) != kRootTag) return kSnippetRefusedError;
  return kSuccess;
}

class InterchangeTools final : public CVXUnknown<IInterchangeTools> {
 public:
  using CVXUnknown::CVXUnknown;

  // Reads pairs of the form name="value". In a="1" b="2" the first round finds the equals sign at
  // 1 and the closing quote at 4, stores a and 1, and goes on at 5. There is no escape for a quote
  // within a value. An unfinished pair ends the loop, and the pairs before it are kept.
  N4Vector<std::pair<VXString, VXString>> ParseInstruction(const VXString& data) const override {
    N4Vector<std::pair<VXString, VXString>> pairs;
    const std::string text = data.Utf8();
    size_t at = 0;
    while (at < text.size()) {
      const size_t equals = text.find("=\"", at);
      if (equals == std::string::npos) break;
      const size_t closing = text.find('"', equals + 2);
      if (closing == std::string::npos) break;
      std::string name = text.substr(at, equals - at);
      // Drops the spaces that separate this pair from the one before. A name of nothing but spaces
      // becomes empty.
      name.erase(0, name.find_first_not_of(' '));
      pairs.emplace_back(VXString::FromUtf8(name), VXString::FromUtf8(text.substr(equals + 2, closing - equals - 2)));
      at = closing + 1;
    }
    return pairs;
  }
  VXString FindInstructionValue(const N4Vector<std::pair<VXString, VXString>>& pairs,
                                const VXString& name) const override {
    for (const auto& [key, value] : pairs) {
      // The first match wins, and a missing name gives the same empty string as an empty value.
      if (key.Wide() == name.Wide()) return value;
    }
    return {};
  }
  bool IsTransferRunning() const override { return Host::Current().State<TransferState>().running > 0; }
};

// Builds the XML tree element by element, depth first. The stream is only passed on to the
// policy's callbacks; WriteSnippet writes the finished text to it. Both references must outlive
// the exporter.
class Exporter {
 public:
  explicit Exporter(ISnippetExportPolicy& policy, IVXStream& stream) : policy_(policy), stream_(stream) {}

  void Write(pugi::xml_node parent, ISnippetElement& element) {
    policy_.OnElementBegin(stream_, element);
    pugi::xml_node node = parent.append_child(element.GetTagName().c_str());
    // A type without a layout still gets its tag, but offers the policy no attributes and no
    // children.
    const ElementLayout* layout = LayoutOf(element.GetElementType());
    SnippetAttributes attributes;
    if (layout) {
      for (const Attribute& attribute : layout->attributes) {
        attributes.emplace_back(attribute.code, element.ReadAttribute(attribute.code));
      }
    }
    SnippetAttributes written;
    // Only what the policy puts into `written` reaches the file, so it can leave out, change or
    // add attributes. ModifyChildren below works the same way with `kept`.
    policy_.ModifyDOMAttributes(element, attributes, written);
    for (const auto& [code, value] : written) {
      if (value.GetType() == Kind::kEmpty) continue;
      node.append_attribute(Dictionary::Current().NameOf(Section::kProperties, code).c_str()) = TextOf(value).c_str();
    }
    SnippetElements children;
    if (layout && layout->children != ScriptID()) children = ChildrenOf(element, layout->children);
    SnippetElements kept;
    policy_.ModifyChildren(element, children, kept);
    for (const auto& child : kept) {
      // The recursion comes before OnElementEnd, so the policy sees an element end after all its
      // descendants have.
      if (child) Write(node, *child);
    }
    policy_.OnElementEnd(stream_, element);
  }

 private:
  static SnippetElements ChildrenOf(ISnippetElement& element, ScriptID collection) {
    SnippetElements children;
    const auto script = element.QueryScript();
    const auto provider =
        script ? FindProvider(element.GetElementType(), collection, ScriptRoute::Kind::kCollection) : nullptr;
    if (!provider) return children;
    ScriptRequest request(collection);
    // The collection's code serves as the route's member, as the request's own member and as the
    // requested type.
    request.SetRequestedType(collection);
    ScriptList all;
    provider->AppendAllObjects(request, *script, all);
    for (auto& child : all) children.push_back(ElementOf(child));
    return children;
  }

  ISnippetExportPolicy& policy_;
  IVXStream& stream_;
};

// Makes what a file describes, through the providers, and takes back a subtree that cannot be made whole.
class Importer {
 public:
  Importer(ISnippetImportPolicy& policy, ISnippetElement& root) : policy_(policy), root_(root) {}

  ErrorCode Read(const pugi::xml_node& interchange) {
    for (const pugi::xml_node& node : interchange.children()) {
      if (node.type() != pugi::node_element) continue;
      // An unknown tag gives the zero ID and ends up here as well. At this level a foreign element
      // only adds a message, whereas within a profile it makes the import fail.
      if (TypeOfTag(node.name()) != kProfileType) {
        messages_.push_back(VXString::FromUtf8(std::string("An element ") + node.name() + " is not a profile."));
        continue;
      }
      InterfacePtr<ISnippetElement> made;
      const ErrorCode code = Make(root_, node, kProfileType, made);
      if (code != kSuccess) {
        // The profile that failed is not yet in made_, so it is discarded separately before
        // TakeBack removes the ones finished earlier.
        if (made) Discard(*made);
        TakeBack();
        return code;
      }
      made_.push_back(made);
    }
    // Reached only when every profile was made or passed over with a message; a failed import
    // returns without this call.
    policy_.OnImportEnd(messages_);
    return kSuccess;
  }

 private:
  class Choice final : public IParentChoice {
   public:
    // Starts out with the enclosing element, so that stays the parent when the policy chooses
    // nothing.
    explicit Choice(ISnippetElement& enclosing) : chosen_(&enclosing) {}
    void UseElement(ISnippetElement& parent) override { chosen_ = &parent; }
    void UseEnclosingElement() override {}
    ISnippetElement& Chosen() const { return *chosen_; }

   private:
    ISnippetElement* chosen_;
  };

  static ScriptID TypeOfTag(const char* tag) {
    const auto& codes = Dictionary::Current().Codes(Section::kObjects, tag);
    // Zero for a tag that the dictionary lacks, which matches no layout.
    return codes.empty() ? ScriptID() : *codes.begin();
  }

  // The attributes of the node by the layout, each parsed by its kind; nothing when one does not parse.
  static std::optional<SnippetAttributes> AttributesOf(const pugi::xml_node& node, const ElementLayout& layout) {
    SnippetAttributes attributes;
    ScriptData value_type;
    for (const Attribute& attribute : layout.attributes) {
      const std::string name = Dictionary::Current().NameOf(Section::kProperties, attribute.code);
      const pugi::xml_attribute found = node.attribute(name.c_str());
      // An absent attribute is passed over; only one that is present and does not parse spoils the
      // element.
      if (!found) continue;
      // For a parameter the value type was parsed in an earlier round: with type_integer, the text
      // 12 becomes an integer, with type_string it stays text. Without a value type the kind is
      // kEmpty and the value is refused.
      const Kind kind = attribute.kind == Kind::kEmpty ? KindOfValueType(value_type) : attribute.kind;
      auto value = ValueOf(found.value(), kind);
      if (!value) return std::nullopt;
      if (attribute.code == kValueTypeCode) value_type = *value;
      attributes.emplace_back(attribute.code, *value);
    }
    return attributes;
  }

  // Makes one element and everything below it. The steps are to parse the attributes, let the
  // policy choose a parent, create the object through that parent's provider, write the remaining
  // attributes and then make the children. `made` is set as soon as the object exists, even if a
  // later step fails, so the caller can tell a half-made element from one that was never made.
  ErrorCode Make(ISnippetElement& enclosing, const pugi::xml_node& node, ScriptID type,
                 InterfacePtr<ISnippetElement>& made) {
    const ElementLayout* layout = LayoutOf(type);
    const auto attributes = layout ? AttributesOf(node, *layout) : std::nullopt;
    // Comes before the policy is asked and before anything is created, so an element with
    // unreadable attributes leaves nothing behind.
    if (!attributes) return kSnippetDamagedError;
    Choice choice(enclosing);
    policy_.ChooseParent(type, choice);
    ISnippetElement& parent = choice.Chosen();
    policy_.OnElementCreate(parent, PGXImportHelper(type, *attributes));
    const auto parent_script = parent.QueryScript();
    // The provider is sought by the chosen parent's type, not the enclosing element's, since the
    // policy may have put the element elsewhere.
    const auto provider =
        parent_script ? FindProvider(parent.GetElementType(), type, ScriptRoute::Kind::kCollection) : nullptr;
    if (!provider) return kScriptUnavailableError;
    ScriptRequest request(kCreateMethod);
    request.SetRequestedType(type);
    for (const auto& [code, value] : *attributes) {
      // Splits the attributes in two: what creation needs goes into the request here, and the loop
      // after creation writes the others. A profile has nothing in made_with, so its name and
      // description are written afterwards.
      if (std::ranges::find(layout->made_with, code) != layout->made_with.end()) request.SetParameter(code, value);
    }
    ErrorUtils::VXSetGlobalErrorCode(kSuccess);
    const ErrorCode created = provider->HandleMethod(kCreateMethod, request, *parent_script);
    if (created != kSuccess) return created;
    const auto script = request.Results().empty() ? nullptr : request.Results().front().QueryObject();
    made = ElementOf(script);
    // Creation that reports success but returns no object counts as a failure.
    if (!made) return kFailure;
    // A refused attribute does not stop the import: a taken name is made unique by the policy.
    for (const auto& [code, value] : *attributes) {
      if (std::ranges::find(layout->made_with, code) == layout->made_with.end()) made->WriteAttribute(code, value);
    }
    policy_.OnElementCreated(parent, *made, true);
    return MakeChildren(*made, node, *layout);
  }

  // Makes the elements below one that exists already. Parameters that are refused get further
  // tries, while a rule that cannot be created is left out with a message.
  ErrorCode MakeChildren(ISnippetElement& element, const pugi::xml_node& node, const ElementLayout& layout) {
    // Ends the recursion at parameters, which have no collection below them.
    if (layout.children == ScriptID()) return kSuccess;
    std::vector<pugi::xml_node> waiting;
    for (const pugi::xml_node& child : node.children()) {
      if (child.type() != pugi::node_element) continue;
      const ScriptID type = TypeOfTag(child.name());
      const ElementLayout* child_layout = LayoutOf(type);
      // A profile takes the two instance types, and an instance takes parameters only. Anything
      // else makes the file damaged.
      const bool fits = layout.type == kProfileType ? type == kBuiltInInstanceType || type == kScriptInstanceType
                                                    : type == kParameterType;
      if (!child_layout || !fits) return kSnippetDamagedError;
      InterfacePtr<ISnippetElement> made;
      const ErrorCode code = Make(element, child, type, made);
      if (code == kSuccess) continue;
      // Refused parameters of every sort wait, whatever the error, and are judged in the loop
      // below.
      if (type == kParameterType) {
        waiting.push_back(child);
      } else if (code == kSnippetDamagedError || made) {
        // A rule that was made but whose parameters stay refused would not be the rule of the file.
        return code;
      } else {
        // A rule that this application cannot make is left out, and said so.
        messages_.push_back(
            VXString::FromUtf8(std::string("The rule ") + child.attribute("id").value() + " cannot be made here."));
      }
    }
    // Paired limits check each other, so a value refused while its partner had its old value may fit now.
    while (!waiting.empty()) {
      std::vector<pugi::xml_node> still;
      ErrorCode last = kSuccess;
      for (const pugi::xml_node& child : waiting) {
        InterfacePtr<ISnippetElement> made;
        // Runs the whole of Make again, so the policy's ChooseParent and OnElementCreate are
        // called once more for the same parameter.
        if (const ErrorCode code = Make(element, child, kParameterType, made); code != kSuccess) {
          still.push_back(child);
          last = code;
        }
      }
      // A round that made nothing would only repeat itself, so the last error is returned. This is
      // also what ends the loop, because every other round shortens the list. The rule itself
      // exists by then, so the error fails the whole import.
      if (still.size() == waiting.size()) return last;
      waiting = std::move(still);
    }
    return kSuccess;
  }

  static void Discard(ISnippetElement& element) {
    const auto script = element.QueryScript();
    const auto provider =
        script ? FindProvider(element.GetElementType(), kDiscardMethod, ScriptRoute::Kind::kMethod) : nullptr;
    ScriptRequest request(kDiscardMethod);
    // The outcome is not passed on, so TakeBack carries on with the remaining profiles after a
    // refusal.
    if (provider) provider->HandleMethod(kDiscardMethod, request, *script);
  }

  void TakeBack() {
    // Holds finished profiles only. Their rules and parameters are not listed separately.
    for (const auto& made : made_) Discard(*made);
    made_.clear();
  }

  ISnippetImportPolicy& policy_;
  ISnippetElement& root_;
  N4Vector<VXString> messages_;
  SnippetElements made_;
};

class InterchangeService final : public CVXUnknown<IInterchangeService> {
 public:
  using CVXUnknown::CVXUnknown;

  // Lets the policy settle the list of elements first, builds the document in memory and writes it
  // to the stream in one piece. The order of the policy calls is part of the contract: export
  // begin, collecting, type and instructions, element list, and at last either abort or end.
  ErrorCode WriteSnippet(const SnippetElements& roots, ISnippetExportPolicy& policy, IVXStream& stream) override {
    const TransferScope transfer;
    policy.OnExportBegin(stream, 1, roots);
    policy.OnBeginCollectElements(true, roots);
    SnippetElements elements;
    // From here on only the policy's list counts; `roots` is not looked at again.
    policy.ModifyElementList(roots, elements);
    policy.OnEndCollectElements(true, elements, static_cast<int32_t>(elements.size()));
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = document.append_child(kRootTag);
    VXString type;
    if (policy.GetPGXType(type)) root.append_attribute(kTypeAttribute) = type.Utf8().c_str();
    // The first element alone decides whether the instructions are written for the whole file.
    if (!elements.empty() && elements.front() && policy.ShouldWriteConfigurationPIs(*elements.front())) {
      N4Vector<VXString> instructions;
      policy.GetConfigurationPIs(instructions);
      for (const VXString& instruction : instructions) {
        // Placed directly below the root element, the only level at which Check looks for
        // instructions.
        pugi::xml_node pi = root.append_child(pugi::node_pi);
        pi.set_name(PGXCore::kNamespacePrefix);
        pi.set_value(instruction.Utf8().c_str());
      }
    }
    policy.OnElementListBegin(stream, elements);
    Exporter exporter(policy, stream);
    for (const auto& element : elements) {
      if (element) exporter.Write(root, *element);
    }
    policy.OnElementListEnd(stream);
    std::ostringstream text;
    document.save(text, "  ", pugi::format_default, pugi::encoding_utf8);
    const std::string bytes = text.str();
    stream.WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
    stream.Flush();
    // Asked after the flush, so a failure that shows only when buffered bytes go out is caught
    // too. The policy hears of either an abort or an end, never both.
    if (stream.Failed()) {
      policy.OnExportAbort(stream);
      return kFailure;
    }
    policy.OnExportEnd(stream);
    return kSuccess;
  }

  ErrorCode CheckSnippet(IVXStream& stream, ISnippetValidation& validation) override {
    const ErrorCode code = Check(stream, validation);
    // The result is also left as the global error code, and success clears an older one.
    ErrorUtils::VXSetGlobalErrorCode(code);
    // Checking reads the stream to its end. Rewinding on success and failure alike lets
    // ReadSnippet, which starts at the current position, read the same stream next.
    stream.Rewind();
    return code;
  }

  ErrorCode ReadSnippet(IVXStream& stream, ISnippetImportPolicy& policy, ISnippetElement& root) override {
    const TransferScope transfer;
    pugi::xml_document document;
    // A file that does not parse returns before OnImportBegin, so the policy hears nothing of it.
    if (const ErrorCode code = Parse(stream, document); code != kSuccess) return code;
    policy.OnImportBegin(&root);
    Importer importer(policy, root);
    return importer.Read(document.document_element());
  }

 private:
  // Tests the interchange type first and then the instructions in file order, stopping at the
  // first refusal. It creates no objects.
  static ErrorCode Check(IVXStream& stream, ISnippetValidation& validation) {
    pugi::xml_document document;
    if (const ErrorCode code = Parse(stream, document); code != kSuccess) return code;
    const pugi::xml_node root = document.document_element();
    // A root without the type attribute is passed on as an empty string, and the validation
    // decides about it.
    if (const ErrorCode code =
            validation.CheckInterchangeType(VXString::FromUtf8(root.attribute(kTypeAttribute).value()));
        code != kSuccess) {
      return code;
    }
    for (const pugi::xml_node& node : root.children()) {
      if (node.type() != pugi::node_pi) continue;
      if (const ErrorCode code =
              validation.CheckInstruction(VXString::FromUtf8(node.name()), VXString::FromUtf8(node.value()));
          code != kSuccess) {
        return code;
      }
    }
    return kSuccess;
  }
};

// Puts the service on the session and the tools on the utils class, and gives the wrapper class
// its only interface here.
const ClassTable kInterchangeClasses{
    {kSessionClass, {Bind<InterchangeService>()}},
    {kUtilsClass, {Bind<InterchangeTools>()}},
    {kSnippetElementClass, {Bind<SnippetElement>()}},
};

}  // namespace
}  // namespace host::script

const IInterchangeSchema& CPGXImportPolicy::GetPGXInfo() {
  // One shared instance is enough, since the schema keeps no state and reads the fixed layouts.
  static const host::script::Schema kSchema;
  return kSchema;
}

const ScriptData* CPGXImportPolicy::FindAttributeValue(const SnippetAttributes& attributes, ScriptID attribute) {
  for (const auto& [code, value] : attributes) {
    // Points into the caller's list, so the result is good only while that list lives unchanged.
    // The first of several equal codes wins, and nil means the attribute is absent.
    if (code == attribute) return &value;
  }
  return nullptr;
}
