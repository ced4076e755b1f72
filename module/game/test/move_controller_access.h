// What tests read of MoveController beyond its public face.
#pragma once

#include "module/game/body/moves/move_controller.h"

// Each accessor reads a private member of MoveController directly, so MoveController must grant
// this struct access; the references returned are live views of the controller's fields and stay
// valid only while the controller exists.
struct MoveControllerTestAccess {
  static bool isListening(const MoveController& self) { return self.listening_; }
  static bool isReversed(const MoveController& self) { return self.reversed_; }
  static const std::deque<MoveFrame>& keyFrames(const MoveController& self) { return self.keyFrames_; }
  static int32_t pivotIndex(const MoveController& self) { return self.pivotIndex_; }
  static int32_t stepCount(const MoveController& self) { return self.stepCount_; }
  // The outer vector holds one deque of points per entry; it comes back by reference, so a test
  // sees later changes to the queues without calling again.
  static const std::vector<std::deque<Point3D>>& nodeQueues(const MoveController& self) { return self.nodeQueues_; }
  static const std::vector<Point3F>& trajectoryPoints(const MoveController& self) { return self.trajectoryPoints_; }
  static const std::vector<Point3F>& trajectoryVelocities(const MoveController& self) {
    return self.trajectoryVelocities_;
  }
  static const std::string& pivotName(const MoveController& self) { return self.pivotName_; }
  static bool heelsSwapped(const MoveController& self) { return self.heelsSwapped_; }
  // The NodesWI list of the transition taken; null when none binds.
  static const std::vector<std::string>* bindings(const MoveController& self) { return self.bindings_; }
  static const std::vector<MoveFrame>& seedFrames(const MoveController& self) { return self.seedFrames_; }
  // The pointer is handed back as stored, with no null check; test it before dereferencing.
  static const Point3D* platformShift(const MoveController& self) { return self.platformShift_; }
  static const Point3D& lastShift(const MoveController& self) { return self.lastShift_; }
};
