// The numbers of the report writers.
#pragma once

#include "host/api/ids.h"

inline constexpr ImplementationID kPreflightReportImpl{80399};
inline constexpr auto kPreflightReportIID = VXIID::Named("IPreflightReport");
// The host's user interface makes one to write a summary report.
inline constexpr auto kPreflightReportClass = ClassID::Named("preflight report");

inline constexpr ImplementationID kPackageReportImpl{80398};
inline constexpr VXIID kPackageReportIID{80396};
// Transient, made with CreateObject and released by its maker; it signals its responders through a signal manager of
// its own.
inline constexpr ClassID kPackageReportClass{80395};
