// The capture's screen and file counter, shared by the capture and its
// tests.
#pragma once

#include <cstdint>

// What the capture shows while it waits for the button.
struct qvoCameraCaptureScreen {
  void (*createButton)();
  void (*destroyButton)();
  void (*present)(const uint8_t* picture, int32_t width, int32_t height);  // 4 bytes per pixel
};
// The button on the OS thread and the drawing surface.
extern const qvoCameraCaptureScreen qvoCameraCaptureHostScreen;
// What the capture shows on now: the host's screen, or a test's.
extern qvoCameraCaptureScreen qvoCameraCaptureScreenInUse;
// Numbers the captured files (ram://output_capture<n>.jpg) for the life of
// the process.
extern int32_t qvoCameraCaptureCounter;
