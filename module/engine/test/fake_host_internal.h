// Pieces of the fake host kept in files of their own.
#pragma once

#include <map>
#include <string>

#include "module/engine/test/fake_host.h"

namespace qkfake {

void addFileFunctions(std::map<std::string, void*>& functions);
// The device's texts (fake_host_device.cpp).
void addDeviceFunctions(std::map<std::string, void*>& functions);
void resetDeviceStrings();
// qvoFileOpenFromMemory (fake_host_memory_files.cpp).
void addMemoryFileFunctions(std::map<std::string, void*>& functions);
// Puts an open file in the first free handle (1000-1031); 0 and error 1002
// when all are taken.
int32_t addOpenFile(const OpenFile& file);
// Deleting files, making folders, host paths (fake_host_file_ops.cpp).
void addFileOpFunctions(std::map<std::string, void*>& functions);
// Renaming, and the crash and held-flush switches (fake_host_file_safety.cpp).
void addFileSafetyFunctions(std::map<std::string, void*>& functions);
// Whether a changing file operation may run (see FakeHost::fileOpsLeft);
// counts it. Call with the host's lock held.
bool fileOperationAllowed();
// Waits while flushes are held. Call without the host's lock.
void waitWhileFlushesHeld();
// The EGL and GL slots and the GL, surface-event and device-event services
// of the GL mode (fake_host_gl.cpp).
void addGLFunctions(std::map<std::string, void*>& functions);
void resetGL();
// The application loop's and the view's services (fake_host_app.cpp).
void addAppFunctions(std::map<std::string, void*>& functions);
// The recording mixer and audio player (fake_host_sound.cpp).
void addSoundFunctions(std::map<std::string, void*>& functions);
void resetSound();
// qvoMemoryGetErrorString over memoryErrorText().
void addMemoryErrorFunctions(std::map<std::string, void*>& functions);
void resetMemoryErrors();
// The recording Steam extension (fake_host_steam.cpp).
void resetSteam();

}  // namespace qkfake
