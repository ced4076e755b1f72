/*
 * Holds a move's frames, read from its frame file, and answers frame-range and interval queries
 * over them. loadFrames fills frames_, and effectiveEndFrame and appendFrames take their limits
 * from that list.
 */
#include "module/game/body/moves/move.h"

#include <algorithm>
#include <cstring>

#include "module/engine/api/api_stubs.h"
#include "module/framework/base/cc_log.h"

int32_t Move::effectiveEndFrame() const {
  const uint32_t count = uint32_t(frames_.size());
  // Casting to unsigned turns a negative end into a huge value. With 40 frames, endFrame_ -1
  // compares as 4294967295 > 40 and yields 40, while 25 stays 25.
  return uint32_t(int32_t(endFrame_)) > count ? int32_t(count) : endFrame_;
}

void Move::appendFrames(int32_t first, int32_t last, std::vector<MoveFrame>& out) const {
  out.clear();
  const int32_t lastFrame = frameCount() - 1;
  // With 40 frames lastFrame is 39, so a last of 0 or 50 becomes 39. With no frames lastFrame is
  // -1 and the loop adds nothing.
  if (last <= 0 || last > lastFrame) last = lastFrame;
  for (int32_t frame = std::max(first, 0); frame <= last; ++frame) out.push_back(frames_[size_t(frame)]);
}

void Move::intervalsAt(const Move* move, int32_t frame, std::vector<const MoveInterval*>& out) {
  out.clear();
  if (!move) return;
  for (const auto& interval : move->intervals_)
    if (interval->start() <= frame && frame <= interval->end()) out.push_back(interval.get());
}

void Move::loadFrames(const std::string& fileName) {
  const qvoFile file = qkapi::qvoFileOpen(fileName.c_str(), "rb");
  if (!file) return;
  // One read of the whole file into one buffer, decoded in one pass.
  const int32_t size = qkapi::qvoFileGetSize(file);
  void* buffer = size > 0 ? qkapi::qvoMallocBase(size_t(size)) : nullptr;
  bool read = false;
  if (buffer) {
    std::memset(buffer, 0, size_t(size));
    read = qkapi::qvoFileRead(buffer, size, 1, file) == 1;
  }
  // A failed read gives the decoder a length of 0 instead of the size of the zeroed buffer.
  MoveFrameData data(static_cast<const uint8_t*>(buffer), read ? size_t(size) : 0);
  if (data.valid()) {
    frames_ = std::move(data.frames());
  } else {
    frames_.clear();
    scene2d::ccLog("Move frame file %s is cut short or damaged; the move keeps no frames", fileName.c_str());
  }
  if (buffer) qkapi::qvoFreeBase(buffer);
  qkapi::qvoFileClose(file);
}
