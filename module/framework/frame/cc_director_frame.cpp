#include "module/framework/director/cc_director.h"

#include <algorithm>

#include "module/engine/gl/gl_forwarders.h"
#include "module/framework/action_manager/cc_action_manager.h"
#include "module/framework/base/cc_array.h"
#include "module/framework/base/cc_autorelease_stack.h"
#include "module/framework/files/cc_file_utils.h"
#include "module/framework/frame/cc_director_purge.h"
#include "module/framework/frame/cc_display_link_director.h"
#include "module/framework/frame/cc_occlusion_plan.h"
#include "module/framework/frame/cc_stats_label_factory.h"
#include "module/framework/frame/cc_view_cover.h"
#include "module/framework/gl/cc_draw_call_counter.h"
#include "module/framework/gl/cc_draw_occlusion.h"
#include "module/framework/gl/cc_gl_enums.h"
#include "module/framework/gl/cc_gl_matrix.h"
#include "module/framework/gl/cc_gl_state_cache.h"
#include "module/framework/images/cc_image.h"
#include "module/framework/input/cc_accelerometer.h"
#include "module/framework/input/cc_keypad_dispatcher.h"
#include "module/framework/input/cc_touch.h"
#include "module/framework/input/cc_touch_dispatcher.h"
#include "module/framework/nodes/cc_scene.h"
#include "module/framework/platform/cc_egl_view.h"
#include "module/framework/scheduler/cc_scheduler.h"
#include "module/framework/text/cc_label_protocol.h"
#include "module/framework/transitions/cc_transition_scene.h"

// The director's frame: the shared director, the scene stack and its
// switch, the view and the projection, the frame's drawing with the
// statistics, and the purge. They work on the node tree, the view and the
// caches, so they are defined here, above them; the services that the
// layers below ask the director for are defined with its class
// (director/cc_director.cpp).

namespace scene2d {
namespace {

CCDirector* g_director = nullptr;

// The eye's distance in the three-dimensional projection is the window
// height over this.
constexpr float kEyeDistanceDivisor = 1.1566f;

constexpr char kStatsFont[] = "Arial";

// The statistics labels' size: 24 points on a window 320 points across its
// shorter side, whole points.
float statsLabelSize(const CCSize& window) {
  return float(int(std::min(window.width, window.height) / 320.0f * 24.0f));
}

void setLabelString(CCNode* label, const char* text) {
  if (auto* protocol = dynamic_cast<CCLabelProtocol*>(label)) protocol->setString(text);
}

}  // namespace

CCDirector* CCDirector::shared() {
  if (!g_director) {
    g_director = new CCDisplayLinkDirector;
    g_director->init();
  }
  return g_director;
}

CCDirector* CCDirector::sharedIfAny() { return g_director; }

CCDirector::~CCDirector() {
  setViewCover(nullptr);
  releaseStatsLabels();
  if (runningScene_) runningScene_->release();
  if (scenes_) scenes_->release();
  if (scheduler_) scheduler_->release();
  if (actionManager_) actionManager_->release();
  if (touchDispatcher_) touchDispatcher_->release();
  if (keypadDispatcher_) keypadDispatcher_->release();
  delete accelerometer_;
  CCAutoreleaseStack::shared()->pop();
  CCAutoreleaseStack::purge();
  if (g_director == this) g_director = nullptr;
}

// ---- scenes ----

void CCDirector::runWithScene(CCScene* scene) {
  sendCleanupToScene_ = false;
  scenes_->addObject(scene);
  nextScene_ = scene;
  startAnimation();
}

void CCDirector::pushScene(CCScene* scene) {
  sendCleanupToScene_ = false;
  scenes_->addObject(scene);
  nextScene_ = scene;
}

void CCDirector::replaceScene(CCScene* scene) {
  // (A transition with no scene of its own never hands over.)
  const auto* transition = dynamic_cast<CCTransitionScene*>(runningScene_);
  if (transition && transition->getInScene() && scene != transition->getInScene()) {
    if (scene) scene->retain();
    if (heldScene_) heldScene_->release();
    heldScene_ = scene;
    return;
  }
  sendCleanupToScene_ = true;
  // On an empty stack the scene is the stack's only one: the next scene
  // must be held until the switch.
  if (scenes_->count() == 0)
    scenes_->addObject(scene);
  else
    scenes_->replaceObjectAtIndex(scenes_->count() - 1, scene);
  nextScene_ = scene;
}

void CCDirector::popScene() {
  scenes_->removeLastObject();
  if (scenes_->count() == 0) {
    purgeRequested_ = true;
    return;
  }
  sendCleanupToScene_ = true;
  nextScene_ = static_cast<CCScene*>(scenes_->lastObject());
}

// ---- view, projection and coordinates ----

void CCDirector::setOpenGLView(CCEGLView* view) {
  if (view == view_) return;
  delete view_;
  view_ = view;
  if (view_) winSize_ = view_->getDesignResolutionSize();
  createStatsLabels();
  if (!view_) return;
  setGLDefaults();
  view_->setTouchDelegate(touchDispatcher_);
  touchDispatcher_->setDispatchEvents(true);
}

void CCDirector::setProjection(int32_t kind) {
  const float width = winSize_.width, height = winSize_.height;
  if (view_) view_->setViewPortInPoints(0.0f, 0.0f, width, height);
  ccMat4 matrix;
  switch (kind) {
    case kCCDirectorProjection2D:
      ccGLMatrixMode(qkgl::GL_PROJECTION);
      ccGLLoadIdentity();
      if (ccMat4Ortho(&matrix, 0.0f, width, 0.0f, height, -1024.0f, 1024.0f)) ccGLMultMatrix(&matrix);
      ccGLMatrixMode(qkgl::GL_MODELVIEW);
      ccGLLoadIdentity();
      break;
    case kCCDirectorProjection3D: {
      const float eyeZ = height / kEyeDistanceDivisor;
      ccGLMatrixMode(qkgl::GL_PROJECTION);
      ccGLLoadIdentity();
      if (ccMat4Perspective(&matrix, 60.0f, width / height, 0.1f, eyeZ * 2.0f)) ccGLMultMatrix(&matrix);
      ccGLMatrixMode(qkgl::GL_MODELVIEW);
      ccGLLoadIdentity();
      const ccVec3 eye{width / 2.0f, height / 2.0f, eyeZ};
      const ccVec3 centre{width / 2.0f, height / 2.0f, 0.0f};
      const ccVec3 up{0.0f, 1.0f, 0.0f};
      if (ccMat4LookAt(&matrix, &eye, &centre, &up)) ccGLMultMatrix(&matrix);
      break;
    }
    case kCCDirectorProjectionCustom:
      if (projectionDelegate_) projectionDelegate_->updateProjection();
      break;
    default:
      break;
  }
  projection_ = kind;
  ccGLSetProjectionDirty();
}

CCPoint CCDirector::convertToGL(const CCPoint& point) const {
  ccMat4 projection, modelView, transform, inverse;
  ccGLGetMatrix(qkgl::GL_PROJECTION, &projection);
  ccGLGetMatrix(qkgl::GL_MODELVIEW, &modelView);
  ccMat4Multiply(&transform, &projection, &modelView);
  if (!ccMat4Invert(&inverse, &transform)) return point;
  const float z = transform.mat[14] / transform.mat[15];
  // Without a view (touches come only from one) the window stands in.
  const CCSize size = view_ ? view_->getDesignResolutionSize() : winSize_;
  const ccVec3 clip{2.0f * point.x / size.width - 1.0f, 1.0f - 2.0f * point.y / size.height, z};
  ccVec3 scene;
  ccVec3TransformCoord(&scene, &clip, &inverse);
  return CCPoint(scene.x, scene.y);
}

// A touch's point in the scene: the director's conversion, which needs the
// view and the projection.
CCPoint CCTouch::getLocation() const { return CCDirector::shared()->convertToGL(point_); }

// ---- the frame ----

void CCDirector::drawFrame() {
  computeFrameDelta();
  scheduler_->update(deltaTime_);
  frameClear_ = frameClear();
  ccSendFrameClear(frameClear_);
  if (nextScene_) switchToNextScene();
  planFrame();
  ccGLPushMatrix();
  if (runningScene_) {
    runningScene_->renderTree();
    ccFrameOcclusion& plan = ccTheFrameOcclusion();
    plan.finishDrawing();
    if (plan.broken() || plan.stale()) {
      // Something the plan could not see (a clip, a framebuffer) kept an
      // opaque draw from covering: this scene is drawn whole from now on.
      // Or the scene changed while it was drawn (a menu item's draw shows
      // and hides its images): this frame is drawn again whole, as the
      // scene now is.
      if (plan.broken()) unplannedScene_ = runningScene_;
      plan.clear();
      frameClear_ = ccFrameClear{};
      ccSendFrameClear(frameClear_);
      runningScene_->renderTree();
    }
    plan.clear();
  }
  if (displayStats_) drawStats();
  ccGLPopMatrix();
  ++totalFrames_;
  if (view_) view_->swapBuffers();
  if (displayStats_) {
    qkcrt::timeval now;
    qkcrt::gettimeofday(&now, nullptr);
    secondsPerFrame_ =
        float(now.tv_sec - lastUpdate_.tv_sec) + float(now.tv_usec - lastUpdate_.tv_usec) / 1000000.0f;
  }
}

void CCDirector::planFrame() {
  ccFrameOcclusion& plan = ccTheFrameOcclusion();
  // A transition draws its scenes itself, on its own terms.
  const bool plannable = view_ && runningScene_ && runningScene_ != unplannedScene_ &&
                         !dynamic_cast<CCTransitionScene*>(runningScene_);
  if (!plannable) {
    plan.clear();
    plan.fill() = {};
    return;
  }
  ccPlanOcclusion(runningScene_, *view_, projection_ == kCCDirectorProjection2D, &plan);
}

void CCDirector::setViewCover(CCNode* node) {
  if (node) node->retain();
  if (viewCover_) viewCover_->release();
  viewCover_ = node;
}

void CCDirector::dropCoverOfSceneGone() {
  if (!viewCover_ || viewCover_->isRunning()) return;
  // Not running: its scene is still to come, as the running or the next
  // scene, or one held until a transition ends, or the scene a transition
  // among those brings in; else it has gone.
  const CCNode* root = viewCover_;
  while (root->getParent()) root = root->getParent();
  for (const CCScene* scene : {runningScene_, nextScene_, heldScene_}) {
    if (!scene) continue;
    const auto* transition = dynamic_cast<const CCTransitionScene*>(scene);
    if (root == scene || (transition && root == transition->getInScene())) return;
  }
  setViewCover(nullptr);
}

ccFrameClear CCDirector::frameClear() {
  const ccFrameClear all;
  dropCoverOfSceneGone();
  if (!viewCover_ || !view_) return all;
  const CCScene* drawn = nextScene_ ? nextScene_ : runningScene_;
  ccCoverBand band;
  if (!ccViewCoverBand(viewCover_, drawn, winSize_, *view_, &band)) return all;
  return ccClearBesideBand(band, *view_, depthTest_);
}

void CCDirector::switchToNextScene() {
  const bool runningIsTransition = dynamic_cast<CCTransitionScene*>(runningScene_) != nullptr;
  const bool nextIsTransition = dynamic_cast<CCTransitionScene*>(nextScene_) != nullptr;
  if (!nextIsTransition && runningScene_) {
    runningScene_->onExitSceneStart();
    runningScene_->onExitScene();
    if (sendCleanupToScene_) runningScene_->cleanup();
  }
  CCScene* outgoing = runningScene_;
  runningScene_ = nextScene_;
  runningScene_->retain();
  nextScene_ = nullptr;
  // A cover of the scene that left goes before that scene does: what the
  // scene lets go of on its way out is then free of the cover.
  dropCoverOfSceneGone();
  if (outgoing) outgoing->release();
  if (!runningIsTransition) {
    runningScene_->onEnterScene();
    runningScene_->onEnterSceneDone();
  }
  // A transition has handed over: the scene asked for meanwhile comes next.
  if (heldScene_ && !nextIsTransition) {
    CCScene* held = heldScene_;
    heldScene_ = nullptr;
    replaceScene(held);
    held->release();
  }
}

void CCDirector::releaseStatsLabels() {
  for (CCNode** label : {&fpsLabel_, &spfLabel_, &drawCallsLabel_}) {
    if (*label) (*label)->release();
    *label = nullptr;
  }
}

void CCDirector::loadStatsFontAhead(const CCSize& window) {
  auto* image = new CCImage;
  image->renderText("0.000", 0, 0, 0, kStatsFont, int32_t(statsLabelSize(window)));
  image->release();
}

void CCDirector::createStatsLabels() {
  // A label maker may fail one label and not another: whatever exists goes.
  const bool both = fpsLabel_ && spfLabel_;
  releaseStatsLabels();
  if (both) CCFileUtils::purgeCachedEntries();

  const float size = statsLabelSize(winSize_);
  const ccStatsLabelFactory& makers = ccStatsLabelMakers();
  fpsLabel_ = makers.bitmapFontLabel("00.0", "Fonts/fps_font.fnt", size);
  spfLabel_ = makers.trueTypeLabel("0.000", kStatsFont, size);
  drawCallsLabel_ = makers.trueTypeLabel("000", kStatsFont, size);

  const CCPoint origin = view_ ? view_->getVisibleOrigin() : CCPointZero;
  // A column at the lower left of the visible area: frame rate at the
  // bottom, then seconds per frame, then draw calls.
  const struct {
    CCNode* label;
    float rows;
    bool visible;
  } column[] = {{drawCallsLabel_, 2.5f, false}, {spfLabel_, 1.5f, false}, {fpsLabel_, 0.5f, true}};
  for (const auto& entry : column) {
    if (!entry.label) continue;
    entry.label->retain();
    if (!entry.visible) entry.label->setVisible(false);
    const CCSize& own = entry.label->getContentSize();
    entry.label->setPosition(CCPoint(own.width / 2.0f + origin.x, own.height * entry.rows + origin.y));
  }
}

void CCDirector::drawStats() {
  ++framesSinceStats_;
  accumulatedDelta_ += deltaTime_;
  if (displayStats_ && fpsLabel_ && spfLabel_ && drawCallsLabel_) {
    if (accumulatedDelta_ > 0.5f) {
      // The texts are cut to the buffer.
      qkcrt::snprintf(statsText_, sizeof statsText_, "%.3f", double(secondsPerFrame_));
      setLabelString(spfLabel_, statsText_);
      frameRate_ = float(framesSinceStats_) / accumulatedDelta_;
      framesSinceStats_ = 0;
      accumulatedDelta_ = 0.0f;
      qkcrt::snprintf(statsText_, sizeof statsText_, "%.1f", double(frameRate_));
      setLabelString(fpsLabel_, statsText_);
      qkcrt::snprintf(statsText_, sizeof statsText_, "%4lu", static_cast<unsigned long>(ccDrawCallCounter));
      setLabelString(drawCallsLabel_, statsText_);
    }
    drawCallsLabel_->renderTree();
    fpsLabel_->renderTree();
    spfLabel_->renderTree();
  }
  ccDrawCallCounter = 0;
}

void CCDirector::purge() {
  scheduler_->unscheduleAll();
  touchDispatcher_->removeAllDelegates();
  setViewCover(nullptr);
  if (runningScene_) {
    runningScene_->onExitSceneStart();
    runningScene_->onExitScene();
    runningScene_->cleanup();
    runningScene_->release();
  }
  // A covered scene was exited without clean-up when it was covered: its
  // actions would hold its nodes in the action manager, which those nodes
  // hold in turn, and neither would ever go.
  for (CCObject* held : *scenes_)
    if (held != runningScene_) static_cast<CCScene*>(held)->cleanup();
  runningScene_ = nextScene_ = nullptr;
  if (heldScene_) heldScene_->release();
  heldScene_ = nullptr;
  scenes_->removeAllObjects();
  stopAnimation();
  releaseStatsLabels();
  for (const ccDirectorPurgeRow& row : ccDirectorPurgeRows()) row.purge();
  if (view_) view_->end();
  view_ = nullptr;
  release();
}

}  // namespace scene2d
