// The application splash: a queue of screens run by the engine thread
// while the host starts and loads the game module. The application's
// screen picks the image that fits the surface best, fills the background
// and draws the image through the still-image path of video playback.
#include "host/devices/media/splash.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>

#include "host/core/api/device/device_api.h"
#include "host/core/config/config.h"
#include "host/core/error/error.h"
#include "host/core/error/error_report.h"
#include "host/core/file/api/file_api.h"
#include "host/core/surface/surface.h"
#include "host/core/thread/clock/timer_clock.h"
#include "host/devices/input/keyboard.h"
#include "host/devices/media/media.h"
#include "host/devices/media/media_internal.h"
#include "host/devices/media/media_sniff.h"

// ---- timer and screens ----------------------------------------------------------------------
void qvoSplashTimer::Init(int64_t minimumMs) {
  started = false;
  startMs = 0;
  minimum = minimumMs;
}

// Only the first call records the start time. A screen that is drawn again keeps its original
// start, so its wait is not extended.
void qvoSplashTimer::Start() {
  if (started) return;
  started = true;
  startMs = int64_t(qvoTimerGetMs());
}

// Strictly greater than the minimum: with a minimum of 0, at least 1 ms must pass after Start.
bool qvoSplashTimer::IsElapsed() const { return int64_t(qvoTimerGetMs()) - startMs > minimum; }

// A screen in the middle of Draw is never reported done, so the queue cannot pop it while it is
// drawing.
bool qvoISplashScreen::IsDone() const { return timer.IsElapsed() && !drawing; }

namespace {

// Errors are suspended, so a missing setting is not recorded. An absent setting and an empty one
// both return "". Only `present` tells them apart.
std::string setting(const char* name, bool* present = nullptr) {
  char value[QVO_CONFIG_VALUE_SIZE] = "";
  qvoErrorSuspendScope internal;
  const bool found = qvoSettingGetString(name, value) == 0;
  if (present) *present = found;
  return found ? value : "";
}

// Empty items are kept: "a;;b" gives {"a", "", "b"}, "" gives {""}, and a trailing ';' adds an
// empty last item.
std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> items;
  size_t at = 0;
  for (;;) {
    const size_t semicolon = text.find(';', at);
    items.push_back(text.substr(at, semicolon == std::string::npos ? std::string::npos : semicolon - at));
    if (semicolon == std::string::npos) return items;
    at = semicolon + 1;
  }
}

struct Choice {
  std::string file;
  int32_t width = 0;
  int32_t height = 0;
};

// The i-th file pairs with the i-th width and height. The entry with the smallest |Δheight| +
// |Δwidth| wins, and ties keep the earlier one. For a 480×800 target, 240×400 scores 640 and
// 480×854 scores 54, so the second is chosen. Incomplete triples are reported and skipped. If none
// is usable, the file is empty.
Choice chooseImage(const std::string& files, int32_t targetWidth, int32_t targetHeight) {
  const std::vector<std::string> names = split(files);
  const std::vector<std::string> widths = split(setting("SplashScreenWidth"));
  const std::vector<std::string> heights = split(setting("SplashScreenHeight"));
  Choice best;
  bool chosen = false;
  int64_t bestDistance = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    const std::string width = i < widths.size() ? widths[i] : "";
    const std::string height = i < heights.size() ? heights[i] : "";
    if (name.empty() || width.empty() || height.empty()) {
      qvoErrorReport(
          "Mismatch in specified splash screen triple (file, width, height) = (%s, %s, %s).  Check your ycf "
          "settings.",
          name.c_str(), width.c_str(), height.c_str());
      continue;
    }
    // Text that is not a number parses as 0.
    const auto w = int32_t(std::strtol(width.c_str(), nullptr, 10));
    const auto h = int32_t(std::strtol(height.c_str(), nullptr, 10));
    const int64_t distance = std::llabs(int64_t(targetHeight) - h) + std::llabs(int64_t(targetWidth) - w);
    if (!chosen || distance < bestDistance) {
      best = {name, w, h};
      bestDistance = distance;
      chosen = true;
    }
  }
  return best;
}

bool equalsNoCase(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// Pixel types with bit 0x20 set are written as 16-bit values. Every other type is written as
// 32-bit. Each row starts `pitch` bytes after the previous one.
void fillBackground(const qvoPixelImage& image, uint8_t r, uint8_t g, uint8_t b) {
  const uint32_t colour = qvoPixelPack(image.type, r, g, b);
  for (uint32_t y = 0; y < image.height; ++y) {
    auto* row = static_cast<uint8_t*>(image.data) + ptrdiff_t(y) * image.pitch;
    if (image.type & 0x20) {
      for (uint32_t x = 0; x < image.width; ++x) reinterpret_cast<uint16_t*>(row)[x] = uint16_t(colour);
    } else {
      for (uint32_t x = 0; x < image.width; ++x) reinterpret_cast<uint32_t*>(row)[x] = colour;
    }
  }
}

}  // namespace

void qvoSplashScreenApp::Draw() {
  // A screen without a file only holds the start for its minimum time.
  if (files.empty()) return;
  qvoPixelImage surface{};
  {
    qvoErrorSuspendScope internal;
    if (!qvoMediaSurfaceImage(&surface)) return;
  }
  const auto sw = int32_t(surface.width), sh = int32_t(surface.height);
  Choice choice = chooseImage(files, sw, sh);
  std::shared_ptr<std::vector<uint8_t>> data;
  // The file is both read and checked for existence, with errors suspended for the check. A
  // missing file or an unreadable one is reported the same way.
  if (!choice.file.empty()) qvoMediaReadFile(choice.file.c_str(), &data);
  uint8_t exists;
  {
    qvoErrorSuspendScope internal;
    exists = choice.file.empty() ? 0 : qvoFileCheckExists(choice.file.c_str());
  }
  if (!exists || !data) {
    qvoErrorReport("Splashscreen not found: %s.  Is this file included in your assets?", choice.file.c_str());
    return;
  }
  // If either dimension is missing, both are taken from the JPEG's own header. When that fails
  // they come back as 0, and the ratios below fall back to 1.
  if ((choice.width == 0) != (choice.height == 0)) qvoErrorReport("SplashScreenWidth should co-exist with SplashScreenHeight.");
  if (choice.width == 0 || choice.height == 0)
    qvoVideoGetJpegSize(data->data(), int32_t(data->size()), &choice.width, &choice.height);
  {
    qvoErrorSuspendScope internal;
    // An unsupported JPEG codec returns before the background fill, so the surface is left
    // untouched.
    if (!qvoVideoIsCodecSupported(QVO_VIDEO_FORMAT_JPEG)) return;
  }
  if (background) fillBackground(surface, red, green, blue);

  // Example: a 480×800 surface with a 400×400 image gives rx 1.2 and ry 2. letterBox picks 1.2,
  // giving 480×480. zoomEven picks 2, giving 800×800, wider than the surface. zoomStretch uses the
  // surface size with scale 1.
  int32_t pw = choice.width, ph = choice.height;
  const float rx = pw > 0 ? float(sw) / float(pw) : 1.0f;
  const float ry = ph > 0 ? float(sh) / float(ph) : 1.0f;
  float scale = 1.0f;
  const std::string scaleSetting = setting("SplashScreenScale");
  if (scaleSetting.empty() || equalsNoCase(scaleSetting, "none")) {
  } else if (equalsNoCase(scaleSetting, "letterBox")) {
    scale = ry < rx ? ry : rx;
  } else if (equalsNoCase(scaleSetting, "zoomEven")) {
    scale = ry > rx ? ry : rx;
  } else if (equalsNoCase(scaleSetting, "zoomStretch")) {
    pw = sw;
    ph = sh;
  } else {
    qvoErrorReport("Wrong value: SplashScreenScale=\"%s\". Defaulting to scale \"%s\"", scaleSetting.c_str(), "none");
  }
  pw = int32_t(float(pw) * scale);
  ph = int32_t(float(ph) * scale);

  // Centred by default. A 400-wide image on 480 gives x = 240 − 200 = 40, and Right gives 80. An
  // image larger than the surface gets a negative offset.
  int32_t x = sw / 2 - pw / 2, y = sh / 2 - ph / 2;
  const std::string horizontal = setting("SplashScreenAlignmentHor");
  if (equalsNoCase(horizontal, "Left")) {
    x = 0;
  } else if (equalsNoCase(horizontal, "Right")) {
    x = sw - pw;
  } else if (!horizontal.empty() && !equalsNoCase(horizontal, "Center")) {
    qvoErrorReport("Wrong value: %s=\"%s\". Defaulting to aligment \"%s\"", "SplashScreenAlignmentHor",
                   horizontal.c_str(), "Center");
  }
  const std::string vertical = setting("SplashScreenAlignmentVer");
  if (equalsNoCase(vertical, "Top")) {
    y = 0;
  } else if (equalsNoCase(vertical, "Bottom")) {
    y = sh - ph;
  } else if (!vertical.empty() && !equalsNoCase(vertical, "Middle")) {
    qvoErrorReport("Wrong value: %s=\"%s\". Defaulting to aligment \"%s\"", "SplashScreenAlignmentVer",
                   vertical.c_str(), "Middle");
  }
  qvoErrorSuspendScope internal;
  qvoVideoPlayFromBuffer(data->data(), int32_t(data->size()), 0, x, y, pw, ph);
}

// ---- the queue ----------------------------------------------------------------------------------
void qvoSplashQueue::DrawFront() {
  // The drawing flag guards against re-entry while Draw runs. It is cleared afterwards so IsDone
  // can become true. The timer starts on the first draw.
  qvoISplashScreen* screen = screens_.front().get();
  if (screen->drawing) return;
  screen->drawing = true;
  screen->timer.Start();
  screen->Draw();
  screen->drawing = false;
}

// A null screen is ignored; qvoSplashCreateApp returns null when nothing is configured. Only the
// first screen is drawn at once. Later ones wait for Advance.
void qvoSplashQueue::Push(std::unique_ptr<qvoISplashScreen> screen) {
  if (!screen) return;
  screens_.push_back(std::move(screen));
  if (screens_.size() == 1) DrawFront();
}

// The last screen is never popped here. It stays until Run clears the queue.
void qvoSplashQueue::Advance() {
  if (screens_.size() <= 1) return;
  screens_.pop_front();
  DrawFront();
}

bool qvoSplashQueue::FrontDone() const { return !screens_.empty() && screens_.front()->IsDone(); }

// Polls every 10 ms. The loop ends when the queue is empty, when its only screen is done, or when
// a quit is requested. The queue is then emptied.
void qvoSplashQueue::Run() {
  for (;;) {
    if (FrontDone()) Advance();
    qvoDeviceYield(10);
    // Keys pressed meanwhile are latched and forgotten here, so the game
    // does not start with them; a key press does not end the wait.
    qvoKeyboardUpdate();
    if (screens_.empty() || (screens_.size() == 1 && screens_.front()->IsDone())) break;
    if (qvoDeviceCheckQuitRequest()) break;
  }
  screens_.clear();
}

qvoSplashQueue& qvoSplashQueueGet() {
  static qvoSplashQueue queue;
  return queue;
}

// Any one colour setting turns the fill on, and unset components stay 0. Values are cut to their
// low 8 bits, so 300 becomes 44.
std::unique_ptr<qvoISplashScreen> qvoSplashCreateApp() {
  int32_t components[3] = {0, 0, 0};
  bool background = false;
  const char* const names[3] = {"SplashScreenBkR", "SplashScreenBkG", "SplashScreenBkB"};
  int32_t minimum = 0;
  {
    qvoErrorSuspendScope internal;
    for (int i = 0; i < 3; ++i)
      if (qvoSettingGetInt(names[i], &components[i]) == 0) background = true;
    minimum = qvoSettingGetIntDefault("SplashScreenMinTime", 0);
  }
  const std::string files = setting("SplashScreenFile");
  if (files.empty() && !background) return nullptr;
  auto screen = std::make_unique<qvoSplashScreenApp>();
  screen->timer.Init(minimum);
  screen->files = files;
  screen->background = background;
  screen->red = uint8_t(components[0]);
  screen->green = uint8_t(components[1]);
  screen->blue = uint8_t(components[2]);
  return screen;
}

// Returns 0 on every path. It acts once only, and only when the surface has pixels. The surface is
// rebuilt before the application's screen is pushed and drawn.
int qvoSplashStart() {
  if (qvoDeviceCheckQuitRequest() || qvoSplashQueueGet().Started()) return 0;
  qvoPixelImage surface{};
  {
    qvoErrorSuspendScope internal;
    if (!qvoMediaSurfaceImage(&surface)) return 0;
  }
  qvoSplashQueueGet().MarkStarted();
  qvoDeviceYield(1);
  {
    qvoErrorSuspendScope internal;
    qvoSurfaceRebuild();
  }
  qvoSplashQueueGet().Push(qvoSplashCreateApp());
  return 0;
}

int qvoSplashRunAll() {
  qvoSplashQueueGet().Run();
  return 0;
}

// One step of Run's advance, for callers that poll instead of running the loop.
int qvoSplashAdvanceIfDone() {
  qvoSplashQueue& queue = qvoSplashQueueGet();
  if (queue.FrontDone()) queue.Advance();
  return 0;
}
