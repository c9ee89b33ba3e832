// The numbers of the document inventory: its implementations, interfaces and the classes that carry them.
#pragma once

#include "host/api/ids.h"

inline constexpr ImplementationID kW7SPPrefsImpl{80386};
inline constexpr ImplementationID kICCProfileDescImpl{80388};
inline constexpr ImplementationID kInkDescImpl{80389};
inline constexpr ImplementationID kLinkDescImpl{80391};
inline constexpr ImplementationID kPrintSettingsDescImpl{80392};
inline constexpr ImplementationID kW7SPPreflightImpl{80393};
inline constexpr ImplementationID kPreflightDataImpl{80395};
inline constexpr ImplementationID kW7SPUtilsImpl{80406};
inline constexpr ImplementationID kPreflightSrcDataImpl{80407};
inline constexpr ImplementationID kW7SPPreflightBookDataImpl{80402};
inline constexpr ImplementationID kW7SPBookPreflightImpl{80403};

inline constexpr VXIID kW7SPPrefsIID{80385};
inline constexpr VXIID kICCProfileDescIID{80387};
inline constexpr VXIID kInkDescIID{80388};
inline constexpr VXIID kLinkDescIID{80390};
inline constexpr VXIID kPrintSettingsDescIID{80391};
inline constexpr VXIID kW7SPPreflightIID{80392};
inline constexpr VXIID kPreflightDataIID{80394};
inline constexpr VXIID kW7SPUtilsIID{80402};
inline constexpr auto kPreflightSrcDataIID = VXIID::Named("IPreflightSrcData");
inline constexpr VXIID kW7SPPreflightBookDataIID{80398};
inline constexpr VXIID kW7SPBookPreflightIID{80399};

// Transient objects, made with CreateObject and released by their maker.
inline constexpr ClassID kICCProfileDescClass{80388};
inline constexpr ClassID kInkDescClass{80389};
inline constexpr ClassID kLinkDescClass{80391};
inline constexpr ClassID kPrintSettingsDescClass{80390};
inline constexpr ClassID kW7SPPreflightClass{80392};
inline constexpr auto kPreflightSrcDataClass = ClassID::Named("preflight source data");
inline constexpr ClassID kW7SPBookPreflightClass{80399};
