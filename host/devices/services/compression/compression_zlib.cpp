// The zlib back end: zlib streams, and gzip members whose header we parse
// ourselves before inflating the raw deflate data behind it.
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "host/core/error/error.h"
#include "host/core/memory/memory.h"
#include "host/core/util/little_endian.h"
#include "host/devices/services/compression/compression.h"
#include "host/devices/services/compression/compression_internal.h"

namespace {

// Bits of the gzip flag byte that the header parser acts on; a header with any reserved bit set is
// refused, which sends the data down the zlib path instead.
constexpr uint8_t kGzipHeaderCrc = 0x02;
constexpr uint8_t kGzipExtra = 0x04;
constexpr uint8_t kGzipName = 0x08;
constexpr uint8_t kGzipComment = 0x10;
constexpr uint8_t kGzipReserved = 0xE0;
// The member trailer is the CRC-32 of the inflated data followed by its length, each four
// little-endian bytes.
constexpr int32_t kGzipTrailerSize = 8;

// A bounds-checked cursor over the first fill: reading past its end gives
// -1 and marks the parse as overrun.
struct ByteCursor {
  const uint8_t* bytes;
  int32_t size;
  int32_t position = 0;
  bool overrun = false;

  // Returns a byte as 0 to 255, so callers can tell a real byte from the -1 of an overrun.
  int next() {
    if (position >= size) {
      overrun = true;
      return -1;
    }
    return bytes[position++];
  }
  // Compares count with the room left instead of adding to position, so a huge count cannot
  // overflow; an overrun pins position at size.
  void skip(int32_t count) {
    if (count > size - position) {
      overrun = true;
      position = size;
      return;
    }
    position += count;
  }
  // Consumes bytes up to and including the terminating zero, or stops at the end of the fill with
  // overrun set.
  void skipText() {
    int c;
    do c = next();
    while (c > 0);
  }
};

// The member header of RFC 1952. On success `*used` is its length.
bool parseGzipHeader(const uint8_t* bytes, int32_t size, int32_t* used) {
  ByteCursor in{bytes, size};
  // The two identification bytes, then the compression method; anything else is not treated as a
  // gzip member.
  if (in.next() != 0x1F || in.next() != 0x8B) return false;
  if (in.next() != Z_DEFLATED) return false;
  const int flags = in.next();
  if (flags < 0 || (flags & kGzipReserved)) return false;
  in.skip(6);  // time, extra flags, operating system
  // The extra field length is two little-endian bytes: low 0x10 and high 0x01 skip 0x110, that is
  // 272 bytes. If either read overran, overrun is already set and nothing is skipped.
  if (flags & kGzipExtra) {
    const int low = in.next();
    const int high = in.next();
    if (low >= 0 && high >= 0) in.skip(low | high << 8);
  }
  if (flags & kGzipName) in.skipText();
  if (flags & kGzipComment) in.skipText();
  if (flags & kGzipHeaderCrc) in.skip(2);
  // A header that runs past the end of the first fill is refused as a whole, never used in part.
  if (in.overrun) return false;
  *used = in.position;
  return true;
}

// Points inflate at a fresh fill of the whole input buffer; a fill of zero bytes leaves avail_in
// at 0.
void refill(qvoDecompressionStruct* stream) {
  stream->zlib.next_in = stream->zlibInput;
  stream->zlib.avail_in = static_cast<uInt>(compressionFill(stream, stream->zlibInput, kZlibInputSize));
}

// Not a gzip member after all: give the bytes back and inflate them as a
// zlib stream from the first byte.
int restartAsZlib(qvoDecompressionStruct* stream, int32_t filled) {
  // The raw-deflate state made for gzip is torn down and a zlib-wrapped one is made in its place.
  // The bytes of the first fill are reused from offset 0, so nothing read so far is lost. Returns
  // 1 if the new init fails.
  inflateEnd(&stream->zlib);
  std::memset(&stream->zlib, 0, sizeof stream->zlib);
  if (inflateInit(&stream->zlib) != Z_OK) return 1;
  stream->zlib.next_in = stream->zlibInput;
  stream->zlib.avail_in = static_cast<uInt>(filled);
  return 0;
}

// After the deflate data of a gzip member: its CRC-32 and length (mod 2^32).
int checkGzipTrailer(qvoDecompressionStruct* stream) {
  uint8_t trailer[kGzipTrailerSize];
  // Takes what inflate left unread in the buffer first and fills the rest straight from the
  // source: with 3 bytes left over, 5 more are requested.
  int32_t have = std::min<int32_t>(kGzipTrailerSize, static_cast<int32_t>(stream->zlib.avail_in));
  std::memcpy(trailer, stream->zlib.next_in, static_cast<size_t>(have));
  stream->zlib.next_in += have;
  stream->zlib.avail_in -= static_cast<uInt>(have);
  have += compressionFill(stream, trailer + have, kGzipTrailerSize - have);
  // Cleared before any outcome, so the trailer is checked only once per member.
  stream->gzipTrailerCheck = 0;
  // Fewer than eight trailer bytes means the input was cut short, reported like any other input
  // shortage.
  if (have < kGzipTrailerSize) return Z_BUF_ERROR;
  if (qvoReadLittleEndian32(trailer) != stream->gzipCrc || qvoReadLittleEndian32(trailer + 4) != stream->gzipLength) {
    return Z_DATA_ERROR;
  }
  return Z_STREAM_END;
}

}  // namespace

int compressionZlibSetup(qvoDecompressionStruct* stream, int32_t type) {
  // The input buffer belongs to the stream until compressionZlibRelease; on any setup failure it
  // is freed here, so the caller has nothing to release.
  stream->zlibInput = static_cast<uint8_t*>(qvoMallocOS(kZlibInputSize, 1));
  if (!stream->zlibInput) {
    qvoErrorRecord(QVO_DEVICE_COMPRESSION, QVO_COMPRESSION_ERR_MEM, QVO_SEVERITY_CALLER,
                   "Out of memory during decompression");
    return 1;
  }
  stream->kind = type;
  stream->zlib.next_in = stream->zlibInput;
  stream->zlib.avail_in = 0;
  int result = Z_STREAM_ERROR;
  // AUTO and GZIP both start as raw deflate (negative window bits) because the gzip header is
  // parsed by hand; the first read switches to zlib if no header is found. Any other type leaves
  // result at Z_STREAM_ERROR and fails.
  if (type == QVO_COMPRESSION_AUTO || type == QVO_COMPRESSION_GZIP) {
    stream->gzipHeaderPending = 1;
    result = inflateInit2(&stream->zlib, -MAX_WBITS);
  } else if (type == QVO_COMPRESSION_ZLIB) {
    result = inflateInit(&stream->zlib);
  }
  if (result != Z_OK) {
    qvoErrorRecord(QVO_DEVICE_COMPRESSION, QVO_COMPRESSION_ERR_DEVICE, QVO_SEVERITY_FAILURE,
                   "call to inflateInit failed");
    qvoFreeOS(stream->zlibInput);
    stream->zlibInput = nullptr;
    return 1;
  }
  return 0;
}

int32_t compressionZlibRead(qvoDecompressionStruct* stream, uint8_t* destination, int32_t* length) {
  z_stream& z = stream->zlib;
  int result = Z_OK;
  // Only on the first read: the header is searched for in the first fill, and the bytes after it
  // are handed to inflate.
  if (stream->gzipHeaderPending) {
    stream->gzipHeaderPending = 0;
    const int32_t filled = compressionFill(stream, stream->zlibInput, kZlibInputSize);
    int32_t used = 0;
    if (parseGzipHeader(stream->zlibInput, filled, &used)) {
      z.next_in = stream->zlibInput + used;
      z.avail_in = static_cast<uInt>(filled - used);
      stream->gzipTrailerCheck = 1;
      // Starts the running CRC from zlib's initial value.
      stream->gzipCrc = static_cast<uint32_t>(crc32(0, Z_NULL, 0));
    } else if (restartAsZlib(stream, filled)) {
      *length = 0;
      stream->status = QVO_COMPRESSION_ERR_DEVICE;
      qvoErrorRecord(QVO_DEVICE_COMPRESSION, QVO_COMPRESSION_ERR_DEVICE, QVO_SEVERITY_FAILURE,
                     "call to inflateInit failed");
      return 1;
    }
  }

  z.next_out = destination;
  z.avail_out = static_cast<uInt>(*length);
  // Inflates until the output is full or inflate returns anything but Z_OK. Z_BUF_ERROR means no
  // progress with the input at hand, so the buffer is refilled unless the source has reported its
  // end, in which case the error stands.
  while (result == Z_OK && z.avail_out > 0) {
    result = inflate(&z, Z_NO_FLUSH);
    if (result == Z_BUF_ERROR && !stream->endOfInput) {
      refill(stream);
      result = Z_OK;
    }
  }
  const int32_t produced = *length - static_cast<int32_t>(z.avail_out);
  // CRC and length cover every byte produced across all reads of the member; the length wraps mod
  // 2^32 as the trailer's does.
  if (stream->gzipTrailerCheck) {
    stream->gzipCrc = static_cast<uint32_t>(crc32(stream->gzipCrc, destination, static_cast<uInt>(produced)));
    stream->gzipLength += static_cast<uint32_t>(produced);
    if (result == Z_STREAM_END) result = checkGzipTrailer(stream);
  }

  if (result == Z_OK || result == Z_STREAM_END) {
    *length = produced;
    return 0;
  }
  *length = 0;
  if (result == Z_BUF_ERROR) {
    stream->status = QVO_COMPRESSION_ERR_INSUFF;
    qvoErrorRecord(QVO_DEVICE_COMPRESSION, QVO_COMPRESSION_ERR_INSUFF, QVO_SEVERITY_FAILURE,
                   "Input stream ended before all output data could be produced");
  } else if (result == Z_DATA_ERROR || result == Z_NEED_DICT) {
    stream->status = QVO_COMPRESSION_ERR_BAD_DATA;
    qvoErrorRecord(QVO_DEVICE_COMPRESSION, QVO_COMPRESSION_ERR_BAD_DATA, QVO_SEVERITY_FAILURE,
                   "incorrect data format or corrupt data");
  } else {
    stream->status = QVO_COMPRESSION_ERR_DEVICE;
    qvoErrorRecord(QVO_DEVICE_COMPRESSION, QVO_COMPRESSION_ERR_DEVICE, QVO_SEVERITY_FAILURE,
                   "unexpected error from inflate: %d", result);
  }
  return 1;
}

int compressionZlibRelease(qvoDecompressionStruct* stream) {
  inflateEnd(&stream->zlib);  // harmless on a stream never started
  qvoFreeOS(stream->zlibInput);
  stream->zlibInput = nullptr;
  return 0;
}
