// The game's application: it sets up the director and the GL view, picks
// the window or full-screen resolution, starts the Steam extension,
// registers the game's system callbacks (focus, sound interruption, surface
// change, Steam overlay), shows the preloader, and moves the game to the
// background and back. Its destructor releases the game's singletons at
// the end of the process.
#pragma once

#include <string>

#include "abi/qvo_abi.h"
#include "module/framework/platform/cc_application.h"

class AppDelegate : public scene2d::CCApplication {
 public:
  // Registers the callbacks of the extensions that are present and the
  // surface change.
  AppDelegate();
  // The exit clean-up, in a fixed order.
  ~AppDelegate() override;

  // The application singleton as the game's delegate; null while none
  // exists.
  static AppDelegate* instance();

  // ---- CCApplicationProtocol ----
  // Always true; without the window extension no view size is set and no
  // first scene is run.
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;

  // The location of the chosen track, written by the track selection.
  void setLocationName(std::string name) { locationName_ = std::move(name); }
  bool musicWasPlaying() const { return musicWasPlaying_; }

  // The last full-screen mode chosen (by the launch or the options
  // screen); the resume and the options screen enter full screen with it.
  static qvoDisplayMode fullscreenDisplayMode;

  // ---- callbacks of the host and the extensions (each answers 0) ----
  static int32_t onSoundResumed(void* data, void* userData);
  static int32_t onSoundInterrupted(void* data, void* userData);
  static int32_t onWindowFocusLost(void* data, void* userData);
  static int32_t onWindowFocusGained(void* data, void* userData);
  static int32_t onSurfaceChanged(void* data, void* userData);
  static int32_t onSteamOverlayShown(void* data, void* userData);

 private:
  void chooseFullscreenResolution();
  void chooseWindowedResolution();

  bool musicWasPlaying_ = false;
  std::string locationName_;
};
