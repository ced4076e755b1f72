// The fake host's last memory error text, which tests set: "" before any
// error, as on the host.
#pragma once

#include <string>

namespace qkfake {

std::string& memoryErrorText();

}  // namespace qkfake
