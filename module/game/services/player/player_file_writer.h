// The one writer of player files. The engine thread serialises a file at
// once and hands its bytes over; a thread of its own writes them in the
// safe order (safe_file.h), so no frame waits for the disk. A snapshot
// still pending is replaced by a newer one of its file, so the last always
// lands. Whoever reads, deletes or renames a player file waits for the
// writer to be idle first. Without the thread extension (or when no thread
// can be made) every file is written before submit returns.
#pragma once

#include <cstdint>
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

  // Snapshots handed over so far, each counted once.
  uint64_t submittedCount() const { return submitted_; }
  // Whether a thread writes (false: files are written in submit).
  bool threaded() const { return worker_.running(); }

 private:
  PlayerFileWriter() = default;
  ~PlayerFileWriter();
  static int32_t threadMain(void* self);
  void run();

  // Posted for each new pending file and for stop; answers once per idle
  // waiter when the queue empties.
  QkWorkerThread worker_;
  // Guarded by the worker's lock.
  std::vector<std::pair<std::string, std::string>> pending_;
  bool writing_ = false;
  bool stop_ = false;
  int idleWaiters_ = 0;
  uint64_t submitted_ = 0;
};
