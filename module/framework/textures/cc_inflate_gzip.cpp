#include <algorithm>
#include <cstdint>

#include "module/engine/qkcrt/qkcrt.h"
#include "module/framework/files/cc_file_utils.h"
#include "module/framework/base/cc_log.h"
#include "module/framework/textures/cc_inflate.h"
#include "module/framework/textures/gzip_reader.h"

namespace scene2d {
namespace {

constexpr uint32_t kFirstChunk = 0x80000;  // 512 KiB

}  // namespace

int32_t ccInflateGzipFile(const char* path, unsigned char** out) {
  return ccInflateGzipFileWithin(path, out, kMaxInflatedLength);
}

int32_t ccInflateGzipFileWithin(const char* path, unsigned char** out, uint32_t maxLength) {
  maxLength = std::min(maxLength, kMaxInflatedLength);
  *out = nullptr;
  const FileData file = CCFileUtils::shared()->getFileData(path, "rb");
  if (!file) return -1;
  GzipReader reader(file.data(), file.size());

  // Each chunk asked for is twice the last and the buffer grows by it:
  // 512 KiB, 1.5 MiB, 3.5 MiB and so on. A short read is the end.
  uint64_t chunk = std::min<uint64_t>(kFirstChunk, uint64_t(maxLength) + 1);
  uint64_t capacity = chunk;
  uint64_t total = 0;
  auto* buffer = static_cast<unsigned char*>(qkcrt::malloc(capacity));
  while (buffer) {
    const int64_t got = reader.read(buffer + total, uint32_t(chunk));
    if (got < 0) break;
    total += uint64_t(got);
    if (uint64_t(got) < chunk) {
      *out = buffer;
      return int32_t(total);
    }
    if (total > maxLength) {
      ccLog("%s: inflates to more than %u bytes, more than the texture can use", path, maxLength);
      break;
    }
    // The next chunk brings the total to at most the limit and one byte: a
    // read that fills it is a file larger than the limit.
    chunk = std::min(chunk * 2, uint64_t(maxLength) + 1 - total);
    capacity += chunk;
    auto* grown = static_cast<unsigned char*>(qkcrt::realloc(buffer, capacity));
    if (!grown) break;
    buffer = grown;
  }
  qkcrt::free(buffer);
  return -1;
}

}  // namespace scene2d
