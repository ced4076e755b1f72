#include <zlib.h>

#include <cstring>

#include "module/engine/qkcrt/qkcrt.h"
#include "module/framework/files/cc_file_utils.h"
#include "module/framework/base/cc_log.h"
#include "module/framework/textures/byte_order.h"
#include "module/framework/textures/cc_inflate.h"

namespace scene2d {
namespace {

// "CCZ!", compression type and version (big-endian 16-bit), a reserved
// word, the inflated length (big-endian 32-bit); the zlib stream follows.
constexpr uint32_t kHeaderSize = 16;
constexpr uint16_t kTypeZlib = 0;
constexpr uint16_t kNewestVersion = 2;
// Deflate packs at most 1032 bytes into one: a stream that declares more
// than that many times its own size cannot hold it, and is refused as a
// damaged file before a buffer of the declared length is taken.
constexpr uint64_t kMaxDeflateRatio = 1032;

}  // namespace

int32_t ccInflateCCZFile(const char* path, unsigned char** out) {
  *out = nullptr;
  const FileData file = CCFileUtils::shared()->getFileData(path, "rb");
  if (!file || file.size() < kHeaderSize) return -1;
  const unsigned char* header = file.data();
  if (std::memcmp(header, "CCZ!", 4) != 0 || ccReadBig16(header + 6) > kNewestVersion ||
      ccReadBig16(header + 4) != kTypeZlib)
    return -1;
  const uint32_t length = ccReadBig32(header + 12);
  if (length > kMaxInflatedLength) {
    ccLog("%s: declares %u bytes inflated, more than a texture can use", path, length);
    return -1;
  }
  if (length > (file.size() - kHeaderSize) * kMaxDeflateRatio) return -1;
  auto* buffer = static_cast<unsigned char*>(qkcrt::malloc(length ? length : 1));
  if (!buffer) return -1;
  uLongf inflated = length;
  // A stream that ends short of the promised length would leave the tail
  // undefined; one that runs past it does not fit. Both are damaged files.
  if (uncompress(buffer, &inflated, header + kHeaderSize, file.size() - kHeaderSize) != Z_OK || inflated != length) {
    qkcrt::free(buffer);
    return -1;
  }
  *out = buffer;
  return int32_t(length);
}

}  // namespace scene2d
