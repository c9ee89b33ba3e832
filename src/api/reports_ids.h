// The numbers of the report writers.
#pragma once

#include "host/api/ids.h"

inline constexpr ImplementationID kPreflightReportImpl{80399};
inline constexpr auto kPreflightReportIID = VXIID::Named("IPreflightReport");
// The host's user interface makes one to write a summary report.
inline constexpr auto kPreflightReportClass = ClassID::Named("preflight report");
