// The camera library behind the two camera extensions: a source of frames
// from numbered camera devices. One instance is shared by the extensions
// while at least one use is held; it is made at the first acquire and
// deleted at the last release.
#pragma once

#include <cstdint>

// The device both camera extensions use: always the first.
constexpr int32_t QVO_CAMERA_DEVICE_IN_USE = 0;

class qvoCameraSource {
 public:
  virtual ~qvoCameraSource() = default;
  // The number of camera devices.
  virtual int32_t DeviceCount() = 0;
  virtual const char* DeviceName(int32_t device) = 0;
  virtual void SetVerbose(bool on) = 0;
  // Opens the device at (about) the size asked for, or at its own size.
  virtual bool SetupDevice(int32_t device, int32_t width, int32_t height) = 0;
  virtual bool SetupDevice(int32_t device) = 0;
  virtual bool IsFrameNew(int32_t device) = 0;
  virtual bool IsDeviceSetup(int32_t device) = 0;
  // Copies the current frame as 24-bit pixels (width x height x 3 bytes).
  virtual bool GetPixels(int32_t device, uint8_t* buffer, bool swapRedBlue, bool flipVertically) = 0;
  virtual int32_t Width(int32_t device) = 0;
  virtual int32_t Height(int32_t device) = 0;
  virtual int32_t Size(int32_t device) = 0;  // bytes of one frame
  virtual void StopDevice(int32_t device) = 0;
};

// Makes the library's instance; null when there is no camera library.
using qvoCameraSourceFactory = qvoCameraSource* (*)();

// The shared instance with one more use, or null (no use added) when the
// library cannot be made.
qvoCameraSource* qvoVideoInputAcquire();
// One use less; the last deletes the instance.
void qvoVideoInputRelease();

// This host's library: it lists the camera devices it can drive, none
// without a capture back end.
qvoCameraSource* qvoCameraSourceMakeHost();

// The video input's one instance, made by the factory (the host's library,
// or a test's) on first use, and its users.
struct qvoVideoInputBinding {
  qvoCameraSourceFactory factory = qvoCameraSourceMakeHost;
  qvoCameraSource* instance = nullptr;
  int32_t uses = 0;
};
extern qvoVideoInputBinding qvoVideoInput;
