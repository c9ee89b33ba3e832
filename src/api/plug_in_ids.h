// The identifiers of the plug-in as a whole: its services and signals, and what starts and stops it.
#pragma once

#include "host/api/ids.h"

inline constexpr PluginID kPreflightPlugIn{80385};
inline constexpr int32_t kPreflightErrorTable = 340;

inline constexpr ServiceID kBeforePackageDocumentSignal{80385};
inline constexpr ServiceID kAfterPackageDocumentSignal{80386};
inline constexpr ServiceID kBeforePackageBookSignal{80387};
inline constexpr ServiceID kAfterPackageBookSignal{80388};
inline constexpr ServiceID kBeforeDocumentInstructionsSignal{80389};
inline constexpr ServiceID kAfterDocumentInstructionsSignal{80390};
inline constexpr ServiceID kBeforeBookInstructionsSignal{80391};
inline constexpr ServiceID kAfterBookInstructionsSignal{80392};
inline constexpr ServiceID kPreflightRuleService{80393};
inline constexpr ServiceID kPreflightObjectModelService{80394};
inline constexpr ServiceID kBeforePackageBookDocumentSignal{80395};
inline constexpr ServiceID kAfterPackageBookDocumentSignal{80396};
inline constexpr ServiceID kPreflightStartedSignal{80397};

// Sends kPreflightStartedSignal.
inline constexpr ClassID kPreflightSignalSenderClass{80606};

inline constexpr ImplementationID kPreflightErrorStringServiceImpl{80425};
inline constexpr ImplementationID kPreflightStartupServiceImpl{80443};
inline constexpr ImplementationID kPreflightStartupShutdownImpl{80444};
inline constexpr ImplementationID kBeforePackageDocumentRespServiceImpl{80614};
inline constexpr ImplementationID kAfterPackageDocumentRespServiceImpl{80615};
inline constexpr ImplementationID kBeforePackageBookRespServiceImpl{80616};
inline constexpr ImplementationID kAfterPackageBookRespServiceImpl{80617};
inline constexpr ImplementationID kBeforePackageBookDocumentRespServiceImpl{80618};
inline constexpr ImplementationID kAfterPackageBookDocumentRespServiceImpl{80619};
inline constexpr ImplementationID kPreflightStartupSignalRespServiceImpl{80620};
