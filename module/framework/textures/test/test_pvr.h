// PVR, ".ccz" and gzip files made at test time, in memory.
#pragma once

#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace test_pvr {

using Bytes = std::vector<unsigned char>;
// Four channel names, then four channel widths.
using V3Format = std::array<unsigned char, 8>;

inline void put32(Bytes& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(value >> (8 * i));
}

// A version-2 file: the 52-byte header (data length = the data's size
// unless given), then the data.
inline Bytes v2(uint32_t pixelType, uint32_t width, uint32_t height, const Bytes& data, uint32_t alphaMask = 0xFF,
                int64_t dataLength = -1) {
  Bytes file(52, 0);
  put32(file, 0, 52);
  put32(file, 4, height);
  put32(file, 8, width);
  put32(file, 16, pixelType);
  put32(file, 20, dataLength < 0 ? uint32_t(data.size()) : uint32_t(dataLength));
  put32(file, 40, alphaMask);
  std::memcpy(file.data() + 44, "PVR!", 4);
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

// A version-3 file: the 52-byte header, `metadata` bytes of metadata, then
// the data.
inline Bytes v3(const V3Format& format, uint32_t width, uint32_t height, uint32_t mipmaps, const Bytes& data,
                uint32_t metadata = 0, int64_t metadataSize = -1) {
  Bytes file(52, 0);
  file.resize(52 + size_t(metadata), 0xEE);
  const unsigned char version[] = {0x50, 0x56, 0x52, 0x03};
  std::memcpy(file.data(), version, 4);
  std::memcpy(file.data() + 8, format.data(), 8);
  put32(file, 24, height);
  put32(file, 28, width);
  put32(file, 32, 1);
  put32(file, 36, 1);
  put32(file, 40, 1);
  put32(file, 44, mipmaps);
  put32(file, 48, metadataSize < 0 ? metadata : uint32_t(metadataSize));
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

inline Bytes zlibStream(const Bytes& data) {
  uLongf size = compressBound(uLong(data.size()));
  Bytes out(size);
  compress(out.data(), &size, data.data(), uLong(data.size()));
  out.resize(size);
  return out;
}

struct CczHeader {
  uint16_t type = 0;
  uint16_t version = 2;
  uint32_t reserved = 0;
  int64_t length = -1;  // the data's size unless given
};

// "CCZ!" and the big-endian header fields, then one zlib stream.
inline Bytes ccz(const Bytes& data, const CczHeader& header = {}) {
  const uint32_t length = header.length < 0 ? uint32_t(data.size()) : uint32_t(header.length);
  Bytes file = {'C',
                'C',
                'Z',
                '!',
                uint8_t(header.type >> 8),
                uint8_t(header.type),
                uint8_t(header.version >> 8),
                uint8_t(header.version)};
  for (uint32_t field : {header.reserved, length})
    for (int shift = 24; shift >= 0; shift -= 8) file.push_back(uint8_t(field >> shift));
  const Bytes stream = zlibStream(data);
  file.insert(file.end(), stream.begin(), stream.end());
  return file;
}

// One gzip member.
inline Bytes gzip(const Bytes& data) {
  z_stream stream{};
  deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  Bytes out(deflateBound(&stream, uLong(data.size())) + 32);
  stream.next_in = const_cast<unsigned char*>(data.data());
  stream.avail_in = uInt(data.size());
  stream.next_out = out.data();
  stream.avail_out = uInt(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

}  // namespace test_pvr
