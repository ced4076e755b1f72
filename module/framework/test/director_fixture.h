// The fixture of the director's, the application's and the view's tests:
// the framework's GL fixture, with whatever a test left of the director,
// the view, the notification centre and what the statistics labels load
// let go of afterwards, the label makers put back and no text receiver
// left active. Scenes and labels that write what happens to them into a shared
// log.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/engine/test/fake_host_app.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/frame/cc_stats_label_factory.h"
#include "module/framework/files/cc_file_utils.h"
#include "module/framework/input/cc_notification_center.h"
#include "module/framework/nodes/cc_scene.h"
#include "module/framework/transitions/cc_transition_scene.h"
#include "module/framework/platform/cc_application.h"
#include "module/framework/platform/cc_egl_view.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/framework/test/framework_gl_fixture.h"
#include "module/framework/test/probe.h"
#include "module/framework/text/cc_fnt_config_cache.h"
#include "module/framework/input/cc_ime_dispatcher.h"
#include "module/framework/text/cc_label_protocol.h"
#include "module/framework/text/text_bitmap_renderer.h"
#include "module/framework/textures/cc_texture_cache.h"

// A scene that logs its lifecycle calls, its drawing and its destruction.
template <class Base>
class RecordingSceneOf : public Base {
 public:
  RecordingSceneOf(Log* log, std::string name) : log_(log), name_(std::move(name)) {}
  ~RecordingSceneOf() override { log_->push_back(name_ + " gone"); }

  void onEnterScene() override {
    log_->push_back(name_ + ".enter");
    Base::onEnterScene();
  }
  void onEnterSceneDone() override {
    log_->push_back(name_ + ".enterDone");
    Base::onEnterSceneDone();
  }
  void onExitScene() override {
    log_->push_back(name_ + ".exit");
    Base::onExitScene();
  }
  void onExitSceneStart() override {
    log_->push_back(name_ + ".exitStart");
    Base::onExitSceneStart();
  }
  void cleanup() override {
    log_->push_back(name_ + ".cleanup");
    Base::cleanup();
  }
  void draw() override {
    log_->push_back(name_ + ".draw");
    if (onDraw) onDraw();
  }

  std::function<void()> onDraw;

 private:
  Log* log_;
  std::string name_;
};
using RecordingScene = RecordingSceneOf<scene2d::CCScene>;
using RecordingTransition = RecordingSceneOf<scene2d::CCTransitionScene>;

// A label of a given content size that logs its texts and its drawing.
class RecordingLabel : public scene2d::CCNode, public scene2d::CCLabelProtocol {
 public:
  RecordingLabel(Log* log, std::string name, const std::string& text) : log_(log), name_(std::move(name)), text_(text) {
    setContentSize(scene2d::CCSize(40, 10));
  }
  ~RecordingLabel() override { log_->push_back(name_ + " gone"); }
  void setString(const char* text) override {
    text_ = text;
    log_->push_back(name_ + " \"" + text_ + "\"");
  }
  const char* getString() const override { return text_.c_str(); }
  void draw() override { log_->push_back(name_ + ".draw"); }

 private:
  Log* log_;
  std::string name_;
  std::string text_;
};

// An application whose launch a test gives; it logs its moves to and from
// the background.
class TestApplication : public scene2d::CCApplication {
 public:
  explicit TestApplication(Log* log) : log_(log) {}
  bool applicationDidFinishLaunching() override {
    log_->push_back("launch");
    return launch ? launch() : true;
  }
  void applicationDidEnterBackground() override { log_->push_back("background"); }
  void applicationWillEnterForeground() override { log_->push_back("foreground"); }

  std::function<bool()> launch;

 private:
  Log* log_;
};

class DirectorTest : public FrameworkGLTest {
 protected:
  void SetUp() override {
    FrameworkGLTest::SetUp();
    savedMakers_ = scene2d::ccStatsLabelMakers();
    scene2d::CCIMEDispatcher::shared()->clearActiveDelegate();
  }

  void TearDown() override {
    // The view first: its destruction reaches the host while it is bound.
    delete scene2d::CCEGLView::sharedIfAny();
    delete scene2d::CCDirector::sharedIfAny();
    scene2d::CCNotificationCenter::purgeShared();
    // What the statistics labels load: the font caches and the file lookup.
    scene2d::ccFNTConfigRemoveCache();
    scene2d::TextBitmapRenderer::destroyShared();
    scene2d::CCFileUtils::purgeShared();
    scene2d::ccStatsLabelMakers() = savedMakers_;
    scene2d::CCIMEDispatcher::shared()->clearActiveDelegate();
    FrameworkGLTest::TearDown();
  }

  // Ends the director as the game's exit does (its next loop lets the
  // running scene go), then lets go of the fonts, sprite frames and
  // textures the scenes loaded.
  static void endScenesAndPurgeCaches() {
    if (scene2d::CCDirector* d = scene2d::CCDirector::sharedIfAny()) {
      d->end();
      d->mainLoop();
    }
    scene2d::ccFNTConfigRemoveCache();
    scene2d::CCSpriteFrameCache::purgeShared();
    scene2d::CCTextureCache::purgeShared();
  }

  // Statistics labels that log into `log`: "fps", "spf" and "calls"; the
  // sizes they were asked for go to `sizes`.
  static void useRecordingLabels(Log* log, std::vector<float>* sizes = nullptr) {
    labelLog() = log;
    labelSizes() = sizes;
    scene2d::ccStatsLabelMakers() = {
        [](const char* text, const char* font, float width) -> scene2d::CCNode* {
          if (labelSizes()) labelSizes()->push_back(width);
          labelLog()->push_back(std::string("bitmap font ") + font);
          return makeLabel("fps", text);
        },
        [](const char* text, const char* font, float size) -> scene2d::CCNode* {
          if (labelSizes()) labelSizes()->push_back(size);
          labelLog()->push_back(std::string("true type ") + font);
          return makeLabel(std::string(text) == "000" ? "calls" : "spf", text);
        }};
  }

  qkfake::FakeApp& app() { return qkfake::FakeApp::get(); }

  // Mesa on a pbuffer of that size for the view to start the GL layer on;
  // every state call reaches the driver unless `shadowGLState` (as the
  // game runs, and as a context loss needs it). The context is the
  // process's kept one, as new (GLStart::reuse), as with startGL.
  bool startMesa(int32_t width, int32_t height, int32_t depthBits = 16) {
    if (!shadowGLState) host().setSetting("GL", "CacheState", "0");
    return gl().start(qkfake::GLStart{.width = width, .height = height, .depthBits = depthBits, .reuse = true});
  }
  // No GL at all: every GL slot answers 0 (for tests of logic alone).
  void noGL() { gl().answerZero(); }

  bool shadowGLState = false;

 private:
  static Log*& labelLog() {
    static Log* log = nullptr;
    return log;
  }
  static std::vector<float>*& labelSizes() {
    static std::vector<float>* sizes = nullptr;
    return sizes;
  }
  static scene2d::CCNode* makeLabel(const char* name, const char* text) {
    auto* label = new RecordingLabel(labelLog(), name, text);
    label->autorelease();
    return label;
  }

  scene2d::ccStatsLabelFactory savedMakers_{};
};
