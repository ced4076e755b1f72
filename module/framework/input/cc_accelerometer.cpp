/*
 * Passes the host's accelerometer readings to one delegate, turning milli-g into g and
 * milliseconds into seconds. Setting or clearing the delegate starts or stops the host's sensor,
 * and update does nothing while there is no delegate.
 */
#include "module/framework/input/cc_accelerometer.h"

#include "module/engine/api/api_stubs.h"
#include "module/framework/base/cc_memory.h"
#include "module/framework/base/cc_log.h"

namespace scene2d {

void* CCAccelerometer::operator new(size_t size) { return ccAllocate(size); }

void CCAccelerometer::operator delete(void* block) { ccFree(block); }

void CCAccelerometer::setDelegate(CCAccelerometerDelegate* delegate) {
  delegate_ = delegate;
  if (!delegate) {
    qkapi::qvoAccelerometerStop();
    return;
  }
  if (qkapi::qvoAccelerometerStart() != 0) ccLog("qvoAccelerometerStart() - ERROR\n");
}

void CCAccelerometer::update(float x, float y, float z, int64_t timestampMs) {
  if (!delegate_) return;
  // Each reading is divided by 1000: 981 milli-g gives 0.981 g, and a timestamp of 1500 ms gives
  // 1.5 s.
  acceleration_.x = double(x) / 1000.0;
  acceleration_.y = double(y) / 1000.0;
  acceleration_.z = double(z) / 1000.0;
  acceleration_.timestamp = double(timestampMs) / 1000.0;
  delegate_->didAccelerate(acceleration_);
}

}  // namespace scene2d
