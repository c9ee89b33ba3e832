// The numbers of the results tree and of book preflight.
#pragma once

#include "host/api/ids.h"

inline constexpr ClassID kPreflightAggregatedResultsClass{80447};
inline constexpr ClassID kPreflightBookOptionsClass{80454};
// Copies its own IPreflightBookOptions into the book options that its IStoredRef names.
inline constexpr ClassID kSetPreflightBookOptionsCmdClass{80452};

inline constexpr ImplementationID kPreflightAggregatedResultsImpl{80559};
inline constexpr ImplementationID kPreflightAggregatedResultsExportImpl{80560};
inline constexpr ImplementationID kPreflightAggregatedResultsUtilsImpl{80586};
inline constexpr ImplementationID kPreflightBookUtilsImpl{80576};

// Book options: on the book, on their command and on scratch copies. Their command announces with this protocol on
// the book's subject.
inline constexpr ImplementationID kPreflightBookOptionsImpl{80561};
inline constexpr ImplementationID kSetPreflightBookOptionsCmdImpl{80569};
inline constexpr VXIID kPreflightBookOptionsProtocol{80455};

// The status of a book preflight while it closes a document that it opened itself.
inline constexpr char kBookStatusClosingKey[] = "PreflightStatusClosing";
