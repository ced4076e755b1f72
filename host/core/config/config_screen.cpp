// The screen settings every text starts with, and the display classes that
// SCREENSIZE conditions name.
#include "host/core/config/config.h"
#include "host/core/config/config_internal.h"
#include "host/core/error/identity.h"
#include "host/core/util/qvo_string.h"

namespace {

// The sizes displays and surfaces are rounded up to.
constexpr int32_t kStandardDimensions[] = {128, 176, 208, 220, 240, 288, 320, 352, 416, 480, 512, 540,
                                           600, 640, 768, 800, 960, 1024, 1152, 1280, 1600, 2048, 4096};

// Rows run from smallest to largest maxArea, so the first row whose maxArea holds an area names
// its class.
struct ScreenClass {
  int64_t maxArea;
  const char* name;
};
constexpr ScreenClass kScreenClasses[] = {
    {38720, "QCIF"}, {76800, "QVGA"}, {146432, "CIF"}, {307200, "VGA"}, {786432, "SVGA"}, {1310720, "XGA"},
};

// Stores the area as decimal text under section "QVO", so integer readers parse it back like any
// other setting.
void setArea(const char* name, int64_t area) {
  char text[24];
  qvoStrFormat(text, sizeof text, "%lld", static_cast<long long>(area));
  qvoConfigSetString("QVO", name, text);
}

}  // namespace

// Gives the smallest standard size at or above `pixels`, for example 1000 to 1024; anything above
// 4096 comes back unchanged.
int32_t qvoScreenRoundDimension(int32_t pixels) {
  for (int32_t size : kStandardDimensions)
    if (size >= pixels) return size;
  return pixels;
}

// Areas above the last class's 1310720 get nullptr.
const char* qvoScreenSizeClass(int64_t area) {
  for (const ScreenClass& screenClass : kScreenClasses)
    if (area <= screenClass.maxArea) return screenClass.name;
  return nullptr;
}

void qvoConfigSetScreenSettings() {
  const qvoDesktopSize size = qvoDesktopGetSize();
  // Widened to 64 bits before multiplying. For a 1366x768 desktop, the rounded area is 1600*768 =
  // 1228800 and the exact area is 1049088.
  const int64_t rounded = int64_t(qvoScreenRoundDimension(size.width)) * qvoScreenRoundDimension(size.height);
  const int64_t exact = int64_t(size.width) * size.height;
  setArea("SCREENSIZE", rounded);
  setArea("DispAreaQ", rounded);
  setArea("SCREENSIZE_NQ", exact);
  setArea("DispArea", exact);
}
