// Reads the sample data of a WAV file: the bytes of its "data" chunk,
// which the game's effects hold as 16-bit mono samples at the mixer's rate
// (the format chunk is not read).
#pragma once

#include <cstdint>

// The data chunk in a buffer of the run-time layer's heap (qkcrt::free
// releases it) and its size in `size`. Null and size 0 when the file
// cannot be opened or holds no data; a malformed file (no RIFF WAVE
// header, a chunk running past the end of the file, no data chunk) also
// writes the line "loadWavFile: <path>: <reason>". Every chunk size is
// checked against the file's size, so nothing is read or allocated beyond
// what the file holds.
uint8_t* loadWavFile(const char* path, int32_t& size);
