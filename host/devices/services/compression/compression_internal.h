// Shared by the parts of the compression device: the per-handle state, the
// source of compressed bytes and the back ends.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>

#include "abi/qvo_abi.h"

constexpr int32_t kZlibInputSize = 2048;
constexpr int32_t kLzmaInputSize = 1024;
constexpr int32_t kLookAheadSize = 13;  // the LZMA stand-alone header

// One decompression stream; all zero while its pool slot is free.
struct qvoDecompressionStruct {
  z_stream zlib;
  int32_t status;  // error code of the failed read that broke the stream, else 0
  uint8_t* zlibInput;
  qvoDecompReadCallback callback;
  void* userData;
  int32_t gzipHeaderPending;
  int32_t kind;  // 1 copy, 4 LZMA, anything else zlib
  uint8_t endOfInput;
  uint8_t directCall;  // call the callback here rather than on the application stack
  uint8_t lookAhead[kLookAheadSize];
  int32_t lookAheadPosition;
  int32_t lookAheadCount;
  // gzip members carry a CRC-32 and length trailer that raw inflation
  // does not look at; we check it so that damage is not passed off as data.
  uint8_t gzipTrailerCheck;
  uint32_t gzipCrc;
  uint32_t gzipLength;
  uint8_t lzmaInUse;
  void* lzmaDecoder;  // CLzmaDec, kept opaque to keep the SDK's macros out of here
  uint8_t* lzmaInput;
  uint8_t* lzmaInputPosition;
  int32_t lzmaInputRemaining;
  uint8_t lzmaFinished;
  uint8_t lzmaApplicationMemory;
};

// Delivers up to `wanted` bytes: look-ahead bytes first, then the callback
// until it has ended. Returns the bytes delivered.
int32_t compressionFill(qvoDecompressionStruct* stream, uint8_t* destination, int32_t wanted);

// Back ends: set-up returns 0 or 1 (error recorded); read follows
// qvoCompressionDecompRead; release returns 0.
int compressionZlibSetup(qvoDecompressionStruct* stream, int32_t type);
int32_t compressionZlibRead(qvoDecompressionStruct* stream, uint8_t* destination, int32_t* length);
int compressionZlibRelease(qvoDecompressionStruct* stream);
int compressionLzmaSetup(qvoDecompressionStruct* stream);
int32_t compressionLzmaRead(qvoDecompressionStruct* stream, uint8_t* destination, int32_t* length);
int compressionLzmaRelease(qvoDecompressionStruct* stream);

// The application's memory manager while the game runs (qvoMalloc and
// friends); the one-shot's allocated output comes from here too.
void* compressionAppAlloc(size_t size);
void* compressionAppRealloc(void* pointer, size_t size);
void compressionAppFree(void* pointer);
