// The numbers of packaging: its implementations, interfaces, the classes that carry them and its signals.
#pragma once

#include "host/api/ids.h"

inline constexpr VXIID kW7SPPackageIID{80393};
inline constexpr VXIID kPackageDataIID{80395};

inline constexpr ImplementationID kW7SPPackageImpl{80394};
inline constexpr auto kPackageDataImpl = ImplementationID::Named("packaged-file record");

// Transient, made with CreateObject and released by its maker.
inline constexpr ClassID kW7SPPackageClass{80393};

// Sent to the responders before and after a package run.
inline constexpr ServiceID kBeforePackageSignal{80385};
inline constexpr ServiceID kAfterPackageSignal{80386};
