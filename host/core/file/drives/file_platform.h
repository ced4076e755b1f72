// The platform's file services: the operations of host-folder drives over
// the OS file system, and the few OS services the drive set-up needs. The
// generic file code reaches the OS only through this interface; the POSIX
// stand-in (host/stand_in/posix_files) provides it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/core/file/drives/drives.h"

// The operation table of host-folder drives (kind 0, called directly).
const qvoFileSysOps* qvoFileHostOps_platform();
// Frees every host file slot, closing what is still open.
void qvoFileHostReset_platform();

// The name of a host path as stored on disk: each component that does not
// exist exactly is matched without regard to case. Components that match
// nothing are kept as given. 0, or 1 when `out` is too small.
int qvoFileHostResolveCase_platform(const char* path, char* out, size_t outSize);

// Copies a file; the destination keeps the source's stored name and must
// not exist. 0 copied, 1 failed.
int qvoFileCopyHostFile_platform(const char* source, const char* destination);

bool qvoFileHostIsDirectory_platform(const char* hostPath);
int qvoFileHostMakeDirectory_platform(const char* hostPath);  // one level; 0 done
int qvoFileHostCurrentFolder_platform(char* out, size_t outSize);  // 0, or 1 when it does not fit

// The temporary folder of this user, with a trailing separator: a private
// folder (mode 0700, owned by the user) under $TMPDIR or /tmp, never the
// shared folder itself. 0, or 1 when no safe folder can be had.
int qvoFileHostTempFolder_platform(char* out, size_t outSize);
// Restricts an existing folder of ours to its owner (0700). 0 done.
int qvoFileHostMakePrivate_platform(const char* hostPath);

// ---- files that must survive a crash (the host's own records) -----------------------
// Makes a written file's bytes durable: 0 done.
int qvoFileHostSync_platform(const char* hostPath);
// Puts the file `source` in the place of `target` at once (the POSIX
// rename), then makes the replacement durable with its folder: 0 done (the
// folder's sync failing loses nothing, and counts as done).
int qvoFileHostReplace_platform(const char* source, const char* target);
// Writes a new file that only its owner may read (mode 0600), synced: 0
// done.
int qvoFileHostWritePrivate_platform(const char* hostPath, const void* data, size_t size);
int qvoFileHostRemove_platform(const char* hostPath);  // 0 done

enum class qvoFileHostRead { kRead, kAbsent, kUnreadable, kTooLarge };
// A whole regular file of at most `maxSize` bytes into `out`; a path that
// is no regular file is unreadable.
qvoFileHostRead qvoFileHostReadWhole_platform(const char* hostPath, size_t maxSize, std::vector<uint8_t>* out);
