// What the audio, video, still-image and splash parts of the media folder
// share among themselves.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/core/pixel/pixel.h"

class qvoMediaDevice;

// The status (property 1) of a device's state; 0 without a device.
int32_t qvoMediaStatusOf(const qvoMediaDevice* device);

// Whether a media file is there to play: a file of a host folder, or one
// the file API can open (errors not recorded).
bool qvoMediaFileExists(const char* path, int32_t device);

// Reads a whole file through the file API (errors not recorded). False
// when it cannot be opened.
bool qvoMediaReadFile(const char* path, std::shared_ptr<std::vector<uint8_t>>* bytes);

// ---- still images ---------------------------------------------------------------------------
// The most a still's RGB rows may take. A file declares its size in a few
// bytes: a picture the surface could never show is refused before anything
// is allocated for it, as the game's own picture readers refuse theirs.
constexpr uint64_t kMaxStillBytes = uint64_t(64) << 20;

// A decoded JPEG: RGB rows, 3 bytes a pixel.
struct qvoJpegImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgb;  // empty unless the rows were kept
  bool tooLarge = false;     // refused for its declared size
  // Decodes the whole image (keeping the rows when asked). Grayscale comes
  // out as RGB. False for damaged or truncated data, for CMYK images and
  // for images whose rows would take more than kMaxStillBytes (tooLarge).
  bool Decode(const uint8_t* data, size_t size, bool keepRows);
};

// Where a scaled image goes: a 16- or 32-bit image and the requested
// rectangle in it (clipped to the image).
struct qvoImageTarget {
  qvoPixelImage image;
  int32_t x, y, width, height;
};

// Scales RGB rows bilinearly into the target, clipped.
void qvoImageScaleBilinear(const uint8_t* rgb, int32_t sourceWidth, int32_t sourceHeight, int32_t sourcePitch,
                           const qvoImageTarget& target);

// The size of a JPEG image; false when it cannot be decoded.
bool qvoVideoGetJpegSize(const void* data, int32_t size, int32_t* width, int32_t* height);
// Draws a JPEG into the surface rectangle, shows the surface and raises the
// video end callback: 0, or 1 (a damaged image records FILEFORMAT).
int32_t qvoVideoDrawJpeg(const void* data, int32_t size, int32_t repeatCount, int32_t x, int32_t y, int32_t width,
                         int32_t height);
int32_t qvoVideoDrawJpegFile(const char* path, int32_t repeatCount, int32_t x, int32_t y, int32_t width,
                             int32_t height);
// Where stills and video pictures are drawn: the drawing surface, or a
// test's own image.
struct qvoMediaTarget {
  bool (*image)(qvoPixelImage* image);  // false without pixels
  void (*present)(int32_t x, int32_t y, int32_t width, int32_t height);
  void (*framePresent)(int32_t x, int32_t y, int32_t width, int32_t height);
};
extern const qvoMediaTarget qvoMediaSurfaceTarget;
extern std::atomic<const qvoMediaTarget*> qvoMediaTargetInUse;

// The target as an image (false without pixels).
bool qvoMediaSurfaceImage(qvoPixelImage* image);
// Shows what was drawn into the surface rectangle (an application thread).
void qvoMediaSurfacePresent(int32_t x, int32_t y, int32_t width, int32_t height);
// A video picture was drawn there (the graph's thread): marks it changed.
void qvoMediaSurfaceFramePresent(int32_t x, int32_t y, int32_t width, int32_t height);

// The video end callback (no data): at once inside a media call, else
// queued to the registered threads.
void qvoVideoQueueEndEvent();
void qvoVideoStopCurrent();
