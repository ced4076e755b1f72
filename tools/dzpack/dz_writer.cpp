/*
 * Builds a dz archive in memory. BuildArchive splits each entry into chunks and encodes them with
 * encodeChunk, then writes the header, names, directories, chunk lists, a 16-byte record per
 * chunk, part names and, if any chunk is LZ, the LZ block into part 0. Each chunk's data is then
 * appended to its own part, and its table record is filled in that same pass, because a chunk's
 * offset is known only once the earlier chunks of its part are placed. All multi-byte numbers are
 * written low byte first.
 */
#include "tools/dzpack/dz_writer.h"

#include <lzma.h>
#include <zlib.h>

#include <algorithm>

#include "tools/dzpack/lz_encoder.h"

namespace dzpack {
namespace {

// Only the low 16 bits are kept, so BuildArchive range-checks every count before writing it.
void putU16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(uint8_t(value));
  out.push_back(uint8_t(value >> 8));
}

void putU32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = uint8_t(value >> (8 * i));
}

// Each string is followed by a zero byte; no length is written.
void putText(std::vector<uint8_t>& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}

// decoded is the size before encoding, methods holds MethodBits of the method actually used, and
// part is the file the data goes to.
struct Chunk {
  std::vector<uint8_t> data;
  uint32_t decoded;
  uint16_t methods;
  int part;
};

// Fills every field but part. It returns false only when a stream encoder fails.
bool encodeChunk(const uint8_t* data, size_t size, Method method, const LzParams& lz, Chunk* chunk) {
  const std::vector<uint8_t> bytes(data, data + size);
  chunk->decoded = uint32_t(size);
  chunk->methods = MethodBits(method);
  switch (method) {
    case Method::kStored: chunk->data = bytes; return true;
    case Method::kZero:
      // Only zero bytes can be a zero-fill chunk; others are stored.
      if (std::any_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b != 0; })) {
        chunk->methods = MethodBits(Method::kStored);
        chunk->data = bytes;
      }
      // An all-zero chunk keeps the kZero bits and no data, so only decoded records its bytes:
      // 4096 zeros become a 0-byte chunk with decoded 4096.
      return true;
    case Method::kZlib: return EncodeZlib(bytes, &chunk->data);
    case Method::kGzip: return EncodeGzip(bytes, &chunk->data);
    case Method::kLzma: return EncodeLzmaAlone(bytes, &chunk->data);
    case Method::kLz: chunk->data = LzEncode(data, size, lz); return true;
  }
  return false;
}

}  // namespace

// kZlib and kGzip share 0x0008, so the table record does not tell the two streams apart.
uint16_t MethodBits(Method method) {
  switch (method) {
    case Method::kStored: return 0x0100;
    case Method::kZero: return 0x0080;
    case Method::kZlib:
    case Method::kGzip: return 0x0008;
    case Method::kLzma: return 0x0200;
    case Method::kLz: return 0x0004;
  }
  return 0;
}

// compressBound gives the worst-case size, so one call at level 9 suffices; the buffer is then cut
// to the bytes written.
bool EncodeZlib(const std::vector<uint8_t>& data, std::vector<uint8_t>* out) {
  uLongf size = compressBound(uLong(data.size()));
  out->resize(size);
  if (compress2(out->data(), &size, data.data(), uLong(data.size()), 9) != Z_OK) return false;
  out->resize(size);
  return true;
}

bool EncodeGzip(const std::vector<uint8_t>& data, std::vector<uint8_t>* out) {
  z_stream z{};
  // Window bits 15 + 16 make zlib write a gzip header and trailer instead of the zlib wrapper.
  if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  // The buffer is deflateBound plus 32 bytes of slack, so one Z_FINISH call is expected to finish
  // the stream; if it does not, false is returned.
  out->resize(deflateBound(&z, uLong(data.size())) + 32);
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = uInt(data.size());
  z.next_out = out->data();
  z.avail_out = uInt(out->size());
  const bool done = deflate(&z, Z_FINISH) == Z_STREAM_END;
  out->resize(z.total_out);
  deflateEnd(&z);
  return done;
}

bool EncodeLzmaAlone(const std::vector<uint8_t>& data, std::vector<uint8_t>* out) {
  lzma_options_lzma options;
  if (lzma_lzma_preset(&options, 6)) return false;
  // A dictionary no larger than the data (and at most 1 MiB) keeps the
  // decoder's memory small; the host refuses more than 0x900000 bytes.
  uint32_t dictionary = 4096;
  while (dictionary < data.size() && dictionary < (1u << 20)) dictionary *= 2;
  options.dict_size = dictionary;
  lzma_stream stream = LZMA_STREAM_INIT;
  if (lzma_alone_encoder(&stream, &options) != LZMA_OK) return false;
  out->resize(data.size() + data.size() / 2 + 4096);
  stream.next_in = data.data();
  stream.avail_in = data.size();
  stream.next_out = out->data();
  stream.avail_out = out->size();
  lzma_ret result;
  // Whenever lzma_code stops short of LZMA_STREAM_END, the buffer doubles and next_out moves past
  // the bytes already written.
  while ((result = lzma_code(&stream, LZMA_FINISH)) == LZMA_OK) {
    const size_t used = out->size() - stream.avail_out;
    out->resize(out->size() * 2);
    stream.next_out = out->data() + used;
    stream.avail_out = out->size() - used;
  }
  out->resize(stream.total_out);
  lzma_end(&stream);
  // The stand-alone header is 13 bytes: a properties byte, a four-byte dictionary size, then the
  // eight-byte decoded size at offset 5, which is overwritten below.
  if (result != LZMA_STREAM_END || out->size() < 13) return false;
  // The encoder writes an unknown size (all ones); the host recognises the
  // format only with the real size there, upper half zero.
  const uint64_t size = data.size();
  for (int i = 0; i < 8; ++i) (*out)[size_t(5 + i)] = uint8_t(size >> (8 * i));
  return true;
}

bool BuildArchive(const std::vector<Entry>& entries, const Options& options,
                  std::map<int, std::vector<uint8_t>>* parts, std::string* error) {
  // Part 0 is the archive itself, so N part names give N + 1 parts.
  const int partCount = int(options.partNames.size()) + 1;
  if (entries.size() > 0xFFFE || partCount > 0xFFFF) {
    *error = "too many files or parts";
    return false;
  }
  std::vector<std::string> directories;  // directory 1 is entry 0
  std::vector<std::string> names;
  std::vector<std::vector<uint16_t>> lists;
  std::vector<Chunk> chunks;
  bool anyLz = false;
  for (const Entry& entry : entries) {
    std::string path = entry.path;
    // 'a/b/c.txt' becomes directory 'a\b' and name 'c.txt'; a bare 'c.txt' gets directory index 0,
    // meaning none.
    std::replace(path.begin(), path.end(), '/', '\\');
    const size_t slash = path.rfind('\\');
    const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The 255 limit covers the whole converted path. A trailing separator leaves an empty name and
    // is refused.
    if (name.empty() || path.size() > 255) {
      *error = "bad file path: " + entry.path;
      return false;
    }
    if (entry.part < 0 || entry.part >= partCount) {
      *error = "no part " + std::to_string(entry.part) + " for " + entry.path;
      return false;
    }
    uint16_t directoryIndex = 0;
    if (!directory.empty()) {
      // Directories are numbered from 1 in first-seen order. A new one gets the list's old size
      // plus 1, which is its index once it is appended.
      auto it = std::find(directories.begin(), directories.end(), directory);
      directoryIndex = uint16_t(it - directories.begin() + 1);
      if (it == directories.end()) directories.push_back(directory);
    }
    // A list is the directory index followed by the file's chunk indices in order; an empty file
    // has no chunks, so its list is just the directory index.
    std::vector<uint16_t> list = {directoryIndex};
    // With chunkSize 0 the whole file is one chunk, and the max with 1 keeps the step non-zero for
    // empty data. With chunkSize 4096, a 10,000-byte file gives chunks of 4096, 4096 and 1808.
    const size_t step = options.chunkSize ? options.chunkSize : std::max<size_t>(entry.data.size(), 1);
    for (size_t at = 0; at < entry.data.size(); at += step) {
      Chunk chunk;
      if (!encodeChunk(entry.data.data() + at, std::min(step, entry.data.size() - at), entry.method, options.lz,
                       &chunk)) {
        *error = "cannot encode " + entry.path;
        return false;
      }
      chunk.part = entry.part;
      anyLz |= entry.method == Method::kLz;
      list.push_back(uint16_t(chunks.size()));
      chunks.push_back(std::move(chunk));
      // This keeps every chunk index and the chunk count below 0xFFFF, the word that ends each
      // list.
      if (chunks.size() >= 0xFFFF) {
        *error = "too many chunks";
        return false;
      }
    }
    lists.push_back(std::move(list));
    names.push_back(name);
  }
  if (directories.size() >= 0xFFFF) {
    *error = "too many directories";
    return false;
  }
  // The format needs at least one chunk.
  if (chunks.empty()) chunks.push_back(Chunk{{}, 0, MethodBits(Method::kZero), 0});

  // The magic, the file count and the directory count, which includes directory 0, are followed by
  // a zero byte.
  std::vector<uint8_t> head = {'D', 'T', 'R', 'Z'};
  putU16(head, uint32_t(names.size()));
  putU16(head, uint32_t(directories.size() + 1));
  head.push_back(0);
  for (const std::string& name : names) putText(head, name);
  for (const std::string& directory : directories) putText(head, directory);
  // A file in directory 1 with chunks 3 and 4 writes 1, 3, 4, 0xFFFF.
  for (const auto& list : lists) {
    for (uint16_t word : list) putU16(head, word);
    putU16(head, 0xFFFF);
  }
  putU16(head, uint32_t(partCount));
  putU16(head, uint32_t(chunks.size()));
  // The chunk table is reserved as zeros and filled once the chunk offsets are known. The part
  // names and the LZ block follow it, so its position stays fixed.
  const size_t table = head.size();
  head.resize(head.size() + 16 * chunks.size());
  for (const std::string& part : options.partNames) putText(head, part);
  if (anyLz) {
    const LzParams& lz = options.lz;
    const uint8_t block[10] = {lz.windowBits, 0, lz.distanceBits, lz.distanceModels, lz.contexts, 0, 0, 0, 0, 0};
    head.insert(head.end(), block, block + 10);
  }
  parts->clear();
  (*parts)[0] = std::move(head);
  // Indexing creates an empty entry for every part, so each named part file is written even if no
  // chunk lands in it.
  for (int p = 1; p < partCount; ++p) (*parts)[p];
  for (size_t c = 0; c < chunks.size(); ++c) {
    std::vector<uint8_t>& part = (*parts)[chunks[c].part];
    if (part.size() + chunks[c].data.size() > 0x7FFFFFFF) {
      *error = "part too large";
      return false;
    }
    // The record pointer is taken afresh on each pass, because appending chunk data to part 0 can
    // reallocate that buffer.
    uint8_t* record = (*parts)[0].data() + table + 16 * c;
    // The offset is the part's size before this chunk is appended, so chunks lie back to back in
    // table order; in part 0 they follow the header.
    putU32(record, uint32_t(part.size()));
    putU32(record + 4, uint32_t(chunks[c].data.size()));
    putU32(record + 8, chunks[c].decoded);
    record[12] = uint8_t(chunks[c].methods);
    record[13] = uint8_t(chunks[c].methods >> 8);
    record[14] = uint8_t(chunks[c].part);
    record[15] = uint8_t(chunks[c].part >> 8);
    part.insert(part.end(), chunks[c].data.begin(), chunks[c].data.end());
  }
  return true;
}

}  // namespace dzpack
