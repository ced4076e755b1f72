// The run's camera as the bodies see it: the target it follows and its
// zoom. A body's reaction sounds are the louder the nearer it is to what
// the camera follows. The camera in use makes itself the current view.
#pragma once

class CameraTarget;

class CameraView {
 public:
  // The view in use; null when there is none.
  static CameraView* current();

  virtual float zoom() const = 0;
  // What it follows; null for none.
  virtual CameraTarget* target() const = 0;

 protected:
  ~CameraView() = default;
  // This view is the one in use.
  void makeCurrent();
  // No view is in use any more, when this one was.
  void stopBeingCurrent();
};
