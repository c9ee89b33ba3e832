#pragma once

#include "host/api/ids.h"

namespace host {

// The class of the one list of open documents, which the application makes when it is first asked for.
inline constexpr auto kOpenDocumentsClass = ClassID::Named("open documents");

// What the colour-settings notification that is being sent is about: the aspects of IColorSettingsState. Whoever
// announces a change sets them for as long as the announcement lasts.
struct ColorSettingsNews {
  uint32_t aspects = 0;
};

}  // namespace host
