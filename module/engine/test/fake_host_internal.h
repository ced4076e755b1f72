// Pieces of the fake host kept in files of their own.
#pragma once

#include <map>
#include <string>

namespace qkfake {

void addFileFunctions(std::map<std::string, void*>& functions);
// Deleting files, making folders, host paths (fake_host_file_ops.cpp).
void addFileOpFunctions(std::map<std::string, void*>& functions);
// The EGL and GL slots and the GL, surface-event and device-event services
// of the GL mode (fake_host_gl.cpp).
void addGLFunctions(std::map<std::string, void*>& functions);
void resetGL();

}  // namespace qkfake
