// An accelerometer delegate that keeps every reading it is given.
#pragma once

#include <vector>

#include "module/framework/input/cc_accelerometer_delegate.h"

class AccelerationRecorder : public scene2d::CCAccelerometerDelegate {
 public:
  void didAccelerate(const scene2d::CCAcceleration& a) override { samples.push_back(a); }
  std::vector<scene2d::CCAcceleration> samples;
};
