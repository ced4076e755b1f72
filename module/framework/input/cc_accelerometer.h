// The accelerometer, owned by the director: the application loop feeds it
// the host's readings every pass, and it hands them on as samples to its
// one delegate. The host's sensor runs only while there is a delegate.
#pragma once

#include <cstddef>
#include <cstdint>

#include "module/framework/input/cc_accelerometer_delegate.h"

namespace scene2d {

class CCAccelerometer {
 public:
  CCAccelerometer() = default;

  // Null stops the host's readings; a delegate starts them (a failed start
  // is only logged).
  void setDelegate(CCAccelerometerDelegate* delegate);
  CCAccelerometerDelegate* getDelegate() const { return delegate_; }
  // Readings in milli-g and a time in ms, to the delegate as g and seconds.
  void update(float x, float y, float z, int64_t timestampMs);

  static void* operator new(size_t size);
  static void operator delete(void* block);

 private:
  CCAccelerometerDelegate* delegate_ = nullptr;  // not owned
  CCAcceleration acceleration_;
};

}  // namespace scene2d
