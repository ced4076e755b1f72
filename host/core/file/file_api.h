// The file API of the system layer.
#pragma once

#include <cstdint>

struct qvoFileList;

// 1 when the path is an existing file, else 0.
uint8_t qvoFileCheckExists(const char* path);

// A listing of a directory, or null.
qvoFileList* qvoFileListDirectory(const char* path);
// 0 with the next name in `out`, 1 when no name is left.
int32_t qvoFileListNext(qvoFileList* listing, char* out, int32_t size);
int32_t qvoFileListClose(qvoFileList* listing);
