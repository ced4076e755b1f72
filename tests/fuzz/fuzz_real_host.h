// What the fuzz targets over the real host share: the calling thread with
// device state and error recording, the loader heap, and the Config,
// File, Memory and Compression subsystems running once for the whole run,
// with rom:// and ram:// in a private temporary tree (removed at exit).
// Each input starts with the errors of the last one cleared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qkfuzz {

// Starts the host on the first call; clears the recorded errors.
void startHostInput();
// Writes the bytes as the file rom://<name> (on disk, in the tree).
void putRomFile(const std::string& name, const uint8_t* data, size_t size);
// The host path of rom://<name>.
std::string romPath(const std::string& name);

}  // namespace qkfuzz
