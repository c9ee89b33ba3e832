// The numbers of the engine core: its implementations, the classes it makes and the changes it announces.
#pragma once

#include "host/api/commands.h"
#include "host/api/ids.h"

// Implementations on the session.
inline constexpr ImplementationID kPreflightManagerImpl{80414};
inline constexpr ImplementationID kPreflightObjectModelImpl{80426};
inline constexpr ImplementationID kPreflightProcessManagerImpl{80441};
inline constexpr ImplementationID kPreflightIdleTaskImpl{80442};
inline constexpr ImplementationID kPreflightRuleManagerImpl{80451};
inline constexpr ImplementationID kPreflightGlobalObserverImpl{80477};
inline constexpr ImplementationID kPreflightEventWatcherImpl{80585};

// Implementations on the utilities object.
inline constexpr ImplementationID kPreflightUtilsImpl{80471};
inline constexpr ImplementationID kPreflightProfileUtilsImpl{80445};

// Processes and what they store.
inline constexpr ImplementationID kPreflightProcessImpl{80416};
inline constexpr ImplementationID kPreflightObjectImpl{80606};
inline constexpr ImplementationID kPreflightResultNodeInfoImpl{80600};
inline constexpr ImplementationID kPreflightResultRecordImpl{80601};
inline constexpr ImplementationID kPreflightResultRecordTableImpl{80602};
inline constexpr ImplementationID kPreflightResultNodeDataImpl{80603};
inline constexpr ImplementationID kTestingHelperRuleImpl{80490};

// Profiles, their rules and the rule catalogue.
inline constexpr ImplementationID kPreflightRuleInfoImpl{80408};
inline constexpr ImplementationID kPreflightProfileImpl{80411};
inline constexpr ImplementationID kPreflightProfileRulesImpl{80412};
inline constexpr ImplementationID kPreflightRuleSPImpl{80417};
inline constexpr ImplementationID kPreflightNativeRuleServiceImpl{80418};
inline constexpr ImplementationID kPreflightObjectModelSPImpl{80419};
inline constexpr ImplementationID kPreflightRuleUtilitiesImpl{80421};
inline constexpr ImplementationID kPreflightProfileManagerImpl{80423};
inline constexpr ImplementationID kPreflightRuleDataImpl{80454};
inline constexpr ImplementationID kPreflightScriptRuleUtilitiesImpl{80458};

// A process's component object, which also carries the process's own options.
inline constexpr ClassID kPreflightProcessClass{80405};
// The owner tag of a document's own process (`IPreflightProcess::GetProcessClass`); no component object has it.
inline constexpr ClassID kDocumentProcessClass{80604};

// Profiles and the native rule service.
inline constexpr ClassID kPreflightProfileClass{80404};
inline constexpr ClassID kPreflightRuleServiceClass{80408};

// Transient records of results.
inline constexpr ClassID kPreflightResultRecordClass{80475};
inline constexpr ClassID kPreflightResultRecordTableClass{80476};
inline constexpr ClassID kPreflightResultNodeClass{80477};

// Announcements of processes and of the process manager, on the session's subject; changed-by is the process.
inline constexpr VXIID kPreflightProcessProtocol{80429};
inline constexpr ClassID kProcessStateChange{80594};    // State or progress.
inline constexpr ClassID kProcessListChange{80595};     // The list changed (no changed-by), or a process was reset.
inline constexpr ClassID kProcessResultsChange{80598};  // Entering or leaving "Results complete".

// A user event seen by the event watcher, on the session's subject; changed-by is the event.
inline constexpr VXIID kPreflightEventProtocol{80470};
inline constexpr ClassID kPreflightUserEventChange{80602};

// Profile commands announce on a database's global preflight subject.
inline constexpr VXIID kPreflightProfileProtocol{80408};
inline constexpr VXIID kPreflightProfileListProtocol{80418};

// Settings-change records, on the application workspace's global preflight subject; changed-by is the
// IPreflightSettingsChangeInfo.
inline constexpr VXIID kPreflightSettingsProtocol{80462};
inline constexpr ClassID kSettingsChangeDone{80599};
inline constexpr ClassID kSettingsChangeUndone{80600};
inline constexpr ClassID kSettingsChangeRedone{80601};

// Host interfaces that the plug-in's implementations answer under a number of their own.
inline constexpr VXIID kPreflightIdleTaskIID{80430};                         // IIdleTask, on the session.
inline constexpr VXIID kPreflightSpellWatchIdleTaskIID{80482};               // IIdleTask, on the session.
inline constexpr VXIID kPreflightEventWatcherIID = kPreflightEventProtocol;  // IEventWatcher, on the session.
inline constexpr VXIID kPreflightGlobalObserverIID{80439};                   // IObserver, on the session.
inline constexpr VXIID kPreflightContentObserverIID{80440};                  // IObserver, on each document.
inline constexpr VXIID kPreflightAppSettingsObserverIID{80463};              // IObserver, on the session.
inline constexpr VXIID kPreflightDocSettingsObserverIID{80464};              // IObserver, on each document.

// The content observer, on every document, and the undo records in which it keeps what an edit made stale.
inline constexpr ImplementationID kPreflightContentObserverImpl{80478};
inline constexpr InvalHandlerID kContentInvalHandlerID{80385};
