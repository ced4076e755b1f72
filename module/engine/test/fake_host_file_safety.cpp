// The fake host's pieces for testing safe saves: renaming (which, as the
// host's, refuses an existing target), a switch that makes every file
// operation after the k-th fail as if the process had died there, and
// flushes that can be held to catch a writer in the middle of a save.
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "module/engine/test/fake_host.h"
#include "module/engine/test/fake_host_internal.h"

namespace qkfake {
namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

std::mutex g_flushMutex;
std::condition_variable g_flushChanged;
bool g_flushesHeld = false;
int g_flushesWaiting = 0;

int32_t fileRename(const char* oldPath, const char* newPath) {
  Guard guard(host().lock);
  if (!oldPath || !newPath) return failFileCall(kFileErrorParam, 1);
  if (!fileOperationAllowed()) return 1;
  auto source = host().files.find(oldPath);
  if (source == host().files.end()) return failFileCall(kFileErrorNotFound, 1);
  if (host().files.count(newPath) || host().directories.count(newPath)) return failFileCall(kFileErrorExists, 1);
  if (inReadOnlyFolder(oldPath) || inReadOnlyFolder(newPath)) return 1;
  File moved = std::move(source->second);
  host().files.erase(source);
  host().files[newPath] = std::move(moved);
  host().renames.emplace_back(oldPath, newPath);
  return 0;
}

}  // namespace

bool fileOperationAllowed() {
  int32_t& left = host().fileOpsLeft;
  if (left == 0) {
    host().fileError = kFileErrorDead;
    return false;
  }
  if (left > 0) --left;
  return true;
}

void waitWhileFlushesHeld() {
  std::unique_lock<std::mutex> lock(g_flushMutex);
  if (!g_flushesHeld) return;
  ++g_flushesWaiting;
  g_flushChanged.notify_all();
  g_flushChanged.wait(lock, [] { return !g_flushesHeld; });
  --g_flushesWaiting;
}

void FakeHost::holdFlushes() {
  std::lock_guard<std::mutex> lock(g_flushMutex);
  g_flushesHeld = true;
}

void FakeHost::releaseFlushes() {
  std::lock_guard<std::mutex> lock(g_flushMutex);
  g_flushesHeld = false;
  g_flushChanged.notify_all();
}

bool FakeHost::waitForHeldFlush() {
  std::unique_lock<std::mutex> lock(g_flushMutex);
  return g_flushChanged.wait_for(lock, std::chrono::seconds(30), [] { return g_flushesWaiting > 0; });
}

void addFileSafetyFunctions(std::map<std::string, void*>& functions) {
  functions["qvoFileRename"] = reinterpret_cast<void*>(fileRename);
}

}  // namespace qkfake
