// The camera extensions. qvoCamera streams preview frames: once started,
// every new frame reaches the game as a callback event carrying a
// qvoCameraFrame. qvoCameraCapture takes one still picture: it shows the
// live picture on the drawing surface with a "Capture" button and, when the
// button is pressed, writes the picture as a JPEG file. Both work through
// the shared camera library (camera_source.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "abi/qvo_abi.h"
#include "host/core/ext/ext_kit.h"
#include "host/core/ext/ext_registry.h"
#include "host/core/window/window_messages.h"

#define QVO_CAMERA_EXT_NAME "qvoCamera"
#define QVO_CAMERA_CAPTURE_EXT_NAME "qvoCameraCapture"

enum qvoCameraErrorCode : int32_t {
  QVO_CAMERA_ERR_NOT_FOUND = 3,
  QVO_CAMERA_ERR_DEVICE = 6,
  QVO_CAMERA_ERR_UNSUPPORTED = 7,
  QVO_CAMERA_ERR_MEM = 8,
  QVO_CAMERA_ERR_WRONG_STATE = 1002,
};

enum qvoCameraCaptureErrorCode : int32_t {
  QVO_CAMERACAPTURE_ERR_PARAM = 1,
  QVO_CAMERACAPTURE_ERR_NOT_FOUND = 4,
  QVO_CAMERACAPTURE_ERR_DEVICE = 6,
  QVO_CAMERACAPTURE_ERR_UNSUPPORTED = 7,
  QVO_CAMERACAPTURE_ERR_ACCESS = 13,
  QVO_CAMERACAPTURE_ERR_ALREADY_IN_PROGRESS = 1002,
};

// Callback ids of the camera device.
enum qvoCameraCallbackId : int32_t {
  QVO_CAMERA_CALLBACK_STATUS = 0,  // the camera stopped; no data
  QVO_CAMERA_CALLBACK_FRAME = 1,   // a qvoCameraFrame
};
constexpr int32_t QVO_CAMERA_CALLBACK_IDS = 2;

// Camera-API pixel codes (not qvoPixelType values): the best type, and the
// one type frames are converted to, 16-bit 5-6-5.
constexpr int32_t QVO_CAMERA_PIXEL_BEST = 0xABCD;
constexpr int32_t QVO_CAMERA_PIXEL_565 = 0x445;
constexpr int32_t QVO_CAMERA_PIXEL_INITIAL_TARGET = 0x1002;

constexpr int32_t QVO_CAMERA_CAPTURE_FORMAT_JPEG = 1;
constexpr uint16_t QVO_CAMERA_CAPTURE_BUTTON_ID = 0xA625;
constexpr int32_t QVO_CAMERA_CAPTURE_JPEG_QUALITY = 100;

constexpr int QVO_CAMERA_FUNCTION_COUNT = 9;
constexpr int QVO_CAMERA_CAPTURE_FUNCTION_COUNT = 6;

// A captured result handed to the game: its data is freed by the release.
struct qvoCameraCaptureResult {
  int32_t size;
  void* data;
};

// ---- qvoCamera's table, in slot order ------------------------------------------------------------
int32_t qvoCameraRegisterCallback(int32_t callbackId, qvoCallback function, void* userData);
int32_t qvoCameraUnRegisterCallback(int32_t callbackId, qvoCallback function);
int32_t qvoCameraGetInt(int32_t property);
int32_t qvoCameraSetInt(int32_t property, int32_t value);
uint8_t qvoCameraIsPixelTypeSupported(int32_t pixelType);
// sizeHint 0 a quarter of the surface, 1 half, 2 (and any other) all of it.
int32_t qvoCameraStart(int32_t sizeHint, int32_t pixelType, int32_t quality);
int32_t qvoCameraStop();

// ---- qvoCameraCapture's table, in slot order --------------------------------------------------
uint8_t qvoCameraCaptureIsFormatSupported(int32_t format);
// On success the buffer holds "ram://output_capture<n>.jpg".
int32_t qvoCameraCaptureToFile(char* name, int32_t nameLength, int32_t format);
void* qvoCameraCaptureToBuffer(int32_t format);
int32_t qvoCameraCaptureRelease(qvoCameraCaptureResult* result);

// ---- the host's side ----------------------------------------------------------------------------
constexpr int32_t QVO_CAMERA_EXT_ID = qvoExtIdOf(QVO_CAMERA_EXT_NAME);
constexpr int32_t QVO_CAMERA_CAPTURE_EXT_ID = qvoExtIdOf(QVO_CAMERA_CAPTURE_EXT_NAME);
// The device tick: delivers a new frame of a running camera.
void qvoCameraPollFrame();
// First in the main window procedure: takes every WM_COMMAND (true), and
// the capture button's marks the picture taken.
bool qvoCameraCaptureOnCommand(qvoWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Packs 24-bit pixels in place into 16-bit 5-6-5 values (first byte to the
// red bits, second to green, third to blue).
void qvoCameraPack565(uint8_t* pixels, int32_t count);

// JPEG of a picture of 4 bytes per pixel (R, G, B, unused), quality 100
// with baseline tables. False when the encoder fails.
bool qvoCameraCaptureJpeg(const uint8_t* picture, int32_t width, int32_t height, std::vector<uint8_t>* out);

// The built-in extensions qvoCamera and qvoCameraCapture.
extern const qvoExtBuiltin qvoCameraExtension;
extern const qvoExtBuiltin qvoCameraCaptureExtension;
