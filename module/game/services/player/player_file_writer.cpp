#include "module/game/services/player/player_file_writer.h"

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
  worker_.lock();
  stop_ = true;
  worker_.unlock();
  worker_.post();
  worker_.join();
}

void PlayerFileWriter::submit(std::string path, std::string bytes) {
  ++submitted_;
  if (!worker_.start(threadMain, this, kStackBytes)) {
    writeFileSafely(path, bytes);
    return;
  }
  worker_.lock();
  bool replaced = false;
  for (auto& [pendingPath, pendingBytes] : pending_) {
    if (pendingPath != path) continue;
    pendingBytes = std::move(bytes);
    replaced = true;
    break;
  }
  if (!replaced) pending_.emplace_back(std::move(path), std::move(bytes));
  worker_.unlock();
  if (!replaced) worker_.post();
}

void PlayerFileWriter::waitIdle() {
  if (!worker_.running()) return;
  worker_.lock();
  if (pending_.empty() && !writing_) {
    worker_.unlock();
    return;
  }
  ++idleWaiters_;
  worker_.unlock();
  worker_.waitForAnswer();
}

int32_t PlayerFileWriter::threadMain(void* self) {
  static_cast<PlayerFileWriter*>(self)->run();
  return 0;
}

void PlayerFileWriter::run() {
  for (;;) {
    worker_.waitForPost();
    worker_.lock();
    if (pending_.empty()) {
      const bool stop = stop_;
      worker_.unlock();
      if (stop) return;
      continue;
    }
    auto [path, bytes] = std::move(pending_.front());
    pending_.erase(pending_.begin());
    writing_ = true;
    worker_.unlock();

    writeFileSafely(path, bytes);

    worker_.lock();
    writing_ = false;
    if (pending_.empty()) {
      for (; idleWaiters_ > 0; --idleWaiters_) worker_.answer();
    }
    // Stop only once everything handed over has landed.
    const bool stop = stop_ && pending_.empty();
    worker_.unlock();
    if (stop) return;
  }
}
