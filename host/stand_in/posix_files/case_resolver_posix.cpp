// Names as stored on disk. The file system folds paths to lower case while
// data names are mixed case ("Moves_new.xml"), and this file system is case
// sensitive: each component that does not exist exactly is looked up in
// its directory without regard to case.
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstring>

#include "host/core/file/drives/file_platform.h"
#include "host/core/util/qvo_string.h"

namespace {

bool existsExactly(const char* path) {
  struct stat info;
  return lstat(path, &info) == 0;
}

// Finds `name` (length `length`) in `directory` without regard to case;
// of several matches the smallest name wins, so the choice is stable.
bool findFolded(const char* directory, const char* name, size_t length, char* found) {
  DIR* dir = opendir(directory);
  if (!dir) return false;
  bool any = false;
  while (dirent* entry = readdir(dir)) {
    if (std::strlen(entry->d_name) != length || strncasecmp(entry->d_name, name, length) != 0) continue;
    if (!any || std::strncmp(entry->d_name, found, length) < 0) std::memcpy(found, entry->d_name, length);
    any = true;
  }
  closedir(dir);
  return any;
}

}  // namespace

int qvoFileHostResolveCase_platform(const char* path, char* out, size_t outSize) {
  if (qvoStrLCopy(out, path, outSize) >= outSize) return 1;
  if (!out[0] || existsExactly(out)) return 0;

  char* component = out;
  while (*component) {
    while (*component == '/') ++component;
    if (!*component) break;
    char* end = component;
    while (*end && *end != '/') ++end;
    const size_t length = size_t(end - component);
    const char saved = *end;
    *end = '\0';
    const bool dots = std::strcmp(component, ".") == 0 || std::strcmp(component, "..") == 0;
    if (!dots && !existsExactly(out)) {
      // The directory that holds the component: what precedes it.
      char directory[2 * 256];
      const size_t prefix = size_t(component - out);
      if (prefix == 0)
        qvoStrCopy(directory, ".");
      else if (prefix >= sizeof directory)
        return 0;
      else {
        std::memcpy(directory, out, prefix);
        directory[prefix] = '\0';
      }
      char found[256];
      if (length >= sizeof found || !findFolded(directory, component, length, found)) {
        *end = saved;
        return 0;  // nothing further down can exist; the rest stays as given
      }
      std::memcpy(component, found, length);
    }
    *end = saved;
    component = end;
  }
  return 0;
}
