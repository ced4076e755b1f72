// The host back end: the operations of host-folder drives over the OS file
// system, and the few OS services the drive set-up needs. The generic file
// code reaches the OS only through this interface.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/core/file/drives/drives.h"

// The operation table of host-folder drives (kind 0, called directly).
const qvoFileSysOps* qvoFileHostOps();
// Frees every host file slot, closing what is still open.
void qvoFileHostReset();

// The name of a host path as stored on disk: each component that does not
// exist exactly is matched without regard to case. Components that match
// nothing are kept as given. 0, or 1 when `out` is too small.
int qvoFileHostResolveCase(const char* path, char* out, size_t outSize);

// Copies a file; the destination keeps the source's stored name and must
// not exist. 0 copied, 1 failed.
int qvoFileCopyHostFile(const char* source, const char* destination);

bool qvoFileHostIsDirectory(const char* hostPath);
int qvoFileHostMakeDirectory(const char* hostPath);  // one level; 0 done
int qvoFileHostCurrentFolder(char* out, size_t outSize);  // 0, or 1 when it does not fit

// The temporary folder of this user, with a trailing separator: a private
// folder (mode 0700, owned by the user) under $TMPDIR or /tmp, never the
// shared folder itself. 0, or 1 when no safe folder can be had.
int qvoFileHostTempFolder(char* out, size_t outSize);
// Restricts an existing folder of ours to its owner (0700). 0 done.
int qvoFileHostMakePrivate(const char* hostPath);
