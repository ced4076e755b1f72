// What receives the accelerometer's samples.
#pragma once

namespace scene2d {

// One sample: x, y and z in g, and when it was taken, in seconds.
struct CCAcceleration {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  double timestamp = 0.0;
};

class CCAccelerometerDelegate {
 public:
  virtual void didAccelerate(const CCAcceleration& acceleration) = 0;

 protected:
  ~CCAccelerometerDelegate() = default;
};

}  // namespace scene2d
