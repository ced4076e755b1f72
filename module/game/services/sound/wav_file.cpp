/*
 * Parses a RIFF WAVE file through qkcrt's stream calls, walking chunk headers until it reaches the
 * data chunk and copying that chunk's bytes into a buffer from qkcrt's heap. The file's size is
 * measured first, and each declared chunk size is compared with the bytes left, so a bad size is
 * refused before any seek, allocation or read. Every exit after the open closes the stream,
 * through refuse or readData.
 */
#include "module/game/services/sound/wav_file.h"

#include <cstring>

#include "module/engine/qkcrt/qkcrt.h"
#include "module/framework/base/cc_log.h"

namespace {

// Four bytes of "RIFF", four of size, four of form type.
constexpr int64_t kRiffHeaderSize = 12;
constexpr int64_t kChunkHeaderSize = 8;
constexpr char kRunsPast[] = "chunk runs past the end of the file";

uint32_t littleEndian32(const uint8_t* bytes) {
  return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// Closes the stream; a reason writes the refusal's line.
uint8_t* refuse(qkcrt::FILE* stream, const char* path, const char* reason) {
  qkcrt::fclose(stream);
  if (reason) scene2d::ccLog("loadWavFile: %s: %s", path, reason);
  return nullptr;
}

// The data chunk's bytes. An empty one is no sound: nothing to allocate.
uint8_t* readData(qkcrt::FILE* stream, const char* path, int32_t dataSize, int32_t& size) {
  // An empty data chunk answers null without a line, and size stays 0.
  if (dataSize == 0) return refuse(stream, path, nullptr);
  auto* samples = static_cast<uint8_t*>(qkcrt::malloc(size_t(dataSize)));
  if (!samples) return refuse(stream, path, "out of memory");
  // A short read would hand out a partly filled buffer, so the buffer is freed and the file
  // refused.
  if (qkcrt::fread(samples, 1, size_t(dataSize), stream) != size_t(dataSize)) {
    qkcrt::free(samples);
    return refuse(stream, path, kRunsPast);
  }
  qkcrt::fclose(stream);
  size = dataSize;
  return samples;
}

// Seeks to the end to learn the size, then back to the start; a failure of either seek gives -1,
// which the header check then refuses.
int64_t streamSize(qkcrt::FILE* stream) {
  if (qkcrt::fseek(stream, 0, 2) != 0) return -1;
  const int64_t size = qkcrt::ftell(stream);
  return qkcrt::fseek(stream, 0, 0) == 0 ? size : -1;
}

}  // namespace

uint8_t* loadWavFile(const char* path, int32_t& size) {
  size = 0;
  qkcrt::FILE* stream = qkcrt::fopen(path, "rb");
  if (!stream) return nullptr;
  const int64_t fileSize = streamSize(stream);
  uint8_t header[kRiffHeaderSize];
  if (fileSize < kRiffHeaderSize || qkcrt::fread(header, 1, sizeof header, stream) != sizeof header ||
      std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
    return refuse(stream, path, "not a RIFF WAVE file");

  // Chunks follow one another, each skipped by exactly its size (no pad
  // byte after an odd size), until the data chunk.
  int64_t position = kRiffHeaderSize;
  for (;;) {
    const int64_t left = fileSize - position;
    // Landing exactly on the end means the chunks ended cleanly without a data chunk.
    if (left == 0) return refuse(stream, path, "no data chunk");
    uint8_t chunk[kChunkHeaderSize];
    if (left < kChunkHeaderSize || qkcrt::fread(chunk, 1, sizeof chunk, stream) != sizeof chunk)
      return refuse(stream, path, kRunsPast);
    // Kept in 64 bits so that 0xFFFFFFFF stays positive and is compared, not wrapped: a 4 GB size
    // in a 30-byte file is refused.
    const int64_t chunkSize = littleEndian32(chunk + 4);
    position += kChunkHeaderSize;
    // position now points at the payload, so fileSize - position is the number of bytes left for
    // it.
    if (chunkSize > fileSize - position) return refuse(stream, path, kRunsPast);
    if (std::memcmp(chunk, "data", 4) == 0) return readData(stream, path, int32_t(chunkSize), size);
    // Skips relative to the current position by exactly the declared size, with no pad byte after
    // an odd size.
    if (qkcrt::fseek(stream, long(chunkSize), 1) != 0) return refuse(stream, path, kRunsPast);
    position += chunkSize;
  }
}
