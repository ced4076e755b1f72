// The director: the process-wide owner of the scene stack, the frame's
// timing, the projection and the per-frame drawing. It owns the scheduler,
// the action manager, the touch and keypad dispatchers and the
// accelerometer, and its purge tears the framework down at the end of a
// run. The application loop runs one main-loop pass of it per frame; its
// only concrete kind is CCDisplayLinkDirector.
//
// Its services (what it owns, the timing, the GL defaults) are defined here
// (cc_director.cpp), below the node tree, which asks for them; the scenes,
// the view, the frame and the purge work on that tree and are defined above
// it (frame/cc_director_frame.cpp).
#pragma once

#include <cstdint>

#include "module/engine/gl/gl_types.h"
#include "module/engine/qkcrt/qkcrt.h"
#include "module/framework/base/cc_object.h"
#include "module/framework/base/cc_point.h"
#include "module/framework/base/cc_size.h"
#include "module/framework/base/type_info.h"
#include "module/framework/gl/cc_frame_clear.h"

namespace scene2d {

class CCAccelerometer;
class CCActionManager;
class CCArray;
class CCEGLView;
class CCKeypadDispatcher;
class CCNode;
class CCScene;
class CCScheduler;
class CCTouchDispatcher;

enum CCDirectorProjection : int32_t {
  kCCDirectorProjection2D = 0,
  kCCDirectorProjection3D = 1,
  kCCDirectorProjectionCustom = 2,
};

// Called for the custom projection; nothing ever sets one.
class CCDirectorDelegate {
 public:
  virtual void updateProjection() = 0;

 protected:
  ~CCDirectorDelegate() = default;
};

class CCDirector : public CCObject, public TypeInfo {
 public:
  // The director, made and initialised on the first call and again after
  // the last one was destroyed.
  static CCDirector* shared();
  // The director when one exists, else null; never makes one.
  static CCDirector* sharedIfAny();

  // Releases what it holds, drains and removes the autorelease pools and
  // forgets the shared director.
  ~CCDirector() override;

  // Slot 4: every field to its first value; the scheduler with the action
  // manager's update first of all, the dispatchers, the accelerometer and
  // the first autorelease pool. True.
  virtual bool init();
  // Slots 5-8.
  virtual void setAnimationInterval(double seconds) = 0;
  virtual void stopAnimation() = 0;
  virtual void startAnimation() = 0;
  virtual void mainLoop() = 0;
  // Slots 9-18.
  virtual CCScheduler* getScheduler() const;
  virtual void setScheduler(CCScheduler* scheduler);
  virtual CCActionManager* getActionManager() const;
  virtual void setActionManager(CCActionManager* manager);
  virtual CCTouchDispatcher* getTouchDispatcher() const;
  virtual void setTouchDispatcher(CCTouchDispatcher* dispatcher);
  virtual CCKeypadDispatcher* getKeypadDispatcher() const;
  virtual void setKeypadDispatcher(CCKeypadDispatcher* dispatcher);
  virtual CCAccelerometer* getAccelerometer() const;
  virtual void setAccelerometer(CCAccelerometer* accelerometer);

  // ccClassNameHash of the director's run-time class name.
  uint32_t classTypeHash() const override;

  // ---- scenes: a change takes effect in the next frame ----
  // The first scene; the animation starts.
  void runWithScene(CCScene* scene);
  // Over the running scene, which stays below and is not cleaned up.
  void pushScene(CCScene* scene);
  // In place of the top of the stack, which is cleaned up. While a
  // transition runs, the scene waits until the transition has handed over
  // to its own scene (the newest such scene only): a transition cut short
  // would leave its incoming scene entered and never exited.
  void replaceScene(CCScene* scene);
  // The top goes and the one below runs again; with none left the director
  // ends.
  void popScene();
  // The director purges itself on its next main-loop pass.
  void end();
  CCScene* getRunningScene() const { return runningScene_; }
  bool isSendCleanupToScene() const { return sendCleanupToScene_; }

  // ---- timing ----
  double getAnimationInterval() const { return animationInterval_; }
  // The time since the last frame, never below 0; the clock read now is
  // the last update.
  void computeFrameDelta();
  uint32_t getTotalFrames() const { return totalFrames_; }

  // ---- view, projection and coordinates ----
  // Takes the view (not retained; a different earlier one is destroyed):
  // the window size becomes its design size, the statistics labels and the
  // GL defaults are made again, and its touches go to the touch dispatcher.
  void setOpenGLView(CCEGLView* view);
  CCEGLView* getOpenGLView() const { return view_; }
  // In points (design units).
  const CCSize& getWinSize() const { return winSize_; }
  // The view's design resolution changed to this size.
  void setWinSize(const CCSize& size) { winSize_ = size; }
  CCSize getWinSizeInPixels() const;
  float getContentScaleFactor() const { return contentScaleFactor_; }
  // Tests only: nothing in the system changes the factor from 1.
  //
  // The depth test on or off; kept as the frame's choice.
  void setDepthTest(bool on);
  // Blending for premultiplied alpha, the depth test as last chosen (on
  // until chosen), the projection again and a black clear colour.
  void setGLDefaults();
  // 0 two-dimensional, 1 three-dimensional, 2 the delegate's; the view port
  // covers the window first when there is a view.
  void setProjection(int32_t kind);
  int32_t getProjection() const { return projection_; }
  // A window point (y down) as a point of the GL scene at the depth of its
  // origin, through the current projection and model-view. Needs a view.
  CCPoint convertToGL(const CCPoint& point) const;

  // ---- the frame ----
  void drawFrame();
  // A node the game draws plainly (no clipping, no framebuffer of its own)
  // that may cover the view with opaque pixels: a frame clears the colour
  // only where it leaves the view uncovered. Retained while its scene
  // runs; null forgets it.
  void setViewCover(CCNode* node);
  // What the last frame cleared.
  const ccFrameClear& getFrameClear() const { return frameClear_; }
  void setDisplayStats(bool display) { displayStats_ = display; }
  bool isDisplayStats() const { return displayStats_; }
  // Makes the three labels again (none while no label maker is there).
  void createStatsLabels();
  // Reads the TrueType labels' font and sizes it for a window of that
  // size, with no GL: the start does it while the GL starts, and the
  // labels' first making finds the font loaded.
  static void loadStatsFontAhead(const CCSize& window);

  // Ends everything: scenes out, caches and singletons released, the view
  // ended; the director releases itself.
  void purge();

 protected:
  CCDirector() = default;

  void drawStats();
  void switchToNextScene();
  void releaseStatsLabels();
  // The frame's clear: colour and depth; under a view cover of the scene
  // about to be drawn, the colour only beside the band of the view it
  // covers, and the depth only while the depth test is on.
  ccFrameClear frameClear();
  // Lets go of a view cover whose scene has gone: one neither running nor
  // still to come.
  void dropCoverOfSceneGone();
  // What of the frame's draws later opaque draws cover, planned before the
  // running scene draws.
  void planFrame();

  CCScheduler* scheduler_ = nullptr;
  CCActionManager* actionManager_ = nullptr;
  CCTouchDispatcher* touchDispatcher_ = nullptr;
  CCKeypadDispatcher* keypadDispatcher_ = nullptr;
  CCAccelerometer* accelerometer_ = nullptr;  // owned
  bool purgeRequested_ = false;
  CCEGLView* view_ = nullptr;  // not retained
  double animationInterval_ = 1.0 / 60;
  bool displayStats_ = false;
  float accumulatedDelta_ = 0.0f;
  float frameRate_ = 0.0f;
  CCNode* fpsLabel_ = nullptr;
  CCNode* spfLabel_ = nullptr;
  CCNode* drawCallsLabel_ = nullptr;
  uint32_t totalFrames_ = 0;
  uint32_t framesSinceStats_ = 0;
  float secondsPerFrame_ = 0.0f;
  CCScene* runningScene_ = nullptr;
  CCScene* nextScene_ = nullptr;  // the stack holds it
  CCScene* heldScene_ = nullptr;  // retained: replaceScene's, waiting for a transition to end
  bool sendCleanupToScene_ = false;
  CCArray* scenes_ = nullptr;
  qkcrt::timeval lastUpdate_{};
  float deltaTime_ = 0.0f;
  int32_t projection_ = kCCDirectorProjection3D;
  CCSize winSize_;
  float contentScaleFactor_ = 1.0f;
  char statsText_[10] = {};
  CCDirectorDelegate* projectionDelegate_ = nullptr;
  CCNode* viewCover_ = nullptr;  // retained
  ccFrameClear frameClear_;
  bool depthTest_ = true;  // the frame's choice, applied by setGLDefaults
  // A scene the frame's plan could not see: drawn whole from then on.
  // Compared only, never dereferenced.
  const CCScene* unplannedScene_ = nullptr;
 private:
  friend struct CCDirectorTestAccess;
};

}  // namespace scene2d
