// The dz archive file format: constants, the chunk record and the
// little-endian readers every parser of it shares.
#pragma once

#include <cstdint>

constexpr char kQkDzMagic[4] = {'D', 'T', 'R', 'Z'};
constexpr int kQkDzHeaderSize = 9;
constexpr int kQkDzChunkRecordSize = 16;
constexpr int kQkDzLzParamSize = 10;
constexpr uint16_t kQkDzListEnd = 0xFFFF;
constexpr int kQkDzPathMax = 255;       // mount paths and looked-up paths
constexpr int kQkDzListPathMax = 127;   // directory paths of listings
constexpr int kQkDzPartPathMax = 1023;  // archive folder + part name
// The largest block a codec allocates (the work buffer, the LZ window): an
// archive declares it in a few bytes, and a block of the game's data is a
// few hundred kilobytes; 64 MB is what the game gives any one picture.
constexpr uint32_t kQkDzMaxBlock = 64u << 20;

// Method bits of a chunk.
enum : uint16_t {
  QK_DZ_METHOD_DICTIONARY = 0x0001,  // an LZ dictionary chunk, not a method of its own
  QK_DZ_METHOD_LZ = 0x0004,
  QK_DZ_METHOD_STREAM = 0x0008,
  QK_DZ_METHOD_ZERO = 0x0080,
  QK_DZ_METHOD_STORED = 0x0100,
  QK_DZ_METHOD_STREAM_ALT = 0x0200,
  QK_DZ_METHOD_WHOLE = 0x0400,  // the decoded chunk must fit the work buffer
};

struct QkDzChunk {
  uint32_t dataOffset;
  uint32_t storedSize;
  uint32_t decodedSize;
  uint16_t methods;
  uint16_t part;
};

inline uint16_t QkDzReadU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t QkDzReadU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline QkDzChunk QkDzParseChunk(const uint8_t* record) {
  return QkDzChunk{QkDzReadU32(record), QkDzReadU32(record + 4), QkDzReadU32(record + 8), QkDzReadU16(record + 12),
                   QkDzReadU16(record + 14)};
}
