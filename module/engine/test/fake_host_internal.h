// Pieces of the fake host kept in files of their own.
#pragma once

#include <map>
#include <string>

namespace qkfake {

void addFileFunctions(std::map<std::string, void*>& functions);

}  // namespace qkfake
