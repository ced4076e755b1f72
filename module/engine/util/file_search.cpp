// Opening files for the serialiser and making folders along a path.
#include <cstring>

#include "module/engine/api/api_stubs.h"
#include "module/engine/qkcrt/qkcrt.h"
#include "module/engine/util/util.h"

namespace {

bool isDirectory(const char* path) { return qkapi::qvoFileGetFileInt(path, 1) != 0; }

// Makes the folder unless it is one already; false when that fails.
bool makeFolder(const char* path) { return isDirectory(path) || qkapi::qvoFileMakeDirectory(path) != 1; }

}  // namespace

qvoFile QkFileOpenSearched(const char* path, const char* mode) {
  if (std::strpbrk(mode, "rR") && !qkapi::qvoFileCheckExists(path)) return 0;
  return qkapi::qvoFileOpen(path, mode);
}

int QkMakeDirs(const char* path) {
  if (isDirectory(path)) return 0;
  char copy[QK_PATH_MAX];
  if (QkStrLCopy(copy, path, sizeof copy) >= sizeof copy) return 1;
  QkPathNormalise(copy, false);
  // A drive prefix ("ram://") is no folder of its own.
  char* scan = copy;
  if (char* scheme = std::strstr(copy, "://")) scan = scheme + 3;
  for (; *scan; ++scan) {
    if (*scan != '/') continue;
    *scan = '\0';
    const bool made = makeFolder(copy);
    *scan = '/';
    if (!made) return 1;
  }
  return makeFolder(copy) ? 0 : 1;
}
