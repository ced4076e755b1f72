// Pieces of the fake host kept in files of their own.
#pragma once

#include <map>
#include <string>

#include "module/engine/test/fake_host.h"

namespace qkfake {

// The fake host, as its own files reach it.
inline FakeHost& host() { return FakeHost::get(); }

// The file API's errors, numbered as the host's (qvoFileGetError).
inline constexpr int32_t kFileErrorParam = 1, kFileErrorNotFound = 4, kFileErrorDead = 5, kFileErrorDevice = 6,
                         kFileErrorExists = 1001, kFileErrorAccess = 1003;

// Records a file error for qvoFileGetError; answers the failed call's result.
inline int32_t failFileCall(int32_t error, int32_t result) {
  host().fileError = error;
  return result;
}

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
// Folder listings (fake_host_file_limits.cpp).
void addFileListingFunctions(std::map<std::string, void*>& functions);
void resetFileListings();
// Whether the path lies in a read-only folder; records the access error
// when it does. Call with the host's lock held.
bool inReadOnlyFolder(const std::string& path);
// Takes `growth` bytes of disk space; false (and the device error) when
// less is left. Call with the host's lock held.
bool takeDiskSpace(size_t growth);
// Gives the bytes of a deleted or truncated file back.
void giveDiskSpace(size_t freed);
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
