/*
 * Keeps one archive's chunk records, part files and registered codecs, and hands each chunk to a
 * codec by its method bits. SelectChunk checks the index, finds the first registered codec whose
 * methods overlap the chunk's and makes it current; ReadNext then takes decoded blocks from that
 * codec. Part files other than part 0 are opened on first need, from the archive's folder and the
 * stored part name, through openPart.
 */
#include <cstring>

#include "module/engine/api/api_stubs.h"
#include "module/engine/dz/dz.h"
#include "module/engine/dz/dz_codec.h"

int CQkDzChunkStore::RegisterCodec(QkDzCodec* codec) {
  if (codecCount == kMaxCodecs) return QK_DZ_BAD_FORMAT;
  codecs[codecCount++] = codec;
  return QK_DZ_OK;
}

// Registration order decides: the first codec sharing any bit with the chunk wins.
QkDzCodec* CQkDzChunkStore::CodecOf(int chunk) const {
  for (int i = 0; i < codecCount; ++i)
    if (codecs[i]->Methods() & chunks[chunk].methods) return codecs[i];
  return nullptr;
}

int CQkDzChunkStore::SelectChunk(int chunk) {
  if (chunk < 0 || chunk >= chunkCount) return lastError = QK_DZ_BAD_FORMAT;
  QkDzCodec* codec = CodecOf(chunk);
  if (!codec) return QK_DZ_BAD_FORMAT;
  lastError = codec->SelectChunk(chunk);
  if (lastError == QK_DZ_OK) current = codec;
  return lastError;
}

int CQkDzChunkStore::ReadNext(const uint8_t** block, int32_t* length) {
  // Before any successful SelectChunk there is no current codec, and the call returns QK_DZ_FULL.
  if (!current) return QK_DZ_FULL;
  return current->ReadNext(block, length);
}

const char* CQkDzChunkStore::PartName(int chunk) const {
  const uint16_t part = chunks[chunk].part;
  return part >= 1 && part < partCount ? partNames[part] : nullptr;
}

qvoFile CQkDzChunkStore::PartFile(int chunk) {
  const uint16_t part = chunks[chunk].part;
  if (part >= partCount) return 0;
  if (partFiles[part]) return partFiles[part];
  const char* name = PartName(chunk);
  if (!name) return 0;
  char path[kQkDzPartPathMax + 1];
  const size_t nameLength = std::strlen(name);
  const size_t folderLength = folder ? std::strlen(folder) : 0;
  // Example: folder "packs" and name "a.dz1" give "packs\a.dz1", 5 + 1 + 5 = 11 bytes, which must
  // not exceed kQkDzPartPathMax.
  if (folderLength + 1 + nameLength > kQkDzPartPathMax) return 0;
  if (folder) {
    std::memcpy(path, folder, folderLength);
    path[folderLength] = '\\';
    std::memcpy(path + folderLength + 1, name, nameLength + 1);
  } else {
    std::memcpy(path, name, nameLength + 1);
  }
  // A failed open leaves the entry empty; the next need tries again.
  partFiles[part] = openPart(path);
  return partFiles[part];
}
