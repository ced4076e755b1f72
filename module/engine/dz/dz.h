// dz archives: mounted archive files whose contents every reader opens
// through the host's ordinary file API, because the archive code registers
// itself as a read-only user file system on the first attach.
#pragma once

#include <cstdint>

#include "abi/qvo_abi.h"

// Results of the dz operations.
enum QkDzResult : int {
  QK_DZ_OK = 0,
  QK_DZ_NO_MEMORY = 1,
  QK_DZ_CANNOT_READ = 2,
  QK_DZ_BAD_FORMAT = 3,  // also a method no codec decodes, or an invalid stream
  QK_DZ_FULL = 5,        // 32 archives mounted; also a read before any chunk was selected
};

constexpr int QK_DZ_MAX_ARCHIVES = 32;

// Mounts the archive file at `path` (a drive path or a bare name).
int QkDzAttach(const char* path);
// Unmounts the first archive attached under `path` ('/' and '\' alike, case
// counting); returns the number of archives still mounted.
int QkDzDetach(const char* path);
void QkDzDetachAll();
// Opens the archive file at `path` as a mount would, checks that every
// chunk's data lies inside its part file, and closes it again: QK_DZ_OK
// when the whole archive can be read, else the first fault found. Nothing
// is mounted. For a file from outside, before it takes an archive's place.
int QkDzCheck(const char* path);
// Mounts the archive named by setting `autoload` of section `dz` when that
// file exists; once per process.
void QkDzAutoload();
// Hands the dz file system to the host; the first attach calls it.
void QkDzRegisterFileSys();
// Opens a part file of an archive for reading.
qvoFile QkDzOpenPart(const char* name);
