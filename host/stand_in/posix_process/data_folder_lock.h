// One game at a time on a data folder. Two copies writing the same saves
// and settings would each replace what the other wrote, and the last
// writer would win. The first copy holds an advisory lock (flock) on
// "data_folder.lock" in the folder for as long as its process lives; the
// kernel lets go of it when the process ends, however it ends (SIGKILL
// included), so a lock file left behind never blocks a start.
#pragma once

// The lock file's name in the data folder.
inline constexpr char qvoDataFolderLockName[] = "data_folder.lock";

// Takes the folder's lock and holds it until the process ends. False only
// when another process holds it. A folder where the lock file can be
// neither made nor opened (read-only, another owner's), or whose file
// system has no locks, is let through: nothing can be kept from it.
bool qvoDataFolderLockTake(const char* folder);
