// Writes dz archives: the header, names, per-file chunk lists, the chunk
// table and part names, the LZ parameter block, and each chunk's data in
// the part it is given to. Used by the dzpack tool and by tests that need
// archives.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace dzpack {

enum class Method { kStored, kZero, kZlib, kGzip, kLzma, kLz };

// Parameters of the LZ range codec (the format's 10-byte block; no
// dictionary chunks, so the phrase fields are 0).
struct LzParams {
  uint8_t windowBits = 16;
  uint8_t distanceBits = 6;
  uint8_t distanceModels = 4;
  uint8_t contexts = 4;
};

struct Entry {
  std::string path;  // relative, with '/' or '\' between folders
  std::vector<uint8_t> data;
  Method method = Method::kStored;
  int part = 0;  // 0: the archive itself; p >= 1: options.partNames[p - 1]
};

struct Options {
  std::vector<std::string> partNames;  // files beside the archive
  uint32_t chunkSize = 0;               // split files into chunks of at most this many bytes; 0: one chunk
  LzParams lz;
};

// The archive's files by part number (0 is the archive). False with the
// reason in `error` for input the format cannot hold.
bool BuildArchive(const std::vector<Entry>& entries, const Options& options,
                  std::map<int, std::vector<uint8_t>>* parts, std::string* error);

// The method bits a chunk of the method is written with.
uint16_t MethodBits(Method method);

// Encoders of the stream methods: zlib, gzip and LZMA with the 13-byte
// stand-alone header carrying the real decoded size.
bool EncodeZlib(const std::vector<uint8_t>& data, std::vector<uint8_t>* out);
bool EncodeGzip(const std::vector<uint8_t>& data, std::vector<uint8_t>* out);
bool EncodeLzmaAlone(const std::vector<uint8_t>& data, std::vector<uint8_t>* out);

}  // namespace dzpack
