// The LZMA back end: streams with the 13-byte stand-alone header, decoded
// by the LZMA SDK. While the game runs, every block of a handle comes from
// the application's memory manager, so the game's memory budget covers the
// dictionary; otherwise from the OS heap.
#include <lzma/LzmaDec.h>

#include "host/core/device/device_core.h"
#include "host/core/error/error.h"
#include "host/core/memory/memory.h"
#include "host/devices/services/compression/compression.h"
#include "host/devices/services/compression/compression_internal.h"

namespace {

// Adapters for the SDK's ISzAlloc interface; the first argument, the interface itself, is not
// needed.
void* osAlloc(void*, size_t size) { return qvoMallocOS(size, 0); }
void osFree(void*, void* address) { qvoFreeOS(address); }
void* appAlloc(void*, size_t size) { return compressionAppAlloc(size); }
void appFree(void*, void* address) { compressionAppFree(address); }

ISzAlloc g_osAllocator{osAlloc, osFree};
ISzAlloc g_appAllocator{appAlloc, appFree};

// Chosen from the flag set at setup, so the blocks of a handle are always freed by the manager
// that gave them.
ISzAlloc* allocatorOf(const qvoDecompressionStruct* stream) {
  return stream->lzmaApplicationMemory ? &g_appAllocator : &g_osAllocator;
}

CLzmaDec* decoderOf(qvoDecompressionStruct* stream) { return static_cast<CLzmaDec*>(stream->lzmaDecoder); }

// Keeps the code in stream->status, which the struct uses to mark a broken stream, records the
// failure, and reports no output.
int failWithStatus(qvoDecompressionStruct* stream, int32_t code, int32_t* length) {
  stream->status = code;
  qvoErrorRecord(QVO_DEVICE_COMPRESSION, code, QVO_SEVERITY_FAILURE, nullptr);
  *length = 0;
  return 1;
}

}  // namespace

int compressionLzmaSetup(qvoDecompressionStruct* stream) {
  // Fixed once per handle, before any block is allocated.
  stream->lzmaApplicationMemory = qvoLoaderApplicationRunning() ? 1 : 0;
  ISzAlloc* allocator = allocatorOf(stream);

  uint8_t header[kLookAheadSize];
  // Fill gives the look-ahead bytes first, so the header is the 13 bytes seen at detection. Fewer
  // than 13 means the header is not whole, which is bad data.
  if (compressionFill(stream, header, kLookAheadSize) < kLookAheadSize) {
    qvoErrorRecord(QVO_DEVICE_COMPRESSION, QVO_COMPRESSION_ERR_BAD_DATA, QVO_SEVERITY_FAILURE, nullptr);
    return 1;
  }
  auto* decoder = static_cast<CLzmaDec*>(allocator->Alloc(allocator, sizeof(CLzmaDec)));
  if (!decoder) {
    qvoErrorRecord(QVO_DEVICE_COMPRESSION, QVO_COMPRESSION_ERR_MEM, QVO_SEVERITY_FAILURE, nullptr);
    return 1;
  }
  // Construct clears the decoder's pointers, so the LzmaDec_Free below is safe even after a failed
  // LzmaDec_Allocate.
  LzmaDec_Construct(decoder);
  // The first LZMA_PROPS_SIZE (5) header bytes are the properties byte and the dictionary size;
  // the 8 size bytes are not passed.
  const SRes result = LzmaDec_Allocate(decoder, header, LZMA_PROPS_SIZE, allocator);
  if (result == SZ_OK) {
    LzmaDec_Init(decoder);
    stream->lzmaInput = static_cast<uint8_t*>(allocator->Alloc(allocator, kLzmaInputSize));
    // Only a complete set-up is stored in the stream; on any failure the stream keeps no pointer.
    if (stream->lzmaInput) {
      stream->lzmaDecoder = decoder;
      stream->lzmaInputPosition = stream->lzmaInput;
      stream->lzmaInputRemaining = 0;
      stream->lzmaInUse = 1;
      return 0;
    }
    qvoErrorRecord(QVO_DEVICE_COMPRESSION, QVO_COMPRESSION_ERR_MEM, QVO_SEVERITY_FAILURE, nullptr);
  } else if (result == SZ_ERROR_MEM) {
    // Bytes 1..4 hold the little-endian dictionary size; for example, 00 00 80 00 gives 0x800000,
    // which is 8 MiB.
    const uint32_t dictionary =
        uint32_t(header[1]) | uint32_t(header[2]) << 8 | uint32_t(header[3]) << 16 | uint32_t(header[4]) << 24;
    qvoErrorRecord(QVO_DEVICE_COMPRESSION, QVO_COMPRESSION_ERR_MEM, QVO_SEVERITY_FAILURE,
                   "Out of memory during lzma init, dictionary buf size = %d bytes", static_cast<int>(dictionary));
  } else {
    qvoErrorRecord(QVO_DEVICE_COMPRESSION, QVO_COMPRESSION_ERR_BAD_DATA, QVO_SEVERITY_FAILURE, nullptr);
  }
  // Every failure after the decoder's allocation reaches here and frees its blocks through the
  // same allocator.
  LzmaDec_Free(decoder, allocator);
  allocator->Free(allocator, decoder);
  return 1;
}

int32_t compressionLzmaRead(qvoDecompressionStruct* stream, uint8_t* destination, int32_t* length) {
  // Once finished, every read succeeds with 0 bytes.
  if (stream->lzmaFinished) {
    *length = 0;
    return 0;
  }
  CLzmaDec* decoder = decoderOf(stream);
  const SizeT wanted = static_cast<SizeT>(*length);
  SizeT produced = 0;
  for (;;) {
    // An empty input buffer is refilled. A refill of 0 loops back, and the check fails with INSUFF
    // once the source has ended.
    if (stream->lzmaInputRemaining == 0) {
      if (stream->endOfInput) return failWithStatus(stream, QVO_COMPRESSION_ERR_INSUFF, length);
      stream->lzmaInputRemaining = compressionFill(stream, stream->lzmaInput, kLzmaInputSize);
      stream->lzmaInputPosition = stream->lzmaInput;
      continue;
    }
    // Asks only for the room still left in the caller's buffer, so the decoder never writes past
    // `wanted`.
    SizeT outSize = wanted - produced;
    SizeT inSize = static_cast<SizeT>(stream->lzmaInputRemaining);
    ELzmaStatus status;
    if (LzmaDec_DecodeToBuf(decoder, destination + produced, &outSize, stream->lzmaInputPosition, &inSize,
                            LZMA_FINISH_ANY, &status) != SZ_OK) {
      return failWithStatus(stream, QVO_COMPRESSION_ERR_BAD_DATA, length);
    }
    // inSize and outSize now hold what the decoder used and wrote.
    stream->lzmaInputPosition += inSize;
    stream->lzmaInputRemaining -= static_cast<int32_t>(inSize);
    produced += outSize;
    // A stream without an end mark counts as finished only once its source has ended too.
    if (status == LZMA_STATUS_FINISHED_WITH_MARK ||
        (status == LZMA_STATUS_MAYBE_FINISHED_WITHOUT_MARK && stream->endOfInput)) {
      stream->lzmaFinished = 1;
      break;
    }
    // Example: wanted 100 and the decoder writes 60, then 40; the second pass reaches 100 and
    // returns.
    if (produced == wanted) break;
    // The decoder takes whatever input it is given; a call that neither
    // consumed nor produced anything would never end.
    if (inSize == 0 && outSize == 0) return failWithStatus(stream, QVO_COMPRESSION_ERR_BAD_DATA, length);
  }
  *length = static_cast<int32_t>(produced);
  return 0;
}

// Safe to call on a partial set-up: a null decoder or input buffer is skipped.
int compressionLzmaRelease(qvoDecompressionStruct* stream) {
  // The application's heap is gone once the game has ended: its blocks
  // went with it.
  if (stream->lzmaApplicationMemory && !qvoLoaderApplicationRunning()) return 0;
  ISzAlloc* allocator = allocatorOf(stream);
  if (CLzmaDec* decoder = decoderOf(stream)) {
    LzmaDec_Free(decoder, allocator);
    allocator->Free(allocator, decoder);
  }
  if (stream->lzmaInput) allocator->Free(allocator, stream->lzmaInput);
  // Cleared so that a second release finds nothing to free.
  stream->lzmaDecoder = nullptr;
  stream->lzmaInput = nullptr;
  return 0;
}
