// What tests reach of the camera beyond its face: the capture screen and the
// file counter of the capture dialog, the video input's users and the factory
// of its source.
#pragma once

#include "host/devices/services/camera/camera.h"
#include "host/devices/services/camera/camera_capture_internal.h"
#include "host/devices/services/camera/camera_source.h"

struct qvoCameraTestAccess {
  // Replaces the screen the capture dialog shows on, member by member (null
  // members keep the host's); null restores the host's.
  static void SetCaptureScreen(const qvoCameraCaptureScreen* screen) {
    qvoCameraCaptureScreen& inUse = qvoCameraCaptureScreenInUse;
    inUse = qvoCameraCaptureHostScreen;
    if (!screen) return;
    if (screen->createButton) inUse.createButton = screen->createButton;
    if (screen->destroyButton) inUse.destroyButton = screen->destroyButton;
    if (screen->present) inUse.present = screen->present;
  }
  // Numbers the next captured file from the start again.
  static void ResetCaptureCounter() { qvoCameraCaptureCounter = 0; }

  // Users of the video input now.
  static int32_t VideoInputUses() { return qvoVideoInput.uses; }
  // Null restores the host's.
  static void SetSourceFactory(qvoCameraSourceFactory factory) {
    qvoVideoInput.factory = factory ? factory : qvoCameraSourceMakeHost;
  }
};
