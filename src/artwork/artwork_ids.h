// The implementations of the artwork analysis.
#pragma once

#include "host/api/ids.h"

// Numbers the implementations that the artwork analysis binds to its classes: the drawing services
// and handler, the facets of marks, groups and contexts, and the paint, colour space and image
// objects. The numbers follow no order and count separately from those of interfaces and classes:
// 80483 below is also the interface ID of IPreflightSpellState.
inline constexpr ImplementationID kPreflightRNDObjectModelServiceImpl{80473};
inline constexpr ImplementationID kPreflightRNDDrwEvtServiceImpl{80474};
inline constexpr ImplementationID kPreflightRNDDrwEvtHandlerImpl{80475};
inline constexpr ImplementationID kPreflightArtworkMarkInfoImpl{80590};
inline constexpr ImplementationID kPreflightArtworkPaintInfoImpl{80595};
// Also the number of kBookContentsChange, which is a ClassID and so does not clash.
inline constexpr ImplementationID kPreflightArtworkCSInfoImpl{80597};
inline constexpr ImplementationID kPreflightArtworkNodeInfoImpl{80605};
inline constexpr ImplementationID kPreflightArtworkGroupInfoImpl{80589};
inline constexpr ImplementationID kPreflightArtworkContextImpl{80608};
inline constexpr ImplementationID kPreflightArtworkShapeContextImpl{80483};
inline constexpr ImplementationID kPreflightArtworkOPIContextImpl{80554};
// Identified by its text instead of a number, so changing the text changes the ID.
inline constexpr ImplementationID kPreflightShapeMarkersImpl = ImplementationID::Named("preflight shape markers");
inline constexpr ImplementationID kPreflightArtworkImageImpl{80607};
inline constexpr ImplementationID kPreflightArtworkTextInfoImpl{80609};
inline constexpr ImplementationID kPreflightArtworkTextContextImpl{80598};
inline constexpr ImplementationID kPreflightArtworkTableContextImpl{80599};
inline constexpr ImplementationID kPreflightDynamicDocsContextImpl{80587};

// What leaves non-printing items out of a drawing, and the service that offers it.
inline constexpr ImplementationID kPreflightNonPrintDrwEvtHandlerImpl{80562};
inline constexpr ImplementationID kPreflightNonPrintDrwEvtServiceImpl{80563};
