// The fixture of the actions' tests: nodes that run, a node with a colour
// part, frames stepped with exact times through the director's action
// manager, and an action told as text (class and parameters, inner
// actions nested).
#pragma once

#include <cstdio>
#include <string>

#include "module/framework/actions/cc_action_ease.h"
#include "module/framework/actions/cc_action_instant.h"
#include "module/framework/action_manager/cc_action_manager.h"
#include "module/framework/actions/cc_call_func.h"
#include "module/framework/actions/cc_delay_time.h"
#include "module/framework/actions/cc_ease_sine_in.h"
#include "module/framework/actions/cc_ease_sine_in_out.h"
#include "module/framework/actions/cc_ease_sine_out.h"
#include "module/framework/actions/cc_fade_in.h"
#include "module/framework/actions/cc_fade_out.h"
#include "module/framework/actions/cc_fade_to.h"
#include "module/framework/actions/cc_hide.h"
#include "module/framework/actions/cc_move_by.h"
#include "module/framework/actions/cc_move_to.h"
#include "module/framework/actions/cc_remove_from_parent.h"
#include "module/framework/actions/cc_repeat.h"
#include "module/framework/actions/cc_repeat_forever.h"
#include "module/framework/actions/cc_rotate_by.h"
#include "module/framework/actions/cc_scale_to.h"
#include "module/framework/actions/cc_sequence.h"
#include "module/framework/actions/cc_show.h"
#include "module/framework/actions/cc_spawn.h"
#include "module/framework/actions/extra_action.h"
#include "module/framework/nodes/cc_rgba_protocol.h"
#include "module/framework/test/cc_call_func_access.h"
#include "module/framework/test/cc_fade_to_access.h"
#include "module/framework/test/cc_move_to_access.h"
#include "module/framework/test/cc_repeat_access.h"
#include "module/framework/test/cc_sequence_access.h"
#include "module/framework/test/cc_spawn_access.h"
#include "module/framework/test/cc_rotate_by_access.h"
#include "module/framework/test/cc_scale_to_access.h"
#include "module/framework/test/node_fixture.h"

// A node with a colour part; its opacity is what fades change.
class ColourNode : public scene2d::CCNode, public scene2d::CCRGBAProtocol {
 public:
  // Stores the colour as given. The opacity is never folded into it, so a fade changes only the
  // opacity.
  void setColor(const scene2d::ccColor3B& color) override { color_ = color; }
  scene2d::ccColor3B getColor() const override { return color_; }
  uint8_t getOpacity() const override { return opacity_; }
  void setOpacity(uint8_t opacity) override { opacity_ = opacity; }
  // The flag is ignored and always reads false, so actions on this node never see scaled colours.
  void setOpacityModifyRGB(bool) override {}
  bool isOpacityModifyRGB() const override { return false; }

 private:
  // The node starts white and fully opaque, the state that fades begin from.
  scene2d::ccColor3B color_ = scene2d::ccWHITE;
  uint8_t opacity_ = 255;
};

// An object whose member function a call-function action calls: it counts.
class Counter : public scene2d::CCObject {
 public:
  // The log is optional; without one, a hit only bumps the count.
  explicit Counter(Log* log = nullptr) : log_(log) {}
  void hit() {
    ++hits;
    if (log_) log_->push_back("hit");
  }
  int hits = 0;

 private:
  Log* log_;
};

// An interval action that logs the calls it gets from the one driving it.
class LoggingInterval : public scene2d::CCActionInterval {
 public:
  // The duration is set at construction, so the action can be run as soon as it is made.
  LoggingInterval(Log* log, float duration) : log_(log) { initWithDuration(duration); }
  void startWithTarget(scene2d::CCObject* target) override {
    log_->push_back("start");
    CCActionInterval::startWithTarget(target);
  }
  // The frame time is logged before the base class handles it, so each step entry comes before
  // whatever that handling logs.
  void step(float dt) override {
    log_->push_back("step " + fmt(dt));
    CCActionInterval::step(dt);
  }
  // (-0 is logged as 0.)
  void update(float progress) override { log_->push_back("update " + fmt(progress + 0.0f)); }
  // The stop is logged before the base class stops, which keeps the stop entry ahead of any
  // entries that stopping produces.
  void stop() override {
    log_->push_back("stop");
    CCActionInterval::stop();
  }

 private:
  Log* log_;
};

inline std::string describe(const scene2d::CCObject* action);

// Gives "Name(duration)", or "Name(duration; rest)" when rest is not empty.
inline std::string describeWithDuration(const char* name, const scene2d::CCFiniteTimeAction* a,
                                        const std::string& rest = "") {
  return std::string(name) + "(" + fmt(a->getDuration()) + (rest.empty() ? "" : "; " + rest) + ")";
}

// The action as text: its class, its parameters and its inner actions.
inline std::string describe(const scene2d::CCObject* action) {
  using namespace scene2d;
  // A missing inner action prints as "null" instead of stopping the description.
  if (!action) return "null";
  // Sequence and Spawn are shown through their two children, each described in turn, so nested
  // trees print fully.
  const auto pair = [](const char* name, const CCFiniteTimeAction* a, const CCFiniteTimeAction* b) {
    return std::string(name) + "(" + describe(a) + ", " + describe(b) + ")";
  };
  const auto point = [](const CCPoint& p) { return fmt(p.x) + "," + fmt(p.y); };
  // The first cast that matches wins, so any derived class must be tested before its base. For
  // example, LoggingInterval is tested before CCActionInterval and the sine eases before
  // CCActionEase. Reordering these checks would print the more general name.
  if (auto* a = dynamic_cast<const CCSequence*>(action))
    return pair("Sequence", CCSequenceTestAccess::getAction(*a, 0), CCSequenceTestAccess::getAction(*a, 1));
  if (auto* a = dynamic_cast<const CCSpawn*>(action))
    return pair("Spawn", CCSpawnTestAccess::getAction(*a, 0), CCSpawnTestAccess::getAction(*a, 1));
  // The repeat count comes first, followed by the inner action's description.
  if (auto* a = dynamic_cast<const CCRepeat*>(action))
    return "Repeat(" + std::to_string(CCRepeatTestAccess::getTimes(*a)) + " counted, " + describe(a->getInnerAction()) + ")";
  if (auto* a = dynamic_cast<const CCRepeatForever*>(action))
    return "RepeatForever(" + describe(a->getInnerAction()) + ")";
  if (auto* a = dynamic_cast<const CCEaseSineIn*>(action)) return "EaseSineIn(" + describe(a->getInnerAction()) + ")";
  if (auto* a = dynamic_cast<const CCEaseSineOut*>(action)) return "EaseSineOut(" + describe(a->getInnerAction()) + ")";
  if (auto* a = dynamic_cast<const CCEaseSineInOut*>(action))
    return "EaseSineInOut(" + describe(a->getInnerAction()) + ")";
  if (auto* a = dynamic_cast<const CCActionEase*>(action)) return "Ease(" + describe(a->getInnerAction()) + ")";
  if (auto* a = dynamic_cast<const CCMoveTo*>(action))
    return describeWithDuration("MoveTo", a, point(CCMoveToTestAccess::getEndPosition(*a)));
  if (auto* a = dynamic_cast<const CCMoveBy*>(action)) return describeWithDuration("MoveBy", a, point(a->getOffset()));
  if (auto* a = dynamic_cast<const CCRotateBy*>(action))
    return describeWithDuration("RotateBy", a, fmt(CCRotateByTestAccess::getAngleX(*a)) + "," + fmt(CCRotateByTestAccess::getAngleY(*a)));
  if (auto* a = dynamic_cast<const CCScaleTo*>(action))
    return describeWithDuration("ScaleTo", a, fmt(CCScaleToTestAccess::getEndScaleX(*a)) + "," + fmt(CCScaleToTestAccess::getEndScaleY(*a)));
  if (auto* a = dynamic_cast<const CCFadeIn*>(action)) return describeWithDuration("FadeIn", a);
  if (auto* a = dynamic_cast<const CCFadeOut*>(action)) return describeWithDuration("FadeOut", a);
  if (auto* a = dynamic_cast<const CCFadeTo*>(action))
    return describeWithDuration("FadeTo", a, std::to_string(CCFadeToTestAccess::getTargetOpacity(*a)));
  if (auto* a = dynamic_cast<const CCDelayTime*>(action)) return describeWithDuration("Delay", a);
  if (auto* a = dynamic_cast<const LoggingInterval*>(action)) return describeWithDuration("Logging", a);
  if (auto* a = dynamic_cast<const CCActionInterval*>(action)) return describeWithDuration("Interval", a);
  if (dynamic_cast<const CCShow*>(action)) return "Show";
  if (dynamic_cast<const CCHide*>(action)) return "Hide";
  if (dynamic_cast<const CCRemoveFromParent*>(action)) return "RemoveFromParent";
  // Only whether a selector target is set is printed, never the target itself.
  if (auto* a = dynamic_cast<const CCCallFunc*>(action))
    return std::string("CallFunc(") + (CCCallFuncTestAccess::getSelectorTarget(*a) ? "target" : "no target") + ")";
  if (dynamic_cast<const CCActionInstant*>(action)) return "Instant";
  if (dynamic_cast<const ExtraAction*>(action)) return "Extra";
  if (auto* a = dynamic_cast<const CCFiniteTimeAction*>(action)) return describeWithDuration("Finite", a);
  // This is the fallback for any object that matches none of the casts above.
  return "Action";
}

class ActionTest : public NodeTest {
 protected:
  // A running node at the origin.
  template <class T = scene2d::CCNode>
  T* runningNode() {
    // The node is entered into the scene so its actions can run, and it is remembered so TearDown
    // can undo this.
    T* n = make<T>();
    n->onEnterScene();
    running_.push_back(n);
    return n;
  }

  // One frame of dt seconds for every action.
  void frame(float dt) { director->getActionManager()->update(dt); }
  // Steps the action manager count times by dt. For example, frames(4, 0.25f) advances one second
  // in four equal frames.
  void frames(int count, float dt) {
    for (int i = 0; i < count; ++i) frame(dt);
  }
  bool hasActions(scene2d::CCNode* n) const {
    return director->getActionManager()->getActionByTag(scene2d::kCCActionTagInvalid, n) != nullptr;
  }

  // Every node made running is cleaned up and taken out of the scene before the base fixture tears
  // down.
  void TearDown() override {
    for (scene2d::CCNode* n : running_) {
      n->cleanup();
      n->onExitScene();
    }
    NodeTest::TearDown();
  }

  // Outlives the autoreleased calls that hold it: they are drained in
  // TearDown.
  Counter counter;

 private:
  // Nodes from runningNode, in creation order, waiting for TearDown.
  std::vector<scene2d::CCNode*> running_;
};
