// A fake host for the module's unit tests. It builds a real qvoApiRecord
// from test functions (files in memory, a manual clock, a settings map,
// captured debug output, registrable extension tables, scripted sockets)
// and binds the module through its real entry, so tests run the real
// binding and stubs.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "abi/qvo_abi.h"
#include "module/engine/api/api_stubs.h"

namespace qkfake {

struct File {
  std::string bytes;
  int64_t modifiedMs = 0;
};

struct OpenFile {
  std::string path;
  size_t position = 0;
  bool canRead = false;
  bool canWrite = false;
  bool append = false;
  // A read-only file over a caller's buffer (qvoFileOpenFromMemory), in
  // place of a path's bytes.
  const char* memory = nullptr;
  size_t memoryLength = 0;
};

struct Socket {
  int32_t type = 0;
  bool open = true;
  std::deque<uint8_t> incoming;
  bool peerClosed = false;
  int32_t failWith = 0;  // a socket error every receive reports, when set
  qkapi::QkSocketCallback readable = nullptr;
  void* readableUserData = nullptr;
  int recvCalls = 0;
};

struct Registration {
  qvoCallback function;
  void* userData;
};

struct Print {
  int32_t x, y;
  std::string text;
};

class FakeHost {
 public:
  static FakeHost& get();

  // Clears every fake state and every binding the module made, then binds
  // the module with a full record. The module's run-time layer is not started.
  void reset();
  // A record whose slots all carry fake functions except the omitted names
  // (their hashes are changed so that nothing binds them).
  const qvoApiRecord* record(const std::set<std::string>& omit = {});
  // Binds the module through _QkAppEntry; the warning text or null.
  const char* bind(const std::set<std::string>& omit = {});
  // The fake function of a slot name (null for names the fake answers 0).
  static void* function(const std::string& name);
  // A test's own functions for slot names, in place of the fake's; they
  // take effect at the next bind and go at reset.
  std::map<std::string, void*> replaced;

  // ---- settings ----
  void setSetting(const std::string& section, const std::string& name, const std::string& value);
  std::map<std::string, std::string> settings;  // "section\nname", lower case
  std::vector<std::string> settingReads;        // names asked for, in order

  // ---- debug output ----
  std::vector<std::string> output;  // qvoDebugOutputString texts
  std::vector<std::pair<int32_t, std::string>> asserts;
  std::vector<std::pair<int32_t, std::string>> errorShows;
  std::vector<std::string> traces;
  std::vector<Print> prints;
  std::string allOutput() const;

  // ---- files ----
  std::map<std::string, File> files;
  std::set<std::string> directories;
  std::map<int32_t, OpenFile> openFiles;  // handles 1000-1031
  std::vector<std::pair<std::string, std::string>> openRequests;  // path, mode
  std::map<std::string, int32_t> openErrors;  // paths whose open fails with that error
  std::map<std::string, int32_t> listErrors;  // folders whose listing fails with that error
  int32_t fileError = 0;
  int fileFlushes = 0;
  std::map<std::string, int> existenceChecks;  // qvoFileCheckExists calls by path
  // File operations (open, write, flush, close, delete, rename, make
  // folder) that still succeed; once it reaches 0 every further one fails
  // and changes nothing, as after a crash. -1: no limit.
  int32_t fileOpsLeft = -1;
  std::vector<std::pair<std::string, std::string>> renames;  // old, new; in order
  // Bytes the files may still grow by: a write that does not fit stores
  // what fits and fails, as on a full disk; deleting and truncating give
  // space back. -1: no limit (fake_host_file_limits.cpp).
  int64_t diskSpaceLeft = -1;
  // Folders, as the paths in them start ("./Saves/"), in which nothing can
  // be created, written, renamed or deleted (error 1003, as the host's).
  std::set<std::string> readOnlyFolders;
  // Folder listings not closed yet.
  int openListings = 0;
  // While flushes are held, qvoFileFlush waits (on whatever thread calls
  // it) until they are released (fake_host_file_safety.cpp).
  void holdFlushes();
  void releaseFlushes();
  // Waits until some flush is held; false after a generous time-out.
  bool waitForHeldFlush();

  // ---- clock and device ----
  int64_t nowMs = 0;
  int64_t utcMs = 0;
  std::map<int32_t, int32_t> deviceInts;  // qvoDeviceSetInt
  // qvoDeviceGetString answers; "" for the others, as the host (fake_host_device.cpp).
  std::map<int32_t, std::string> deviceStrings;
  std::vector<int32_t> deviceExits;
  int yieldsUntilEvent = 0;
  std::function<void()> onYieldUntilEvent;

  // ---- memory ----
  int32_t currentHeap = 0;
  std::map<void*, int32_t> liveBlocks;  // block -> heap it came from
  bool failNextAllocation = false;
  std::vector<qvoUserMemMgr> userMemMgrs;  // what the module installed, in order (null as zeros)
  size_t liveCount() const;

  // ---- extensions ----
  void registerExtension(const std::string& name, std::vector<void*> table);
  std::map<uint32_t, std::vector<void*>> extensions;  // by folded name hash
  std::vector<uint32_t> extRequests;                  // ids asked for
  // Registers the thread extension: std::mutex-backed locks.
  // Threads are real threads; semaphores count (fake_host_threads.cpp).
  void registerThreadExtension();
  int semaphorePosts = 0;
  int threadsCreated = 0;
  int threadsJoined = 0;
  int threadsDetached = 0;

  // ---- registrations of device callbacks ----
  std::map<int32_t, Registration> keyboard;
  std::map<std::pair<qvoCallback, void*>, uint32_t> timers;  // -> due in ms
  int32_t keyboardCharactersOn = 0;

  // ---- surface ----
  int32_t surfaceWidth = 120;
  int32_t surfaceHeight = 36;
  int32_t surfaceRotation = 0;   // quarter turns
  int32_t surfacePixelType = 5;
  std::vector<uint8_t> surfacePixels;
  int surfaceShows = 0;

  // ---- sockets ----
  std::map<int32_t, Socket> sockets;  // handles 3000-3031
  int32_t socketError = 0;

  std::recursive_mutex lock;

 private:
  FakeHost() = default;
  qvoApiRecord record_{};
  std::vector<uint32_t> hashes_;
  std::vector<void*> functions_;
};

// The fake thread extension's lock table, for tests that look at it.
int fakeThreadLocksInUse();
// Waits until every thread made through the fake waits, with no time-out,
// on a semaphore that nothing has raised: what was handed to them is done.
// False after a generous time-out.
bool fakeThreadsWaitUntilIdle();
// Forgets the ids the fake gave to threads; the next caller becomes 4000.
void fakeThreadResetIds();

}  // namespace qkfake

// What the test build's gameMain saw and does.
struct TestGameMain {
  int argc = -1;
  std::vector<std::string> argv;
  bool argvEndsWithNull = false;
  int result = 0;
  std::function<void()> body;
};
TestGameMain& testGameMain();
