// For tests: an empty folder of its own under /tmp that is the current
// folder while the object lives; the previous folder comes back and the
// folder goes away with it.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

class qvoTempDataFolder {
 public:
  explicit qvoTempDataFolder(const std::string& prefix) : previous_(std::filesystem::current_path()) {
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    path_ = mkdtemp(pattern.data());
    std::filesystem::current_path(path_);
  }
  ~qvoTempDataFolder() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(path_);
  }
  qvoTempDataFolder(const qvoTempDataFolder&) = delete;
  qvoTempDataFolder& operator=(const qvoTempDataFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(path_ / name, std::ios::binary) << text;
  }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};
