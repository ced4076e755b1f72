// The frame's clear through the game's own start, on the sample world: the
// application launches as the game's main launches it (the view's size set
// through the window's settings, which applies the director's GL defaults
// again), the preloader loads and hands over to the main menu, and a run
// of the first track starts from its loading screen. Wherever a screen's
// cover covers the window, its frames clear nothing; the options'
// switch of the resolution goes the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "abi/qvo_keys.h"
#include "module/engine/gl/gl_object_map.h"
#include "module/engine/test/fake_host_gl.h"
#include "module/framework/base/cc_array.h"
#include "module/framework/gl/cc_draw_occlusion.h"
#include "module/framework/nodes/cc_scene.h"
#include "module/framework/transitions/cc_transition_fade.h"
#include "module/framework/sprites/cc_sprite_frame.h"
#include "module/framework/sprites/cc_texture_protocol.h"
#include "module/framework/textures/cc_texture2d.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/framework/test/cc_director_access.h"
#include "module/framework/test/cc_sprite_frame_cache_access.h"
#include "module/framework/test/cc_texture_cache_access.h"
#include "module/framework/textures/cc_texture_cache.h"
#include "module/game/body/human/model_human.h"
#include "module/game/body/model_node.h"
#include "module/game/screens/gameplay/scene.h"
#include "module/game/screens/menus/end_game_scene.h"
#include "module/game/screens/menus/select_track_scene.h"
#include "module/game/screens/menus/track_loader.h"
#include "module/game/screens/menus/track_scene.h"
#include "module/game/screens/selection_memory.h"
#include "module/game/stage/game_settings.h"
#include "module/game/world/triggers/trigger_runner_help.h"
#include "tests/sample_world/sample_start_fixture.h"

namespace start_frames_test {

constexpr int32_t kWidth = 1024, kHeight = 768;
constexpr double kColourBit = 0x4000;

class StartFramesTest : public sample_start::SampleStartTest {
 protected:
  void SetUp() override {
    SampleStartTest::SetUp();
    startOn(kWidth, kHeight);
  }

  // What the running scene shows, the menus on the way to a run and the
  // end-of-run screen named too: "locations", "tracks", "run end".
  std::string screen() const {
    const std::string shows = shown();
    scene2d::CCArray* children = director->getRunningScene()->getChildren();
    if (shows != "other" || !children) return shows;
    for (scene2d::CCObject* child : *children) {
      if (dynamic_cast<TrackScene*>(child)) return "locations";
      if (dynamic_cast<Select_trackScene*>(child)) return "tracks";
      if (dynamic_cast<EndGameScene*>(child)) return "run end";
    }
    return shows;
  }

  // One frame; the glClear masks it sent.
  std::vector<double> frame() {
    const size_t from = gl().calls.size();
    host().utcMs += 1000 / 60;
    director->mainLoop();
    std::vector<double> clears;
    for (size_t i = from; i < gl().calls.size(); ++i)
      if (std::strcmp(gl().calls[i].name, "glClear") == 0) clears.push_back(gl().calls[i].args.at(0));
    return clears;
  }

  // Frames until the screen shows (at most n); per screen shown, the
  // frames drawn and those of them that cleared the colour.
  struct Counts {
    int frames = 0, colourClears = 0, clears = 0;
    // Opaque pixels drawn per pixel of the window, summed over the
    // planned frames: as drawn, as the scene asks for them, the most.
    int fillFrames = 0;
    double opaqueScreens = 0, opaqueScreensAsked = 0, mostOpaqueScreens = 0;
  };
  bool framesUntil(const std::string& wanted, int n) {
    for (int i = 0; i < n; ++i) {
      const std::vector<double> clears = frame();
      Counts& c = counts_[screen()];
      ++c.frames;
      c.clears += int(clears.size());
      for (double mask : clears) c.colourClears += (int64_t(mask) & int64_t(kColourBit)) != 0;
      const scene2d::ccFrameFill& fill = scene2d::ccTheFrameOcclusion().fill();
      if (fill.windowPixels > 0) {
        c.fillFrames += 1;
        c.opaqueScreens += double(fill.opaquePixels) / double(fill.windowPixels);
        c.opaqueScreensAsked += double(fill.opaquePixelsAll) / double(fill.windowPixels);
        c.mostOpaqueScreens = std::max(c.mostOpaqueScreens, double(fill.opaquePixels) / double(fill.windowPixels));
      }
      if (screen() == wanted) return true;
    }
    return false;
  }

  bool runFirstTrackToItsEnd(const std::function<void(size_t from)>& each);
  std::set<scene2d::CCTexture2D*> cachedBeforeTheRun_;

  std::map<std::string, Counts> counts_;
};

TEST_F(StartFramesTest, NoFrameUnderACoverClearsFromTheLaunchToARun) {
  launch();
  ASSERT_TRUE(framesUntil("main menu", 900)) << "the preloader never handed over";
  for (int i = 0; i < 30; ++i) framesUntil("main menu", 1);
  GameSettings::instance()->setTrackName("DOWNTOWN_STORY_01");
  director->replaceScene(createTrackLoaderScene(true, kLoadRun));
  ASSERT_TRUE(framesUntil("run", 600)) << "the run never started";
  for (int i = 0; i < 120; ++i) framesUntil("run", 1);

  for (const char* screen : {"preloader", "main menu", "run"}) {
    SCOPED_TRACE(screen);
    const Counts& c = counts_[screen];
    EXPECT_GT(c.frames, 20);
    EXPECT_EQ(c.colourClears, 0) << "of " << c.frames << " frames";
    EXPECT_EQ(c.clears, 0) << "the depth test is off: nothing reads the depth";
    if (c.fillFrames > 0)
      printf("%s: %d planned frames, opaque screens drawn %.3f (most %.3f), asked for %.3f\n", screen, c.fillFrames,
             c.opaqueScreens / c.fillFrames, c.mostOpaqueScreens, c.opaqueScreensAsked / c.fillFrames);
  }
  // The run's sky is drawn only where the ground and the buildings leave
  // it to be seen.
  const Counts& run = counts_["run"];
  ASSERT_GT(run.fillFrames, 100);
  EXPECT_LE(run.mostOpaqueScreens, 1.1);
  EXPECT_GT(run.opaqueScreensAsked / run.fillFrames, 1.2) << "the track's layers overlap: else nothing is shown";
}

// A change of resolution (the options' switch to full screen and back goes
// through the same view size) keeps the depth test off and the cover's
// shortcut.
TEST_F(StartFramesTest, AChangeOfResolutionKeepsTheDepthTestOffAndTheShortcut) {
  launch();
  ASSERT_TRUE(framesUntil("main menu", 900));
  for (int i = 0; i < 30; ++i) framesUntil("main menu", 1);
  const size_t from = gl().calls.size();
  scene2d::CCEGLView* view = scene2d::CCEGLView::shared();
  view->setFrameSize(float(kWidth), float(kHeight));
  view->setDesignResolutionSize(float(kWidth), float(kHeight), 1);
  counts_.clear();
  for (int i = 0; i < 5; ++i) framesUntil("main menu", 1);
  int depthOn = 0;
  for (size_t i = from; i < gl().calls.size(); ++i)
    depthOn += std::strcmp(gl().calls[i].name, "glEnable") == 0 && gl().calls[i].args.at(0) == 0x0B71;
  EXPECT_EQ(depthOn, 0) << "the depth test came back on";
  EXPECT_EQ(counts_["main menu"].clears, 0);
}

// Every texture alive in a run, and why: drawn by the run's frames, held
// by a node of the run (a hidden layer, a button's pressed image), or kept
// by the sprite frames of a sheet the run asks for. None stays only
// because a cache once held it: the menus' sheets and the loading screen's
// background are gone by the time the run is shown. The run is started as
// the track selection starts it, through a fade to its loading screen.
struct TextureAccount {
  std::string key;
  uint32_t width = 0, height = 0, bits = 0;
  uint32_t references = 0;
  bool cached = false, bound = false;
  int nodes = 0, frames = 0;
  std::string frame;  // one of the frames that keep it
  double mib() const { return double(width) * height * bits / 8 / 1048576.0; }
};

void collectNodeTextures(scene2d::CCNode* node, std::map<scene2d::CCTexture2D*, int>& held) {
  if (auto* drawn = dynamic_cast<scene2d::CCTextureProtocol*>(node))
    if (scene2d::CCTexture2D* texture = drawn->getTexture()) ++held[texture];
  if (scene2d::CCArray* children = node->getChildren())
    for (scene2d::CCObject* child : *children) collectNodeTextures(static_cast<scene2d::CCNode*>(child), held);
}

TEST_F(StartFramesTest, EveryTextureAliveInARunIsDrawnOrKeptByTheRun) {
  launch();
  ASSERT_TRUE(framesUntil("main menu", 900));
  for (int i = 0; i < 30; ++i) framesUntil("main menu", 1);
  GameSettings::instance()->setTrackName("DOWNTOWN_STORY_01");
  director->replaceScene(scene2d::CCTransitionFade::create(0.5f, createTrackLoaderScene(true, kLoadRun)));
  ASSERT_TRUE(framesUntil("run", 600)) << "the run never started";
  for (int i = 0; i < 60; ++i) framesUntil("run", 1);

  // The textures the run's frames bind: those bound in 120 frames, and the
  // one left bound before them (the GL layer skips binding it again).
  std::set<double> bound;
  for (const auto& call : gl().callsOf("glBindTexture")) {
    bound.clear();
    bound.insert(call.args.at(1));
  }
  const size_t from = gl().calls.size();
  for (int i = 0; i < 120; ++i) framesUntil("run", 1);
  for (size_t i = from; i < gl().calls.size(); ++i)
    if (std::strcmp(gl().calls[i].name, "glBindTexture") == 0) bound.insert(gl().calls[i].args.at(1));

  std::map<scene2d::CCTexture2D*, int> nodeHeld;
  collectNodeTextures(director->getRunningScene(), nodeHeld);
  std::map<scene2d::CCTexture2D*, TextureAccount> alive;
  scene2d::CCTextureCacheTestAccess::forEachTexture(*scene2d::CCTextureCache::shared(),
                                                     [&](const char* key, scene2d::CCTexture2D* texture) {
                                                       TextureAccount& a = alive[texture];
                                                       a.key = key;
                                                       a.cached = true;
                                                     });
  scene2d::CCSpriteFrameCacheTestAccess::forEachFrame(*scene2d::CCSpriteFrameCache::shared(),
                                                      [&](const char* name, scene2d::CCSpriteFrame* frame) {
                                                        TextureAccount& a = alive[frame->getTexture()];
                                                        if (a.frames++ == 0) a.frame = name;
                                                      });
  for (const auto& [texture, count] : nodeHeld) alive[texture].nodes = count;

  double mib = 0, boundMib = 0;
  int boundCount = 0;
  std::vector<std::string> unkept;
  printf("%-58s %11s %4s %6s %4s %5s %6s  %s\n", "texture", "size", "bpp", "MiB", "refs", "nodes", "frames", "why alive");
  for (auto& [texture, a] : alive) {
    if (!texture) continue;
    a.width = texture->widthInPixels();
    a.height = texture->heightInPixels();
    a.bits = uint32_t(texture->bitsPerPixelForFormat());
    a.references = texture->getReferenceCount();
    const GLuint driverName = QkGLObjectMappingOn() ? QkGLObjectMapName(&g_qkGLTextures, texture->glName())
                                                    : texture->glName();
    a.bound = bound.count(double(driverName)) > 0;
    std::string why;
    if (a.bound)
      why = "drawn by the run's frames";
    else if (a.nodes > 0)
      why = "held by a node of the run, not drawn now";
    else if (a.frames > 0)
      why = "kept by the sprite frames of its sheet (" + a.frame + ")";
    else if (a.references <= (a.cached ? 1u : 0u))
      why = "nothing but the cache";
    else
      why = "held by the run outside its nodes (a trigger's icon off screen)";
    mib += a.mib();
    if (a.bound) {
      boundMib += a.mib();
      ++boundCount;
    }
    // Kept by the caches alone (the texture cache and its sheet's frames):
    // nothing of the run asks for it.
    const uint32_t cacheHeld = (a.cached ? 1u : 0u) + uint32_t(a.frames);
    if (!a.bound && a.nodes == 0 && a.references <= cacheHeld) unkept.push_back(a.key);
    const std::string name = a.key.empty() ? "(not cached: a label's text or a node's own)" : a.key;
    printf("%-58s %5ux%-5u %4u %6.2f %4u %5d %6d  %s\n", name.substr(name.size() > 58 ? name.size() - 58 : 0).c_str(),
           a.width, a.height, a.bits, a.mib(), a.references, a.nodes, a.frames, why.c_str());
  }
  size_t count = alive.size() - alive.count(nullptr);
  int glAlive = 0;
  for (int32_t handle = 1; handle < g_qkGLTextures.count; ++handle)
    glAlive += QkGLObjectMapLive(&g_qkGLTextures, GLuint(handle));
  printf("GL textures alive: %d\n", glAlive);
  printf("alive: %zu textures, %.2f MiB (%.2f MiB with the GL layer's kept copies); bound by the run's frames: %d, "
         "%.2f MiB\n",
         count, mib, 2 * mib, boundCount, boundMib);
  EXPECT_TRUE(unkept.empty()) << "alive in the run, neither drawn nor held by it: " << ::testing::PrintToString(unkept);
}

}  // namespace start_frames_test

namespace start_frames_test {
namespace {

// The cached textures only the texture cache holds, by key: what its
// purge drops. (The sprite frames of a sheet the screens asked for keep
// theirs.)
std::vector<std::string> texturesOnlyTheCacheHolds() {
  std::vector<std::string> only;
  scene2d::CCTextureCacheTestAccess::forEachTexture(*scene2d::CCTextureCache::shared(),
                                                     [&](const char* key, scene2d::CCTexture2D* texture) {
                                                       if (texture->getReferenceCount() <= 1) only.push_back(key);
                                                     });
  return only;
}

int texturesAlive() {
  int alive = 0;
  for (int32_t handle = 1; handle < g_qkGLTextures.count; ++handle) alive += QkGLObjectMapLive(&g_qkGLTextures, GLuint(handle));
  return alive;
}

}  // namespace

// The way back from a run to the track selection, through the loading
// screen as the pause layer takes it: once the track selection shows,
// nothing is cached that only the texture cache holds but the loading
// screen's own background and icon (no purge comes between; the next
// loading screen draws them again). Then a run's end drops the textures
// the run held: the gameplay scene's purge runs once its nodes, which
// hold them, are gone.
TEST_F(StartFramesTest, TheWayBackLeavesOnlyTheLoadersBackgroundAndARunsEndDropsItsTextures) {
  launch();
  ASSERT_TRUE(framesUntil("main menu", 900));
  for (int i = 0; i < 30; ++i) framesUntil("main menu", 1);
  GameSettings::instance()->setTrackName("DOWNTOWN_STORY_01");
  director->replaceScene(scene2d::CCTransitionFade::create(0.5f, createTrackLoaderScene(true, kLoadRun)));
  ASSERT_TRUE(framesUntil("run", 600)) << "the run never started";
  for (int i = 0; i < 60; ++i) framesUntil("run", 1);
  SelectionMemory::instance()->currentLocation = 0;  // the first track's, as the location selection chose it
  director->replaceScene(scene2d::CCTransitionFade::create(0.5f, createTrackLoaderScene(true, kLoadTrackSelection)));
  ASSERT_TRUE(framesUntil("loading", 600));
  ASSERT_TRUE(framesUntil("tracks", 600)) << "the track selection never showed";
  for (int i = 0; i < 60; ++i) framesUntil("tracks", 1);
  const std::vector<std::string> atSelection = texturesOnlyTheCacheHolds();
  printf("at the track selection: %d textures alive; held by the texture cache alone: %s\n", texturesAlive(),
         ::testing::PrintToString(atSelection).c_str());
  for (const std::string& key : atSelection)
    EXPECT_NE(key.find("track_preloader"), std::string::npos) << key << ": cached, held by nothing";

  // Another run, ended into a plain scene: no other purge on the way.
  director->replaceScene(scene2d::CCTransitionFade::create(0.5f, createTrackLoaderScene(true, kLoadRun)));
  ASSERT_TRUE(framesUntil("run", 600));
  for (int i = 0; i < 30; ++i) framesUntil("run", 1);
  const int inRun = texturesAlive();
  director->replaceScene(scene2d::CCScene::create());
  frame();
  frame();
  ASSERT_EQ(Scene::running(), nullptr);
  const std::vector<std::string> left = texturesOnlyTheCacheHolds();
  printf("textures alive: %d in the run, %d after it\n", inRun, texturesAlive());
  EXPECT_TRUE(left.empty()) << "cached after the run, held by nothing: " << ::testing::PrintToString(left);
}

}  // namespace start_frames_test

namespace start_frames_test {
namespace {

constexpr double kScissorTest = 0x0C11;

// What a frame's glClear calls cleared of the colour: calls over the whole
// frame, and pixels in all (a scissored clear counts its box).
struct ColourCleared {
  int whole = 0;
  int64_t pixels = 0;
};

ColourCleared colourClearedSince(const std::vector<qkfake::GLCall>& calls, size_t from, int64_t windowPixels) {
  ColourCleared cleared;
  bool scissor = false;  // a frame starts with the scissor off and leaves it off
  int64_t box = 0;
  for (size_t i = from; i < calls.size(); ++i) {
    const qkfake::GLCall& call = calls[i];
    const std::string name = call.name;
    if ((name == "glEnable" || name == "glDisable") && call.args.at(0) == kScissorTest) scissor = name == "glEnable";
    if (name == "glScissor") box = int64_t(call.args.at(2)) * int64_t(call.args.at(3));
    if (name != "glClear" || !(int64_t(call.args.at(0)) & int64_t(kColourBit))) continue;
    cleared.whole += !scissor;
    cleared.pixels += scissor ? box : windowPixels;
  }
  return cleared;
}

// The player's body's centre of mass; 0 without one.
double playerX() {
  const ModelHuman* body = Scene::running() ? Scene::running()->playerBody() : nullptr;
  const ModelNode* node = body ? body->findNode("COM") : nullptr;
  return node ? node->position().x : 0.0;
}

}  // namespace

// The first track from its start to its end-of-run screen, as the player
// gets there and plays it: from the main menu through the loading screen
// to the track selection, from there through the loading screen to the
// run; once the help prompt has stopped the run before the wall, Up jumps
// it. Calls `each` after every frame of the run with the index of the
// frame's first GL call; false when the end never came.
bool StartFramesTest::runFirstTrackToItsEnd(const std::function<void(size_t)>& each) {
  launch();
  // Enter on each menu once it has faded in: Play, the first location,
  // its first track.
  for (const char* screen : {"main menu", "locations", "tracks"}) {
    if (!framesUntil(screen, 900)) return false;
    for (int i = 0; i < 40; ++i) frame();
    key(qvoKeyEnter);
  }
  // What the loading screen left cached, seen on its last frame before it
  // builds the run.
  for (int i = 0; i < 600 && screen() != "run"; ++i) {
    if (screen() == "loading") {
      cachedBeforeTheRun_.clear();
      scene2d::CCTextureCacheTestAccess::forEachTexture(
          *scene2d::CCTextureCache::shared(),
          [&](const char*, scene2d::CCTexture2D* texture) { cachedBeforeTheRun_.insert(texture); });
    }
    frame();
  }
  if (screen() != "run") return false;
  bool jumped = false;
  double lastX = -1;
  for (int i = 0; i < 3000; ++i) {
    // The prompt slows the world, then stops the run until its key.
    const double x = playerX();
    if (!jumped && TriggerRunnerHelp::helpShown && x == lastX) {
      key(qvoKeyUp);
      jumped = true;
    }
    lastX = x;
    const size_t from = gl().calls.size();
    frame();
    if (screen() != "run") return jumped && screen() == "run end";
    each(from);
  }
  return false;
}

// Near the finish the camera zooms out until the sky no longer reaches the
// window's top and bottom rows, and the ground ends under it: the frames
// clear only the rows the sky leaves, and the sky is cut where the ground
// covers it, so the fill stays about one opaque screen.
TEST_F(StartFramesTest, NearTheFinishTheFramesClearOnlyWhatTheSkyLeaves) {
  int frames = 0, cleared = 0, wholeClears = 0;
  int64_t mostPixels = 0;
  double mostScreens = 0, sumScreens = 0;
  ASSERT_TRUE(runFirstTrackToItsEnd([&](size_t from) {
    const scene2d::ccFrameFill& fill = scene2d::ccTheFrameOcclusion().fill();
    const ColourCleared c = colourClearedSince(gl().calls, from, int64_t(kWidth) * kHeight);
    ++frames;
    cleared += c.pixels > 0;
    wholeClears += c.whole;
    mostPixels = std::max(mostPixels, c.pixels);
    if (fill.windowPixels == 0) return;
    const double screens = double(fill.opaquePixels) / double(fill.windowPixels);
    mostScreens = std::max(mostScreens, screens);
    sumScreens += screens;
  })) << "the run never reached its end-of-run screen";
  printf("%d run frames, %d clearing some colour, at most %lld pixels; opaque screens drawn %.3f, at most %.3f\n",
         frames, cleared, static_cast<long long>(mostPixels), sumScreens / frames, mostScreens);
  EXPECT_EQ(wholeClears, 0) << "frames cleared the whole window under the sky";
  EXPECT_LE(mostPixels, int64_t(kWidth) * kHeight / 20) << "a frame cleared more than the sky leaves";
  EXPECT_LE(mostScreens, 1.1);
}

}  // namespace start_frames_test

namespace start_frames_test {

// After a run, on its end-of-run screen: every texture alive is drawn or
// held by the screen's nodes, held by the director's statistics labels,
// or kept by the sprite frames of a sheet the run loaded or held (the
// screen's restart builds the run again from them). None is kept by the
// texture cache alone, by the frames of a sheet the menus left, nor by
// anything the test cannot see.
TEST_F(StartFramesTest, AfterARunOnlyTheEndScreensTexturesAndTheRunsSheetsStay) {
  std::set<scene2d::CCTexture2D*> heldByTheRun;
  std::map<scene2d::CCTexture2D*, int> held;
  ASSERT_TRUE(runFirstTrackToItsEnd([&](size_t) {
    held.clear();
    collectNodeTextures(director->getRunningScene(), held);
    for (const auto& [texture, count] : held) heldByTheRun.insert(texture);
  })) << "the run never reached its end-of-run screen";
  for (int i = 0; i < 60; ++i) frame();
  ASSERT_EQ(screen(), "run end");

  std::map<scene2d::CCTexture2D*, int> onScreen;
  collectNodeTextures(director->getRunningScene(), onScreen);
  for (scene2d::CCNode* label : {scene2d::CCDirectorTestAccess::getFPSLabel(*director),
                                 scene2d::CCDirectorTestAccess::getSPFLabel(*director),
                                 scene2d::CCDirectorTestAccess::getDrawCallsLabel(*director)})
    if (label) collectNodeTextures(label, onScreen);
  std::map<scene2d::CCTexture2D*, std::string> cached, sheets;
  scene2d::CCTextureCacheTestAccess::forEachTexture(
      *scene2d::CCTextureCache::shared(),
      [&](const char* key, scene2d::CCTexture2D* texture) { cached[texture] = key; });
  scene2d::CCSpriteFrameCacheTestAccess::forEachFrame(
      *scene2d::CCSpriteFrameCache::shared(),
      [&](const char* name, scene2d::CCSpriteFrame* frame) { sheets[frame->getTexture()] = name; });

  std::set<GLuint> accounted;
  std::vector<std::string> unkept;
  int kept = 0;
  double mib = 0;
  const auto account = [&](scene2d::CCTexture2D* texture) {
    if (!texture || !accounted.insert(texture->glName()).second) return;
    mib += double(texture->widthInPixels()) * texture->heightInPixels() * texture->bitsPerPixelForFormat() / 8 /
           1048576.0;
    if (onScreen.count(texture)) return;
    if (sheets.count(texture) && (heldByTheRun.count(texture) || !cachedBeforeTheRun_.count(texture))) {
      ++kept;
      return;
    }
    const std::string key = cached.count(texture) ? cached[texture] : "(a sheet of frames " + sheets[texture] + ")";
    unkept.push_back(key + (sheets.count(texture) ? ": kept by its frames since before the run, which never held it"
                                                   : ": kept by the texture cache alone"));
  };
  for (const auto& [texture, count] : onScreen) account(texture);
  for (const auto& [texture, key] : cached) account(texture);
  for (const auto& [texture, name] : sheets) account(texture);
  int alive = 0, unseen = 0;
  for (int32_t handle = 1; handle < g_qkGLTextures.count; ++handle) {
    if (!QkGLObjectMapLive(&g_qkGLTextures, GLuint(handle))) continue;
    ++alive;
    unseen += accounted.count(GLuint(handle)) == 0;
  }
  printf("on the end-of-run screen: %d textures alive, %.2f MiB seen; %zu held by the screen and the statistics, "
         "%d kept by the run's sheets\n",
         alive, mib, onScreen.size(), kept);
  EXPECT_TRUE(unkept.empty()) << ::testing::PrintToString(unkept);
  EXPECT_EQ(unseen, 0) << "textures alive that no node, sheet or cache holds";
}

}  // namespace start_frames_test
