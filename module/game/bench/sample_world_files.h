// The generated sample world for the benchmarks on the fake host.
#pragma once

#include <filesystem>
#include <string>

#include "module/engine/test/fake_host.h"
#include "module/engine/test/fake_host_gl.h"

// A file of the machine, whole.
std::string readHostFile(const std::filesystem::path& path);

// The sample world as the mounted archives and the data folder show it:
// bare names from the archives, the loose files by their paths; with the
// sample body and its moves.
void putSampleWorld(qkfake::FakeHost& host);

// The end of a benchmark's world, its director ended: what outlives a
// director and its view in the process goes, then the run-time layer and
// Mesa.
void endSampleWorld(qkfake::FakeGL& gl);
