// The numbers and script codes of preflight's scripting object model. The names that scripts write for the codes are
// in resources/scripting/preflight.json.
#pragma once

#include "host/api/script_data.h"

// Component objects.
inline constexpr ClassID kRuleScriptClass{80415};        // A rule of the application, built-in or script rule.
// Being inline, each of these constants is one object for the whole program, however many sources
// include the header.
inline constexpr ClassID kRuleDataScriptClass{80419};    // A parameter of a rule instance.
// The number 80424 occurs again below for an implementation. The two do not clash, because ClassID
// and ImplementationID are separate types; a number has to be unique only within its own type.
inline constexpr ClassID kRuleResultScriptClass{80424};  // The outcome object of a rule.
inline constexpr ClassID kProcessScriptClass{80438};     // A preflight process.

// Implementations.
inline constexpr ImplementationID kPreflightScriptBasedRuleServiceImpl{80424};
inline constexpr ImplementationID kPreflightRuleScriptUtilsImpl{80427};
inline constexpr ImplementationID kPreflightRuleScriptImpl{80428};
// Easily confused with kPreflightRuleInfoImpl, which is a different implementation. The row for
// kRuleScriptClass lists both.
inline constexpr ImplementationID kPreflightScriptRuleInfoImpl{80430};
// Belongs to the script rule's own class, kPreflightScriptRuleClass, and not to kRuleScriptClass,
// the object that scripts see.
inline constexpr ImplementationID kPreflightScriptRuleVisitorImpl{80431};
inline constexpr ImplementationID kPreflightRuleScriptProviderImpl{80433};
inline constexpr ImplementationID kPreflightScriptRuleManagerImpl{80434};
inline constexpr ImplementationID kPreflightRuleDataScriptImpl{80436};
// A script provider's ID has to appear in kProviders as well, since that table pairs it with a
// class and with the service offer.
inline constexpr ImplementationID kPreflightRuleDataScriptProviderImpl{80437};
inline constexpr ImplementationID kPreflightRuleInstanceScriptProviderImpl{80439};
inline constexpr ImplementationID kPreflightProfileScriptProviderImpl{80440};
inline constexpr ImplementationID kPreflightProcessScriptImpl{80447};
inline constexpr ImplementationID kPreflightProcessScriptProviderImpl{80449};
// Shared by kPreflightProfileClass and kInMemoryProfileClass, so a change to this implementation
// reaches both kinds of profile.
inline constexpr ImplementationID kPreflightProfileScriptImpl{80452};
// The class table attaches this one to kPreflightProcessClass. The in-memory profile class takes
// the implementation above instead, whatever the names suggest.
inline constexpr ImplementationID kMemoryPreflightProfileScriptImpl{80453};
inline constexpr ImplementationID kPreflightRuleResultScriptImpl{80455};
inline constexpr ImplementationID kPreflightRuleResultScriptProviderImpl{80456};
inline constexpr ImplementationID kPreflightScriptRuleResultInfoImpl{80457};
inline constexpr ImplementationID kPreflightApplicationScriptProviderImpl{80472};
inline constexpr ImplementationID kPreflightOptionsScriptProviderImpl{80557};
// Identified by its text instead of a number, so editing the text gives a different ID. One offer
// implementation serves all rows made from kProviders.
inline constexpr auto kPreflightScriptProviderOfferImpl = ImplementationID::Named("preflight script provider offer");
inline constexpr auto kScriptProfileFilesImpl = ImplementationID::Named("preflight script profile files");

// Object types.
inline constexpr ScriptID kProfileType = ScriptCode("PLPF");
// Codes are compared with their case, and several differ in nothing else. PFPR is a type and PFPr
// a property, just as PFOp is a type and pfOp a property, so copy a code exactly.
inline constexpr ScriptID kMemoryProfileType = ScriptCode("PMPF");
inline constexpr ScriptID kProcessType = ScriptCode("PrP1");
inline constexpr ScriptID kBuiltInRuleType = ScriptCode("PFNR");
inline constexpr ScriptID kScriptRuleType = ScriptCode("PFSR");
inline constexpr ScriptID kBuiltInInstanceType = ScriptCode("PFRI");
inline constexpr ScriptID kScriptInstanceType = ScriptCode("PSRI");
// A third code beside the two instance types above. It equals neither, so code that compares types
// has to test for it separately.
inline constexpr ScriptID kAnyInstanceType = ScriptCode("PFPR");
inline constexpr ScriptID kParameterType = ScriptCode("PFRD");
inline constexpr ScriptID kOutcomeType = ScriptCode("PVRt");
inline constexpr ScriptID kOptionsType = ScriptCode("PFOp");
// Begins with FP, not PF like most of its neighbours, and the matching property is pfBO. The
// spelling is part of the code.
inline constexpr ScriptID kBookOptionsType = ScriptCode("FPBO");

// Properties.
inline constexpr ScriptID kIDProperty = ScriptCode("ID  ");
// A code has four characters. The ID property above reaches that length with two trailing spaces,
// which therefore belong to the code. A code changed here has to change in the JSON resource too,
// or the script name no longer leads to it.
inline constexpr ScriptID kDescriptionProperty = ScriptCode("pdes");
inline constexpr ScriptID kKnownCategoriesProperty = ScriptCode("PFAC");
inline constexpr ScriptID kKnownRuleIDsProperty = ScriptCode("PFAR");
inline constexpr ScriptID kKnownObjectTypesProperty = ScriptCode("PFAO");
// Has the same value as kSettingsParameter further down. The two constants cannot be told apart by
// value, only by whether a property or a method's parameter is being looked up.
inline constexpr ScriptID kOptionsProperty = ScriptCode("pfOp");
inline constexpr ScriptID kBookOptionsProperty = ScriptCode("pfBO");
inline constexpr ScriptID kBackgroundProcessProperty = ScriptCode("PDAp");
inline constexpr ScriptID kPreflightOffProperty = ScriptCode("pfOf");
inline constexpr ScriptID kEmbedInNewProperty = ScriptCode("pfem");
inline constexpr ScriptID kNonPrintingProperty = ScriptCode("pfNp");
inline constexpr ScriptID kPasteboardProperty = ScriptCode("pfPB");
inline constexpr ScriptID kLayerScopeProperty = ScriptCode("pfLy");
inline constexpr ScriptID kProfileChoiceProperty = ScriptCode("pfDc");
inline constexpr ScriptID kPageScopeProperty = ScriptCode("pfSc");
inline constexpr ScriptID kWorkingProfileProperty = ScriptCode("pfWP");
inline constexpr ScriptID kStateProperty = ScriptCode("ruAs");
inline constexpr ScriptID kMarkedProperty = ScriptCode("ruFF");
inline constexpr ScriptID kVisitedTypesProperty = ScriptCode("ruOT");
inline constexpr ScriptID kCheckFunctionProperty = ScriptCode("ruCk");
inline constexpr ScriptID kExtraFunctionProperty = ScriptCode("ruFp");
inline constexpr ScriptID kUIFunctionProperty = ScriptCode("ruUI");
inline constexpr ScriptID kOutcomeProperty = ScriptCode("rsVS");
// The code and the text of an outcome are separate properties, and ruSC and ruSD differ in the
// last letter only.
inline constexpr ScriptID kOutcomeCodeProperty = ScriptCode("ruSC");
inline constexpr ScriptID kOutcomeTextProperty = ScriptCode("ruSD");
inline constexpr ScriptID kValueTypeProperty = ScriptCode("ruDT");
inline constexpr ScriptID kValueProperty = ScriptCode("ruDV");
inline constexpr ScriptID kCheckedDocumentProperty = ScriptCode("PFTt");
inline constexpr ScriptID kProfileProperty = ScriptCode("PFPr");
inline constexpr ScriptID kResultsTextProperty = ScriptCode("PprR");
inline constexpr ScriptID kTreeTextProperty = ScriptCode("PprI");
inline constexpr ScriptID kFindingsProperty = ScriptCode("PAgR");

// Methods.
inline constexpr ScriptID kDiscardMethod = ScriptCode("delo");
inline constexpr ScriptID kCopyMethod = ScriptCode("dupe");
inline constexpr ScriptID kCopyFromMethod = ScriptCode("updt");
inline constexpr ScriptID kWriteFileMethod = ScriptCode("save");
inline constexpr ScriptID kReadProfileFileMethod = ScriptCode("ldPP");
inline constexpr ScriptID kEmbedProfileMethod = ScriptCode("emPF");
inline constexpr ScriptID kUnembedProfileMethod = ScriptCode("uneb");
inline constexpr ScriptID kSetParameterMethod = ScriptCode("aPRD");
inline constexpr ScriptID kRunNowMethod = ScriptCode("PrWP");
inline constexpr ScriptID kWriteReportMethod = ScriptCode("svPR");
// Differs from kRunNowMethod in the case of its second letter as well as in its last character:
// PRW7 against PrWP.
inline constexpr ScriptID kCheckAndReportMethod = ScriptCode("PRW7");

// Parameters that are no property.
inline constexpr ScriptID kSettingsParameter = ScriptCode("pfOp");
inline constexpr ScriptID kTimeLimitParameter = ScriptCode("PfWT");
inline constexpr ScriptID kSourceParameter = ScriptCode("usng");
inline constexpr ScriptID kOpenAfterwardsParameter = ScriptCode("rAop");

// Enumerations.
inline constexpr ScriptID kLayersAll = ScriptCode("plAL");
// The first two letters keep the groups of values apart: pl for the layers, pd for the choice of
// profile and pc for pages and documents.
inline constexpr ScriptID kLayersVisible = ScriptCode("plVL");
inline constexpr ScriptID kLayersVisiblePrintable = ScriptCode("plVP");
inline constexpr ScriptID kProfileEmbedded = ScriptCode("pdEM");
inline constexpr ScriptID kProfileChosen = ScriptCode("pdPF");
inline constexpr ScriptID kEveryPage = ScriptCode("pcAP");
// Shares the prefix pc with kEveryPage above, although it speaks of documents, so the prefix alone
// does not tell pages from documents.
inline constexpr ScriptID kEveryDocument = ScriptCode("pcAD");
inline constexpr ScriptID kSelectedDocuments = ScriptCode("pcSD");
