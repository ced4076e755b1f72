// What tests reach of the splash screens beyond their face: the queue's
// length, and a reset between cases.
#pragma once

#include "host/devices/media/splash.h"

struct qvoSplashQueueTestAccess {
  // Screens queued, the one shown included.
  static size_t Count(const qvoSplashQueue& self) { return self.screens_.size(); }
  // An empty queue and a boot start that may run again.
  static void Reset(qvoSplashQueue& self) {
    self.screens_.clear();
    self.started_ = false;
  }
};
