// The numbers of the profile commands, the options, the settings observers, the responders and the facade.
#pragma once

#include "host/api/ids.h"

// Commands: the classes that callers create, and their implementations.
inline constexpr ClassID kNewPreflightProfileCmdClass{80426};
inline constexpr ClassID kAddProfileRuleCmdClass{80427};
inline constexpr ClassID kRemoveProfileRuleCmdClass{80428};
inline constexpr ClassID kChangeProfileRuleDataCmdClass{80429};
// The same number can serve under another ID type: 80431 is also the VXIID of
// IPreflightProfileUtils. A number needs to be unique only among IDs of its own type.
inline constexpr ClassID kDeletePreflightProfileCmdClass{80431};
// Rule info is the rule's ID, description, flag, rule set name and state, as
// IPreflightRuleInfo::CopyFrom lists them; rule data is separate, and
// IPreflightRuleUtilities::IsEqual compares both.
inline constexpr ClassID kChangeProfileRuleInfoCmdClass{80432};
inline constexpr ClassID kDuplicatePreflightProfileCmdClass{80440};
inline constexpr ClassID kUpdatePreflightProfileCmdClass{80441};
inline constexpr ClassID kEmbedPreflightProfileCmdClass{80442};
inline constexpr ClassID kSetPreflightOptionsCmdClass{80444};
inline constexpr ClassID kUpdatePreflightProfileAllRulesDataCmdClass{80446};
inline constexpr ClassID kSetDocumentPreflightOptionsCmdClass{80456};

// An implementation number can't be computed from its class number, because the distance varies:
// 80426 pairs with 80464 (38 apart), 80440 with 80479 (39) and 80444 with 80556 (112).
inline constexpr ImplementationID kNewPreflightProfileCmdImpl{80464};
inline constexpr ImplementationID kAddProfileRuleCmdImpl{80465};
inline constexpr ImplementationID kRemoveProfileRuleCmdImpl{80466};
inline constexpr ImplementationID kChangeProfileRuleDataCmdImpl{80467};
inline constexpr ImplementationID kDeletePreflightProfileCmdImpl{80469};
inline constexpr ImplementationID kChangeProfileRuleInfoCmdImpl{80470};
inline constexpr ImplementationID kDuplicatePreflightProfileCmdImpl{80479};
inline constexpr ImplementationID kUpdatePreflightProfileCmdImpl{80480};
inline constexpr ImplementationID kEmbedPreflightProfileCmdImpl{80481};
inline constexpr ImplementationID kSetPreflightOptionsCmdImpl{80556};
inline constexpr ImplementationID kUpdatePreflightProfileAllRulesDataCmdImpl{80558};

inline constexpr ImplementationID kUpdatePreflightProfileCmdDataImpl{80577};
inline constexpr ImplementationID kEmbedPreflightProfileCmdDataImpl{80580};
// The gap before this number isn't free: kPreflightDocObserverImpl in profiles_ids.h holds 80581.
inline constexpr ImplementationID kDeletePreflightProfileCmdDataImpl{80582};
inline constexpr ImplementationID kDuplicatePreflightProfileCmdDataImpl{80583};
inline constexpr ImplementationID kNewPreflightProfileCmdDataImpl{80584};

// Options: the application's, each document's, and scratch copies.
inline constexpr ImplementationID kPreflightOptionsImpl{80555};
inline constexpr ImplementationID kDocPreflightOptionsImpl{80570};
inline constexpr ClassID kPreflightOptionsClass{80453};

// Observers and responders.
inline constexpr ImplementationID kPreflightDocResponderImpl{80476};
inline constexpr ImplementationID kPreflightAppSettingsObserverImpl{80578};
// Distinct from kPreflightDocObserverImpl in profiles_ids.h, which observes a document's working
// profile and has its own number, 80581.
inline constexpr ImplementationID kPreflightDocSettingsObserverImpl{80579};

inline constexpr ImplementationID kPreflightFacadeImpl{80482};

// The interchange of profiles as snippets.
inline constexpr ClassID kPreflightProfileExportPolicyClass{80457};
inline constexpr ClassID kPreflightProfileImportPolicyClass{80458};
// The implementations for these three are numbered in profiles_ids.h, 80572 to 80574, and the
// class numbers that follow this one, 80460 to 80463, are taken there too.
inline constexpr ClassID kPreflightProfileImportValidationClass{80459};

// Plug-in error codes.
inline constexpr int32_t kUnknownRuleError = 80386;
// These codes are plain integers, so their type doesn't tell them from other numbers of the same
// value: 80388 below is also RecordKind::kDisallowedSpace. Compare them only with error codes.
inline constexpr int32_t kRuleAlreadyInProfileError = 80387;
inline constexpr int32_t kRuleNotInProfileError = 80388;
inline constexpr int32_t kProfileNameTakenError = 80389;
inline constexpr int32_t kProfileNameEmptyError = 80390;
inline constexpr int32_t kProfileNameBracketsError = 80391;  // Brackets where they may not be, or only white space.
// The default profile has codes of its own, scattered through the list: 80392 here, then 80398,
// 80401 and 80402.
inline constexpr int32_t kDefaultProfileDeleteError = 80392;
inline constexpr int32_t kProfileNotImportedError = 80394;
inline constexpr int32_t kImportFromActiveDocumentError = 80395;
inline constexpr int32_t kEmbeddedProfileNotCopiedError = 80396;
inline constexpr int32_t kNoEmbeddedProfileError = 80397;
inline constexpr int32_t kProfileRenameDefaultError = 80398;
inline constexpr int32_t kResultsNotReadyError = 80399;  // Asked for while the process runs.
inline constexpr int32_t kPreflightOffError = 80400;
inline constexpr int32_t kDefaultProfileEmbedError = 80401;
inline constexpr int32_t kDefaultProfileChangeError = 80402;
inline constexpr int32_t kReportReplacesInputError = 80403;  // A report named after a file that it is made from.
