// Test fixture of the dz archives: a real host (files, settings, memory,
// compression) with rom:// and ram:// in a fresh temporary tree, and the
// module bound to the host's real API record, so that archives are read
// through the host's own file API and user-file-system dispatch.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "abi/qvo_abi.h"
#include "host/core/file/test/file_test_fixture.h"
#include "module/engine/dz/dz_format.h"
#include "tools/dzpack/dz_writer.h"

using Bytes = std::vector<uint8_t>;

// An archive put together field by field, so that a test can break any one.
struct RawArchive {
  struct Record {
    uint32_t offset;  // in part 0: from the start of `data`
    uint32_t stored;
    uint32_t decoded;
    uint16_t methods;
    uint16_t part;
  };
  std::string magic = "DTRZ";
  uint8_t version = 0;
  int directoryCount = -1;  // -1: dirs.size() + 1
  int partCount = -1;       // -1: partNames.size() + 1
  std::vector<std::string> files;
  std::vector<std::vector<uint16_t>> lists;  // directory index, then chunk indexes
  std::vector<std::string> dirs;
  std::vector<Record> chunks;
  std::vector<std::string> partNames;
  Bytes lzParams;
  Bytes data;

  Bytes bytes() const;
  size_t headerSize() const;
};

// Two files: "a.txt" (stored "hello") and "Sub\\B.txt" (300 zero bytes).
RawArchive smallArchive();

class DzTest : public FileSystemTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  void putBytes(const std::string& relative, const Bytes& bytes);
  // Writes an archive made by the packer into rom/, its parts beside it.
  void putArchive(const std::string& name, const std::map<int, Bytes>& parts, const dzpack::Options& options);
  // Packs entries with the given options and writes them as `name`.
  void pack(const std::string& name, const std::vector<dzpack::Entry>& entries, const dzpack::Options& options = {});
  // The whole content of a file read through the host's file API.
  static std::string readFile(const char* path);
  static Bytes toBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }
  static std::string toText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
  static std::string testData(const std::string& name);

  qvoApiRecord record_{};
};
