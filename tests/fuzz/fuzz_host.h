// What every fuzz target shares: the module bound once to the fake host,
// its run-time layer started, GL answering nothing (a pixel upload reads
// every byte it is handed, so that a level or row beyond its buffer is
// caught), and the input laid down as files of the fake host. Each input
// starts with the fake host's files and records empty and ends with the
// autorelease pools purged; each target puts back the module state it
// touched, so that a finding replays alone. (A fresh host for each input
// would leak what the module's statics keep of the last one, a little
// every input.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qkfuzz {

// Binds and starts on the first call; empties the fake host's files and
// records.
void startInput();
// The input as the file `path` (a name the readers look up as it is).
void putFile(const std::string& path, const uint8_t* data, size_t size);
// After each input: the autorelease pools purged.
void endInput();

}  // namespace qkfuzz
