#include "module/game/services/player/player_file_writer.h"

#include <algorithm>

#include "module/engine/api/api_stubs.h"
#include "module/engine/util/notice.h"
#include "module/game/services/player/safe_file.h"

namespace {

PlayerFileWriter* g_writer = nullptr;
// The writer only calls the file API: a small stack does.
constexpr uint32_t kStackBytes = 64 * 1024;

}  // namespace

PlayerFileWriter* PlayerFileWriter::instance() {
  if (!g_writer) g_writer = new PlayerFileWriter;
  return g_writer;
}

void PlayerFileWriter::shutdown() {
  delete g_writer;
  g_writer = nullptr;
}

PlayerFileWriter::~PlayerFileWriter() {
  if (!worker_.running()) return;
  lock();
  stop_ = true;
  unlock();
  worker_.post();
  worker_.join();
}

void PlayerFileWriter::lock() { worker_.lock(); }
void PlayerFileWriter::unlock() { worker_.unlock(); }

void PlayerFileWriter::submit(std::string path, std::string bytes) {
  if (keptAsItIs(path)) return;
  ++submitted_;
  if (!worker_.start(threadMain, this, kStackBytes)) {
    land(path, bytes);
    return;
  }
  lock();
  // Only the last file handed over may be replaced: a copy replaced further
  // up would land before files handed over after it.
  const bool replaced = !pending_.empty() && pending_.back().first == path;
  if (replaced)
    pending_.back().second = std::move(bytes);
  else
    pending_.emplace_back(std::move(path), std::move(bytes));
  unlock();
  if (!replaced) worker_.post();
}

void PlayerFileWriter::waitIdle() {
  if (!worker_.running()) return;
  lock();
  if (pending_.empty() && !writing_) {
    unlock();
    return;
  }
  ++idleWaiters_;
  unlock();
  worker_.waitForAnswer(-1);
}

bool PlayerFileWriter::waitForLanding(const std::string& path) {
  waitIdle();
  lock();
  const bool landed = failing_.count(path) == 0;
  unlock();
  // A file kept as it is never lands.
  return landed && !keptAsItIs(path);
}

void PlayerFileWriter::noteSaveResult(const std::string& path, bool landed) {
  lock();
  const bool firstFailure = !landed && failing_.insert(path).second;
  if (landed) failing_.erase(path);
  unlock();
  // Not only a debug line: whoever runs the game learns that progress is
  // not being kept.
  if (firstFailure)
    QkNotice("Cannot save %s: the previous copy is kept, and the next save tries again\n", path.c_str());
}

bool PlayerFileWriter::keep(const std::string& path) {
  lock();
  const bool first = kept_.insert(path).second;
  unlock();
  return first;
}

void PlayerFileWriter::keepMissing(const std::string& path) { keep(path); }

void PlayerFileWriter::keepAsItIs(const std::string& path, const std::string& unreadable, const std::string& reason) {
  if (!keep(path)) return;
  // Lines for the player, as a failing save's: the debug output's log is
  // not where anyone looks for why progress is not being kept.
  if (path.back() == '/')
    QkNotice("Cannot list %s (%s): nothing in it is changed, and nothing is saved there until it can be listed\n",
             path.c_str(), reason.c_str());
  else
    QkNotice("Cannot read %s (%s): %s, its .new and its .bak are left as they are, and nothing is saved over them "
             "until it can be read\n",
             unreadable.c_str(), reason.c_str(), path.c_str());
}

bool PlayerFileWriter::keptAsItIs(const std::string& path) {
  lock();
  const bool kept = std::any_of(kept_.begin(), kept_.end(),
                                [&](const std::string& prefix) { return path.compare(0, prefix.size(), prefix) == 0; });
  unlock();
  return kept;
}

void PlayerFileWriter::checkFolder(const std::string& folder) {
  if (!checkedFolders_.insert(folder).second) return;
  if (qvoFileList* listing = qkapi::qvoFileListDirectory(folder.c_str())) {
    qkapi::qvoFileListClose(listing);
    return;
  }
  const int32_t error = qkapi::qvoFileGetError();
  // A folder that is not there yet holds nothing to keep.
  if (qkapi::qvoFileGetFileInt(folder.c_str(), 1) == 1) keepAsItIs(folder, folder, fileErrorReason(error));
}

void PlayerFileWriter::land(const std::string& path, const std::string& bytes) {
  noteSaveResult(path, writeFileSafely(path, bytes));
}

int32_t PlayerFileWriter::threadMain(void* self) {
  static_cast<PlayerFileWriter*>(self)->run();
  return 0;
}

void PlayerFileWriter::run() {
  for (;;) {
    worker_.waitForPost();
    lock();
    if (pending_.empty()) {
      const bool stop = stop_;
      unlock();
      if (stop) return;
      continue;
    }
    auto [path, bytes] = std::move(pending_.front());
    pending_.erase(pending_.begin());
    writing_ = true;
    unlock();

    land(path, bytes);

    lock();
    writing_ = false;
    if (pending_.empty()) {
      for (; idleWaiters_ > 0; --idleWaiters_) worker_.answer();
    }
    // Stop only once everything handed over has landed.
    const bool stop = stop_ && pending_.empty();
    unlock();
    if (stop) return;
  }
}
