// The classes of the host's layout objects that the plug-in tests or names.
#pragma once

#include "host/api/ids.h"

inline constexpr auto kDocumentLayerClass = ClassID::Named("document layer");
inline constexpr auto kSpreadClass = ClassID::Named("spread");
inline constexpr auto kMasterSpreadClass = ClassID::Named("master spread");
inline constexpr ClassID kPageClass{1295};
inline constexpr ClassID kSpreadLayerClass{769};

// The commands that open and close a document. After the open command, its item list names the document.
inline constexpr auto kOpenDocumentCmdClass = ClassID::Named("open document command");
inline constexpr auto kCloseDocumentCmdClass = ClassID::Named("close document command");
