// What tests reach of the camera beyond its face: the capture screen and the
// file counter of the capture dialog, the video input's users and the factory
// of its source.
#pragma once

#include "host/devices/services/camera/camera.h"
#include "host/devices/services/camera/camera_source.h"

// Replaces the screen the capture dialog shows on; null restores the window's.
void qvoCameraCaptureSetScreenForTest(const qvoCameraCaptureScreen* screen);
// Numbers the next captured file from the start again.
void qvoCameraCaptureResetCounterForTest();

// Users of the video input now.
int32_t qvoVideoInputUseCount();
void qvoCameraSetSourceFactoryForTest(qvoCameraSourceFactory factory);  // null restores the host's
