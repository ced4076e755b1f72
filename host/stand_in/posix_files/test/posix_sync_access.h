// The sync tests give the POSIX files stand-in in place of fsync.
#pragma once

#include <unistd.h>

#include "host/stand_in/posix_files/posix_files_internal.h"

struct qvoPosixSyncTestAccess {
  // Replaces fsync with one that holds or fails; null restores fsync. Set it
  // while no sync runs.
  static void SetSync(qvoPosixSyncFn sync) { qvoPosixSyncCall = sync ? sync : fsync; }
};
