#include "host/stand_in/posix_process/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

bool qvoDataFolderLockTake(const char* folder) {
  const std::string path = std::string(folder) + "/" + qvoDataFolderLockName;
  // Close-on-exec: a program the game starts (a browser from a link) must
  // not hold the lock past the game's end. A lock file that cannot be
  // written (made by another user) still takes a lock when opened to read.
  int file = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (file < 0) file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return true;
  int result;
  do {
    result = flock(file, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return true;  // held, never closed: until the process ends
  const bool heldElsewhere = errno == EWOULDBLOCK;
  close(file);
  return !heldElsewhere;
}
