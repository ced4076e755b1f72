// What tests reach of the splash screens beyond their face: the queue's
// length, and a reset between cases.
#pragma once

#include "host/devices/media/splash.h"

// An empty queue and a boot hook that may run again.
void qvoSplashResetForTest();

struct qvoSplashQueueTestAccess {
  // Screens queued, the one shown included.
  static size_t Count(const qvoSplashQueue& self) { return self.screens_.size(); }
};
