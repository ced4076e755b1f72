// The camera of a run: it follows a target with its zoom. Stand-in until
// the camera is built: it holds a zoom and a target and is the current
// camera from its construction.
#pragma once

class CameraTarget;

class GameCamera {
 public:
  // Zoom 1, no target; becomes the current camera.
  GameCamera();
  // The current camera is gone with it.
  ~GameCamera();
  GameCamera(const GameCamera&) = delete;
  GameCamera& operator=(const GameCamera&) = delete;

  // The camera last made; null when there is none.
  static GameCamera* current();
  float zoom() const { return zoom_; }
  // What it follows; null for none.
  CameraTarget* target() const { return target_; }

  // ---- stand-in only ----
  void setZoom(float zoom) { zoom_ = zoom; }
  void setTarget(CameraTarget* target) { target_ = target; }

 private:
  float zoom_ = 1.0f;
  CameraTarget* target_ = nullptr;
};
