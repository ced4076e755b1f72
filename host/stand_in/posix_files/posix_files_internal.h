// Shared by the files of the POSIX file stand-in: the room a resolved path
// takes, and making written data and new names durable.
#pragma once

#include <cstddef>
#include <string>

#include "host/core/file/drives/drives.h"

// A drive path resolved to a host path: room for the drive's folder and
// the path within it.
constexpr size_t QVO_POSIX_RESOLVED_PATH_SIZE = 2 * QVO_FILE_HOST_PATH_SIZE;

// Makes what was written through `descriptor` durable: 0 done, else the
// errno of the failure. The sync runs on a duplicate of the descriptor
// with the API lock let go: a slow disk holds up no other thread, and a
// close of the file meanwhile cannot hand its number to another file.
int qvoPosixSyncOutsideEngine(int descriptor);
// The same for the entries of the folder that holds `path` (after a
// rename), on a descriptor of its own.
int qvoPosixSyncFolderOutsideEngine(const std::string& path);

// The same with the API lock kept (the host's own records): a descriptor,
// or `path` opened with `flags` for the sync.
int qvoPosixSync(int descriptor);
int qvoPosixSyncPath(const char* path, int flags);
// The folder part of a path ("." for a bare name).
std::string qvoPosixFolderOf(const std::string& path);

// Every sync of this stand-in calls this function: fsync, or a test's.
using qvoPosixSyncFn = int (*)(int descriptor);
extern qvoPosixSyncFn qvoPosixSyncCall;
