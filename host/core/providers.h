#pragma once

namespace host {

// Destroys the session's service providers; from then on every service has none.
void ReleaseProviders();

}  // namespace host
