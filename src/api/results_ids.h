// The numbers of the results tree and of book preflight.
#pragma once

#include "host/api/book_views.h"
#include "host/api/host_ids.h"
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

// Book preflight: the object of a book's run, which carries its book data, run copy of the options, controller,
// observer and a subject; and the record of one content.
inline constexpr ClassID kPreflightBookPreflightClass{80450};
inline constexpr ClassID kPreflightBookContentDataClass{80451};
inline constexpr ImplementationID kPreflightBookRefImpl{80565};
inline constexpr ImplementationID kPreflightBookDataImpl{80566};
inline constexpr ImplementationID kPreflightBookContentDataImpl{80567};
inline constexpr ImplementationID kPreflightBookControllerImpl{80568};
inline constexpr ImplementationID kPreflightBookObserverImpl{80575};

// On the book's subject when its book-preflight object is replaced; on the book-preflight object's subject when its
// records change.
inline constexpr VXIID kPreflightBookRefProtocol{80456};
inline constexpr ClassID kBookPreflightChange{80596};
inline constexpr VXIID kPreflightBookDataProtocol{80457};
inline constexpr ClassID kBookContentsChange{80597};

// The status of a book preflight while it closes a document that it opened itself.
inline constexpr char kBookStatusClosingKey[] = "PreflightStatusClosing";

// The further protocols of a book that its preflight observer attaches to without acting on them; the host need not
// send them.
inline constexpr VXIID kBookProtocolsHeardOnly[] = {kBookFurtherProtocol, kBookContentsRemovedProtocol,
                                                    kBookContentReplacedProtocol, kBookListProtocol,
                                                    IBookPagination::kIID};
