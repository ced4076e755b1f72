// The software drawing surface (device SURFACE, id 2): a 16-bit RGB 5:6:5
// frame buffer the size of the main window's client area, shown in a child
// window of the main window. The application draws into the buffer, marks
// the changed area and shows it; the show converts the buffer into the
// screen's format and puts it on the screen on the OS thread.
#pragma once

#include <cstdint>

#include "abi/qvo_properties.h"
#include "host/core/window/window_messages.h"
#include "host/core/pixel/pixel.h"

enum qvoSurfaceErrorCode : int32_t {
  QVO_SURFACE_ERR_PARAM = 1,
  QVO_SURFACE_ERR_UNAVAIL = 5,
};

// Callback ids (qvoSurfaceRegister, declared with the other devices'
// registrations in host/core/callbacks/device_callbacks.h).
enum qvoSurfaceCallbackId : int32_t {
  QVO_SURFACE_CALLBACK_BEFORE_BLIT = 0,   // invoked at once on the showing thread
  QVO_SURFACE_CALLBACK_SIZE_CHANGED = 1,  // dispatched to the registered threads
  QVO_SURFACE_CALLBACK_UNUSED = 2,
};

// Blit directions accepted by qvoSurfaceSetup.
enum : int32_t {
  QVO_SURFACE_BLIT_NORMAL = 0,
  QVO_SURFACE_BLIT_BY_DEVICE = 4,  // the effective rotation stays 0
};

// System data of callback 0, before a blit: the application image, the
// device image, then 0, 0, device width, device height, 0. Pixel pointers
// are pointer-sized; the other words are 32-bit.
struct qvoSurfaceImageWords {
  int32_t width;
  int32_t height;
  int32_t pitch;
  int32_t pixelType;
  void* pixels;
};
struct qvoSurfaceBlitRecord {
  qvoSurfaceImageWords application;
  qvoSurfaceImageWords device;
  int32_t zero0;
  int32_t zero1;
  int32_t deviceWidth;
  int32_t deviceHeight;
  int32_t zero2;
};

// System data of callback 1, size changed (20 bytes).
struct qvoSurfaceSizeRecord {
  uint8_t zero;  // the rest of the first word is undefined
  uint8_t undefined[3];
  int32_t deviceWidth;
  int32_t deviceHeight;
  int32_t deviceRotation;
  int32_t devicePitch;
};
static_assert(sizeof(qvoSurfaceSizeRecord) == 20);

// ---- API (errors on device SURFACE) -------------------------------------------------------
// The buffer (null without one); marks the pointer taken.
void* qvoSurfacePtr();
// Unites (x, y, width, height) with the dirty rectangle, clamped to the
// surface; reversed edges are swapped.
void qvoSurfaceInvalidate(int32_t x, int32_t y, int32_t width, int32_t height);
// Shows the dirty rectangle (all of the buffer when none is marked): 0, or
// 1 when nothing could be put on the screen. After the surface window was
// resized it rebuilds the buffer and the screen binding instead and draws
// nothing: 1 when the screen started again, else 0. Then yields.
int32_t qvoSurfaceShow();
// A qvoSurfaceProperty; any other records PARAM and gives -1.
int32_t qvoSurfaceGetInt(int32_t property);
// Always 1: property 14 is refused quietly, any other records PARAM.
int32_t qvoSurfaceSetInt(int32_t property, int32_t value);
// 0 for display 0; otherwise PARAM ("Invalid display ID %d") and 1.
int32_t qvoSurfaceSetDisplayID(int32_t id);
// Only unused1 = 0 and a blit direction of 0 or 4 are accepted (else 1,
// nothing changes). The pixel type and unused2 are ignored.
int32_t qvoSurfaceSetup(int32_t pixelType, int32_t unused1, int32_t unused2, int32_t blitDirection);
// The pixel value of a colour (components 0-255) in the application's pixel type.
int32_t qvoSurfaceConvertRGB(int32_t r, int32_t g, int32_t b);

// ---- host-internal ------------------------------------------------------------------------
// Starts the surface in the main window: its child window (the filling
// child), the buffer and the screen binding. 0, or 1 without a main window,
// when started already or when any step fails.
int32_t qvoSurfaceStart();

// Builds the buffer again at the surface window's client size (on the OS
// thread) and dispatches callback 1. 0, or 1 when there is no surface
// window or no memory.
int32_t qvoSurfaceRebuild();
// The surface window, or null.
qvoWindow qvoSurfaceGetWindow();
// Fills `image` with the device image (all zero without a buffer). 0 / 1
// (1: null image or no buffer).
int32_t qvoSurfaceGetDeviceImage(qvoPixelImage* image);
// Sets every byte of each row's width x bytes-per-pixel span to `value`;
// marks the pointer taken.
void qvoSurfaceFill(uint8_t value);
// Marks the whole surface dirty (the device resumed).
void qvoSurfaceInvalidateAll();
int32_t qvoSurfaceBlitDirection();
int32_t qvoSurfaceDeviceRotation();
int32_t qvoSurfaceEffectiveRotation();

// The Surface subsystem's stop; its start is the boot's step that makes
// the main window and the drawing surface. Each run starts from a clear
// surface.
int qvoSurfaceInit();
int qvoSurfaceTerminate();
int qvoSurfaceClear();
