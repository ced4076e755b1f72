// libFuzzer target: the check a shared library's file passes before the
// dynamic loader maps it (the game module, the extensions): the input is
// the file. What passes is not loaded: the loader would run its code.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "host/stand_in/posix_libraries/library_file_check.h"

namespace {

volatile uintptr_t g_sink;

// The one file every input is written to, removed when the program ends:
// by the destructor of the object that holds its path, so the path cannot
// be gone before the removal reads it.
class InputFile {
 public:
  InputFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qvo-fuzz-module-XXXXXX").string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0) abort();
    close(fd);
    path_ = pattern;
  }
  ~InputFile() { std::remove(path_.c_str()); }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

const std::string& filePath() {
  static const InputFile file;
  return file.path();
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
