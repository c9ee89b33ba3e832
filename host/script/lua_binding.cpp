#include "host/script/lua_binding.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <lua.hpp>
#include <memory>
#include <optional>
#include <string_view>

#include "host/api/scope_guard.h"
#include "host/api/script_ids.h"
#include "host/api/scripting.h"
#include "host/api/session.h"
#include "host/core/boss.h"
#include "host/core/host.h"
#include "host/script/framework.h"

namespace host::script {
namespace {

using Section = Dictionary::Section;
using Kind = ScriptRoute::Kind;

constexpr char kObjectMeta[] = "script object";
constexpr char kCollectionMeta[] = "script collection";
constexpr char kEnumerationMeta[] = "script enumeration";
constexpr char kErrorMeta[] = "script error";
constexpr char kFileMeta[] = "script file";
constexpr int kDeepestList = 100;
// A list that holds one table many times over is as long as all its copies together.
constexpr size_t kMostListValues = 1'000'000;

struct Collection {
  InterfacePtr<IScript> parent;
  ScriptID element_type;
};

const ScriptInfo::RequestContext kContext;

// A script may talk to the user when the user interface has someone there to answer.
class ScriptEngine final : public CStandaloneUnknown<IScriptInterpreter> {
 public:
  bool AllowsInteraction() const override { return Host::Current().UI().AllowsInteraction(); }
};

// One Lua state. It lives as long as its run, or a function of it that the object model holds, and no longer than
// the documents: closing it releases the objects that its values hold.
class Interpreter final {
 public:
  Interpreter() : state_(luaL_newstate()), context_(InterfacePtr<IScriptInterpreter>(&engine_)) {
    if (state_) *static_cast<Interpreter**>(lua_getextraspace(state_)) = this;
  }
  Interpreter(const Interpreter&) = delete;
  Interpreter& operator=(const Interpreter&) = delete;
  ~Interpreter() { Close(); }

  static Interpreter& Of(lua_State* state) { return **static_cast<Interpreter**>(lua_getextraspace(state)); }

  // Nil once closed.
  lua_State* State() const { return state_; }
  // What the requests of its scripts run in.
  const ScriptInfo::RequestContext& Context() const { return context_; }
  // The script's own finalisers run while it closes, and may reach no object: one made then would never be let go.
  void Close() {
    if (!state_) return;
    closing_ = true;
    lua_close(std::exchange(state_, nullptr));
  }
  bool IsClosing() const { return closing_; }

  std::weak_ptr<Interpreter> self;

 private:
  lua_State* state_;
  bool closing_ = false;
  ScriptEngine engine_;
  ScriptInfo::RequestContext context_;
};

struct LiveInterpreters {
  std::vector<std::weak_ptr<Interpreter>> all;
};

void CloseInterpreters() {
  for (const auto& weak : Host::Current().State<LiveInterpreters>().all) {
    if (const auto interpreter = weak.lock()) interpreter->Close();
  }
}

const SessionHook kCloseInterpreters{Phase::kCloseDocuments, CloseInterpreters};

const auto kScriptFunctionClass = ClassID::Named("script function");

class ScriptFunction final : public CVXUnknown<IScriptCoreFunctor> {
 public:
  using CVXUnknown::CVXUnknown;
  ScriptFunction(const ScriptFunction&) = delete;
  ScriptFunction& operator=(const ScriptFunction&) = delete;
  ~ScriptFunction() override {
    if (interpreter && interpreter->State()) luaL_unref(interpreter->State(), LUA_REGISTRYINDEX, reference);
  }

  std::shared_ptr<Interpreter> interpreter;
  int reference = LUA_NOREF;
};

const ClassTable kFunctionClasses{{kScriptFunctionClass, {Bind<ScriptFunction>()}}};

const ScriptFunction* AsScriptFunction(const IScriptCoreFunctor* functor) {
  return functor && GetClass(functor) == kScriptFunctionClass ? static_cast<const ScriptFunction*>(functor) : nullptr;
}

// The innermost place in the script's own code that is running.
std::pair<std::string, int> CurrentPlace(lua_State* state) {
  lua_Debug where{};
  for (int level = 1; lua_getstack(state, level, &where); ++level) {
    lua_getinfo(state, "Sl", &where);
    if (where.currentline > 0) return {where.source[0] == '@' ? where.source + 1 : where.short_src, where.currentline};
  }
  return {};
}

// Raises the error that a script sees: a table with its code and text, and where it arose.
[[noreturn]] void RaiseError(lua_State* state, ErrorCode code, const std::string& text) {
  const auto [file, line] = CurrentPlace(state);
  lua_createtable(state, 0, 4);
  lua_pushinteger(state, code);
  lua_setfield(state, -2, "code");
  lua_pushstring(state, text.c_str());
  lua_setfield(state, -2, "text");
  lua_pushstring(state, file.c_str());
  lua_setfield(state, -2, "file");
  lua_pushinteger(state, line);
  lua_setfield(state, -2, "line");
  luaL_setmetatable(state, kErrorMeta);
  lua_error(state);
  std::abort();  // lua_error does not return.
}

[[noreturn]] void RaiseCode(lua_State* state, ErrorCode code) { RaiseError(state, code, ErrorText(code)); }

void RefuseWhileClosing(lua_State* state) {
  if (Interpreter::Of(state).IsClosing()) RaiseError(state, kScriptUnavailableError, "The script has ended.");
}

// The text of the code, and the member at fault when the provider named one.
void Check(lua_State* state, ErrorCode code, const ScriptRequest& request) {
  if (code == kSuccess) return;
  std::string text = ErrorText(code);
  if (const auto member = request.GetFaultyMember()) {
    const Dictionary& dictionary = Dictionary::Current();
    std::string name = dictionary.NameOf(Section::kParameters, *member);
    if (name == CodeText(*member)) name = dictionary.NameOf(Section::kProperties, *member);
    if (text.ends_with('.')) text.pop_back();
    text += " (" + name + ").";
  }
  RaiseError(state, code, text);
}

// Runs a provider's code; what it throws reaches the script as a failure with its sentence.
template <class Action>
auto Calling(lua_State* state, Action&& action) {
  ErrorUtils::VXSetGlobalErrorCode(kSuccess);
  std::optional<std::string> failure;
  try {
    return action();
  } catch (const std::exception& error) {
    failure = error.what();
  }
  RaiseError(state, kFailure, *failure);
}

void PushObject(lua_State* state, InterfacePtr<IScript> script) {
  RefuseWhileClosing(state);
  if (!script) {
    lua_pushnil(state);
    return;
  }
  new (lua_newuserdatauv(state, sizeof(InterfacePtr<IScript>), 0)) InterfacePtr<IScript>(std::move(script));
  luaL_setmetatable(state, kObjectMeta);
}

void PushEnumeration(lua_State* state, ScriptID code) {
  *static_cast<ScriptID*>(lua_newuserdatauv(state, sizeof(ScriptID), 0)) = code;
  luaL_setmetatable(state, kEnumerationMeta);
}

// An object whose finaliser has run holds nothing, and is no longer available.
IScript& ObjectAt(lua_State* state, int index) {
  RefuseWhileClosing(state);
  auto* held = static_cast<InterfacePtr<IScript>*>(luaL_checkudata(state, index, kObjectMeta));
  if (!*held) RaiseCode(state, kScriptUnavailableError);
  return **held;
}

void Push(lua_State* state, const ScriptData& value) {
  luaL_checkstack(state, 4, "list too deep");
  switch (value.GetType()) {
    case ScriptData::Type::kBoolean: {
      bool flag = false;
      value.GetBoolean(flag);
      lua_pushboolean(state, flag);
      return;
    }
    case ScriptData::Type::kSmallInteger:
    case ScriptData::Type::kInteger: {
      int32_t number = 0;
      value.GetInt32(number);
      lua_pushinteger(state, number);
      return;
    }
    case ScriptData::Type::kReal: {
      VXReal number = 0;
      value.GetVXReal(number);
      lua_pushnumber(state, number);
      return;
    }
    case ScriptData::Type::kString: {
      VXString text;
      value.GetVXString(text);
      lua_pushstring(state, text.Utf8().c_str());
      return;
    }
    case ScriptData::Type::kFile: {
      TRFile file;
      value.GetFile(file);
      lua_pushstring(state, file.Path().c_str());
      return;
    }
    case ScriptData::Type::kEnumeration: {
      ScriptID code;
      value.GetEnumeration(code);
      PushEnumeration(state, code);
      return;
    }
    case ScriptData::Type::kObject: PushObject(state, value.QueryObject()); return;
    case ScriptData::Type::kList: {
      ScriptData::List list;
      value.GetList(list);
      lua_createtable(state, static_cast<int>(list.size()), 0);
      for (size_t i = 0; i < list.size(); ++i) {
        Push(state, list[i]);
        lua_rawseti(state, -2, static_cast<lua_Integer>(i + 1));
      }
      return;
    }
    case ScriptData::Type::kFunction: {
      // A function of another run cannot be reached from this one.
      const ScriptFunction* function = AsScriptFunction(value.QueryFunction().get());
      if (function && function->interpreter.get() == &Interpreter::Of(state)) {
        lua_rawgeti(state, LUA_REGISTRYINDEX, function->reference);
      } else {
        lua_pushnil(state);
      }
      return;
    }
    case ScriptData::Type::kEmpty: lua_pushnil(state); return;
  }
  lua_pushnil(state);
}

// The value as the script gave it. What has no form in the object model is refused here, as an invalid value.
// `converted` counts the values of the lists met so far.
ScriptData ToScriptData(lua_State* state, int index, int depth, size_t& converted) {
  index = lua_absindex(state, index);
  luaL_checkstack(state, 2, "a list nested too deep");
  switch (lua_type(state, index)) {
    case LUA_TNIL: return {};
    case LUA_TBOOLEAN: return ScriptData(static_cast<bool>(lua_toboolean(state, index)));
    case LUA_TNUMBER: {
      // Only a whole number is an integer: a fraction is never cut off.
      const lua_Number number = lua_tonumber(state, index);
      lua_Integer whole = 0;
      const bool is_whole =
          lua_isinteger(state, index) || (std::floor(number) == number && lua_numbertointeger(number, &whole));
      if (is_whole) {
        whole = lua_isinteger(state, index) ? lua_tointeger(state, index) : whole;
        if (whole >= INT32_MIN && whole <= INT32_MAX) return ScriptData(static_cast<int32_t>(whole));
      }
      return ScriptData(static_cast<VXReal>(number));
    }
    case LUA_TSTRING: return ScriptData(VXString::FromUtf8(lua_tostring(state, index)));
    case LUA_TUSERDATA:
      if (void* object = luaL_testudata(state, index, kObjectMeta)) {
        return ScriptData::Object(*static_cast<InterfacePtr<IScript>*>(object));
      }
      if (void* code = luaL_testudata(state, index, kEnumerationMeta)) return ScriptData(*static_cast<ScriptID*>(code));
      if (void* file = luaL_testudata(state, index, kFileMeta)) return ScriptData(*static_cast<TRFile*>(file));
      if (luaL_testudata(state, index, kCollectionMeta)) {
        RaiseError(state, kScriptInvalidParameterError,
                   "A collection cannot be handed to the object model, but the list that its all() gives can.");
      }
      break;
    case LUA_TFUNCTION: {
      auto functor = CreateObject<IScriptCoreFunctor>(kScriptFunctionClass);
      auto* function = static_cast<ScriptFunction*>(functor.get());
      function->interpreter = Interpreter::Of(state).self.lock();
      lua_pushvalue(state, index);
      function->reference = luaL_ref(state, LUA_REGISTRYINDEX);
      return ScriptData::Function(std::move(functor));
    }
    case LUA_TTABLE: {
      if (depth >= kDeepestList) {
        RaiseError(
            state, kScriptInvalidParameterError,
            "A list nested more than " + std::to_string(kDeepestList) + " deep cannot be handed to the object model.");
      }
      const lua_Integer length = static_cast<lua_Integer>(lua_rawlen(state, index));
      ScriptData::List list;
      for (lua_Integer i = 1; i <= length; ++i) {
        if (++converted > kMostListValues) {
          RaiseError(state, kScriptInvalidParameterError,
                     "A list of more than " + std::to_string(kMostListValues) +
                         " values, its lists' values included, cannot be handed to the object model.");
        }
        lua_rawgeti(state, index, i);
        list.push_back(ToScriptData(state, -1, depth + 1, converted));
        lua_pop(state, 1);
      }
      return ScriptData(std::move(list));
    }
    default: break;
  }
  RaiseError(state, kScriptInvalidParameterError,
             std::string("A ") + luaL_typename(state, index) + " cannot be handed to the object model.");
}

ScriptData ToScriptData(lua_State* state, int index) {
  size_t converted = 0;
  return ToScriptData(state, index, 0, converted);
}

std::string TypeName(IScript& script) {
  return Dictionary::Current().NameOf(Section::kObjects, script.GetObjectType(kContext));
}

// The code of the member that a name stands for on a type, and its provider.
std::pair<ScriptID, InterfacePtr<IScriptProvider>> Resolve(Section section, Kind kind, const std::string& name,
                                                           ScriptID owner) {
  for (const ScriptID code : Dictionary::Current().Codes(section, name)) {
    if (auto provider = FindProvider(owner, code, kind)) return {code, std::move(provider)};
  }
  return {};
}

void PushFirstResult(lua_State* state, const ScriptRequest& request) {
  if (request.Results().empty()) {
    lua_pushnil(state);
  } else {
    Push(state, request.Results().front());
  }
}

// Reads the named arguments of a method: a table from names of parameters to values.
void ReadArguments(lua_State* state, int index, ScriptRequest& request, const std::string& method) {
  if (lua_isnoneornil(state, index)) return;
  if (!lua_istable(state, index)) {
    RaiseError(state, kScriptInvalidParameterError, method + " takes its arguments by name, in a table.");
  }
  lua_pushnil(state);
  while (lua_next(state, index)) {
    const std::string name = lua_type(state, -2) == LUA_TSTRING ? lua_tostring(state, -2) : "";
    const auto& codes = Dictionary::Current().Codes(Section::kParameters, name);
    if (codes.empty())
      RaiseError(state, kScriptInvalidParameterError, "The method " + method + " has no parameter " + name + ".");
    for (const ScriptID code : codes) request.SetParameter(code, ToScriptData(state, -1));
    lua_pop(state, 1);
  }
}

int CallMethod(lua_State* state) {
  IScript& target = ObjectAt(state, 1);
  const auto method = ScriptID(static_cast<uint32_t>(lua_tointeger(state, lua_upvalueindex(1))));
  const std::string name = lua_tostring(state, lua_upvalueindex(2));
  const auto provider = FindProvider(target.GetObjectType(kContext), method, Kind::kMethod);
  if (!provider) RaiseError(state, kScriptUnavailableError, "The " + TypeName(target) + " has no method " + name + ".");
  ScriptRequest request(method, ScriptRequest::Access::kNone, Interpreter::Of(state).Context());
  ReadArguments(state, 2, request, name);
  Check(state, Calling(state, [&] { return provider->HandleMethod(method, request, target); }), request);
  PushFirstResult(state, request);
  return 1;
}

int ObjectIndex(lua_State* state) {
  IScript& target = ObjectAt(state, 1);
  const std::string name = luaL_checkstring(state, 2);
  if (target.HasBeenDeleted(kContext)) RaiseCode(state, kScriptUnavailableError);
  const ScriptID type = target.GetObjectType(kContext);
  if (const auto [code, provider] = Resolve(Section::kProperties, Kind::kProperty, name, type); provider) {
    ScriptRequest request(code, ScriptRequest::Access::kRead, Interpreter::Of(state).Context());
    Check(state, Calling(state, [&] { return provider->AccessProperty(code, request, target); }), request);
    PushFirstResult(state, request);
    return 1;
  }
  if (const auto [element, provider] = Resolve(Section::kCollections, Kind::kCollection, name, type); provider) {
    new (lua_newuserdatauv(state, sizeof(Collection), 0)) Collection{InterfacePtr<IScript>(&target), element};
    luaL_setmetatable(state, kCollectionMeta);
    return 1;
  }
  if (const auto [method, provider] = Resolve(Section::kMethods, Kind::kMethod, name, type); provider) {
    lua_pushinteger(state, method.value);
    lua_pushstring(state, name.c_str());
    lua_pushcclosure(state, CallMethod, 2);
    return 1;
  }
  RaiseError(state, kScriptUnavailableError, "The " + TypeName(target) + " has no member " + name + ".");
}

int ObjectNewIndex(lua_State* state) {
  IScript& target = ObjectAt(state, 1);
  const std::string name = luaL_checkstring(state, 2);
  if (target.HasBeenDeleted(kContext)) RaiseCode(state, kScriptUnavailableError);
  const auto [code, provider] = Resolve(Section::kProperties, Kind::kProperty, name, target.GetObjectType(kContext));
  if (!provider)
    RaiseError(state, kScriptUnavailableError, "The " + TypeName(target) + " has no property " + name + ".");
  ScriptRequest request(code, ScriptRequest::Access::kWrite, Interpreter::Of(state).Context());
  request.SetParameter(code, ToScriptData(state, 3));
  Check(state, Calling(state, [&] { return provider->AccessProperty(code, request, target); }), request);
  return 0;
}

int ObjectEqual(lua_State* state) {
  auto* a = static_cast<InterfacePtr<IScript>*>(luaL_testudata(state, 1, kObjectMeta));
  auto* b = static_cast<InterfacePtr<IScript>*>(luaL_testudata(state, 2, kObjectMeta));
  lua_pushboolean(state, a && b && *a && *b && (*a)->GetScriptObject(kContext) == (*b)->GetScriptObject(kContext) &&
                             (*a)->GetDataBase(kContext) == (*b)->GetDataBase(kContext));
  return 1;
}

int ObjectText(lua_State* state) {
  lua_pushstring(state, TypeName(ObjectAt(state, 1)).c_str());
  return 1;
}

// Lets go of what a value holds. It empties a value of its own kind only, and an emptied value stays safe to use and
// to collect: Lua frees the memory of a userdata without a destructor, and an empty one owns nothing.
template <class T, const char* kMeta>
int Release(lua_State* state) {
  if (auto* held = static_cast<T*>(luaL_testudata(state, 1, kMeta))) {
    std::destroy_at(held);
    std::construct_at(held);
  }
  return 0;
}

Collection& CollectionAt(lua_State* state, int index) {
  RefuseWhileClosing(state);
  auto& collection = *static_cast<Collection*>(luaL_checkudata(state, index, kCollectionMeta));
  if (!collection.parent) RaiseCode(state, kScriptUnavailableError);
  return collection;
}

InterfacePtr<IScriptProvider> ProviderOf(lua_State* state, const Collection& collection) {
  auto provider = FindProvider(collection.parent->GetObjectType(kContext), collection.element_type, Kind::kCollection);
  if (!provider) RaiseCode(state, kScriptUnavailableError);
  return provider;
}

// A request about the elements of a collection.
class CollectionRequest final {
 public:
  CollectionRequest(lua_State* state, const Collection& collection)
      : request_(collection.element_type, ScriptRequest::Access::kNone, Interpreter::Of(state).Context()) {
    request_.SetRequestedType(collection.element_type);
  }
  operator ScriptRequest&() { return request_; }
  ScriptRequest* operator->() { return &request_; }

 private:
  ScriptRequest request_;
};

int CollectionLength(lua_State* state) {
  const Collection& collection = CollectionAt(state, 1);
  const auto provider = ProviderOf(state, collection);
  CollectionRequest request(state, collection);
  lua_pushinteger(state, Calling(state, [&] { return provider->GetNumObjects(request, *collection.parent); }));
  return 1;
}

int CollectionAll(lua_State* state) {
  const Collection& collection = CollectionAt(state, 1);
  const auto provider = ProviderOf(state, collection);
  CollectionRequest request(state, collection);
  ScriptList all;
  Check(state, Calling(state, [&] { return provider->AppendAllObjects(request, *collection.parent, all); }), request);
  lua_createtable(state, static_cast<int>(all.size()), 0);
  for (size_t i = 0; i < all.size(); ++i) {
    PushObject(state, all[i]);
    lua_rawseti(state, -2, static_cast<lua_Integer>(i + 1));
  }
  return 1;
}

// `collection:by_id(id)` finds an element by its id, in the collections whose elements are known by one.
int CollectionByID(lua_State* state) {
  const Collection& collection = CollectionAt(state, 1);
  luaL_checkany(state, 2);
  const auto provider = ProviderOf(state, collection);
  CollectionRequest request(state, collection);
  request->SetLookupKey(ToScriptData(state, 2));
  Check(state, Calling(state, [&] { return provider->GetObjectByID(request, *collection.parent); }), request);
  PushFirstResult(state, *request.operator->());
  return 1;
}

int CollectionCreate(lua_State* state) {
  const Collection& collection = CollectionAt(state, 1);
  const auto provider = ProviderOf(state, collection);
  ScriptRequest request(kCreateMethod, ScriptRequest::Access::kNone, Interpreter::Of(state).Context());
  request.SetRequestedType(collection.element_type);
  ReadArguments(state, 2, request, "create");
  Check(state, Calling(state, [&] { return provider->HandleMethod(kCreateMethod, request, *collection.parent); }),
        request);
  PushFirstResult(state, request);
  return 1;
}

// [i] counts from 1, as Lua does; [name] finds by name; all, create and by_id are the collection's own. An index past
// the end is nil where the provider answers so.
int CollectionIndex(lua_State* state) {
  const Collection& collection = CollectionAt(state, 1);
  if (lua_type(state, 2) == LUA_TSTRING) {
    const std::string key = lua_tostring(state, 2);
    if (key == "all") {
      lua_pushcfunction(state, CollectionAll);
      return 1;
    }
    if (key == "create") {
      lua_pushcfunction(state, CollectionCreate);
      return 1;
    }
    if (key == "by_id") {
      lua_pushcfunction(state, CollectionByID);
      return 1;
    }
    const auto provider = ProviderOf(state, collection);
    CollectionRequest request(state, collection);
    request->SetLookupKey(ToScriptData(state, 2));
    Check(state, Calling(state, [&] { return provider->GetObjectByName(request, *collection.parent); }), request);
    PushFirstResult(state, *request.operator->());
    return 1;
  }
  const lua_Integer position = luaL_checkinteger(state, 2);
  const auto provider = ProviderOf(state, collection);
  CollectionRequest request(state, collection);
  ScriptList found;
  // Counted from 0; any position before the first is -1, which no collection has.
  const auto n = static_cast<int32_t>(position < 1 ? -1 : std::min<lua_Integer>(position - 1, INT32_MAX));
  Check(state, Calling(state, [&] { return provider->AppendNthObject(request, *collection.parent, n, found); }),
        request);
  PushObject(state, found.empty() ? nullptr : found.front());
  return 1;
}

int EnumerationIndex(lua_State* state) {
  const std::string name = luaL_checkstring(state, 2);
  const auto& codes = Dictionary::Current().Codes(Section::kEnumerations, name);
  if (codes.empty()) RaiseError(state, kScriptNotFoundError, "There is no enumeration " + name + ".");
  PushEnumeration(state, *codes.begin());
  return 1;
}

int EnumerationEqual(lua_State* state) {
  const auto* a = static_cast<ScriptID*>(luaL_testudata(state, 1, kEnumerationMeta));
  const auto* b = static_cast<ScriptID*>(luaL_testudata(state, 2, kEnumerationMeta));
  lua_pushboolean(state, a && b && *a == *b);
  return 1;
}

int EnumerationText(lua_State* state) {
  const auto code = *static_cast<ScriptID*>(luaL_checkudata(state, 1, kEnumerationMeta));
  lua_pushstring(state, Dictionary::Current().NameOf(Section::kEnumerations, code).c_str());
  return 1;
}

// `file(path)` is a file for the object model, where a string would stay a text. A script reads a file that it is
// handed as its path.
int MakeFile(lua_State* state) {
  RefuseWhileClosing(state);
  const char* path = luaL_checkstring(state, 1);
  new (lua_newuserdatauv(state, sizeof(TRFile), 0)) TRFile(path);
  luaL_setmetatable(state, kFileMeta);
  return 1;
}

int FileText(lua_State* state) {
  lua_pushstring(state, static_cast<TRFile*>(luaL_checkudata(state, 1, kFileMeta))->Path().c_str());
  return 1;
}

int ErrorText(lua_State* state) {
  lua_getfield(state, 1, "text");
  return 1;
}

void DefineMetatables(lua_State* state) {
  const luaL_Reg object[] = {{"__index", ObjectIndex},
                             {"__newindex", ObjectNewIndex},
                             {"__eq", ObjectEqual},
                             {"__tostring", ObjectText},
                             {"__gc", Release<InterfacePtr<IScript>, kObjectMeta>},
                             {nullptr, nullptr}};
  const luaL_Reg collection[] = {{"__index", CollectionIndex},
                                 {"__len", CollectionLength},
                                 {"__gc", Release<Collection, kCollectionMeta>},
                                 {nullptr, nullptr}};
  const luaL_Reg enumeration[] = {{"__eq", EnumerationEqual}, {"__tostring", EnumerationText}, {nullptr, nullptr}};
  const luaL_Reg error[] = {{"__tostring", ErrorText}, {nullptr, nullptr}};
  const luaL_Reg file[] = {{"__tostring", FileText}, {"__gc", Release<TRFile, kFileMeta>}, {nullptr, nullptr}};
  const std::pair<const char*, const luaL_Reg*> kinds[] = {{kObjectMeta, object},
                                                           {kCollectionMeta, collection},
                                                           {kEnumerationMeta, enumeration},
                                                           {kErrorMeta, error},
                                                           {kFileMeta, file}};
  for (const auto& [name, functions] : kinds) {
    luaL_newmetatable(state, name);
    luaL_setfuncs(state, functions, 0);
    // Scripts see the kind's name instead of the metatable, and cannot change or replace it.
    lua_pushstring(state, name);
    lua_setfield(state, -2, "__metatable");
    lua_pop(state, 1);
  }

  lua_newtable(state);
  lua_createtable(state, 0, 1);
  lua_pushcfunction(state, EnumerationIndex);
  lua_setfield(state, -2, "__index");
  lua_setmetatable(state, -2);
  lua_setglobal(state, "enum");
  lua_register(state, "file", MakeFile);
}

// Of the debug library a script keeps what reads the stack. The rest would reach the metatables and upvalues that
// the binding's functions rely on, and could make a value of one kind pass for another.
void KeepReadingDebugFunctions(lua_State* state) {
  lua_getglobal(state, "debug");
  lua_createtable(state, 0, 2);
  for (const char* name : {"traceback", "getinfo"}) {
    lua_getfield(state, -2, name);
    lua_setfield(state, -2, name);
  }
  lua_setglobal(state, "debug");
  lua_pop(state, 1);
}

bool IsScriptError(lua_State* state) {
  if (!lua_istable(state, -1) || !lua_getmetatable(state, -1)) return false;
  luaL_getmetatable(state, kErrorMeta);
  const bool is_error = lua_rawequal(state, -1, -2);
  lua_pop(state, 2);
  return is_error;
}

// Gives an error value that is neither the object model's nor a text the place where it was raised.
int PlaceError(lua_State* state) {
  if (IsScriptError(state) || lua_type(state, -1) == LUA_TSTRING) return 1;
  const auto [file, line] = CurrentPlace(state);
  lua_pushfstring(state, "%s:%d: the script raised a %s as its error", file.c_str(), line, luaL_typename(state, -1));
  return 1;
}

struct Place {
  size_t file_length;
  int line;
  size_t text_start;
};

// Where a language error's text, "file:line: text", says it arose: the first ":digits: " after a file name of at
// least one character. Nothing for a text without a place, or with a line past any that a file has.
std::optional<Place> SplitPlace(const std::string& text) {
  constexpr size_t kShortestFile = 1;
  constexpr int kBase = 10;
  constexpr int kLastLine = std::numeric_limits<int>::max() / kBase;
  constexpr std::string_view kAfterLine = ": ";
  for (size_t colon = text.find(':', kShortestFile); colon != std::string::npos; colon = text.find(':', colon + 1)) {
    size_t end = colon + 1;
    int line = 0;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])) && line < kLastLine) {
      line = line * kBase + (text[end++] - '0');
    }
    if (end > colon + 1 && text.compare(end, kAfterLine.size(), kAfterLine) == 0) {
      return Place{colon, line, end + kAfterLine.size()};
    }
  }
  return std::nullopt;
}

// The failure that the value at the top stands for: an error of the object model, or of the language, whose text
// begins with its place.
ScriptFailure FailureOf(lua_State* state, const TRFile& file) {
  ScriptFailure failure{.file = file.Path()};
  if (IsScriptError(state)) {
    lua_getfield(state, -1, "code");
    failure.code = static_cast<ErrorCode>(lua_tointeger(state, -1));
    lua_getfield(state, -2, "text");
    failure.text = lua_tostring(state, -1) ? lua_tostring(state, -1) : "";
    lua_getfield(state, -3, "file");
    if (const char* where = lua_tostring(state, -1); where && *where) failure.file = where;
    lua_getfield(state, -4, "line");
    failure.line = static_cast<int>(lua_tointeger(state, -1));
    lua_pop(state, 4);
    return failure;
  }
  const char* text = lua_tostring(state, -1);
  failure.text = text ? text : "";
  if (const auto place = SplitPlace(failure.text)) {
    failure.file = failure.text.substr(0, place->file_length);
    failure.line = place->line;
    failure.text.erase(0, place->text_start);
  }
  return failure;
}

void PushNamed(lua_State* state, const ScriptArguments& named) {
  lua_createtable(state, 0, static_cast<int>(named.size()));
  for (const auto& [code, value] : named) {
    Push(state, value);
    lua_setfield(state, -2, Dictionary::Current().NameOf(Section::kParameters, code).c_str());
  }
}

// Calls the function that lies below its arguments at the top, with errors given their place. `returned`, when
// given, takes what it returns; what cannot be handed to the object model makes the call fail, as any other error of
// the script would.
std::optional<ScriptFailure> CallAtTop(lua_State* state, int arguments, const TRFile& file, ScriptData* returned) {
  const int function = lua_gettop(state) - arguments;
  lua_pushcfunction(state, PlaceError);
  lua_insert(state, function);
  if (lua_pcall(state, arguments, 1, function) != LUA_OK) return FailureOf(state, file);
  if (returned) {
    lua_pushcfunction(state, [](lua_State* inner) {
      *static_cast<ScriptData*>(lua_touserdata(inner, 2)) = ToScriptData(inner, 1);
      return 0;
    });
    lua_insert(state, -2);
    lua_pushlightuserdata(state, returned);
    if (lua_pcall(state, 2, 0, 0) != LUA_OK) return FailureOf(state, file);
  }
  return std::nullopt;
}

}  // namespace

std::string ScriptFailure::Sentence() const {
  std::string sentence = "The script " + file + " stopped at line " + std::to_string(line);
  if (code != kSuccess) sentence += " with error " + std::to_string(code);
  sentence += ": " + text;
  if (!sentence.ends_with('.')) sentence += '.';
  return sentence;
}

std::optional<ScriptFailure> RunScriptFile(const TRFile& file, const std::vector<std::string>& arguments,
                                           const ScriptArguments& named, ScriptData* returned) {
  const auto interpreter = std::make_shared<Interpreter>();
  interpreter->self = interpreter;
  auto& live = Host::Current().State<LiveInterpreters>().all;
  std::erase_if(live, [](const std::weak_ptr<Interpreter>& weak) { return weak.expired(); });
  live.push_back(interpreter);
  lua_State* state = interpreter->State();
  if (!state) throw HostError("There is not enough memory to run the script " + file.Path() + ".");
  luaL_openlibs(state);
  KeepReadingDebugFunctions(state);
  DefineMetatables(state);
  PushObject(state, QueryApplication<IScript>());
  lua_setglobal(state, "app");
  lua_createtable(state, static_cast<int>(arguments.size()), 1);
  lua_pushstring(state, file.Path().c_str());
  lua_rawseti(state, -2, 0);
  for (size_t i = 0; i < arguments.size(); ++i) {
    lua_pushstring(state, arguments[i].c_str());
    lua_rawseti(state, -2, static_cast<lua_Integer>(i + 1));
  }
  lua_setglobal(state, "arg");
  PushNamed(state, named);
  lua_setglobal(state, "params");

  if (luaL_loadfilex(state, file.Path().c_str(), "t") != LUA_OK) {
    if (lua_tostring(state, -1) && std::string(lua_tostring(state, -1)).starts_with("cannot open")) {
      throw HostError("Cannot read the script " + file.Path() + ".");
    }
    return FailureOf(state, file);
  }
  for (const std::string& argument : arguments) lua_pushstring(state, argument.c_str());
  return CallAtTop(state, static_cast<int>(arguments.size()), file, returned);
}

std::optional<ScriptFailure> CallScriptFunction(const IScriptCoreFunctor* functor, const ScriptArguments& named,
                                                ScriptData* returned) {
  const auto* function = AsScriptFunction(functor);
  lua_State* state = function && function->interpreter ? function->interpreter->State() : nullptr;
  if (!state) {
    return ScriptFailure{.code = kScriptUnavailableError, .text = "The function's script has ended."};
  }
  // The state may be running a script of its own, which finds its stack as it left it.
  const int top = lua_gettop(state);
  const ScopeGuard restore([&] { lua_settop(state, top); });
  // The function, its arguments, the message handler and what the call returns.
  constexpr int kSlots = 4;
  if (!lua_checkstack(state, kSlots)) return ScriptFailure{.code = kFailure, .text = "The script has no room left."};
  lua_rawgeti(state, LUA_REGISTRYINDEX, function->reference);
  lua_Debug where{};
  lua_pushvalue(state, -1);
  lua_getinfo(state, ">S", &where);
  const TRFile file(where.source && where.source[0] == '@' ? where.source + 1 : where.short_src);
  PushNamed(state, named);
  return CallAtTop(state, 1, file, returned);
}

}  // namespace host::script
