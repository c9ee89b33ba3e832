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

// The status of a book preflight while it closes a document that it opened itself.
inline constexpr char kBookStatusClosingKey[] = "PreflightStatusClosing";
