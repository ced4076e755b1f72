/*
 * Drives the game's application on the host. The constructor registers the sound, window-focus and
 * surface callbacks, each only for an extension that probes present. The launch loads the build
 * data, starts Steam, prepares the preloader's pictures and the stats font ahead from the
 * settings' view size, and sets up the director. It then picks a full-screen display mode or the
 * window size and runs the preloader scene. Going to the background presses an active run's pause
 * button and pauses the music, remembering whether it played. fullscreenDisplayMode is chosen at
 * launch and applied again on resume; the destructor releases the game's singletons in order.
 */
#include "module/game/app/app_delegate.h"

#include <vector>

#include "module/engine/api/api_stubs.h"
#include "module/engine/ext/ext_stubs.h"
#include "module/engine/qkcrt/qkcrt.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/platform/cc_egl_view.h"
#include "module/framework/base/cc_log.h"
#include "module/framework/textures/cc_texture2d.h"
#include "module/game/base/build_config.h"
#include "module/game/base/xml_document_cache.h"
#include "module/game/body/moves/moves_library.h"
#include "module/game/screens/content_archives.h"
#include "module/game/screens/gameplay/scene.h"
#include "module/game/screens/menus/preloader.h"
#include "module/game/screens/menus/track_loader.h"
#include "module/game/screens/selection_memory.h"
#include "module/game/services/player/player_file_writer.h"
#include "module/game/services/sound/sound_manager.h"
#include "module/game/world/arbiter/main_game.h"
#include "module/game/world/elements/level_object.h"

using scene2d::ccLog;

namespace {

// Event ids passed to the host registrations in the constructor; each id counts only within the
// registration it is given to, which is why the value 1 appears for both the sound interruption
// and the surface change.
constexpr int32_t kSoundResumed = 0;
constexpr int32_t kSoundInterrupted = 1;
constexpr int32_t kWindowFocusLost = 2;
constexpr int32_t kWindowFocusGained = 3;
constexpr int32_t kSurfaceChanged = 1;
constexpr int32_t kSteamOverlayShown = 0;
// Passed as the policy to setDesignResolutionSize, where the design size always equals the frame
// size.
constexpr int32_t kDesignPolicyLarger = 1;

// The full-screen sizes the game accepts; others take the fall-back size.
constexpr int32_t kMinWidth = 640, kMaxWidth = 2048;
// The bounds are inclusive: 640x480 and 2048x1536 are accepted, while a width of 639 or 2049 is
// not.
constexpr int32_t kMinHeight = 480, kMaxHeight = 1536;

// The run is in progress, not paused and its pause button can be pressed.
Scene* runningScene() {
  // Null when there is no running scene or it is already paused, so callers press the pause button
  // at most once.
  Scene* scene = Scene::running();
  return scene && !scene->isPaused() ? scene : nullptr;
}

bool fullscreenSizeAccepted(int32_t width, int32_t height) {
  // Both dimensions must lie in range; a size such as 1280x1600 fails on the height alone.
  return width >= kMinWidth && width <= kMaxWidth && height >= kMinHeight && height <= kMaxHeight;
}

// The view's size as the settings give it, before anything is applied:
// what the start prepares for ahead. Full screen falls back on the first
// display mode when none has that size; such a guess costs only the work
// done ahead.
scene2d::CCSize settingsViewSize() {
  if (!isFullscreenSetting()) return {float(qvoWinAPIWindowWidth()), float(qvoWinAPIWindowHeight())};
  const int32_t width = qvoWinAPIFullscreenWidth(), height = qvoWinAPIFullscreenHeight();
  if (fullscreenSizeAccepted(width, height)) return {float(width), float(height)};
  // An out-of-range size takes the fall-back size, as chooseFullscreenResolution does, so the size
  // prepared ahead matches whenever the display list contains the size.
  return {float(qvoWinAPIFallbackWidth()), float(qvoWinAPIFallbackHeight())};
}

// Frame, window client area and design resolution all get the same pixel size, so the design size
// never differs from the frame.
void setViewSize(int32_t width, int32_t height) {
  scene2d::CCEGLView* view = scene2d::CCEGLView::shared();
  view->setFrameSize(float(width), float(height));
  qvoWindowSetClientSize(width, height);
  view->setDesignResolutionSize(float(width), float(height), kDesignPolicyLarger);
}

}  // namespace

// Zeroed until a launch finds listed modes; when the host lists none, it keeps its previous value,
// and setViewSize and the apply call use that.
qvoDisplayMode AppDelegate::fullscreenDisplayMode{};

AppDelegate::AppDelegate() {
  // Each extension is probed before any registration, so an absent extension is never asked; the
  // surface callback is registered unconditionally, with this as its user data.
  if (SoundEvents_Probe()) {
    SoundEventsAddCallback(kSoundResumed, onSoundResumed, nullptr);
    SoundEventsAddCallback(kSoundInterrupted, onSoundInterrupted, nullptr);
  }
  if (qvoWindow_Probe()) {
    qvoWindowAddCallback(kWindowFocusLost, onWindowFocusLost, nullptr);
    qvoWindowAddCallback(kWindowFocusGained, onWindowFocusGained, nullptr);
  }
  qkapi::qvoSurfaceRegister(kSurfaceChanged, onSurfaceChanged, this);
}

AppDelegate::~AppDelegate() {
  // The pictures decoded ahead and the shared moves library are released before Steam stops and
  // the caches, menu choices, sound, level objects and archives go.
  Preloader::dropFirstPicturesAhead();
  MovesLibrary::setShared(nullptr);
  HalvikSteamTerminate();
  XmlDocumentCache::destroy();
  SelectionMemory::destroyAll();
  SoundManager::shutdown();
  destroyAllLevelObjects();
  releaseContentArchives();
  // The last saves land before the process ends.
  PlayerFileWriter::shutdown();
}

// The dynamic_cast gives null when there is no shared application or when it is not an
// AppDelegate.
AppDelegate* AppDelegate::instance() { return dynamic_cast<AppDelegate*>(CCApplication::shared()); }

bool AppDelegate::applicationDidFinishLaunching() {
  scene2d::CCDirector* director = scene2d::CCDirector::shared();
  // loadCommonData runs before any build setting is read; Steam starts only when its extension
  // probes present.
  if (HalvikSteam_Probe()) HalvikSteamInit();
  loadCommonData();
  // Registered whatever the start answered: a missing extension refuses it.
  HalvikSteamRegisterCallback(kSteamOverlayShown, onSteamOverlayShown);
  // The preloader's first pictures decode, and the statistics' font loads,
  // while the GL starts.
  if (qvoWindow_Probe()) {
    // The size comes from the settings before any mode is chosen, so decoding can start while the
    // GL view is set up.
    const scene2d::CCSize view = settingsViewSize();
    Preloader::decodeFirstPicturesAhead(view);
    scene2d::CCDirector::loadStatsFontAhead(view);
  }
  // The view is handed over here for the director settings that follow, and again after
  // setViewSize has changed its sizes.
  director->setOpenGLView(scene2d::CCEGLView::shared());
  director->setDepthTest(false);
  director->setProjection(scene2d::kCCDirectorProjection2D);
  director->setDisplayStats(false);
  // Sixty frames per second, an interval of about 0.0167 s.
  director->setAnimationInterval(1.0 / 60);
  scene2d::CCTexture2D::setPVRImagesPremultiplied(true);
  // Seeds the run-time's rand with the current time, so each launch draws a different sequence.
  qkcrt::srand(unsigned(qkcrt::time(nullptr)));
  MovesLibrary::setShared(nullptr);
  // Gameplay scenes are later built through Scene::create.
  setRunSceneMaker(&Scene::create);
  if (!qvoWindow_Probe()) return true;

  if (isFullscreenSetting())
    chooseFullscreenResolution();
  else
    chooseWindowedResolution();
  director->setOpenGLView(scene2d::CCEGLView::shared());
  director->runWithScene(Preloader::createScene());
  return true;
}

void AppDelegate::chooseFullscreenResolution() {
  int32_t width = qvoWinAPIFullscreenWidth();
  int32_t height = qvoWinAPIFullscreenHeight();
  int32_t count = 0;
  // The first call passes no buffer and only asks for the count; the second call fills the buffer.
  qvoWindowListDisplayModes(nullptr, &count);
  // A negative count is treated as zero, which leaves the vector empty.
  std::vector<qvoDisplayMode> modes(size_t(count > 0 ? count : 0));
  if (!modes.empty()) qvoWindowListDisplayModes(modes.data(), &count);
  // Trims the list to the count the second call reported, never growing it past the allocation.
  modes.resize(size_t(count > 0 ? std::min<size_t>(size_t(count), modes.size()) : 0));
  // An out-of-range size is replaced by the fall-back size, which is also stored with the flag 1;
  // for example, 639x480 becomes 1024x768.
  if (!fullscreenSizeAccepted(width, height)) {
    width = qvoWinAPIFallbackWidth();
    height = qvoWinAPIFallbackHeight();
    qvoWinAPIStoreDisplayMode(width, height, 1);
  }
  if (!modes.empty()) {
    // The first mode with exactly this size wins; if none matches, index 0 does. For example, a
    // stored 1280x1024 is in range, but among {800x600, 1024x768, 640x480, 2048x1536} it falls to
    // 800x600.
    size_t chosen = 0;
    for (size_t i = 0; i < modes.size(); ++i) {
      if (modes[i].width == width && modes[i].height == height) {
        chosen = i;
        break;
      }
    }
    fullscreenDisplayMode = modes[chosen];
  }
  // The view takes the chosen mode's size before the display mode itself is applied.
  setViewSize(fullscreenDisplayMode.width, fullscreenDisplayMode.height);
  qvoWindowApplyDisplayMode(&fullscreenDisplayMode);
}

void AppDelegate::chooseWindowedResolution() {
  // The window size from the settings is applied; the host is then told that the windowed setup is
  // done.
  setViewSize(qvoWinAPIWindowWidth(), qvoWinAPIWindowHeight());
  qvoWinAPIWindowedSetUpDone();
}

void AppDelegate::applicationDidEnterBackground() {
  // The pause button is pressed only for an unpaused run while MainGame's input is active.
  if (Scene* scene = runningScene(); scene && MainGame::instance()->isInputActive()) scene->pauseButton(nullptr);
  // Video stops only when the query answers exactly 1.
  if (qkapi::qvoVideoIsPlaying() == 1) qkapi::qvoVideoStop();
  MainGame::instance()->setApplicationPaused(true);
  ccLog(">>> application go Pause");
  SoundManager* sound = SoundManager::instance();
  // Read before pauseMusic, so the foreground knows whether to resume.
  musicWasPlaying_ = sound->isMusicPlaying();
  sound->pauseMusic();
  if (isFullscreenSetting()) {
    // Only full screen minimises the window; a windowed game stays as it is.
    qvoWinAPIMinimise(1);
    ccLog(">>> minimise window");
  }
}

void AppDelegate::applicationWillEnterForeground() {
  ccLog(">>> application resume");
  // The run itself is not resumed; a pressed pause stays until the player leaves it.
  MainGame::instance()->setApplicationPaused(false);
  if (musicWasPlaying_) SoundManager::instance()->resumeMusic();
  // Full screen is entered again with the mode chosen last.
  if (isFullscreenSetting() && qvoWindow_Probe()) qvoWindowApplyDisplayMode(&fullscreenDisplayMode);
}

int32_t AppDelegate::onSoundResumed(void*, void*) {
  // Music resumes only while an unpaused run exists.
  if (runningScene()) SoundManager::instance()->resumeMusic();
  return 0;
}

int32_t AppDelegate::onSoundInterrupted(void*, void*) {
  // An interruption is handled like a move to the background, after the music has already been
  // paused.
  SoundManager::instance()->pauseMusic();
  if (AppDelegate* delegate = instance()) delegate->applicationDidEnterBackground();
  return 0;
}

// The focus moves only once the preloader has finished; before that the
// preloader's own work must not be paused half-way.
int32_t AppDelegate::onWindowFocusLost(void*, void*) {
  ccLog(">>> Lost focus");
  if (AppDelegate* delegate = instance(); delegate && focusHandlingEnabled()) delegate->applicationDidEnterBackground();
  return 0;
}

int32_t AppDelegate::onWindowFocusGained(void*, void*) {
  ccLog("gained focus");
  if (AppDelegate* delegate = instance(); delegate && focusHandlingEnabled())
    delegate->applicationWillEnterForeground();
  return 0;
}

int32_t AppDelegate::onSurfaceChanged(void*, void*) {
  ccLog("!!!!!!!!!!!!!!!!");
  // Only the 2D projection is set again; no view size changes.
  scene2d::CCDirector::shared()->setProjection(scene2d::kCCDirectorProjection2D);
  return 0;
}

int32_t AppDelegate::onSteamOverlayShown(void*, void*) {
  // Only a run whose pause button shows is paused; because runningScene skips a paused run, a
  // second overlay leaves that run paused.
  if (Scene* scene = runningScene(); scene && scene->isPauseButtonVisible()) scene->pauseButton(nullptr);
  return 0;
}
