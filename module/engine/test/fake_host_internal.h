// Pieces of the fake host kept in files of their own.
#pragma once

#include <map>
#include <string>

namespace qkfake {

void addFileFunctions(std::map<std::string, void*>& functions);
// The device's texts (fake_host_device.cpp).
void addDeviceFunctions(std::map<std::string, void*>& functions);
void resetDeviceStrings();
// The EGL and GL slots and the GL, surface-event and device-event services
// of the GL mode (fake_host_gl.cpp).
void addGLFunctions(std::map<std::string, void*>& functions);
void resetGL();

}  // namespace qkfake
