// The compression device: decompression of uncompressed, zlib, gzip and
// LZMA (13-byte stand-alone header) streams, at once or through up to four
// streaming handles fed by a read callback.
#pragma once

#include <cstdint>

#include "abi/qvo_abi.h"

// Stream kinds: the type argument and the detected kind.
enum qvoCompressionKind : int32_t {
  QVO_COMPRESSION_AUTO = 0,
  QVO_COMPRESSION_COPY = 1,
  QVO_COMPRESSION_ZLIB = 2,
  QVO_COMPRESSION_GZIP = 3,
  QVO_COMPRESSION_LZMA = 4,
};

enum qvoCompressionError : int32_t {
  QVO_COMPRESSION_ERR_PARAM = 1,
  QVO_COMPRESSION_ERR_TOO_MANY = 2,
  QVO_COMPRESSION_ERR_DEVICE = 6,
  QVO_COMPRESSION_ERR_MEM = 8,
  QVO_COMPRESSION_ERR_BAD_DATA = 1000,
  QVO_COMPRESSION_ERR_INSUFF = 1002,
};

constexpr int QVO_DECOMPRESSION_HANDLES = 4;

// A handle 1-4, or 0 on failure.
qvoDecompressionHandle qvoCompressionDecompInit(int32_t type, qvoDecompReadCallback callback, void* userData);
// *length: bytes wanted on entry, bytes written on success (fewer only at
// the end of the stream). 0 success, 1 failure.
int32_t qvoCompressionDecompRead(qvoDecompressionHandle handle, void* destination, int32_t* length);
int32_t qvoCompressionDecompFinal(qvoDecompressionHandle handle);

// With *output null the buffer is allocated (the caller frees it with
// qvoFree); otherwise *output is the caller's buffer of *outputLength bytes.
int32_t qvoCompressionDecomp(const void* input, int32_t inputLength, void** output, int32_t* outputLength,
                             int32_t type);

// The Compression subsystem's start (0 or 1) and stop.
int qvoCompressionInit();
int qvoCompressionTerminate();
