// What tests read of ImageDecodeAhead beyond its public face.
#pragma once

#include <algorithm>
#include <chrono>
#include <thread>

#include "module/framework/textures/image_decode_ahead.h"

namespace scene2d {

struct ImageDecodeAheadTestAccess {
  // Waits until the thread runs no decode; false after a generous time.
  // A test that lets a held decode go waits here before it frees the
  // decoder, so that a starved thread is not taken for a stuck one.
  static bool waitUntilIdle(ImageDecodeAhead& self) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      self.queue_->worker.lock();
      const bool decoding = std::any_of(self.queue_->jobs.begin(), self.queue_->jobs.end(), [](const auto& job) {
        return job->state == ImageDecodeAhead::State::kDecoding;
      });
      self.queue_->worker.unlock();
      if (!decoding) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
};

}  // namespace scene2d
