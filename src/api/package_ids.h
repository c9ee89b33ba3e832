// The numbers of packaging: its implementations, interfaces and the classes that carry them.
#pragma once

#include "host/api/ids.h"

inline constexpr VXIID kW7SPPackageIID{80393};
inline constexpr VXIID kPackageDataIID{80395};
inline constexpr VXIID kJobTicketIID{80389};
inline constexpr VXIID kPackageBookDataIID{80400};
inline constexpr VXIID kW7SPPackageBookIID{80401};

inline constexpr ImplementationID kW7SPPackageImpl{80394};
inline constexpr ImplementationID kPackageDataImpl{80396};
inline constexpr ImplementationID kJobTicketImpl{80390};
inline constexpr ImplementationID kPackageBookDataImpl{80404};
inline constexpr ImplementationID kW7SPPackageBookImpl{80405};

// Transient, made with CreateObject and released by its maker.
inline constexpr ClassID kW7SPPackageClass{80393};
inline constexpr ClassID kW7SPPackageBookClass{80400};

// The scripting of packaging, on the document.
inline constexpr ImplementationID kDocAddOnScriptProviderImpl{80400};
