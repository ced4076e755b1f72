// Test fixture of the file system: the File and Config subsystems running,
// an application thread that records errors, and a fresh temporary tree
// with a rom and a ram folder. TMPDIR points into the tree, so tmp:// is
// made there and nowhere else. Everything is removed again afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/boot/subsystem_start.h"
#include "host/core/config/config.h"
#include "host/core/device/test/device_state_test_fixture.h"
#include "host/core/file/api/file_api.h"
#include "host/core/file/drives/drives.h"
#include "host/core/file/drives/file_errors.h"
#include "host/core/memory/memory.h"
#include "host/core/system/subsystems.h"

namespace fs = std::filesystem;

class FileSystemTest : public DeviceStateTest {
 protected:
  void SetUp() override {
    DeviceStateTest::SetUp();
    std::string pattern = (fs::temp_directory_path() / "qvo-files-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "rom");
    fs::create_directories(root_ / "ram");
    fs::create_directories(root_ / "tmpdir");
    const char* previous = getenv("TMPDIR");
    hadTmpDir_ = previous != nullptr;
    if (previous) previousTmpDir_ = previous;
    setenv("TMPDIR", (root_ / "tmpdir").c_str(), 1);
    qvoLoaderHeapInit();
    ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_FILE | QVO_SUBSYSTEM_CONFIG), 0);
    ASSERT_TRUE(qvoSubsystemIsActive(QVO_SUBSYSTEM_FILE));
  }

  void TearDown() override {
    qvoSubsystemsTerminate(QVO_SUBSYSTEMS_ALL);
    qvoLoaderHeapTerminate();
    if (hadTmpDir_)
      setenv("TMPDIR", previousTmpDir_.c_str(), 1);
    else
      unsetenv("TMPDIR");
    std::error_code ignored;
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root_, ignored);
    DeviceStateTest::TearDown();
  }

  // rom:// and ram:// at the tree's folders, as the data-folder change does.
  void useDataFolders() {
    ASSERT_EQ(qvoFileDriveSetFolder("rom://", (root_ / "rom").c_str()), 0);
    ASSERT_EQ(qvoFileDriveSetFolder("ram://", (root_ / "ram").c_str()), 0);
  }

  void put(const std::string& relative, const std::string& content) {
    const fs::path path = root_ / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }

  std::string get(const std::string& relative) {
    std::ifstream in(root_ / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  bool present(const std::string& relative) { return fs::exists(root_ / relative); }

  // The whole content of an open file, read one character at a time.
  static std::string readAll(qvoFile file) {
    std::string text;
    for (int c; (c = qvoFileGetChar(file)) != -1;) text += char(c);
    return text;
  }

  static std::string slurp(const char* path, const char* mode = "rb") {
    const qvoFile file = qvoFileOpen(path, mode);
    if (!file) return "<not opened>";
    std::string text = readAll(file);
    qvoFileClose(file);
    return text;
  }

  // The last FILE error: its code (then cleared) and its detail text.
  int32_t takeError() { return qvoFileGetError(); }
  std::string detail() {
    const std::string text = qvoFileGetErrorString();
    const size_t dash = text.find(" - ");
    return dash == std::string::npos ? "" : text.substr(dash + 3);
  }
  int32_t severity() const { return state_->slots[QVO_DEVICE_FILE].severity; }

  fs::path root_;
  bool hadTmpDir_ = false;
  std::string previousTmpDir_;
};
