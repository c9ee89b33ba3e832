// The plug-ins that the inventory's test documents record, by the numbers that the documents give them.
#pragma once

#include "host/api/ids.h"

inline constexpr PluginID kFootnoteToolsPlugIn{9001};
inline constexpr PluginID kMapLayersPlugIn{9002};
// Recorded by no document.
inline constexpr PluginID kUnrecordedPlugIn{9003};
