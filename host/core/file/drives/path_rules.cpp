// Checking, cleaning and normalising paths, and turning a drive's path into
// a host path.
#include <cstring>

#include "host/core/file/drives/drives.h"
#include "host/core/file/drives/file_errors.h"
#include "host/core/file/drives/path_helpers.h"
#include "host/core/util/qvo_string.h"

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }
bool isTrailingBlank(char c) { return c == ' ' || (c >= 9 && c <= 13); }

// Removes `count` characters at `at`, sliding the rest down with its terminator; `at + count` must
// not pass the end.
void eraseAt(char* text, size_t at, size_t count) {
  const size_t length = std::strlen(text);
  std::memmove(text + at, text + at + count, length - at - count + 1);
}

// "/." followed by '/' or the end goes.
void dropCurrentSteps(char* body) {
  // The index stays put after an erase, so "/./." goes step by step; a leading "./" has no '/'
  // before it and is left to the caller.
  for (size_t i = 0; body[i];) {
    if (body[i] == '/' && body[i + 1] == '.' && (body[i + 2] == '/' || body[i + 2] == '\0'))
      eraseAt(body, i, 2);
    else
      ++i;
  }
}

void dropDoubledSeparators(char* body) {
  for (size_t i = 0; body[i];) {
    if (body[i] == '/' && body[i + 1] == '/')
      eraseAt(body, i + 1, 1);
    else
      ++i;
  }
}

// A ".." step removes the segment before it. A segment that is itself ".."
// or a drive letter stays, so that a path never climbs above its start.
void resolveParentSteps(char* body, bool driveLetter) {
  // Each removal restarts the scan from the beginning, since the erase shifted the text after it.
  bool changed = true;
  while (changed) {
    changed = false;
    for (size_t i = 0; body[i]; ++i) {
      if (body[i] != '/' || body[i + 1] != '.' || body[i + 2] != '.') continue;
      if (body[i + 3] != '/' && body[i + 3] != '\0') continue;
      // The segment before "/.." runs from `start` to `i`; at `i` 0 it is empty, so "/../x" loses
      // its root slash and becomes "x".
      size_t start = i;
      while (start > 0 && body[start - 1] != '/') --start;
      const size_t segment = i - start;
      if (segment == 2 && body[start] == '.' && body[start + 1] == '.') continue;
      if (driveLetter && start == 0 && segment == 2 && body[1] == ':') continue;
      // The slash after ".." goes too: in "a/b/../../c", "b/../" goes first, leaving "a/../c",
      // then "a/../" goes, leaving "c".
      const size_t end = body[i + 3] == '/' ? i + 4 : i + 3;
      eraseAt(body, start, end - start);
      changed = true;
      break;
    }
  }
}

}  // namespace

// Order matters. "/." steps go before a leading "./" is cut, so "././a" gives "a". Doubled slashes
// go before ".." is resolved, so "a//.." gives "." and not "a".
char* qvoPathNormalise(char* path, bool keepCase) {
  if (!path || !path[0]) return path;
  for (char* p = path; *p; ++p) {
    if (*p == '\\') *p = '/';
    if (!keepCase) *p = char(qvoToLower(static_cast<unsigned char>(*p)));
  }
  // Taken before any step can erase the first slash, so that "/" can be restored when the whole
  // path goes.
  const bool rooted = path[0] == '/';
  // Everything up to and including "://" is a prefix that no step touches.
  char* separator = qvoStrStr(path, "://");
  char* body = separator ? separator + 3 : path;

  dropCurrentSteps(body);
  if (body[0] == '.' && body[1] == '/')
    eraseAt(body, 0, 2);
  else if (body[0] == '.' && body[1] == '\0')
    body[0] = '\0';
  const bool driveLetter = body[0] && body[1] == ':';
  dropDoubledSeparators(body);
  resolveParentSteps(body, driveLetter);

  size_t length = std::strlen(body);
  while (length > 0 && (isTrailingBlank(body[length - 1]) || body[length - 1] == '/')) body[--length] = '\0';
  if (length == 0 && !separator) qvoStrCopy(path, rooted ? "/" : ".");
  return path;
}

char* qvoPathDirName(const char* path, char* out) {
  const size_t length = std::strlen(path);
  size_t cut = length;
  while (cut > 0 && !isSeparator(path[cut - 1])) --cut;
  if (cut == 0) {
    out[0] = '\0';
    return out;
  }
  --cut;  // the separator itself
  while (cut > 1 && isSeparator(path[cut - 1])) --cut;
  if (cut == 0) cut = 1;  // keep at least the first character
  std::memmove(out, path, cut);
  out[cut] = '\0';
  return out;
}

// Without `keepExtension`, a name that starts with '.' is left empty.
char* qvoPathFileName(const char* path, char* out, bool keepExtension) {
  const char* name = path;
  for (const char* p = path; *p; ++p)
    if (isSeparator(*p)) name = p + 1;
  qvoStrLCopy(out, name, QVO_FILE_HOST_PATH_SIZE);
  if (!keepExtension)
    if (char* dot = qvoStrChr(out, '.')) *dot = '\0';
  return out;
}

char* qvoPathExtension(const char* path, char* out) {
  const char* dot = qvoStrRChr(path, '.');
  qvoStrCopy(out, dot ? dot + 1 : "");
  return out;
}

char* qvoPathJoin(char* path, const char* component, size_t size) {
  if (size == 0) return path;
  size_t length = qvoStrNLen(path, size);
  // Already full: the text is ended at `size - 1` and nothing is added, so "abcdef" in 4 bytes
  // gives "abc".
  if (length >= size - 1) {
    path[size - 1] = '\0';
    return path;
  }
  // Only one leading separator of `component` is skipped; "abc" + "def" in 6 bytes gives "abc/d".
  if (length > 0 && component[0]) {
    const bool pathEnds = isSeparator(path[length - 1]);
    const bool componentStarts = isSeparator(component[0]);
    if (pathEnds && componentStarts)
      ++component;
    else if (!pathEnds && !componentStarts)
      qvoStrLCat(path, "/", size);
  }
  qvoStrLCat(path, component, size);
  return path;
}

bool qvoPathHasDrivePrefix(const char* path) { return path && qvoStrStr(path, "://") != nullptr; }

const char* qvoPathStripDrivePrefix(const char* path) {
  const char* separator = qvoStrStr(path, "://");
  return separator ? separator + 3 : path;
}

// ---- the file system's own rules ------------------------------------------------------

namespace {
bool isRawPath(const char* path) { return std::strncmp(path, "raw://", 6) == 0; }
}  // namespace

// Leading slashes go after cleaning, but never the last character, so "//saves" gives "saves" and
// "/" stays "/".
void qvoFilePathClean(char* path) {
  qvoPathNormalise(path, qvoFileUseCase());
  size_t leading = 0;
  while (path[leading] == '/' && path[leading + 1]) ++leading;
  if (leading) eraseAt(path, 0, leading);
}

// With limit L, a path of L-1 characters passes and one of L fails; a null `out` only checks the
// length.
int qvoFilePathCheck(const char* path, char* out, int32_t device) {
  if (!path) {
    qvoErrorRecord(device, QVO_FILE_ERR_PARAM, QVO_SEVERITY_CALLER, "Null path");
    return 1;
  }
  const bool raw = isRawPath(path);
  const size_t limit = raw ? QVO_FILE_RAW_PATH_SIZE : QVO_FILE_PATH_SIZE;
  if (qvoStrNLen(path, limit) >= limit) {
    qvoErrorRecord(device, QVO_FILE_ERR_INVALID_PATH, QVO_SEVERITY_FAILURE, "Path too long");
    return 1;
  }
  if (!out) return 0;
  qvoStrLCopy(out, path, limit);
  if (!raw) qvoFilePathClean(out);
  return 0;
}

// Raw-slot paths are only stripped of their prefix. Others are normalised within the drive's
// folder, where ".", "/" and a bare prefix name the folder itself. Any ".." left after normalising
// can only stand at the front of the path.
int qvoFileBuildHostPath(char* out, const char* path, int slot, size_t outSize, int32_t device) {
  if (!path || !path[0]) {
    qvoErrorRecord(device, QVO_FILE_ERR_PARAM, QVO_SEVERITY_CALLER, "Empty pathname specified");
    return 1;
  }
  if (slot == QVO_FILE_DRIVE_RAW) {
    qvoStrLCopy(out, qvoPathStripDrivePrefix(path), outSize);
    return 0;
  }
  if (qvoStrNLen(path, QVO_FILE_PATH_SIZE) >= size_t(QVO_FILE_PATH_SIZE)) {
    qvoErrorRecord(device, QVO_FILE_ERR_INVALID_PATH, QVO_SEVERITY_CALLER, "File path %s is too long", path);
    return 1;
  }
  char relative[QVO_FILE_PATH_SIZE];
  qvoStrLCopy(relative, qvoPathStripDrivePrefix(path), sizeof relative);
  qvoPathNormalise(relative, qvoFileUseCase());
  if (std::strcmp(relative, ".") == 0 || std::strcmp(relative, "/") == 0) relative[0] = '\0';
  // Nothing may climb out of the drive's folder, nor name a drive letter;
  // ".." alone climbs as far as "../" does.
  if (std::strncmp(relative, "../", 3) == 0 || std::strcmp(relative, "..") == 0 ||
      (relative[0] && relative[1] == ':')) {
    qvoStrLCopy(out, " <invalid path>", outSize);
    qvoErrorRecord(device, QVO_FILE_ERR_INVALID_PATH, QVO_SEVERITY_FAILURE, nullptr);
    return 1;
  }
  const char* folder = qvoFileDriveFolder(slot);
  if (!folder) {
    qvoErrorRecord(device, QVO_FILE_ERR_INVALID_DRIVE, QVO_SEVERITY_FAILURE, nullptr);
    return 1;
  }
  // Twice the host size, so a join too long for `outSize` is seen whole and refused below rather
  // than cut.
  char built[2 * QVO_FILE_HOST_PATH_SIZE];
  qvoStrLCopy(built, folder, sizeof built);
  const char* subfolder = qvoFileDataSubfolder();
  if ((slot == QVO_FILE_DRIVE_ROM || slot == QVO_FILE_DRIVE_RAM) && subfolder[0])
    qvoPathJoin(built, subfolder, sizeof built);
  qvoPathJoin(built, relative, sizeof built);
  // A host path cut to fit would name another file.
  if (std::strlen(built) >= outSize) {
    qvoErrorRecord(device, QVO_FILE_ERR_INVALID_PATH, QVO_SEVERITY_CALLER, "File path %s is too long", path);
    return 1;
  }
  qvoStrLCopy(out, built, outSize);
  return 0;
}

// A null path fails with no error recorded. Extra drives take only their own prefix; built-in ones
// also take bare paths, but never another drive's prefix.
int qvoFileHostPathOfDrive(const qvoFileDrive* drive, const char* path, char* out) {
  if (!path) return 1;
  if (drive->index == QVO_FILE_DRIVE_RAW) {
    qvoStrLCopy(out, qvoPathStripDrivePrefix(path), QVO_FILE_HOST_PATH_SIZE);
    return 0;
  }
  if ((qvoPathHasDrivePrefix(path) || drive->index >= QVO_FILE_DRIVE_EXTRA_FIRST) &&
      qvoFileDriveOfPrefix(path) != drive->index)
    return 1;
  return qvoFileBuildHostPath(out, path, drive->index, QVO_FILE_HOST_PATH_SIZE, QVO_DEVICE_FILE);
}
