// What tests read of CCNotificationCenter beyond its public face.
#pragma once

#include "module/framework/base/cc_array.h"
#include "module/framework/input/cc_notification_center.h"

namespace scene2d {

struct CCNotificationCenterTestAccess {
  static uint32_t observerCount(const CCNotificationCenter& self) { return self.observers_->count(); }
};

}  // namespace scene2d
