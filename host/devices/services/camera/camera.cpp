// The qvoCamera extension: start, stop and the frames the device tick
// polls from the camera library.
#include "host/devices/services/camera/camera.h"

#include "host/core/callbacks/callbacks.h"
#include "host/core/debug/debug.h"
#include "host/core/error/error.h"
#include "host/core/ext/ext_registry.h"
#include "host/core/memory/memory.h"
#include "host/core/surface/surface.h"
#include "host/core/util/qvo_string.h"
#include "host/devices/services/camera/camera_source.h"

namespace {

// The extension's globals block, zeroed by the registry on first use.
struct CameraGlobals {
  // The record each frame event points at; its data, size and pitch follow the capture buffer, and
  // all are zeroed when the camera stops.
  qvoCameraFrame frame;
  int32_t spare[2];  // set at initialisation, never read
  uint8_t convert;   // the game asked for the best type
  // Set to the initial target code at initialisation and to the 5-6-5 code by a start that asks
  // for the best type; frames are packed only while it holds 5-6-5 and convert is set.
  int32_t targetType;
  qvoCameraSource* instance;  // while the camera runs
  // The device index passed to every call on instance.
  int32_t device;
  uint8_t running;
  uint8_t* captureBuffer;  // width x height x 3 bytes
};

// Looked up by the extension id; it may be null, and every caller checks for that.
CameraGlobals* cameraGlobals() { return static_cast<CameraGlobals*>(qvoEdkGlobalsGet(uint32_t(QVO_CAMERA_EXT_ID))); }

constexpr auto cameraFail = qvoHostExtFail<QVO_CAMERA_EXT_ID>;

// The size asked of the device: a part of the drawing surface.
void requestedSize(int32_t hint, int32_t* width, int32_t* height) {
  int32_t surfaceWidth, surfaceHeight;
  {
    qvoErrorSuspendScope internal;
    surfaceWidth = qvoSurfaceGetInt(QVO_SURFACE_PROP_WIDTH);
    surfaceHeight = qvoSurfaceGetInt(QVO_SURFACE_PROP_HEIGHT);
  }
  // Without a surface the device is asked for a common preview size.
  if (surfaceWidth <= 0 || surfaceHeight <= 0) {
    surfaceWidth = 640;
    surfaceHeight = 480;
  }
  // Worked example: with no surface (640 x 480), hint 0 asks for 160 x 120, hint 1 for 320 x 240,
  // and any other hint for 640 x 480.
  const int32_t divisor = hint == 0 ? 4 : hint == 1 ? 2 : 1;
  *width = surfaceWidth / divisor;
  *height = surfaceHeight / divisor;
}

// A status event carries no data.
void queueStatus() {
  qvoCallbacksQueue(QVO_CAMERA_EXT_ID, QVO_CAMERA_CALLBACK_STATUS, nullptr, 0, 0, 0, nullptr, nullptr);
}

// A camera that is not running fails with the wrong-state error, so terminating an extension that
// was never started records that error too.
int32_t stopCamera(CameraGlobals* g) {
  if (!g || !g->running) return cameraFail(QVO_CAMERA_ERR_WRONG_STATE, "QVO_CAMERA_ERR_WRONG_STATE");
  g->running = 0;
  if (g->instance) g->instance->StopDevice(g->device);
  g->instance = nullptr;
  qvoVideoInputRelease();
  qvoFreeOS(g->captureBuffer);
  g->captureBuffer = nullptr;
  // A frame event still queued points at this record: it must not lead to
  // the freed pixels.
  g->frame.data = nullptr;
  // Zeroing the sizes and pitch as well keeps a late frame event from describing pixels that are
  // gone.
  g->frame.width = g->frame.height = g->frame.pitch = 0;
  queueStatus();
  g->frame.reserved[1] = 0;
  queueStatus();
  return 0;
}

// The library is acquired and released at once, only so that init fails when it cannot be had; the
// camera is opened only by a start.
int32_t cameraInit() {
  CameraGlobals* g = cameraGlobals();
  if (!g) return 1;
  g->spare[0] = 0;
  g->spare[1] = 1;
  g->targetType = QVO_CAMERA_PIXEL_INITIAL_TARGET;
  if (!qvoVideoInputAcquire()) {
    cameraFail(QVO_CAMERA_ERR_DEVICE, "QVO_CAMERA_ERR_DEVICE");
    return 1;
  }
  qvoVideoInputRelease();
  g->instance = nullptr;
  g->device = QVO_CAMERA_DEVICE_IN_USE;
  g->running = 0;
  g->captureBuffer = nullptr;
  return 0;
}

void cameraTerminate() {
  CameraGlobals* g = cameraGlobals();
  stopCamera(g);
}

// Entries in the slot order of the header's declarations.
const qvoExtFunction kCameraFunctions[QVO_CAMERA_FUNCTION_COUNT] = {
    qvoExtEntry(qvoCameraRegisterCallback),
    qvoExtEntry(qvoCameraUnRegisterCallback),
    qvoExtEntry(qvoHostExtGetErrorString<QVO_CAMERA_EXT_ID>),
    qvoExtEntry(qvoHostExtGetError<QVO_CAMERA_EXT_ID>),
    qvoExtEntry(qvoCameraGetInt),
    qvoExtEntry(qvoCameraSetInt),
    qvoExtEntry(qvoCameraIsPixelTypeSupported),
    qvoExtEntry(qvoCameraStart),
    qvoExtEntry(qvoCameraStop),
};
// No function of the table has a flag set.
const uint32_t kCameraFlags[QVO_CAMERA_FUNCTION_COUNT] = {};

}  // namespace

// Registry descriptor of qvoCamera: its name, the function table and its size in bytes, the flags,
// the init and terminate hooks, and the size of the globals block the registry zeroes.
const qvoExtBuiltin qvoCameraExtension = {QVO_CAMERA_EXT_NAME, nullptr,    kCameraFunctions, sizeof kCameraFunctions,
                                          kCameraFlags,        cameraInit, cameraTerminate,  sizeof(CameraGlobals)};

int32_t qvoCameraRegisterCallback(int32_t callbackId, qvoCallback function, void* userData) {
  return qvoEdkCallbacksRegister(QVO_CAMERA_EXT_ID, QVO_CAMERA_CALLBACK_IDS, callbackId, function, userData, 0);
}

int32_t qvoCameraUnRegisterCallback(int32_t callbackId, qvoCallback function) {
  return qvoEdkCallbacksUnRegister(QVO_CAMERA_EXT_ID, QVO_CAMERA_CALLBACK_IDS, callbackId,
                                   reinterpret_cast<const void*>(function), 0);
}

int32_t qvoCameraGetInt(int32_t property) {
  const CameraGlobals* g = cameraGlobals();
  const bool running = g && g->running;
  switch (property) {
    // While running this answers 1 without acquiring the library; otherwise it reports the
    // library's device count, or 0 when the library cannot be acquired.
    case 0: {
      if (running) return 1;
      qvoCameraSource* source = qvoVideoInputAcquire();
      if (!source) return 0;
      const int32_t count = source->DeviceCount();
      qvoVideoInputRelease();
      return count;
    }
    // Properties 1 and 2 both report whether the camera runs.
    case 1:
    case 2: return running ? 1 : 0;
    default: return 0;
  }
}

int32_t qvoCameraSetInt(int32_t, int32_t) {
  return cameraFail(QVO_CAMERA_ERR_UNSUPPORTED, "QVO_CAMERA_ERR_UNSUPPORTED");
}

uint8_t qvoCameraIsPixelTypeSupported(int32_t pixelType) {
  return pixelType == QVO_CAMERA_PIXEL_BEST || pixelType == QVO_CAMERA_PIXEL_565;
}

// The third argument, the quality, is never read.
int32_t qvoCameraStart(int32_t sizeHint, int32_t pixelType, int32_t) {
  CameraGlobals* g = cameraGlobals();
  if (!g) return cameraFail(QVO_CAMERA_ERR_DEVICE, "QVO_CAMERA_ERR_DEVICE");
  if (g->running) return cameraFail(QVO_CAMERA_ERR_WRONG_STATE, "QVO_CAMERA_ERR_WRONG_STATE");
  g->convert = 0;
  // The best type is served as 5-6-5: the device is opened as usual and each frame is packed on
  // the tick, which convert marks.
  if (pixelType == QVO_CAMERA_PIXEL_BEST) {
    g->convert = 1;
    g->targetType = QVO_CAMERA_PIXEL_565;
    pixelType = QVO_CAMERA_PIXEL_565;
  }
  g->frame.pixelType = pixelType;
  qvoCameraSource* source = qvoVideoInputAcquire();
  if (!source) return cameraFail(QVO_CAMERA_ERR_DEVICE, "QVO_CAMERA_ERR_DEVICE");

  // From here on, each failing step releases the library before returning, and a device already
  // set up is stopped first.
  const int32_t count = source->DeviceCount();
  qvoDebugTraceFormat("Found %d image device(s)", count);
  if (count <= 0) {
    qvoVideoInputRelease();
    return cameraFail(QVO_CAMERA_ERR_NOT_FOUND, "QVO_CAMERA_ERR_NOT_FOUND");
  }
  source->SetVerbose(true);
  const char* name = source->DeviceName(QVO_CAMERA_DEVICE_IN_USE);
  qvoDebugTraceFormat("Using device: %s", name ? name : "");

  int32_t width, height;
  requestedSize(sizeHint, &width, &height);
  // A device that cannot be opened records nothing: the game sees only
  // the failed start.
  if (!source->SetupDevice(QVO_CAMERA_DEVICE_IN_USE, width, height)) {
    qvoVideoInputRelease();
    return 1;
  }
  // The device may choose a size other than the one asked; the buffer and frame use the size it
  // reports.
  width = source->Width(QVO_CAMERA_DEVICE_IN_USE);
  height = source->Height(QVO_CAMERA_DEVICE_IN_USE);
  if (!source->IsDeviceSetup(QVO_CAMERA_DEVICE_IN_USE) || width <= 0 || height <= 0) {
    source->StopDevice(QVO_CAMERA_DEVICE_IN_USE);
    qvoVideoInputRelease();
    return 1;
  }
  // 3 bytes a pixel: 320 x 240 needs 230400 bytes; packed 5-6-5 frames later use only the first
  // two thirds of it.
  auto* buffer = static_cast<uint8_t*>(qvoMallocOS(size_t(width) * size_t(height) * 3, 0));
  if (!buffer) {
    source->StopDevice(QVO_CAMERA_DEVICE_IN_USE);
    qvoVideoInputRelease();
    return cameraFail(QVO_CAMERA_ERR_MEM, "QVO_CAMERA_ERR_MEM");
  }
  // State is stored only once every step has succeeded, so a failed start leaves the camera
  // stopped with no buffer.
  g->instance = source;
  g->device = QVO_CAMERA_DEVICE_IN_USE;
  g->captureBuffer = buffer;
  g->frame.data = buffer;
  g->frame.width = width;
  g->frame.height = height;
  g->frame.pitch = 3 * width;
  g->running = 1;
  return 0;
}

int32_t qvoCameraStop() { return stopCamera(cameraGlobals()); }

void qvoCameraPack565(uint8_t* pixels, int32_t count) {
  auto* out = reinterpret_cast<uint16_t*>(pixels);
  // Each 2-byte output lies at or before the 3 bytes it comes from.
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* in = pixels + size_t(i) * 3;
    // Worked example: bytes (255, 128, 0) give 31 << 11 | 32 << 5 | 0, which is 0xFC00.
    const uint16_t packed = uint16_t((in[0] >> 3) << 11 | (in[1] >> 2) << 5 | (in[2] >> 3));
    __builtin_memcpy(out + i, &packed, sizeof packed);
  }
}

void qvoCameraPollFrame() {
  CameraGlobals* g = cameraGlobals();
  // Nothing is queued unless the camera runs and the device reports a new frame.
  if (!g || !g->running || !g->instance || !g->instance->IsFrameNew(g->device)) return;
  // A failed read of the pixels queues nothing for this tick.
  if (!g->instance->GetPixels(g->device, g->captureBuffer, true, true)) return;
  g->frame.reserved[0] = 0;
  g->frame.data = g->captureBuffer;
  if (g->convert && g->targetType == QVO_CAMERA_PIXEL_565) {
    g->frame.pixelType = QVO_CAMERA_PIXEL_BEST;
    qvoCameraPack565(g->captureBuffer, g->frame.width * g->frame.height);
    // The pitch halves after packing: a frame 320 wide goes from 960 to 640 bytes a row.
    g->frame.pitch = 2 * g->frame.width;
  }
  // The next frame rewrites this same record and buffer.
  qvoCallbacksQueue(QVO_CAMERA_EXT_ID, QVO_CAMERA_CALLBACK_FRAME, &g->frame, 0, 0, 0, nullptr, nullptr);
}
