/*
 * Writes the generators' files and gives the generators a shared main: generatorMain checks the
 * argument count, calls make and passes the result to writeFiles, which writes each file under
 * stage/bundle/name.
 */
#include "tools/sampledata/sample_file.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>

namespace sampledata {

bool writeFiles(const std::string& stage, const SampleFiles& files, std::string* error) {
  std::set<std::filesystem::path> written;
  for (const SampleFile& file : files) {
    std::string name = file.name;
    // Dropping a leading "./" makes "./a" and "a" the same path, so the duplicate check catches
    // them.
    if (name.rfind("./", 0) == 0) name.erase(0, 2);
    const std::filesystem::path path = std::filesystem::path(stage) / file.bundle / name;
    // A duplicate stops the run, but files written before it stay on disk.
    if (!written.insert(path).second) {
      *error = "two files at " + path.string();
      return false;
    }
    std::error_code ignored;
    // A folder that cannot be made shows up as the write failure below.
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(file.bytes.data(), std::streamsize(file.bytes.size()));
    // Closing before the check also counts errors from the final flush.
    out.close();
    if (!out) {
      *error = "cannot write " + path.string();
      return false;
    }
  }
  return true;
}

int generatorMain(int argc, char** argv, const char* tool, SampleFiles (*make)(), const char* usage) {
  // Exits with 2 for wrong usage, 1 for a failed write or an exception from make or writeFiles,
  // and 0 on success.
  if (argc != 2) {
    std::cerr << "usage: " << tool << " " << usage << "\n";
    return 2;
  }
  std::string error;
  try {
    if (writeFiles(argv[1], make(), &error)) return 0;
  } catch (const std::exception& failure) {
    error = failure.what();
  }
  std::cerr << tool << ": " << error << "\n";
  return 1;
}

}  // namespace sampledata
