#pragma once

#include "host/api/ids.h"

namespace host {

// The class of the one list of open documents, which the application makes when it is first asked for.
inline constexpr auto kOpenDocumentsClass = ClassID::Named("open documents");

}  // namespace host
