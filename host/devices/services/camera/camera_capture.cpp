// The qvoCameraCapture extension: the live picture on the drawing surface
// under a "Capture" button until the button is pressed, then the picture
// as a JPEG file on the writable drive.
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "host/core/api/device/device_api.h"
#include "host/core/debug/debug.h"
#include "host/core/error/error.h"
#include "host/core/ext/ext_kit.h"
#include "host/core/ext/ext_registry.h"
#include "host/core/file/api/file_api.h"
#include "host/core/memory/memory.h"
#include "host/core/pixel/pixel.h"
#include "host/core/surface/surface.h"
#include "host/core/thread/os_thread/os_thread.h"
#include "host/core/thread/threads/thread_core.h"
#include "host/core/util/qvo_string.h"
#include "host/core/window/main_window.h"
#include "host/core/window/window_platform.h"
#include "host/devices/services/camera/camera.h"
#include "host/devices/services/camera/camera_capture_internal.h"
#include "host/devices/services/camera/camera_source.h"

namespace {

// The capture loop's wait between polls of the camera, in milliseconds.
constexpr int32_t kPollMs = 5;
constexpr const char* kNameFormat = "ram://output_capture%d.jpg";
constexpr const char* kButtonClass = "button";
// The button is 100 by 30 pixels at the top of the surface, centred across it. On a 640-pixel-wide
// surface its left edge is at (640 - 100) / 2 = 270.
constexpr int32_t kButtonWidth = 100;
constexpr int32_t kButtonHeight = 30;

// Process-wide: the button's mark and the button window.
std::atomic<bool> g_captured{false};
// Held true by qvoCameraCaptureToFile for the whole of one capture, so an overlapping call is
// refused instead of sharing the device.
std::atomic<bool> g_capturing{false};
// Touched only inside qvoOSThreadInvoke bodies. Null means there is no button:
// createButtonOnScreen makes one only then, and destroyButtonOnScreen leaves it null.
qvoWindow g_button = nullptr;  // OS thread

// Records the error under the capture extension's ID; its result is what each failing call hands
// back, which the tests see as 1.
constexpr auto captureFail = qvoHostExtFail<QVO_CAMERA_CAPTURE_EXT_ID>;

// ---- the host's screen: a button over the surface ----------------------------------------------

intptr_t buttonProc(qvoWindow, uint32_t message, uintptr_t, intptr_t) {
  // A click tells the main window, as a button tells its owner.
  if (message == QVO_WM_LBUTTONUP)
    qvoWindowPostMessage_platform(qvoWindowGetMain(), QVO_WM_COMMAND, QVO_CAMERA_CAPTURE_BUTTON_ID, 0);
  // Every message, the click included, is answered with 0.
  return 0;
}

// Makes the Capture button once. A call while a button exists, or when qvoWindowGetChild gives no
// window, does nothing.
void createButtonOnScreen() {
  int32_t surfaceWidth;
  {
    qvoErrorSuspendScope internal;
    surfaceWidth = qvoSurfaceGetInt(QVO_SURFACE_PROP_WIDTH);
  }
  const qvoWindow parent = qvoWindowGetChild();
  // Registration and creation run on the OS thread; the lambda takes surfaceWidth and parent by
  // reference from this frame.
  qvoOSThreadInvoke([&] {
    if (g_button || !parent) return;
    qvoWindowRegisterClass_platform(kButtonClass, buttonProc);  // a second time changes nothing
    g_button = qvoWindowCreate_platform(kButtonClass, "Capture", QVO_WS_CHILD | QVO_WS_VISIBLE,
                                        (surfaceWidth - kButtonWidth) / 2, 0, kButtonWidth, kButtonHeight, parent);
  });
}

// With no button this only clears g_button again, so captureTerminate can call it whether or not a
// capture ran.
void destroyButtonOnScreen() {
  qvoOSThreadInvoke([] {
    if (g_button) qvoWindowDestroy_platform(g_button);
    g_button = nullptr;
  });
}

// Converts the top-left part of the picture that fits the surface into the surface's pixel type
// and shows it. Nothing is shown when there is no surface pointer, no overlap, or the conversion
// fails.
void presentOnSurface(const uint8_t* picture, int32_t width, int32_t height) {
  qvoErrorSuspendScope internal;
  void* pixels = qvoSurfacePtr();
  if (!pixels) return;
  const int32_t surfaceWidth = qvoSurfaceGetInt(QVO_SURFACE_PROP_WIDTH);
  const int32_t surfaceHeight = qvoSurfaceGetInt(QVO_SURFACE_PROP_HEIGHT);
  const int32_t w = width < surfaceWidth ? width : surfaceWidth;
  const int32_t h = height < surfaceHeight ? height : surfaceHeight;
  if (w <= 0 || h <= 0) return;
  // The source pitch stays 4 * width, the full picture row, even when only w columns are copied. A
  // picture 800 wide on a 640-wide surface therefore copies the first 640 of every 800 pixels.
  const qvoPixelImage source{uint32_t(w), uint32_t(h), 4 * width, QVO_PIXEL_RGB888, const_cast<uint8_t*>(picture)};
  const qvoPixelImage destination{uint32_t(w), uint32_t(h), qvoSurfaceGetInt(QVO_SURFACE_PROP_PITCH),
                                  qvoPixelType(qvoSurfaceGetInt(QVO_SURFACE_PROP_PIXEL_TYPE)), pixels};
  if (qvoPixelConvert(&source, &destination, QVO_PIXEL_ROTATE_0) != 0) return;
  qvoSurfaceInvalidate(0, 0, w, h);
  qvoSurfaceShow();
}

}  // namespace

constexpr qvoCameraCaptureScreen qvoCameraCaptureHostScreen = {createButtonOnScreen, destroyButtonOnScreen,
                                                                presentOnSurface};
// captureRun calls only through this table, so a test can put counting functions in place of the
// window and the drawing.
qvoCameraCaptureScreen qvoCameraCaptureScreenInUse = qvoCameraCaptureHostScreen;
// Grows only after a capture's JPEG is encoded, so a capture that fails earlier leaves the next
// file the same number.
int32_t qvoCameraCaptureCounter = 0;

namespace {

// Takes the device sleep when qvoThreadGetCurrent gives a thread, and a plain sleep otherwise.
void waitAMoment() {
  if (qvoThreadGetCurrent())
    qvoDeviceSleep(kPollMs);  // lets other threads into the API meanwhile
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
}

// Shows the live picture until the button is pressed (0, the picture in
// `picture`, 4 bytes per pixel) or a quit is requested (1).
int32_t captureRun(qvoCameraSource* source, int32_t width, int32_t height, std::vector<uint8_t>* picture) {
  // One camera frame at 3 bytes per pixel, as GetPixels fills it: a 16 x 16 frame is 768 bytes.
  std::vector<uint8_t> frame(size_t(width) * size_t(height) * 3);
  // The picture starts all zero, and only 3 bytes of each 4 are ever copied, so every fourth byte
  // stays 0.
  picture->assign(size_t(width) * size_t(height) * 4, 0);
  qvoCameraCaptureScreenInUse.createButton();
  // Cleared after the button exists, so a press left from an earlier capture does not end this one
  // at once.
  g_captured = false;
  while (!g_captured) {
    // A quit takes the button down and returns 1, leaving in `picture` the last frame shown.
    if (qvoDeviceCheckQuitRequest()) {
      qvoCameraCaptureScreenInUse.destroyButton();
      return 1;
    }
    // No red-blue swap but a vertical flip: rows come out upright yet blue first, which
    // captureToFile swaps afterwards.
    if (source->IsFrameNew(QVO_CAMERA_DEVICE_IN_USE) &&
        source->GetPixels(QVO_CAMERA_DEVICE_IN_USE, frame.data(), false, true)) {
      const size_t pixels = size_t(width) * size_t(height);
      // Pixel i's bytes 3i to 3i+2 go to 4i to 4i+2.
      for (size_t i = 0; i < pixels; ++i) std::memcpy(&(*picture)[i * 4], &frame[i * 3], 3);
      qvoCameraCaptureScreenInUse.present(picture->data(), width, height);
    }
    // The wait runs on every pass, whether or not a frame was new.
    waitAMoment();
  }
  qvoCameraCaptureScreenInUse.destroyButton();
  return 0;
}

// Gives back the camera on every return from captureToFile after a successful acquire. It stops
// the device only when deviceOpen is set and always releases the use.
struct SourceUse {
  qvoCameraSource* source;
  bool deviceOpen = false;
  ~SourceUse() {
    if (deviceOpen) source->StopDevice(QVO_CAMERA_DEVICE_IN_USE);
    qvoVideoInputRelease();
  }
};

// Checks only that the camera library can be made: one acquire, released at once. Failure makes
// loading the extension report a device error.
int32_t captureInit() {
  if (!qvoVideoInputAcquire()) return captureFail(QVO_CAMERACAPTURE_ERR_DEVICE, "QVO_CAMERACAPTURE_ERR_DEVICE");
  qvoVideoInputRelease();
  return 0;
}

void captureTerminate() { destroyButtonOnScreen(); }

// The arguments and the name's fit are checked before the camera is touched. Then the first device
// opens at its own size, waits for the press, and the picture is encoded and written. The caller's
// buffer is written only after the file is, so a failure leaves it untouched.
int32_t captureToFile(char* name, int32_t nameLength, int32_t format) {
  if (!name || nameLength <= 0) return captureFail(QVO_CAMERACAPTURE_ERR_PARAM, "QVO_CAMERACAPTURE_ERR_PARAM");
  if (format != QVO_CAMERA_CAPTURE_FORMAT_JPEG) return captureFail(QVO_ERR_PARAM, "Capture format not supported");
  // The file's name must fit the caller's buffer whole: refuse before the
  // camera runs rather than write past it or hand back a cut name.
  char fileName[64];
  qvoStrFormat(fileName, sizeof fileName, kNameFormat, qvoCameraCaptureCounter);
  // With counter 0 the name is 25 characters: a nameLength of 26 passes, while 25 or 20 is
  // refused.
  if (int32_t(qvoStrLen(fileName)) >= nameLength)
    return captureFail(QVO_CAMERACAPTURE_ERR_PARAM, "QVO_CAMERACAPTURE_ERR_PARAM");

  qvoCameraSource* source = qvoVideoInputAcquire();
  // A null acquire is reported as a capture already in progress.
  if (!source)
    return captureFail(QVO_CAMERACAPTURE_ERR_ALREADY_IN_PROGRESS, "QVO_CAMERACAPTURE_ERR_ALREADY_IN_PROGRESS");
  // From here every return releases the use through SourceUse.
  SourceUse use{source};
  const int32_t count = source->DeviceCount();
  qvoDebugTraceFormat("Found %d image device(s)", count);
  if (count <= 0) return captureFail(QVO_CAMERACAPTURE_ERR_NOT_FOUND, "QVO_CAMERACAPTURE_ERR_NOT_FOUND");
  source->SetVerbose(true);
  const char* deviceName = source->DeviceName(QVO_CAMERA_DEVICE_IN_USE);
  qvoDebugTraceFormat("Using device: %s", deviceName ? deviceName : "");
  // The one-argument SetupDevice opens the device at its own size, which is then read back.
  if (!source->SetupDevice(QVO_CAMERA_DEVICE_IN_USE))
    return captureFail(QVO_CAMERACAPTURE_ERR_DEVICE, "QVO_CAMERACAPTURE_ERR_DEVICE");
  // Tells SourceUse to stop the device should a later step fail.
  use.deviceOpen = true;
  const int32_t width = source->Width(QVO_CAMERA_DEVICE_IN_USE);
  const int32_t height = source->Height(QVO_CAMERA_DEVICE_IN_USE);
  qvoDebugTraceFormat("Image size: %d %d %d\n", width, height, source->Size(QVO_CAMERA_DEVICE_IN_USE));
  if (!source->IsDeviceSetup(QVO_CAMERA_DEVICE_IN_USE) || width <= 0 || height <= 0)
    return captureFail(QVO_CAMERACAPTURE_ERR_DEVICE, "QVO_CAMERACAPTURE_ERR_DEVICE");

  std::vector<uint8_t> picture;
  // Only a quit makes captureRun return nonzero; it is reported as a device error and no file is
  // written.
  if (captureRun(source, width, height, &picture) != 0)
    return captureFail(QVO_CAMERACAPTURE_ERR_DEVICE, "QVO_CAMERACAPTURE_ERR_DEVICE");
  // Stopped here, before the encode and write, and SourceUse is told not to stop it again; the
  // library's use is released only on return.
  source->StopDevice(QVO_CAMERA_DEVICE_IN_USE);
  use.deviceOpen = false;
  // The camera's pixels come blue first; the encoder wants red first.
  for (size_t i = 0; i + 3 < picture.size(); i += 4) std::swap(picture[i], picture[i + 2]);

  std::vector<uint8_t> jpeg;
  if (!qvoCameraCaptureJpeg(picture.data(), width, height, &jpeg))
    return captureFail(QVO_CAMERACAPTURE_ERR_DEVICE, "QVO_CAMERACAPTURE_ERR_DEVICE");
  // The number is used up once encoding succeeds, even if the file then cannot be opened or
  // written.
  ++qvoCameraCaptureCounter;
  qvoFile file;
  {
    qvoErrorSuspendScope internal;
    // "wb+" creates the file or empties an existing one; a null file becomes an access error.
    file = qvoFileOpen(fileName, "wb+");
  }
  if (!file) return captureFail(QVO_CAMERACAPTURE_ERR_ACCESS, "QVO_CAMERACAPTURE_ERR_ACCESS");
  int32_t written, closed;
  {
    qvoErrorSuspendScope internal;
    written = qvoFileWrite(jpeg.data(), 1, int32_t(jpeg.size()), file);
    closed = qvoFileClose(file);
  }
  // A short write and a failed close both fail the capture.
  if (written != int32_t(jpeg.size()) || closed != 0)
    return captureFail(QVO_CAMERACAPTURE_ERR_ACCESS, "QVO_CAMERACAPTURE_ERR_ACCESS");
  // The earlier length check makes the whole name and its terminator fit, so the copy does not cut
  // it.
  qvoStrLCopy(name, fileName, size_t(nameLength));
  return 0;
}

// The entries are positional: their order decides which function each slot of the extension's
// table holds.
const qvoExtFunction kCaptureFunctions[QVO_CAMERA_CAPTURE_FUNCTION_COUNT] = {
    qvoExtEntry(qvoHostExtGetErrorString<QVO_CAMERA_CAPTURE_EXT_ID>),
    qvoExtEntry(qvoHostExtGetError<QVO_CAMERA_CAPTURE_EXT_ID>),
    qvoExtEntry(qvoCameraCaptureIsFormatSupported),
    qvoExtEntry(qvoCameraCaptureToFile),
    qvoExtEntry(qvoCameraCaptureToBuffer),
    qvoExtEntry(qvoCameraCaptureRelease),
};
// The empty braces set every flag to zero.
const uint32_t kCaptureFlags[QVO_CAMERA_CAPTURE_FUNCTION_COUNT] = {};
constexpr uint32_t kGlobalsSize = 1;  // nothing reads it

}  // namespace

// sizeof gives the table's size in bytes, not its entry count.
const qvoExtBuiltin qvoCameraCaptureExtension = {QVO_CAMERA_CAPTURE_EXT_NAME,
                                                 nullptr,
                                                 kCaptureFunctions,
                                                 sizeof kCaptureFunctions,
                                                 kCaptureFlags,
                                                 captureInit,
                                                 captureTerminate,
                                                 kGlobalsSize};

uint8_t qvoCameraCaptureIsFormatSupported(int32_t format) { return format == QVO_CAMERA_CAPTURE_FORMAT_JPEG; }

int32_t qvoCameraCaptureToFile(char* name, int32_t nameLength, int32_t format) {
  // One capture at a time: a second caller waits for nothing and is told so.
  if (g_capturing.exchange(true))
    return captureFail(QVO_CAMERACAPTURE_ERR_ALREADY_IN_PROGRESS, "QVO_CAMERACAPTURE_ERR_ALREADY_IN_PROGRESS");
  const int32_t result = captureToFile(name, nameLength, format);
  // Cleared after success and failure alike, so the next capture can start.
  g_capturing = false;
  return result;
}

// There is no buffer capture. JPEG is refused as unsupported and any other format as a bad
// parameter; the result is null either way.
void* qvoCameraCaptureToBuffer(int32_t format) {
  if (format == QVO_CAMERA_CAPTURE_FORMAT_JPEG)
    captureFail(QVO_CAMERACAPTURE_ERR_UNSUPPORTED, "QVO_CAMERACAPTURE_ERR_UNSUPPORTED");
  else
    captureFail(QVO_ERR_PARAM, "Capture format not supported");
  return nullptr;
}

// Frees a result's data and then the result itself with qvoFreeOS. A null result, or one without
// data, is refused and nothing is freed.
int32_t qvoCameraCaptureRelease(qvoCameraCaptureResult* result) {
  if (!result) return captureFail(QVO_ERR_PARAM, "capturedResult is null");
  if (!result->data) return captureFail(QVO_ERR_PARAM, "capturedResult contains no data");
  qvoFreeOS(result->data);
  qvoFreeOS(result);
  return 0;
}

// Every QVO_WM_COMMAND is reported as handled and any other message is not. Only the button's ID
// sets the mark that captureRun waits for.
bool qvoCameraCaptureOnCommand(qvoWindow, uint32_t message, uintptr_t wParam, intptr_t) {
  if (message != QVO_WM_COMMAND) return false;
  // Only the low word of wParam is compared, so high bits do not stop a press from counting.
  if (qvoLowWord(intptr_t(wParam)) == QVO_CAMERA_CAPTURE_BUTTON_ID) g_captured = true;
  return true;
}
