// The GL view on Mesa: its frame and design sizes with the resolution
// policies, the host's pointer, key and character events as touches, key
// codes and text, and its end. The accelerometer and the debug print.
#include <string>
#include <vector>

#include "module/engine/ext/ext_stubs.h"
#include "module/engine/gl/gl_layer.h"
#include "module/framework/base/cc_autorelease_stack.h"
#include "module/framework/base/cc_set.h"
#include "module/framework/input/cc_keypad_dispatcher.h"
#include "module/framework/input/cc_keypad_delegate.h"
#include "module/framework/input/cc_touch.h"
#include "module/framework/input/egl_touch_delegate.h"
#include "module/framework/input/cc_accelerometer.h"
#include "module/framework/test/acceleration_recorder.h"
#include "module/framework/base/cc_log.h"
#include "module/framework/test/cc_director_access.h"
#include "module/framework/test/cc_egl_view_access.h"
#include "module/framework/test/cc_egl_view_protocol_access.h"
#include "module/framework/test/cc_touch_access.h"
#include "module/framework/test/director_fixture.h"
#include "module/framework/test/geometry_printers.h"
#include "module/framework/input/cc_ime_delegate.h"

namespace scene2d {
namespace {

// Coordinates go through fmt so the touch lines compare with strings such as "(10,20)" and
// "(-1,-1)" in the cases below.
std::string number(float value) { return fmt(value); }

// The view's touch sets as lines: phase, then each touch as
// "slot bButton (x,y)", moved and ended ones with "from (x,y)".
// The active text receiver of a test: what reached it.
class TypedText : public CCIMEDelegate {
 public:
  // Keeps exactly `length` bytes of each insertion as one string, so a text such as "\x10" is
  // compared byte for byte as the view sent it.
  void insertText(const char* text, int32_t length) override { texts.emplace_back(text, size_t(length)); }
  // The tests clear this before each character, so an empty vector means nothing reached the
  // receiver.
  std::vector<std::string> texts;
};

// Writes one log line per touch set the view dispatches; the phase word alone means an empty set,
// as in "ended" for a finger that never got a slot.
class TouchLog : public EGLTouchDelegate {
 public:
  explicit TouchLog(Log* log) : log_(log) {}
  void touchesBegan(CCSet* touches, CCEvent*) override { write("began", touches); }
  void touchesMoved(CCSet* touches, CCEvent*) override { write("moved", touches); }
  void touchesEnded(CCSet* touches, CCEvent*) override { write("ended", touches); }
  void touchesCancelled(CCSet* touches, CCEvent*) override { write("cancelled", touches); }

 private:
  // Walks the set in its iteration order, writing each touch's slot id, button and screen point.
  // For example, a press at (10,20) followed by a move to (12,22) logs "began 0 b0 (10,20)" and
  // then "moved 0 b0 (12,22) from (10,20)".
  void write(const char* phase, CCSet* touches) {
    std::string line = phase;
    for (CCObject* member : *touches) {
      const auto* touch = static_cast<CCTouch*>(member);
      const CCPoint& p = touch->getScreenLocation();
      line += " " + std::to_string(touch->getID()) + " b" + std::to_string(touch->getButton()) + " (" + number(p.x) +
              "," + number(p.y) + ")";
      // Only a beginning touch omits its previous point; cancelled, moved and ended touches all
      // print it.
      if (touch->getPhase() != kCCTouchPhaseBegan) {
        const CCPoint& q = CCTouchTestAccess::getPreviousScreenLocation(*touch);
        line += " from (" + number(q.x) + "," + number(q.y) + ")";
      }
    }
    log_->push_back(line);
  }
  Log* log_;
};

class ViewTest : public DirectorTest {
 protected:
  // The 64 by 48 surface must exist before makeView, because the view's frame size is the GL
  // layer's drawing size; ASSERT_TRUE stops the test if the start fails.
  void SetUp() override {
    DirectorTest::SetUp();
    ASSERT_TRUE(startMesa(64, 48));
  }

  // The view on the pbuffer, its touch sets to the log.
  CCEGLView* makeView() {
    // After a delete or end() has cleared the shared view, the next call here gives a view again,
    // which the loop in TheMouseOrTheFingersAndTheKeyboardAreRegistered relies on.
    view = CCEGLView::shared();
    // From here on, every touch set the view dispatches ends up as lines in `log`.
    view->setTouchDelegate(&touches);
    return view;
  }

  // Swaps the log out, so each check sees only the lines written since the previous take and the
  // next events start from an empty log.
  Log take() {
    Log taken;
    taken.swap(log);
    return taken;
  }

  Log log;
  // Declared after `log`, so the pointer it keeps refers to a member that is already constructed.
  TouchLog touches{&log};
  CCEGLView* view = nullptr;
};

TEST_F(ViewTest, TheFrameIsTheGLLayersDrawingSize) {
  makeView();
  EXPECT_TRUE(view->isOpenGLReady());
  EXPECT_EQ(view->getFrameSize(), CCSize(64, 48));
  EXPECT_EQ(view->getDesignResolutionSize(), CCSize(64, 48));
  EXPECT_EQ(CCEGLViewProtocolTestAccess::getResolutionPolicy(*view), kResolutionUnknown);
  // The first line the host received is the frame size, printed through the debug print.
  EXPECT_EQ(host().output.front(), "scene2d debug info [64.000000 48.000000]");
}

TEST_F(ViewTest, TheMouseOrTheFingersAndTheKeyboardAreRegistered) {
  const struct {
    int32_t multiTouch;
    std::vector<int32_t> pointerIds;
  } cases[] = {{0, {0, 1}}, {1, {2, 3}}};
  // Either way the view is the user data of every pointer registration. Deleting the view removes
  // those registrations and the keyboard ones, and clears the shared view.
  for (const auto& c : cases) {
    app().multiTouch = c.multiTouch;
    makeView();
    std::vector<int32_t> ids;
    for (const auto& [id, registration] : app().pointer) {
      ids.push_back(id);
      EXPECT_EQ(registration.userData, view);
    }
    EXPECT_EQ(ids, c.pointerIds);
    EXPECT_EQ(CCEGLViewTestAccess::isMultiTouch(*view), c.multiTouch != 0);
    // Two keyboard registrations and character input switched on, with or without multi-touch.
    EXPECT_EQ(host().keyboard.size(), 2u);
    EXPECT_EQ(host().keyboardCharactersOn, 1);
    // This round checks delete; end() is checked by the next test.
    delete view;
    EXPECT_TRUE(app().pointer.empty());
    EXPECT_TRUE(host().keyboard.empty());
    EXPECT_EQ(CCEGLView::sharedIfAny(), nullptr);
  }
}

TEST_F(ViewTest, TheEndUnregistersEndsTheLayerAndAsksToQuit) {
  // Unlike delete, end() also shuts down the GL layer and makes exactly one quit request to the
  // app.
  makeView()->end();
  EXPECT_TRUE(app().pointer.empty());
  EXPECT_TRUE(host().keyboard.empty());
  EXPECT_FALSE(QkGLIsInitialised());
  EXPECT_EQ(app().quitRequests, 1);
  EXPECT_EQ(CCEGLView::sharedIfAny(), nullptr);
}

// ---- design resolution ----

TEST_F(ViewTest, ThePoliciesScaleTheDesignAreaIntoTheFrame) {
  // Restarts the surface at 1280 by 720 so that the 1024 by 768 design area fits differently under
  // each policy.
  gl().stop();
  ASSERT_TRUE(startMesa(1280, 720));
  makeView();
  CCDirector::shared()->setOpenGLView(view);
  std::vector<float> sizes;
  // From here the director's labels report into `log` and `sizes`; after all four rounds the sizes
  // number 12, and the first is 57.
  useRecordingLabels(&log, &sizes);
  // The scales are 1280/1024 = 1.25 and 720/768 = 0.9375. NoBorder takes the larger: 1024 by 768
  // times 1.25 is 1280 by 960, centred at y (720-960)/2 = -120, which leaves 720/1.25 = 576
  // visible from y (768-576)/2 = 96. ShowAll takes the smaller: 960 by 720, centred at x
  // (1280-960)/2 = 160. ExactFit and Unknown keep both scales and fill the frame.
  const struct {
    int32_t policy;
    float scaleX, scaleY;
    CCRect viewPort;
    CCSize visibleSize;
    CCPoint visibleOrigin;
  } cases[] = {
      {kResolutionNoBorder, 1.25f, 1.25f, {0, -120, 1280, 960}, {1024, 576}, {0, 96}},
      {kResolutionShowAll, 0.9375f, 0.9375f, {160, 0, 960, 720}, {1024, 768}, {0, 0}},
      {kResolutionExactFit, 1.25f, 0.9375f, {0, 0, 1280, 720}, {1024, 768}, {0, 0}},
      {kResolutionUnknown, 1.25f, 0.9375f, {0, 0, 1280, 720}, {1024, 768}, {0, 0}},
  };
  // Because the FPS label sits at the visible origin, it is at (20, 5 + 96 = 101) under NoBorder
  // and at (20, 5) under the other policies.
  for (const auto& c : cases) {
    // Only GL calls made from here on count, so a glViewport left from an earlier policy cannot
    // satisfy this round.
    const size_t from = gl().calls.size();
    view->setDesignResolutionSize(1024, 768, c.policy);
    EXPECT_FLOAT_EQ(view->getScaleX(), c.scaleX) << c.policy;
    EXPECT_FLOAT_EQ(view->getScaleY(), c.scaleY) << c.policy;
    EXPECT_EQ(view->getViewPortRect(), c.viewPort) << c.policy;
    EXPECT_EQ(view->getVisibleSize(), c.visibleSize) << c.policy;
    EXPECT_EQ(view->getVisibleOrigin(), c.visibleOrigin) << c.policy;
    // The director's window size stays the design size under every policy, Unknown included.
    EXPECT_EQ(CCDirector::shared()->getWinSize(), CCSize(1024, 768)) << c.policy;
    // The director's defaults put the whole window in the view port.
    const std::vector<double> port = {c.viewPort.origin.x, c.viewPort.origin.y, c.viewPort.size.width,
                                      c.viewPort.size.height};
    // Looks for a glViewport call with exactly the expected rectangle among this round's calls; on
    // failure it prints their names.
    bool reached = false;
    for (size_t i = from; i < gl().calls.size(); ++i)
      reached |= std::string(gl().calls[i].name) == "glViewport" && gl().calls[i].args == port;
    EXPECT_TRUE(reached) << "policy " << c.policy << ": " << gl().names(from);
    // The statistics column starts at the visible area's lower left.
    EXPECT_EQ(CCDirectorTestAccess::getFPSLabel(*CCDirector::shared())->getPosition(), CCPoint(20, 5 + c.visibleOrigin.y));
  }
  EXPECT_EQ(sizes.size(), 12u);
  EXPECT_EQ(sizes.front(), 57.0f);
}

TEST_F(ViewTest, ADesignSizeWithASideOfZeroChangesNothing) {
  makeView();
  CCDirector::shared()->setOpenGLView(view);
  // This setting is valid: ShowAll takes min(64/32, 48/32) = 1.5 on the 64 by 48 frame, and the
  // rejected sizes below must leave it unchanged.
  view->setDesignResolutionSize(32, 32, kResolutionShowAll);
  // A size with a zero side must make no GL call at all, so the count has to stay at this number.
  const size_t from = gl().calls.size();
  for (const CCSize& size : {CCSize(0, 768), CCSize(1024, 0), CCSize(0, 0)}) {
    view->setDesignResolutionSize(size.width, size.height, kResolutionNoBorder);
    EXPECT_EQ(view->getDesignResolutionSize(), CCSize(32, 32));
    EXPECT_EQ(CCEGLViewProtocolTestAccess::getResolutionPolicy(*view), kResolutionShowAll);
    EXPECT_FLOAT_EQ(view->getScaleX(), 1.5f);
    EXPECT_EQ(CCDirector::shared()->getWinSize(), CCSize(32, 32));
  }
  EXPECT_EQ(gl().calls.size(), from);
}

TEST_F(ViewTest, ViewPortAndScissorAreGivenInDesignUnits) {
  makeView();
  CCDirector::shared()->setOpenGLView(view);
  view->setDesignResolutionSize(32, 32, kResolutionShowAll);  // scale 1.5, view port from x 8
  view->setViewPortInPoints(2, 4, 10, 20);
  // 2*1.5+8 = 11, 4*1.5+0 = 6, 10*1.5 = 15 and 20*1.5 = 30.
  EXPECT_EQ(gl().callsOf("glViewport").back().args, (std::vector<double>{11, 6, 15, 30}));
  view->setScissorInPoints(1, 1, 3, 3);
  // 1*1.5+8 = 9.5, 1*1.5 = 1.5 and 3*1.5 = 4.5 arrive as 9, 1, 4 and 4, so the fractions are cut
  // off.
  EXPECT_EQ(gl().callsOf("glScissor").back().args, (std::vector<double>{9, 1, 4, 4}));
}

TEST_F(ViewTest, TheViewNameKeepsFiftyCharacters) {
  // An empty or null name keeps the previous one; a 60-character name is kept as its first 50
  // characters.
  makeView()->setViewName("tolvane");
  EXPECT_STREQ(CCEGLViewProtocolTestAccess::getViewName(*view), "tolvane");
  view->setViewName("");
  view->setViewName(nullptr);
  EXPECT_STREQ(CCEGLViewProtocolTestAccess::getViewName(*view), "tolvane");
  const std::string sixty(60, 'n');
  view->setViewName(sixty.c_str());
  EXPECT_EQ(std::string(CCEGLViewProtocolTestAccess::getViewName(*view)), std::string(50, 'n'));
}

// ---- pointer events as touches ----

struct PointerEvent {
  char kind;  // 'b' button, 'm' motion
  int32_t button, pressed, x, y;
};

// Sends 'b' events to the fake app's button input and every other kind to its motion input; motion
// ignores the button and pressed fields.
void send(const PointerEvent& e) {
  if (e.kind == 'b')
    qkfake::FakeApp::get().button(e.button, e.pressed, e.x, e.y);
  else
    qkfake::FakeApp::get().motion(e.x, e.y);
}

TEST_F(ViewTest, TheMouseIsOneTouch) {
  // Every case starts with no button held. A motion or release without a press gives nothing.
  // Button 3's press and release begin and end one touch, with the end reported as button 0. A
  // second button pressed while one is held ends the touch at that press's point, and the first
  // button's later release and motion then give nothing.
  const struct {
    const char* name;
    bool blocked;
    std::vector<PointerEvent> events;
    Log expected;
  } cases[] = {
      {"press, move, release",
       false,
       {{'b', 0, 1, 10, 20}, {'m', 0, 0, 12, 22}, {'b', 0, 0, 14, 24}},
       {"began 0 b0 (10,20)", "moved 0 b0 (12,22) from (10,20)", "ended 0 b0 (14,24) from (12,22)"}},
      {"a move with no button held", false, {{'m', 0, 0, 12, 22}}, {}},
      {"a release with no button held", false, {{'b', 0, 0, 12, 22}}, {}},
      {"blocked input", true, {{'b', 0, 1, 10, 20}, {'m', 0, 0, 12, 22}, {'b', 0, 0, 14, 24}}, {}},
      {"a wheel turn", false, {{'b', 3, 1, -1, -1}, {'b', 3, 0, -1, -1}}, {"began 0 b3 (-1,-1)", "ended 0 b0 (-1,-1) from (-1,-1)"}},
      {"another button while one is held",
       false,
       {{'b', 0, 1, 5, 5}, {'b', 4, 1, -1, -1}, {'b', 4, 0, -1, -1}, {'b', 0, 0, 6, 6}, {'m', 0, 0, 7, 7}},
       {"began 0 b0 (5,5)", "ended 0 b0 (-1,-1) from (5,5)"}},
  };
  // One view serves all cases, so each case must end with no button held, which the last check in
  // the loop confirms.
  makeView();
  for (const auto& c : cases) {
    // Blocking is set for every case, so only the "blocked input" case runs with input shut out.
    CCEGLViewTestAccess::setInputBlocked(*view, c.blocked);
    // Drops any lines left over from the previous case.
    take();
    for (const PointerEvent& e : c.events) send(e);
    EXPECT_EQ(take(), c.expected) << c.name;
    EXPECT_FALSE(CCEGLViewTestAccess::isMouseButtonHeld(*view)) << c.name;
  }
}

TEST_F(ViewTest, TouchPointsAreDesignUnitsFromTheViewPortsCorner) {
  makeView();
  CCDirector::shared()->setOpenGLView(view);
  view->setTouchDelegate(&touches);
  view->setDesignResolutionSize(32, 32, kResolutionShowAll);  // scale 1.5, view port from x 8
  // The press at (20,12) becomes ((20-8)/1.5, 12/1.5) = (8,8), and the release at (8,48) becomes
  // (0,32); y is divided by the scale without being flipped.
  app().button(0, 1, 20, 12);
  app().button(0, 0, 8, 48);
  EXPECT_EQ(take(), (Log{"began 0 b0 (8,8)", "ended 0 b0 (0,32) from (8,8)"}));
}

TEST_F(ViewTest, FiveFingersAtMost) {
  app().multiTouch = 1;
  makeView();
  // Fingers 10 to 15 go down at an x equal to their id; only the first five get slots, numbered 0
  // to 4.
  for (int32_t id = 10; id < 16; ++id) app().touch(id, 1, id, 0);
  EXPECT_EQ(take(), (Log{"began 0 b0 (10,0)", "began 1 b0 (11,0)", "began 2 b0 (12,0)", "began 3 b0 (13,0)",
                         "began 4 b0 (14,0)"}));
  // The sixth finger's move and end are ignored; an end always sends its set.
  app().touchMotion(15, 1, 1);
  app().touch(15, 0, 1, 1);
  EXPECT_EQ(take(), Log{"ended"});
  // A freed slot is taken again; a finger already down does not begin twice.
  app().touch(11, 0, 21, 1);
  app().touch(20, 1, 30, 0);
  app().touch(10, 1, 40, 0);
  app().touchMotion(20, 31, 2);
  // Finger 11's end frees slot 1, finger 20 takes it, finger 10 pressing again gives no line, and
  // finger 20's motion moves slot 1.
  EXPECT_EQ(take(), (Log{"ended 1 b0 (21,1) from (11,0)", "began 1 b0 (30,0)", "moved 1 b0 (31,2) from (30,0)"}));
  // While input is blocked, neither the end nor the motion of a finger that is down writes a line.
  CCEGLViewTestAccess::setInputBlocked(*view, true);
  app().touch(12, 0, 0, 0);
  app().touchMotion(13, 0, 0);
  EXPECT_EQ(take(), Log{});
}

TEST_F(ViewTest, UnknownFingersAreIgnored) {
  app().multiTouch = 1;
  makeView();
  // Finger 7 never went down: its motion gives nothing and its end gives an empty "ended".
  // Cancelling the unknown id 8 gives an empty "cancelled".
  app().touchMotion(7, 1, 1);
  app().touch(7, 0, 1, 1);
  const int32_t id = 8;
  const float x = 0, y = 0;
  // The cancel takes a count followed by parallel arrays of ids, x and y values.
  view->handleTouchesCancel(1, &id, &x, &y);
  EXPECT_EQ(take(), (Log{"ended", "cancelled"}));
}

// ---- keys and characters ----

class KeyLog : public CCObject, public CCKeypadDelegate {
 public:
  explicit KeyLog(Log* log) : log_(log) {}
  void keyBackClicked() override { log_->push_back("back"); }
  void keyMenuClicked() override { log_->push_back("menu"); }
  void keyDown(int32_t code) override { log_->push_back("key " + std::to_string(code)); }

 private:
  Log* log_;
};

TEST_F(ViewTest, KeyPressesReachTheKeypadAnd127IsTheMenuKeyFirst) {
  makeView();
  KeyLog keys(&log);
  CCDirector::shared()->getKeypadDispatcher()->addDelegate(&keys);
  // Releases give nothing. Codes 1 and 2 give only back and menu respectively, 27 gives only
  // keyDown, and 127 gives menu and then keyDown.
  const struct {
    int32_t code, pressed;
    Log expected;
  } cases[] = {{127, 1, {"menu", "key 127"}}, {127, 0, {}}, {1, 1, {"back"}}, {2, 1, {"menu"}}, {27, 1, {"key 27"}},
               {27, 0, {}}};
  for (const auto& c : cases) {
    app().key(c.code, c.pressed);
    EXPECT_EQ(take(), c.expected) << c.code << " " << c.pressed;
  }
  // The code kept is 27, whether it came from the press or from the release that followed it.
  EXPECT_EQ(CCEGLViewTestAccess::getLastKeyCode(*view), 27);
  CCDirector::shared()->getKeypadDispatcher()->removeDelegate(&keys);
  CCAutoreleaseStack::shared()->pop();  // the handler lets go of `keys` while it lives
}

TEST_F(ViewTest, CharactersAreWindows1251BytesMadeUtf8) {
  makeView();
  const struct {
    uint16_t character;
    const char* text;  // null: nothing reaches the text-input dispatcher
  } cases[] = {
      {65, "A"},
      {13, nullptr},
      {0x00C0, "\xD0\x90"},      // U+0410
      {0x0410, "\x10"},          // only the low byte counts
      {0x00E6, "\xD0\xB6"},      // U+0436, as the host sends it
      {0x0088, "\xE2\x82\xAC"},  // the euro sign
      {0x0098, nullptr},         // undefined in the page
      {0x0400, nullptr},         // a low byte of 0 is no text
  };
  TypedText typed;
  // From here `typed` receives whatever the dispatcher inserts as text.
  CCIMEDispatcher::shared()->setActiveDelegate(&typed);
  // Each character is sent alone with the list cleared first, so a case expects either exactly one
  // string or none.
  for (const auto& c : cases) {
    typed.texts.clear();
    app().character(c.character);
    EXPECT_EQ(typed.texts, c.text ? std::vector<std::string>{c.text} : std::vector<std::string>{}) << c.character;
  }
}

TEST_F(ViewTest, EveryCharacterWritesThreeLogLines) {
  makeView();
  // Clears what the view printed when it was made, so only the characters' lines remain.
  host().output.clear();
  // 65, 0x0410 = 1040 and 0x0400 = 1024 each write three lines, while character 13, which gives no
  // text either, writes none.
  app().character(65);
  app().character(0x0410);
  app().character(0x0400);  // its low byte ends the text at once
  app().character(13);
  EXPECT_EQ(host().output, (std::vector<std::string>{
                               "scene2d debug info [ - size(qvoWChar)=2- - - - 65 - 1 A 1]",
                               "scene2d debug info [ A]",
                               "scene2d debug info [ 1056 65]",
                               "scene2d debug info [ - size(qvoWChar)=2- - - - 1040 - 2 \x10 1]",
                               "scene2d debug info [ \x10]",
                               "scene2d debug info [ 1056 1040]",
                               "scene2d debug info [ - size(qvoWChar)=2- - - - 1024 - 0  0]",
                               "scene2d debug info [ ]",
                               "scene2d debug info [ 1056 1024]",
                           }));
}

// Records every prompt and flags value the read-string extension is called with; readString always
// answers "typed".
std::vector<std::pair<std::string, int32_t>> g_readStrings;
const char* readString(const char* prompt, int32_t flags) {
  g_readStrings.emplace_back(prompt, flags);
  return "typed";
}

TEST_F(ViewTest, OpeningTheKeyboardAsksTheReadStringDialogAndDropsTheLine) {
  makeView();
  TypedText typed;
  CCIMEDispatcher::shared()->setActiveDelegate(&typed);
  g_readStrings.clear();
  view->setIMEKeyboardState(true);  // no read-string extension: nothing
  host().registerExtension("qvoOSReadString", {reinterpret_cast<void*>(readString), nullptr, nullptr, nullptr});
  QkExtResetAll();
  // Closing the keyboard asks nothing, even now that the extension is registered.
  view->setIMEKeyboardState(false);
  EXPECT_TRUE(g_readStrings.empty());
  view->setIMEKeyboardState(true);
  // Exactly one call, with an empty prompt and flags 0. The "typed" it returns never reaches the
  // active receiver, and no assert fires.
  EXPECT_EQ(g_readStrings, (std::vector<std::pair<std::string, int32_t>>{{"", 0}}));
  EXPECT_TRUE(typed.texts.empty());
  EXPECT_TRUE(host().asserts.empty());
}

// ---- accelerometer and log ----

TEST_F(ViewTest, TheAccelerometerRunsWhileItHasADelegate) {
  CCAccelerometer accelerometer;
  AccelerationRecorder tilt;
  // There is no delegate yet, so this sample is dropped and only the later one is recorded.
  accelerometer.update(1, 2, 3, 4);
  accelerometer.setDelegate(&tilt);
  EXPECT_TRUE(app().accelerometerOn);
  // Each value is divided by 1000: 500 gives x 0.5, -250 gives y -0.25, -1000 gives z -1.0, and
  // 1500 gives a timestamp of 1.5.
  accelerometer.update(500, -250, -1000, 1500);
  ASSERT_EQ(tilt.samples.size(), 1u);
  EXPECT_DOUBLE_EQ(tilt.samples[0].x, 0.5);
  EXPECT_DOUBLE_EQ(tilt.samples[0].y, -0.25);
  EXPECT_DOUBLE_EQ(tilt.samples[0].z, -1.0);
  EXPECT_DOUBLE_EQ(tilt.samples[0].timestamp, 1.5);
  // Removing the delegate stops the accelerometer exactly once, and later samples are dropped.
  accelerometer.setDelegate(nullptr);
  EXPECT_FALSE(app().accelerometerOn);
  EXPECT_EQ(app().accelerometerStops, 1);
  accelerometer.update(1, 2, 3, 4);
  EXPECT_EQ(tilt.samples.size(), 1u);
}

TEST_F(ViewTest, AFailedAccelerometerStartIsOnlyLogged) {
  CCAccelerometer accelerometer;
  AccelerationRecorder tilt;
  app().accelerometerStartResult = 1;
  host().output.clear();
  accelerometer.setDelegate(&tilt);
  // The text's own line end splits the line.
  EXPECT_EQ(host().output, (std::vector<std::string>{"scene2d debug info [qvoAccelerometerStart() - ERROR", "]"}));
  accelerometer.update(1000, 0, 0, 0);
  // The failed start is only logged: the delegate stays set and still gets samples.
  EXPECT_EQ(tilt.samples.size(), 1u);
}

TEST_F(ViewTest, ALogTextOf20000CharactersIsCutAt16384) {
  host().output.clear();
  ccLog("%s", std::string(20000, 'x').c_str());
  std::string joined;
  // The pieces are joined, so the check holds however the host's output split the text.
  for (const std::string& piece : host().output) joined += piece;
  EXPECT_EQ(joined, "scene2d debug info [" + std::string(16384, 'x') + "]");
}

}  // namespace
}  // namespace scene2d
