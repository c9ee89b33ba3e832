#pragma once

#include <stdexcept>
#include <string>

#include "host/api/errors.h"

namespace host {

// Why the host could not do what it was asked, as one sentence for the user.
class HostError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Runs what may call into the plug-in. An exception that the plug-in threw becomes a HostError while the plug-in's
// code, which its text and destructor need, is still loaded.
template <class Action>
decltype(auto) CallingPlugIn(Action&& action) {
  try {
    return action();
  } catch (const HostError&) {
    throw;
  } catch (const std::exception& error) {
    throw HostError(error.what());
  }
}

// What an error code of the host or of the plug-in means, as a sentence.
std::string ErrorText(ErrorCode code);

}  // namespace host
