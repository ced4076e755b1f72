/*
 * Runs the game's frame loop on the host. run() launches the game, hooks the host's pause and
 * resume device events to the background and foreground moves, then repeats runPass() and waits
 * out the rest of each frame. runPass() pumps the host, the keyboard, the pointer and an optional
 * extension, feeds the accelerometer to the director, and runs one director frame. The single
 * application pointer is set by the newest constructor and cleared only by that same object's
 * destructor. Host language and platform numbers go through small lookup tables, and any number
 * not listed maps to 0.
 */
#include "module/framework/platform/cc_application.h"

#include "module/engine/api/api_stubs.h"
#include "module/engine/ext/ext_stubs.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/input/cc_accelerometer.h"

namespace scene2d {
namespace {

CCApplication* g_application = nullptr;

constexpr int32_t kDevicePaused = 0;
constexpr int32_t kDeviceResumed = 1;

struct CodeRow {
  int32_t host;
  int32_t framework;
};

// Host language numbers: fr 2, de 3, es 4, it 5, hu 13, ru 16, ja 23,
// zh 24 and 25, ko 26.
constexpr CodeRow kLanguages[] = {
    {2, kLanguageFrench},     {3, kLanguageGerman},   {4, kLanguageSpanish},  {5, kLanguageItalian},
    {13, kLanguageHungarian}, {16, kLanguageRussian}, {23, kLanguageJapanese}, {24, kLanguageChinese},
    {25, kLanguageChinese},   {26, kLanguageKorean},
};

constexpr CodeRow kPlatforms[] = {{5, 1}, {13, 2}, {14, 4}, {19, 3}, {24, 6}};

template <size_t N>
int32_t mapped(const CodeRow (&rows)[N], int32_t host) {
  for (const CodeRow& row : rows)
    if (row.host == host) return row.framework;
  // A host number not in the table gives 0, which for languages is kLanguageEnglish.
  return 0;
}

}  // namespace

CCApplication::CCApplication() { g_application = this; }

CCApplication::~CCApplication() {
  if (g_application == this) g_application = nullptr;
}

CCApplication* CCApplication::shared() { return g_application; }

void CCApplication::setAnimationInterval(double seconds) { animationIntervalMs_ = int64_t(seconds * 1000.0); }

int32_t CCApplication::getCurrentLanguage() {
  return mapped(kLanguages, qkapi::qvoDeviceGetInt(QVO_DEVICE_PROP_LANGUAGE));
}

int32_t CCApplication::getTargetPlatform() {
  return mapped(kPlatforms, qkapi::qvoDeviceGetInt(QVO_DEVICE_PROP_OS));
}

int32_t CCApplication::onSystemPause(void*, void*) {
  if (g_application) g_application->applicationDidEnterBackground();
  return 0;
}

int32_t CCApplication::onSystemResume(void*, void*) {
  if (g_application) g_application->applicationWillEnterForeground();
  return 0;
}

int32_t CCApplication::run() {
  // Nothing is registered before a successful launch, so a failed launch leaves no device
  // callbacks behind.
  if (!applicationDidFinishLaunching()) return 0;
  qkapi::qvoDeviceRegister(kDevicePaused, onSystemPause, nullptr);
  qkapi::qvoDeviceRegister(kDeviceResumed, onSystemResume, nullptr);

  for (;;) {
    const int64_t start = qkapi::qvoTimerGetMs();
    if (!runPass()) break;
    // The rest of the frame time, in waits the host may cut short.
    for (int64_t elapsed = qkapi::qvoTimerGetMs() - start; elapsed < animationIntervalMs_;
         elapsed = qkapi::qvoTimerGetMs() - start) {
      // With a 16 ms frame and a 5 ms pass, the first wait asks for 11 ms; a pass of 16 ms or more
      // skips this loop entirely.
      const int32_t remaining = int32_t(animationIntervalMs_ - elapsed);
      if (remaining < 0) break;
      qkapi::qvoDeviceYield(remaining);
    }
  }

  delete CCDirector::sharedIfAny();
  qkapi::qvoDeviceUnRegister(kDevicePaused, onSystemPause);
  qkapi::qvoDeviceUnRegister(kDeviceResumed, onSystemResume);
  return -1;
}

bool CCApplication::runPass() {
  // The zero yield lets the host deliver pending events, including pause and resume, before input
  // is read.
  qkapi::qvoDeviceYield(0);
  qkapi::qvoKeyboardUpdate();
  qkapi::qvoPointerUpdate();
  if (HalvikSteam_Probe()) HalvikSteamRunCallbacks();

  // The director of this pass: an ended one has purged itself.
  CCDirector* director = CCDirector::shared();
  const int64_t timestamp = qkapi::qvoTimerGetMs();
  // The readings are taken in the order Z, Y, X, after the pass's timestamp.
  const float z = float(qkapi::qvoAccelerometerGetZ());
  const float y = float(qkapi::qvoAccelerometerGetY());
  const float x = float(qkapi::qvoAccelerometerGetX());
  director->getAccelerometer()->update(x, y, z, timestamp);

  // On the first pass after a quit request the director still has a view, so it is ended and its
  // frame still runs; the next pass gets a director without a view and returns false.
  if (qkapi::qvoDeviceCheckQuitRequest()) {
    if (!director->getOpenGLView()) return false;
    director->end();
  }
  director->mainLoop();
  return true;
}

}  // namespace scene2d
