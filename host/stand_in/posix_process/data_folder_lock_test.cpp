// The data folder's lock: a folder another process holds refuses the
// start, and nothing else does, not even a lock file a killed copy left
// or one a program the game started could have kept.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "host/stand_in/posix_process/data_folder_lock.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

class DataFolderLockTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("qvo_data_folder_lock_" + std::to_string(getpid()));
    fs::remove_all(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  // A fresh folder of the case's own.
  fs::path freshFolder(const std::string& name) {
    const fs::path folder = folder_ / name;
    fs::create_directories(folder);
    return folder;
  }
  fs::path lockFile(const fs::path& folder) { return folder / qvoDataFolderLockName; }

  fs::path folder_;
};

// The lock taken in a child process, as another copy of the game would.
// Runs `whileHeld` there, then ends the child; true when it took the lock.
bool takenByAnotherProcess(const fs::path& folder, const std::function<void()>& whileHeld = [] {}) {
  const pid_t child = fork();
  if (child == 0) {
    const bool taken = qvoDataFolderLockTake(folder.c_str());
    whileHeld();
    _exit(taken ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(DataFolderLockTest, OnlyAFolderAnotherProcessHoldsRefusesTheStart) {
  struct Case {
    const char* what;
    std::function<fs::path()> folder;
    bool takes;
  };
  int held = -1;
  const Case cases[] = {
      {"a folder never used", [this] { return freshFolder("new"); }, true},
      {"the lock file a killed copy left",
       [this] {
         const fs::path folder = freshFolder("left");
         std::ofstream(lockFile(folder)) << "";
         return folder;
       },
       true},
      {"a folder another process holds",
       [&] {
         const fs::path folder = freshFolder("held");
         held = open(lockFile(folder).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
         EXPECT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
         return folder;
       },
       false},
      {"a folder where no lock file can be made", [this] { return folder_ / "absent"; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::create_directories(folder_);
    EXPECT_EQ(takenByAnotherProcess(c.folder()), c.takes);
  }
  close(held);
}

TEST_F(DataFolderLockTest, AProgramTheGameStartedDoesNotKeepTheLock) {
  const fs::path folder = freshFolder("spawned");
  // The child holds the lock, starts a program that outlives it, and ends.
  pid_t sleeper = 0;
  int sleeperPipe[2];
  ASSERT_EQ(pipe(sleeperPipe), 0);
  EXPECT_TRUE(takenByAnotherProcess(folder, [&] {
    char sleep[] = "sleep", seconds[] = "30";
    char* words[] = {sleep, seconds, nullptr};
    pid_t spawned = 0;
    if (posix_spawnp(&spawned, "sleep", nullptr, nullptr, words, environ) == 0)
      (void)!write(sleeperPipe[1], &spawned, sizeof spawned);
  }));
  ASSERT_EQ(read(sleeperPipe[0], &sleeper, sizeof sleeper), ssize_t(sizeof sleeper));
  close(sleeperPipe[0]);
  close(sleeperPipe[1]);

  EXPECT_TRUE(takenByAnotherProcess(folder)) << "the program still runs, and must not hold the lock";
  kill(sleeper, SIGKILL);
}

}  // namespace
