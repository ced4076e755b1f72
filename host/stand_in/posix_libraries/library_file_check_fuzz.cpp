// libFuzzer target: the check a shared library's file passes before the
// dynamic loader maps it (the game module, the extensions): the input is
// the file. What passes is not loaded: the loader would run its code.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "host/stand_in/posix_libraries/library_file_check.h"

namespace {

volatile uintptr_t g_sink;

std::string& filePath() {
  static std::string path = [] {
    char pattern[] = "/tmp/qvo-fuzz-module-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0) abort();
    close(fd);
    std::atexit([] { std::remove(filePath().c_str()); });
    return std::string(pattern);
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = filePath();
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) abort();
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  g_sink = reinterpret_cast<uintptr_t>(qvoLibraryFileProblem(path.c_str()));
  return 0;
}
