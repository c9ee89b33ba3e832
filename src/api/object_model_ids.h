// The numbers of the native object model: the object types that more than the object model names, and its utility.
#pragma once

#include "host/api/ids.h"

inline constexpr ObjectTypeID kOTDocument{80386};
inline constexpr ObjectTypeID kOTSpread{80387};
inline constexpr ObjectTypeID kOTPageItem{80390};
inline constexpr ObjectTypeID kOTSpelling{80431};
inline constexpr ObjectTypeID kOTTrackedChange{80441};

inline constexpr ImplementationID kPreflightObjectModelUtilsImpl{80588};
