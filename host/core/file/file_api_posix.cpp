// Plain host paths relative to the current folder, until the drives and the
// file table exist.
#include <dirent.h>
#include <sys/stat.h>

#include <new>

#include "host/core/file/file_api.h"
#include "host/core/util/qvo_string.h"

struct qvoFileList {
  DIR* directory;
};

uint8_t qvoFileCheckExists(const char* path) {
  struct stat info;
  // Only regular files count; a directory or a null path gives 0.
  return path && stat(path, &info) == 0 && S_ISREG(info.st_mode) ? 1 : 0;
}

qvoFileList* qvoFileListDirectory(const char* path) {
  if (!path) return nullptr;
  DIR* directory = opendir(path);
  if (!directory) return nullptr;
  // If the wrapper cannot be allocated, the open directory is closed and null is returned.
  auto* listing = new (std::nothrow) qvoFileList{directory};
  if (!listing) closedir(directory);
  return listing;
}

int32_t qvoFileListNext(qvoFileList* listing, char* out, int32_t size) {
  if (!listing || !out || size <= 0) return 1;
  while (dirent* entry = readdir(listing->directory)) {
    // The "." and ".." entries are skipped; 1 comes back when readdir has no entry left.
    if (qvoStrCompare(entry->d_name, ".") == 0 || qvoStrCompare(entry->d_name, "..") == 0) continue;
    qvoStrLCopy(out, entry->d_name, size_t(size));
    return 0;
  }
  return 1;
}

int32_t qvoFileListClose(qvoFileList* listing) {
  if (!listing) return 1;
  // Closes the directory and frees the wrapper; the listing must not be used afterwards.
  closedir(listing->directory);
  delete listing;
  return 0;
}
