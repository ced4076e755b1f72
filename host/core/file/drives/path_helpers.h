// Path helpers of the file system, also used by the loader, the extension
// loader and the GL library binding. Paths are texts with '/' or '\'
// separators and an optional drive prefix ("ram://").
#pragma once

#include <cstddef>

// In place: '\' becomes '/', A-Z become a-z unless `keepCase`, "." and ".."
// steps and doubled separators go, trailing blanks and '/' go. An empty
// path stays empty; a bare path that becomes empty is "." (or "/").
char* qvoPathNormalise(char* path, bool keepCase);
// Cut at the last separator (and the separators directly before it); ""
// without one. `out` may be `path`.
char* qvoPathDirName(const char* path, char* out);
// The last component (out: 256 bytes); without `keepExtension` cut at its
// first '.'.
char* qvoPathFileName(const char* path, char* out, bool keepExtension);
// The text after the last '.' of the whole path, or "".
char* qvoPathExtension(const char* path, char* out);
// Appends `component` with exactly one separator between, within `size`.
char* qvoPathJoin(char* path, const char* component, size_t size);
bool qvoPathHasDrivePrefix(const char* path);
// Everything after the first "://" (the path itself without one).
const char* qvoPathStripDrivePrefix(const char* path);
