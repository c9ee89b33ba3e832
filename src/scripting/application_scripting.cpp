// What preflight adds to the application object: the catalogue lists, and the check settings of the application, of
// each document and of each book. Settings change through the facade, the options command or the book-options
// command, as every other options change does.
#include "api/book.h"
#include "api/object_model.h"
#include "api/options.h"
#include "api/profile_manager.h"
#include "api/rule_manager.h"
#include "host/api/class_table.h"
#include "host/api/documents.h"
#include "host/api/host_ids.h"
#include "host/api/layout_views.h"
#include "host/api/script_ids.h"
#include "scripting/script_support.h"

namespace scripting {
namespace {

class PreflightApplicationScriptProvider final : public CScriptProvider {
 public:
  using CScriptProvider::CScriptProvider;

  N4Vector<ScriptRoute> GetRoutes() const override {
    return {{kApplicationScriptType, kKnownCategoriesProperty, Kind::kProperty},
            {kApplicationScriptType, kKnownRuleIDsProperty, Kind::kProperty},
            {kApplicationScriptType, kKnownObjectTypesProperty, Kind::kProperty}};
  }

  // Built anew on every read.
  ErrorCode AccessProperty(ScriptID property, IScriptRequestData& request, IScript& target) override {
    // Other properties go to the base class before anything is built.
    if (property != kKnownCategoriesProperty && property != kKnownRuleIDsProperty &&
        property != kKnownObjectTypesProperty) {
      return CScriptProvider::AccessProperty(property, request, target);
    }
    // The lists describe what is installed, so a write is answered with the read-only error before
    // any list is made.
    if (request.IsWrite()) return Reporter()->ReportReadOnly(request, property);
    ScriptData::List list;
    const auto utils = Utils();
    if (property == kKnownCategoriesProperty) {
      const auto facade = PreflightFacade();
      const auto services = Services();
      N4Vector<VXString> categories;
      if (facade) facade->GetRuleCategories(categories);
      for (VXString category : categories) {
        // The loop variable is a copy, so translating it leaves the collected categories as they
        // were. Without the services object the names are translated, as for a script that did not
        // ask for untranslated text.
        if (!services || !services->WantsUntranslatedText(request.GetContext())) category.Translate();
        list.emplace_back(category);
      }
    } else if (property == kKnownRuleIDsProperty) {
      if (const auto catalogue = utils ? utils->QueryRuleManager() : nullptr) {
        // Rule IDs are passed on untranslated, whatever the script asked for about its texts.
        for (const WideString& rule_id : catalogue->GetAllRuleIDs()) list.emplace_back(rule_id);
      }
    } else if (const auto model = utils ? utils->QueryObjectModel() : nullptr) {
      for (const ObjectTypeID type : model->GetAllObjectTypes()) list.emplace_back(model->GetTypeName(type));
    }
    // The result is added even when a manager could not be had: the script then gets an empty list
    // and success, not an error.
    request.AddResult(&target, property, ScriptData(std::move(list)));
    return kSuccess;
  }
};

const Implementation<PreflightApplicationScriptProvider> kApplicationProviderFactory{
    kPreflightApplicationScriptProviderImpl};

// False for a null database and for one whose root is another kind of object. The callers rely on
// this to treat a null scope as the application.
bool IsDocumentDataBase(const IDataBase* database) {
  return database && database->ClassOf(database->RootObject()) == kDocumentClass;
}

struct LayerCode {
  LayerScope scope;
  ScriptID code;
};

// Used for reading only. LayerScopeOf, which serves writes, spells out its own mapping, so a new
// scope has to be added in both places to survive being read and written back.
constexpr LayerCode kLayerCodes[] = {
    {LayerScope::kAllLayers, kLayersAll},
    {LayerScope::kVisibleLayers, kLayersVisible},
    {LayerScope::kVisiblePrintableLayers, kLayersVisiblePrintable},
};

// The empty enumeration for a scope that has no code.
ScriptID LayerCodeOf(LayerScope scope) {
  for (const LayerCode& entry : kLayerCodes) {
    if (entry.scope == scope) return entry.code;
  }
  return {};
}

// Any code but the two outer ones means the visible layers.
LayerScope LayerScopeOf(ScriptID code) {
  // No code is refused here. A caller that must reject unknown codes has to test them before this
  // call.
  return code == kLayersVisiblePrintable ? LayerScope::kVisiblePrintableLayers
         : code == kLayersAll            ? LayerScope::kAllLayers
                                         : LayerScope::kVisibleLayers;
}

// An integer or an enumeration, read as a code.
bool ReadCode(const ScriptData& value, ScriptID& code) {
  // The type is tested first, so a string or a boolean is refused without an attempt to convert
  // it.
  return (value.GetType() == ScriptData::Type::kInteger || value.GetType() == ScriptData::Type::kEnumeration) &&
         value.GetEnumeration(code) == kSuccess;
}

// Reports the value as an invalid parameter and returns the resulting error, so callers can return
// it directly.
ErrorCode WrongType(IScriptRequestData& request, ScriptID property) {
  return Reporter()->ReportInvalidParameter(request, property, kScriptInvalidParameterError);
}

// The check settings of the application and of each document ('PFOp'), and those of each book ('FPBO').
class PreflightOptionsScriptProvider final : public PrefsScriptProvider {
 public:
  // Both preferences use the same proxy class. They are told apart by their script types, which
  // AccessProperty tests to find a book's settings.
  explicit PreflightOptionsScriptProvider(IBossIdentity* boss) : PrefsScriptProvider(boss) {
    DefinePreference(kOptionsType, kOptionsProperty, kOptionsProxyClass);
    DefinePreference(kBookOptionsType, kBookOptionsProperty, kOptionsProxyClass);
  }

  N4Vector<ScriptRoute> GetRoutes() const override {
    N4Vector<ScriptRoute> routes{{kApplicationScriptType, kOptionsProperty, Kind::kProperty},
                                 {kDocumentScriptType, kOptionsProperty, Kind::kProperty},
                                 {kBookScriptType, kBookOptionsProperty, Kind::kProperty}};
    // Both types get the same eight properties, which with the three above makes 19 routes. A
    // route does not mean that the property is available: AccessProperty and AccessBookOption
    // refuse those that do not fit the target.
    for (const ScriptID property :
         {kPreflightOffProperty, kEmbedInNewProperty, kNonPrintingProperty, kPasteboardProperty, kLayerScopeProperty,
          kProfileChoiceProperty, kPageScopeProperty, kWorkingProfileProperty}) {
      routes.push_back({kOptionsType, property, Kind::kProperty});
      routes.push_back({kBookOptionsType, property, Kind::kProperty});
    }
    return routes;
  }

  ErrorCode AccessProperty(ScriptID property, IScriptRequestData& request, IScript& target) override {
    // These two give the settings object itself, which the base class handles; the properties
    // below are values on that object.
    if (property == kOptionsProperty || property == kBookOptionsProperty) {
      return PrefsScriptProvider::AccessProperty(property, request, target);
    }
    // Books branch off first, because their settings are stored apart and the test below would
    // take a book's database for the application's.
    if (target.GetObjectType(request.GetContext()) == kBookOptionsType) {
      return AccessBookOption(property, request, target);
    }
    IDataBase* database = target.GetDataBase(request.GetContext());
    const bool document = IsDocumentDataBase(database);
    // Embedding in new documents belongs to the application alone, and a page range makes sense
    // only for a document. Past this test, a page scope request always has a document database.
    if ((property == kEmbedInNewProperty && document) || (property == kPageScopeProperty && !document)) {
      return kScriptUnavailableError;
    }
    // From here on a null scope stands for the application's settings and a database for that
    // document's.
    IDataBase* scope = document ? database : nullptr;
    const auto utils = Utils();
    const auto facade = PreflightFacade();
    const auto options = utils ? utils->QueryDataBaseOptions(scope) : nullptr;
    if (!options || !facade) return kScriptUnavailableError;
    ScriptData value;
    // The value is read once, before the branches. A request that neither reads nor writes ends
    // here, so the functions below can take whatever is not a read for a write.
    if (request.IsWrite()) {
      if (const ErrorCode code = request.ReadParameter(property, value); code != kSuccess) return code;
    } else if (!request.IsRead()) {
      return kSuccess;
    }
    if (property == kLayerScopeProperty) return AccessLayerScope(request, target, *options, scope, value);
    if (property == kProfileChoiceProperty) return AccessProfileChoice(request, target, *options, value);
    if (property == kPageScopeProperty) return AccessPageScope(request, target, *options, scope, value);
    if (property == kWorkingProfileProperty) return AccessWorkingProfile(request, target, *options, scope, value);
    // What is left are the four properties with a boolean value.
    return AccessBoolOption(property, request, target, scope, value);
  }

 private:
  static ErrorCode AccessBoolOption(ScriptID property, IScriptRequestData& request, IScript& target, IDataBase* scope,
                                    const ScriptData& value) {
    const auto facade = PreflightFacade();
    if (request.IsRead()) {
      bool flag = false;
      // The property says that preflight is off while the facade says that it is on, so the value
      // is turned round here and again on a write. With preflight on, a script reads false;
      // writing true turns it off.
      if (property == kPreflightOffProperty) flag = !facade->IsPreflightOn(scope);
      // This setting takes no scope, since AccessProperty has already refused it for a document.
      if (property == kEmbedInNewProperty) flag = facade->GetEmbedWorkingProfile();
      if (property == kNonPrintingProperty) flag = facade->GetIncludeNonPrinting(scope);
      if (property == kPasteboardProperty) flag = facade->GetIncludePasteboard(scope);
      request.AddResult(&target, property, ScriptData(flag));
      return kSuccess;
    }
    bool flag = false;
    // The value is converted before any setter runs, so a wrong type changes nothing.
    if (value.GetBoolean(flag) != kSuccess) return WrongType(request, property);
    if (property == kPreflightOffProperty) flag ? facade->TurnPreflightOff(scope) : facade->TurnPreflightOn(scope);
    if (property == kEmbedInNewProperty) facade->SetEmbedWorkingProfile(flag);
    if (property == kNonPrintingProperty) facade->SetIncludeNonPrinting(scope, flag);
    if (property == kPasteboardProperty) facade->SetIncludePasteboard(scope, flag);
    return kSuccess;
  }

  static ErrorCode AccessLayerScope(IScriptRequestData& request, IScript& target, const IPreflightOptions& options,
                                    IDataBase* scope, const ScriptData& value) {
    if (request.IsRead()) {
      request.AddResult(&target, kLayerScopeProperty, ScriptData(LayerCodeOf(options.GetLayerScope())));
      return kSuccess;
    }
    ScriptID code;
    if (value.GetEnumeration(code) != kSuccess) return WrongType(request, kLayerScopeProperty);
    const auto utils = Utils();
    // The options at hand are constant, so the change is made on a copy that is then stored whole.
    // The other layer and page settings in the copy keep the values they had.
    const auto copy = utils->CreateOptionsCopy(&options);
    if (!copy) return kFailure;
    copy->SetLayerScope(LayerScopeOf(code));
    // Documents and the application are stored by different calls. The scope is null for the
    // application, which IsDocumentDataBase answers with false. The call's own result goes back to
    // the script.
    return IsDocumentDataBase(scope) ? utils->SetDocumentOptions(scope, copy.get())
                                     : utils->SetOptions(scope, copy.get());
  }

  // Documents never store the choice: a write on a document's settings changes the application's.
  static ErrorCode AccessProfileChoice(IScriptRequestData& request, IScript& target, const IPreflightOptions& options,
                                       const ScriptData& value) {
    if (request.IsRead()) {
      const bool chosen = options.GetProfileSource() == ProfileChoice::kWorkingProfile;
      request.AddResult(&target, kProfileChoiceProperty, ScriptData(chosen ? kProfileChosen : kProfileEmbedded));
      return kSuccess;
    }
    ScriptID code;
    if (!ReadCode(value, code)) return WrongType(request, kProfileChoiceProperty);
    // Any readable code other than kProfileChosen selects the embedded profile; only a value that
    // is no code at all is refused.
    PreflightFacade()->SetProfileChoice(code == kProfileChosen ? ProfileChoice::kWorkingProfile
                                                               : ProfileChoice::kEmbeddedProfile);
    return kSuccess;
  }

  static ErrorCode AccessPageScope(IScriptRequestData& request, IScript& target, const IPreflightOptions& options,
                                   IDataBase* scope, const ScriptData& value) {
    if (request.IsRead()) {
      // A script reads one of two types here: an enumeration when all pages are checked, or else
      // the range as a string. A write accepts the same two forms, so a value that was read can be
      // written back.
      if (options.GetPageScope() == PageScope::kAllPages) {
        request.AddResult(&target, kPageScopeProperty, ScriptData(kEveryPage));
      } else {
        request.AddResult(&target, kPageScopeProperty, ScriptData(options.GetPageRange()));
      }
      return kSuccess;
    }
    const auto facade = PreflightFacade();
    if (value.GetType() == ScriptData::Type::kString) {
      VXString range;
      value.GetVXString(range);
      // The range is read as the check reads it, by the names that the pages show.
      const auto pages = QueryRoot<IPageSequence>(scope);
      // The list only receives the pages found while the range is tested. What gets stored is the
      // text of the range, not these pages.
      UIDList named(scope);
      // Any answer other than 0 refuses the range, so the document keeps its former page scope.
      if (!pages || pages->ReadRange(range, named, IPageSequence::Numbering::kDisplayed) != 0) {
        return WrongType(request, kPageScopeProperty);
      }
      facade->SetPageScope(scope, PageScope::kPageRange, &range);
      return kSuccess;
    }
    ScriptID code;
    // The one code accepted is kEveryPage. A narrower scope has to be given as a string, so
    // another code is an error and is not ignored.
    if ((value.GetType() != ScriptData::Type::kInteger && value.GetType() != ScriptData::Type::kEnumeration) ||
        value.GetEnumeration(code) != kSuccess || code != kEveryPage) {
      return WrongType(request, kPageScopeProperty);
    }
    // The setter takes the range by pointer, so an empty one is handed over together with the
    // scope of all pages.
    const VXString none;
    facade->SetPageScope(scope, PageScope::kAllPages, &none);
    return kSuccess;
  }

  // An unknown name selects the application's first profile.
  static ErrorCode AccessWorkingProfile(IScriptRequestData& request, IScript& target, const IPreflightOptions& options,
                                        IDataBase* scope, const ScriptData& value) {
    if (request.IsRead()) {
      VXString name = options.GetWorkingProfileName();
      // While a transfer is running the stored name is given unchanged; otherwise the script gets
      // the name as it is shown, which can differ for the default profile.
      if (!IsTransferRunning()) name = Shown(name);
      request.AddResult(&target, kWorkingProfileProperty, ScriptData(name));
      return kSuccess;
    }
    UIDRef profile;
    if (value.GetType() == ScriptData::Type::kObject) {
      // An object has to be a profile. It is then used by its own reference, without a search by
      // name.
      const auto given = QueryGiven<IPreflightProfile>(value);
      if (!given) return WrongType(request, kWorkingProfileProperty);
      profile = GetUIDRef(given);
    } else if (value.GetType() == ScriptData::Type::kString) {
      VXString name;
      if (value.GetVXString(name) != kSuccess || name.IsNull()) return WrongType(request, kWorkingProfileProperty);
      // Undoes the change made on reading: the shown name of the default profile is turned back
      // into its key, under which the list is searched. A name that a script has read can
      // therefore be written back.
      if (name == Shown(DefaultProfileKey())) name = DefaultProfileKey();
      // The null database asks for the application's list, even when the settings being changed
      // are a document's.
      const auto list = Utils()->QueryProfileManagerOfDataBase(nullptr);
      if (!list) return kFailure;
      const int32_t index = list->GetProfileIndexByName(name);
      // A negative index means that the name was not found and is replaced by 0. An index of 2 is
      // used as it is.
      profile = UIDRef(GetDataBase(list), list->GetNthProfileUID(index >= 0 ? index : 0));
    } else {
      return WrongType(request, kWorkingProfileProperty);
    }
    PreflightFacade()->SetWorkingProfile(scope, profile);
    return kSuccess;
  }

  // A book's settings are its stored book options. Each change is a copy of them with one value changed, stored by
  // the book-options command, whose answer the script gets. A book is always checked with preflight on, and never
  // embeds a profile.
  static ErrorCode AccessBookOption(ScriptID property, IScriptRequestData& request, IScript& target) {
    // Refused before the book's options are looked up, for reads and writes alike.
    if (property == kEmbedInNewProperty) return kScriptUnavailableError;
    IDataBase* book = target.GetDataBase(request.GetContext());
    const auto utils = Utils();
    const auto options = utils ? utils->QueryBookOptions(book) : nullptr;
    if (!options) return kScriptUnavailableError;
    // Reads are answered from the stored options directly; the copy below is needed only for a
    // change.
    if (request.IsRead()) return ReadBookOption(property, request, target, *options);
    if (!request.IsWrite()) return kSuccess;
    ScriptData value;
    if (const ErrorCode code = request.ReadParameter(property, value); code != kSuccess) return code;
    const auto copy = utils->CreateBookOptions(options.get());
    if (!copy) return kFailure;
    // The change must succeed before the copy is stored, so a refused value leaves the book's
    // options untouched.
    if (const ErrorCode code = ChangeBookOption(property, request, value, *copy); code != kSuccess) return code;
    return utils->SetBookOptions(book, copy.get());
  }

  static ErrorCode ReadBookOption(ScriptID property, IScriptRequestData& request, IScript& target,
                                  const IPreflightBookOptions& options) {
    ScriptData value;
    if (property == kNonPrintingProperty) {
      value = ScriptData(options.GetIncludeNonPrinting());
    } else if (property == kPasteboardProperty) {
      value = ScriptData(options.GetIncludePasteboard());
    } else if (property == kLayerScopeProperty) {
      // The same codes as for a document, so a script can compare a book's layer scope with a
      // document's.
      value = ScriptData(LayerCodeOf(options.GetLayerScope()));
    } else if (property == kProfileChoiceProperty) {
      const bool chosen = options.GetProfileChoice() == ProfileChoice::kWorkingProfile;
      value = ScriptData(chosen ? kProfileChosen : kProfileEmbedded);
    } else if (property == kPageScopeProperty) {
      // For a book the page scope property tells which documents are checked, not which pages, and
      // has its own two codes.
      value = ScriptData(options.GetAllDocuments() ? kEveryDocument : kSelectedDocuments);
    } else if (property == kWorkingProfileProperty) {
      VXString name = options.GetProfileName();
      if (!IsTransferRunning()) name = Shown(name);
      value = ScriptData(name);
    } else {
      // The property for turning preflight off ends up here, as a book has no such setting to
      // read.
      return kScriptNotApplicableError;
    }
    request.AddResult(&target, property, std::move(value));
    return kSuccess;
  }

  // Sets the value on the copy; nothing is stored when it is refused.
  static ErrorCode ChangeBookOption(ScriptID property, IScriptRequestData& request, const ScriptData& value,
                                    IPreflightBookOptions& copy) {
    if (property == kNonPrintingProperty || property == kPasteboardProperty || property == kPreflightOffProperty) {
      bool flag = false;
      if (value.GetBoolean(flag) != kSuccess) return WrongType(request, property);
      // The type is tested first: a value that is not a boolean is reported as an invalid
      // parameter, while a proper boolean is answered as not applicable. In both cases nothing is
      // stored.
      if (property == kPreflightOffProperty) return kScriptNotApplicableError;
      property == kNonPrintingProperty ? copy.SetIncludeNonPrinting(flag) : copy.SetIncludePasteboard(flag);
      return kSuccess;
    }
    if (property == kLayerScopeProperty) {
      ScriptID code;
      if (value.GetEnumeration(code) != kSuccess) return WrongType(request, property);
      // An unknown code becomes the visible layers and is not refused, just as for a document.
      copy.SetLayerScope(LayerScopeOf(code));
      return kSuccess;
    }
    if (property == kProfileChoiceProperty) {
      ScriptID code;
      if (!ReadCode(value, code)) return WrongType(request, property);
      // As for the application, any readable code but kProfileChosen means the embedded profile.
      // Here, though, the choice is stored with the book.
      copy.SetProfileChoice(code == kProfileChosen ? ProfileChoice::kWorkingProfile : ProfileChoice::kEmbeddedProfile);
      return kSuccess;
    }
    if (property == kPageScopeProperty) {
      ScriptID code;
      // Stricter than the layer scope and the profile choice: a code other than these two is
      // refused, since it would otherwise pass for the selected documents.
      if (!ReadCode(value, code) || (code != kEveryDocument && code != kSelectedDocuments)) {
        return WrongType(request, property);
      }
      copy.SetAllDocuments(code == kEveryDocument);
      return kSuccess;
    }
    // The book profile: a profile object's name, or a name stored as given.
    VXString name;
    // Only the working profile property is left at this point when the call comes from
    // AccessBookOption for a routed property.
    if (value.GetType() == ScriptData::Type::kObject) {
      const auto given = QueryGiven<IPreflightProfile>(value);
      if (!given) return WrongType(request, property);
      // The book keeps the profile's name and not a reference to the object, so an object and a
      // string end up stored in the same form.
      name = given->GetName();
    } else if (value.GetType() == ScriptData::Type::kString) {
      if (value.GetVXString(name) != kSuccess || name.IsNull()) return WrongType(request, property);
      // The default profile is stored under its key, not its shown name, which ReadBookOption puts
      // back when a script reads it. Other names are not looked up, so an unknown one is stored
      // and does not select the first profile as it would for a document.
      if (name == Shown(DefaultProfileKey())) name = DefaultProfileKey();
    } else {
      return WrongType(request, property);
    }
    copy.SetProfileName(name);
    return kSuccess;
  }
};

const Implementation<PreflightOptionsScriptProvider> kOptionsProviderFactory{kPreflightOptionsScriptProviderImpl};

}  // namespace
}  // namespace scripting
