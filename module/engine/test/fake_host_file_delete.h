// The fake host's qvoFileDelete: it removes a file of the in-memory tree
// and records every path asked for.
#pragma once

#include <string>
#include <vector>

namespace qkfake {

// Paths handed to qvoFileDelete, in order, whether they existed or not.
std::vector<std::string>& fileDeletes();

}  // namespace qkfake
