// Media are read whole through the file API, so that every drive (archives
// and memory drives included) plays, and the graph reads them from memory.
#include "host/core/error/error.h"
#include "host/core/file/api/file_api.h"
#include "host/core/file/drives/drives.h"
#include "host/devices/media/media_internal.h"

bool qvoMediaFileExists(const char* path, int32_t device) {
  qvoErrorSuspendScope internal;
  char hostPath[256];
  if (qvoFileResolveHostPath(hostPath, path, QVO_FILE_MODE_READ, sizeof hostPath, device) == 0) return true;
  const qvoFile probe = qvoFileOpen(path, "rb");
  if (!probe) return false;
  qvoFileClose(probe);
  return true;
}

bool qvoMediaReadFile(const char* path, std::shared_ptr<std::vector<uint8_t>>* bytes) {
  qvoErrorSuspendScope internal;
  const qvoFile file = qvoFileOpen(path, "rb");
  if (!file) return false;
  auto data = std::make_shared<std::vector<uint8_t>>();
  constexpr int32_t kChunk = 64 * 1024;
  for (;;) {
    const size_t at = data->size();
    data->resize(at + kChunk);
    const int32_t got = qvoFileRead(data->data() + at, 1, kChunk, file);
    data->resize(at + size_t(got > 0 ? got : 0));
    if (got < kChunk) break;
  }
  qvoFileClose(file);
  *bytes = std::move(data);
  return true;
}
