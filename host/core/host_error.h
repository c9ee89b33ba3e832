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

// What an error code of the host or of the plug-in means, as a sentence.
std::string ErrorText(ErrorCode code);

}  // namespace host
