// libFuzzer target: the compression device. The first input byte chooses
// the stream kind (automatic, copy, zlib, gzip, LZMA), how the output is
// taken (the device's buffer, or the caller's of a size the second byte
// chooses) and the sizes a streaming handle is fed and read in; the rest is
// the compressed stream, decompressed at once and then through a handle.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "host/core/api/memory/memory_api.h"
#include "host/devices/services/compression/compression.h"
#include "tests/fuzz/fuzz_real_host.h"

namespace {

volatile uint8_t g_sink;

struct Feed {
  const uint8_t* data;
  size_t size;
  size_t position;
  int32_t step;  // the most one callback hands over
};

int32_t feed(qvoDecompReadRequest* request, void* user) {
  auto* source = static_cast<Feed*>(user);
  const size_t count = std::min({size_t(request->length), source->size - source->position, size_t(source->step)});
  std::memcpy(request->destination, source->data + source->position, count);
  source->position += count;
  return int32_t(count);
}

uint8_t sum(const uint8_t* bytes, int32_t count) {
  uint8_t s = 0;
  for (int32_t i = 0; i < count; ++i) s ^= bytes[i];
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  qkfuzz::startHostInput();
  const int32_t type = data[0] % 5;
  const bool callersBuffer = data[0] & 0x08;
  const int32_t readSize = 1 + (data[0] >> 4) * 997;
  const int32_t feedStep = 1 + data[1] * 67;
  const int32_t callersSize = data[1] * 257;
  const uint8_t* stream = data + 2;
  const int32_t length = int32_t(size - 2);

  // At once.
  std::vector<uint8_t> callers(size_t(callersSize) + 1);
  void* output = callersBuffer ? callers.data() : nullptr;
  int32_t outputLength = callersBuffer ? callersSize : 0;
  uint8_t s = 0;
  if (qvoCompressionDecomp(stream, length, &output, &outputLength, type) == 0) {
    s ^= sum(static_cast<const uint8_t*>(output), outputLength);
    if (!callersBuffer) qvoFree(output);
  }

  // Streaming, fed in steps and read in pieces, up to 4 MB.
  Feed source{stream, size_t(length), 0, feedStep};
  if (const qvoDecompressionHandle handle = qvoCompressionDecompInit(type, feed, &source)) {
    std::vector<uint8_t> piece(static_cast<size_t>(readSize));
    for (int32_t total = 0; total < (4 << 20);) {
      int32_t got = readSize;
      if (qvoCompressionDecompRead(handle, piece.data(), &got) != 0 || got <= 0) break;
      s ^= sum(piece.data(), got);
      total += got;
      if (got < readSize) break;
    }
    qvoCompressionDecompFinal(handle);
  }
  g_sink = s;
  return 0;
}
