// The one writer of player files. The engine thread serialises a file at
// once and hands its bytes over; a thread of its own writes them in the
// safe order (safe_file.h), so no frame waits for the disk. Files land in
// the order they were handed over: an operation that changes two files
// hands them over in the order its safe sequence needs, and a kill can only
// cut that sequence, never reorder it. So a newer snapshot replaces a
// pending one only while that is the last handed over. Whoever reads,
// deletes or renames a player file waits for the writer to be idle first.
// Without the thread extension (or when no thread can be made) every file
// is written before submit returns.
//
// A file that cannot be written (a full disk, a read-only folder) keeps its
// previous copy; the writer says so on standard error, once until a save of
// that file lands again.
//
// A file that is on disk but cannot be read (no permission, a foreign
// owner) is not a missing one: what it holds is unknown, so neither it nor
// its ".new" and ".bak" is ever saved over, renamed or deleted, and the
// game plays on with what it could read. The same holds for every file of
// a folder that is there but cannot be listed. Standard error says so once.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "module/engine/ext/worker_thread.h"

// The folder of every player file.
inline constexpr char kSavesFolder[] = "./Saves/";

class PlayerFileWriter {
 public:
  // The writer, made on first use (its thread starts with the first file).
  static PlayerFileWriter* instance();
  // Drains, stops and joins the writer, then frees it: the end of the
  // process (so a quit never loses the last save) and of each test.
  static void shutdown();

  void submit(std::string path, std::string bytes);
  // Returns once nothing is pending or being written.
  void waitIdle();
  // Waits until idle; whether the last save of the file handed over landed
  // (true for a file never handed over).
  bool waitForLanding(const std::string& path);
  // Tells the writer how a save of the file that did not go through it
  // ended, so that a failure is said once on standard error as its own are.
  void noteSaveResult(const std::string& path, bool landed);

  // Keeps the file at `path` (with every name that starts with it: its
  // ".new", ".bak" and copies kept aside), or the folder when `path` ends
  // in '/', as it is for the rest of the process: its saves are dropped
  // and nothing renames or deletes it. `unreadable` (the path or one of its
  // copies) and `reason` are said once on standard error.
  void keepAsItIs(const std::string& path, const std::string& unreadable, const std::string& reason);
  // Keeps a file that is not on disk missing for the rest of the process,
  // saying nothing: its saves are dropped.
  void keepMissing(const std::string& path);
  bool keptAsItIs(const std::string& path);
  // Lists the folder, once per process: one that is there but cannot be
  // listed is kept as it is.
  void checkFolder(const std::string& folder);

 private:
  friend struct PlayerFileWriterTestAccess;
  PlayerFileWriter() = default;
  ~PlayerFileWriter();
  static int32_t threadMain(void* self);
  void run();
  void lock();
  void unlock();
  // Adds the path to those kept; false when it was kept already.
  bool keep(const std::string& path);
  // Writes one file and notes how it ended.
  void land(const std::string& path, const std::string& bytes);

  // Its posts: each new pending file, and stop. Its answers: one per idle
  // waiter when the queue empties.
  QkWorkerThread worker_;
  // Guarded by the worker's lock.
  std::vector<std::pair<std::string, std::string>> pending_;
  bool writing_ = false;
  bool stop_ = false;
  int idleWaiters_ = 0;
  uint64_t submitted_ = 0;
  // Files whose last save failed; each was said once.
  std::set<std::string> failing_;
  // Files and folders kept as they are, and the folders checked.
  std::set<std::string> kept_;
  std::set<std::string> checkedFolders_;
};
