// Graphics packs for the download tests: real dz archives made by the
// packer, since a download is stored only when it opens as one.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tools/dzpack/dz_writer.h"

namespace download_test {

// `count` letters of a repeating pattern.
inline std::vector<uint8_t> letters(size_t count) {
  std::vector<uint8_t> bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = uint8_t('a' + i * 7 % 26);
  return bytes;
}

// The archive of `entries` in one file.
inline std::string packOf(const std::vector<dzpack::Entry>& entries) {
  std::map<int, std::vector<uint8_t>> parts;
  std::string error;
  EXPECT_TRUE(dzpack::BuildArchive(entries, {}, &parts, &error)) << error;
  return std::string(parts[0].begin(), parts[0].end());
}

// An archive of exactly `size` bytes (64 at least): one stored file whose
// length makes up the rest.
inline std::string packOfSize(size_t size) {
  const size_t overhead = packOf({{"pack.txt", letters(1)}}).size() - 1;
  return packOf({{"pack.txt", letters(size - overhead)}});
}

}  // namespace download_test
