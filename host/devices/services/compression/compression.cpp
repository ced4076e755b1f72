// The compression device: the handle pool, the source of compressed bytes,
// the detection of the stream kind, and the one-shot decompression.
#include "host/devices/services/compression/compression.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstring>

#include "host/core/callbacks/stack_call_app.h"
#include "host/core/device/device_core.h"
#include "host/core/error/error.h"
#include "host/core/system/state_blocks.h"
#include "host/devices/services/compression/compression_internal.h"

namespace {

struct CompressionBlock {
  uint8_t inUse[QVO_DECOMPRESSION_HANDLES];
  qvoDecompressionStruct pool[QVO_DECOMPRESSION_HANDLES];
  int32_t allocationCounter;
};
CompressionBlock g_compressionBlock;

int allocateSlot() {
  const int32_t start = g_compressionBlock.allocationCounter;
  for (int32_t i = 0; i < QVO_DECOMPRESSION_HANDLES; ++i) {
    const int slot = static_cast<int>(static_cast<uint32_t>(start + i) % QVO_DECOMPRESSION_HANDLES);
    if (g_compressionBlock.inUse[slot]) continue;
    g_compressionBlock.inUse[slot] = 1;
    g_compressionBlock.allocationCounter = start + 1;
    return slot;
  }
  return -1;
}

void freeSlot(qvoDecompressionStruct* stream) {
  const auto slot = stream - g_compressionBlock.pool;
  std::memset(static_cast<void*>(stream), 0, sizeof *stream);
  g_compressionBlock.inUse[slot] = 0;
}

qvoDecompressionStruct* findStream(qvoDecompressionHandle handle) {
  if (handle < 1 || handle > QVO_DECOMPRESSION_HANDLES || !g_compressionBlock.inUse[handle - 1]) return nullptr;
  return &g_compressionBlock.pool[handle - 1];
}

void failInvalidHandle(qvoDecompressionHandle handle) {
  qvoErrorRecordInvalidDescriptor(QVO_DEVICE_COMPRESSION, "qvoDecompressionStruct", int32_t(handle));
}

// Asks the caller's callback for `wanted` bytes; 0 to `wanted` come back.
int32_t callSource(qvoDecompressionStruct* stream, uint8_t* destination, int32_t wanted) {
  qvoDecompReadRequest request{destination, wanted};
  int32_t got;
  if (stream->directCall) {
    got = stream->callback(&request, stream->userData);
  } else {
    got = static_cast<int32_t>(qvoStackCallApp(reinterpret_cast<const void*>(stream->callback),
                                               reinterpret_cast<uintptr_t>(&request),
                                               reinterpret_cast<uintptr_t>(stream->userData)));
  }
  if (got < 0) got = 0;
  if (got > wanted) got = wanted;  // never trust a callback to count past what it was given
  if (got < wanted) stream->endOfInput = 1;
  return got;
}

// Tops the look-ahead buffer up to `target` bytes while the input lasts.
void fillLookAhead(qvoDecompressionStruct* stream, int32_t target) {
  if (stream->endOfInput || stream->lookAheadCount >= target) return;
  stream->lookAheadCount +=
      callSource(stream, stream->lookAhead + stream->lookAheadCount, target - stream->lookAheadCount);
}

bool looksLikeZlib(uint8_t b0, uint8_t b1) {
  return (b0 & 0x0F) == 8 && (b0 >> 4) + 8 <= 15 && (b0 * 256 + b1) % 31 == 0 && !(b1 & 0x20);
}

bool looksLikeLzma(const uint8_t* h, int32_t count) {
  if (count < kLookAheadSize) return false;
  if (h[9] | h[10] | h[11] | h[12]) return false;  // sizes of 4 GiB and more, or unknown
  const uint32_t dictionary = uint32_t(h[1]) | uint32_t(h[2]) << 8 | uint32_t(h[3]) << 16 | uint32_t(h[4]) << 24;
  return h[0] <= 0xE1 && dictionary <= 0x900000;
}

int32_t detectKind(qvoDecompressionStruct* stream) {
  fillLookAhead(stream, 2);
  if (stream->lookAheadCount < 2) return QVO_COMPRESSION_COPY;
  const uint8_t* h = stream->lookAhead;
  if (h[0] == 0x1F && h[1] == 0x8B) return QVO_COMPRESSION_GZIP;
  if (looksLikeZlib(h[0], h[1])) return QVO_COMPRESSION_ZLIB;
  fillLookAhead(stream, kLookAheadSize);
  if (looksLikeLzma(h, stream->lookAheadCount)) return QVO_COMPRESSION_LZMA;
  return QVO_COMPRESSION_COPY;
}

// `hostCallback`: the callback is the host's own and is always called here,
// never through the application stack with the API lock released.
qvoDecompressionHandle openStream(int32_t type, qvoDecompReadCallback callback, void* userData, bool hostCallback) {
  if (type < QVO_COMPRESSION_AUTO || type > QVO_COMPRESSION_LZMA || !callback) {
    qvoErrorRecord(QVO_DEVICE_COMPRESSION, QVO_COMPRESSION_ERR_PARAM, QVO_SEVERITY_FAILURE, nullptr);
    return 0;
  }
  const int slot = allocateSlot();
  if (slot < 0) {
    qvoErrorRecord(QVO_DEVICE_COMPRESSION, QVO_COMPRESSION_ERR_TOO_MANY, QVO_SEVERITY_CALLER,
                   "Out of qvoDecompressionHandle handles");
    return 0;
  }
  qvoDecompressionStruct* stream = &g_compressionBlock.pool[slot];
  stream->callback = callback;
  stream->userData = userData;
  const qvoThreadDeviceState* state = qvoDeviceThreadState();
  stream->directCall = hostCallback || !qvoLoaderApplicationRunning() || (state && state->internalCallDepth != 0);

  const int32_t kind = detectKind(stream);
  if (type != QVO_COMPRESSION_AUTO && type != kind) {
    qvoErrorRecord(QVO_DEVICE_COMPRESSION, QVO_COMPRESSION_ERR_BAD_DATA, QVO_SEVERITY_FAILURE,
                   "Wrong algorithm %d detected when decompression data (user specified %d)", kind, type);
    freeSlot(stream);
    return 0;
  }
  stream->kind = kind;
  int failed = 0;
  if (kind == QVO_COMPRESSION_LZMA) {
    failed = compressionLzmaSetup(stream);
  } else if (kind != QVO_COMPRESSION_COPY) {
    failed = compressionZlibSetup(stream, type);
  }
  if (failed) {
    freeSlot(stream);
    return 0;
  }
  return slot + 1;
}

int32_t copyRead(qvoDecompressionStruct* stream, uint8_t* destination, int32_t* length) {
  *length = compressionFill(stream, destination, *length);
  if (*length > 0) return 0;
  stream->status = QVO_COMPRESSION_ERR_INSUFF;
  qvoErrorRecord(QVO_DEVICE_COMPRESSION, QVO_COMPRESSION_ERR_INSUFF, QVO_SEVERITY_FAILURE, nullptr);
  return 1;
}

// A broken stream answers every later read with the error that broke it.
int32_t repeatFailure(const qvoDecompressionStruct* stream) {
  const char* text = "";
  qvoErrorGetState(QVO_DEVICE_COMPRESSION, &text);
  // The handle's own code: the thread's last code may have been read and
  // cleared, or belong to another handle, since.
  qvoErrorRecord(QVO_DEVICE_COMPRESSION, stream->status, QVO_SEVERITY_FAILURE, "%s", text);
  return 1;
}

struct OneShotSource {
  const uint8_t* next;
  int32_t left;
};

int32_t oneShotRead(qvoDecompReadRequest* request, void* userData) {
  auto* source = static_cast<OneShotSource*>(userData);
  const int32_t n = std::min(source->left, request->length);
  std::memcpy(request->destination, source->next, static_cast<size_t>(n));
  source->next += n;
  source->left -= n;
  return n;
}

// Uncompressed data that has been delivered whole: one more read would
// only fail for want of input.
bool copyExhausted(const qvoDecompressionStruct* stream, const OneShotSource& source) {
  return stream->kind == QVO_COMPRESSION_COPY && stream->lookAheadCount == 0 &&
         (stream->endOfInput || source.left == 0);
}

// The next size of the growing output: half as much again, and at least a
// little more so that tiny inputs make progress. 0 once 2 GiB is reached.
int32_t grownSize(int32_t size) {
  constexpr int64_t kMinimumGrowth = 64;
  int64_t next = int64_t(size) * 3 / 2;
  if (next < size + kMinimumGrowth) next = size + kMinimumGrowth;
  if (size == INT32_MAX) return 0;
  return next > INT32_MAX ? INT32_MAX : static_cast<int32_t>(next);
}

}  // namespace

int32_t compressionFill(qvoDecompressionStruct* stream, uint8_t* destination, int32_t wanted) {
  if (wanted <= 0) return 0;
  const int32_t fromLookAhead = std::min(wanted, stream->lookAheadCount);
  std::memcpy(destination, stream->lookAhead + stream->lookAheadPosition, static_cast<size_t>(fromLookAhead));
  stream->lookAheadPosition += fromLookAhead;
  stream->lookAheadCount -= fromLookAhead;
  int32_t delivered = fromLookAhead;
  if (delivered < wanted && !stream->endOfInput) {
    delivered += callSource(stream, destination + delivered, wanted - delivered);
  }
  return delivered;
}

qvoDecompressionHandle qvoCompressionDecompInit(int32_t type, qvoDecompReadCallback callback, void* userData) {
  return openStream(type, callback, userData, false);
}

int32_t qvoCompressionDecompRead(qvoDecompressionHandle handle, void* destination, int32_t* length) {
  qvoDecompressionStruct* stream = findStream(handle);
  if (!stream) {
    failInvalidHandle(handle);
    return 1;
  }
  if (!destination || !length) {
    qvoErrorRecord(QVO_DEVICE_COMPRESSION, QVO_COMPRESSION_ERR_PARAM, QVO_SEVERITY_FAILURE, nullptr);
    return 1;
  }
  if (*length <= 0) {
    qvoErrorRecord(QVO_DEVICE_COMPRESSION, QVO_COMPRESSION_ERR_PARAM, QVO_SEVERITY_FAILURE,
                   *length == 0 ? "*lenOut is zero" : "*lenOut is negative");
    return 1;
  }
  if (stream->status) return repeatFailure(stream);
  auto* out = static_cast<uint8_t*>(destination);
  switch (stream->kind) {
    case QVO_COMPRESSION_COPY:
      return copyRead(stream, out, length);
    case QVO_COMPRESSION_LZMA:
      return compressionLzmaRead(stream, out, length);
    default:
      return compressionZlibRead(stream, out, length);
  }
}

int32_t qvoCompressionDecompFinal(qvoDecompressionHandle handle) {
  qvoDecompressionStruct* stream = findStream(handle);
  if (!stream) {
    failInvalidHandle(handle);
    return 1;
  }
  const int result = stream->lzmaInUse ? compressionLzmaRelease(stream) : compressionZlibRelease(stream);
  freeSlot(stream);
  return result;
}

int32_t qvoCompressionDecomp(const void* input, int32_t inputLength, void** output, int32_t* outputLength,
                             int32_t type) {
  // Every failure leaves the caller the same answer: no output pointer and
  // a length of 0 (a caller's buffer is never freed, only forgotten).
  const auto failed = [&](void* allocated) {
    if (allocated) compressionAppFree(allocated);
    if (output) *output = nullptr;
    if (outputLength) *outputLength = 0;
    return 1;
  };
  const auto refused = [&](const char* detail) {
    qvoErrorRecord(QVO_DEVICE_COMPRESSION, QVO_COMPRESSION_ERR_PARAM, QVO_SEVERITY_FAILURE, "%s", detail);
    return failed(nullptr);
  };
  if (!input || !output) return refused("Null ptr bufferIn or bufferOut");
  if (type < QVO_COMPRESSION_AUTO || type > QVO_COMPRESSION_LZMA) return refused("Invalid compresion algorithm");
  if (!outputLength || (*output && *outputLength <= 0)) return refused("valid lenOut required");
  if (inputLength <= 0) return refused("zero input length supplied");

  OneShotSource source{static_cast<const uint8_t*>(input), inputLength};
  const qvoDecompressionHandle handle = openStream(type, oneShotRead, &source, true);
  if (!handle) return failed(nullptr);
  qvoDecompressionStruct* stream = findStream(handle);

  int32_t result = 0;
  int32_t produced = 0;
  uint8_t* allocated = nullptr;
  if (*output) {
    produced = *outputLength;
    result = qvoCompressionDecompRead(handle, *output, &produced);
    // A full buffer says nothing about the rest of the stream: one more
    // byte shows whether it was cut short or damaged (uncompressed data
    // has nothing to check). More data than the buffer holds is no error.
    if (!result && produced == *outputLength && stream->kind != QVO_COMPRESSION_COPY && !stream->lzmaFinished) {
      uint8_t probe;
      int32_t one = 1;
      result = qvoCompressionDecompRead(handle, &probe, &one);
    }
  } else {
    int32_t size = inputLength;
    for (;;) {
      if (copyExhausted(stream, source)) break;
      const int32_t nextSize = grownSize(size);
      if (!nextSize) {
        qvoErrorRecord(QVO_DEVICE_COMPRESSION, QVO_COMPRESSION_ERR_MEM, QVO_SEVERITY_FAILURE,
                       "Decompressed data exceeds 2 GiB");
        result = 1;
        break;
      }
      auto* grown = static_cast<uint8_t*>(compressionAppRealloc(allocated, static_cast<size_t>(nextSize)));
      if (!grown) {
        qvoErrorRecord(QVO_DEVICE_COMPRESSION, QVO_COMPRESSION_ERR_MEM, QVO_SEVERITY_FAILURE, nullptr);
        result = 1;
        break;
      }
      allocated = grown;
      size = nextSize;
      const int32_t wanted = size - produced;
      int32_t got = wanted;
      result = qvoCompressionDecompRead(handle, allocated + produced, &got);
      if (result) break;
      produced += got;
      if (got < wanted) break;
    }
    if (!result) {
      // Trim to what was produced; keep one byte so that an empty result is
      // still a block the caller can free.
      if (!allocated) allocated = static_cast<uint8_t*>(compressionAppRealloc(nullptr, 1));
      if (void* trimmed = compressionAppRealloc(allocated, static_cast<size_t>(produced > 0 ? produced : 1))) {
        allocated = static_cast<uint8_t*>(trimmed);
      }
      if (!allocated) {
        qvoErrorRecord(QVO_DEVICE_COMPRESSION, QVO_COMPRESSION_ERR_MEM, QVO_SEVERITY_FAILURE, nullptr);
        result = 1;
      }
    }
  }
  // A stream cut short or damaged fails as a whole: partial output is not
  // handed out as if it were the data.
  qvoCompressionDecompFinal(handle);
  if (result) return failed(allocated);
  if (allocated) *output = allocated;
  *outputLength = produced;
  return 0;
}

int qvoCompressionInit() {
  qvoStateBlockInit(QVO_STATE_BLOCK_COMPRESSION, &g_compressionBlock, sizeof g_compressionBlock);
  return 0;
}

int qvoCompressionTerminate() {
  for (int slot = 0; slot < QVO_DECOMPRESSION_HANDLES; ++slot) {
    if (g_compressionBlock.inUse[slot]) qvoCompressionDecompFinal(slot + 1);
  }
  qvoStateBlockRelease(QVO_STATE_BLOCK_COMPRESSION, &g_compressionBlock, sizeof g_compressionBlock);
  return 0;
}
