// Bodies that play moves, for the selection's and the move controller's
// tests: a human owner that does what the human body does with the
// controller's calls (and writes them down), placed level quads, and moves
// loaded from a moves file and frame files put on the fake host.
#pragma once

#include <pugixml.hpp>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "module/game/body/test/body_test_rig.h"
#include "module/game/body/key_input_buffer.h"
#include "module/game/body/model_node.h"
#include "module/game/body/moves/body_contact.h"
#include "module/game/body/moves/human_move_owner.h"
#include "module/game/body/moves/move.h"
#include "module/game/body/moves/move_controller.h"
#include "module/game/body/moves/move_registry.h"
#include "module/game/body/moves/move_selection.h"
#include "module/game/body/moves/move_transition.h"
#include "module/game/body/moves/test/moves_test_fixture.h"
#include "module/game/services/achievements/achievements.h"
#include "module/game/stage/quad_runner.h"
#include "module/game/world/arbiter/main_game.h"
#include "module/game/world/triggers/trigger_admission.h"
#include "module/game/world/triggers/trigger_dispatcher.h"
#include "module/game/world/triggers/trigger_runner_trick.h"
#include "tools/bodysample/move_frame_file.h"

// A quad of the type code at (x, y) with the size, placed in the level.
inline std::unique_ptr<QuadRunner> placedQuad(double x, double y, double width, double height, int32_t type = 0) {
  auto quad = std::make_unique<QuadRunner>(Point3D{x, y, 0}, Point3D{x + width, y, 0},
                                           Point3D{x + width, y + height, 0}, Point3D{x, y + height, 0}, type, "");
  quad->placeAt(Point3D{});
  quad->saveStartState(Point3D{});
  return quad;
}

// The held combination of the one key `code`.
inline std::unique_ptr<KeyCombination> keys(int32_t code) {
  KeyEntry entry;
  entry.init(nullptr, code);
  return std::make_unique<KeyCombination>(std::vector<KeyEntry>{entry}, std::vector<KeyEntry>{}, true);
}

// A human body as the controller sees it. Its choice is the selection's,
// with the contacts of its two detectors and its velocity as the human body
// makes them; playing a transition starts the target when the participant
// has it ("Death" is the controller's own). What it was asked is written
// down in `calls`.
class TestHuman : public Model, public HumanMoveOwner {
 public:
  // The body from the description text (put on the fake host), kind 1.
  explicit TestHuman(const std::string& description) {
    qkfake::FakeHost::get().files["human.xml"].bytes = description;
    init({"human.xml"}, kModelHuman, {0, 0, 0}, Point3D{}, "NPivot", nullptr, 350.0);
    controller = std::make_unique<MoveController>(this);
  }

  int32_t direction() const override {
    if (facing != 0) return facing;
    return controller ? controller->direction() : 1;
  }
  MoveTransition* chooseTransition(const TransitionGroups& groups, const BodyContact* contact,
                                   QuadRunner* /*runner*/) override {
    offered.clear();
    for (const std::vector<MoveTransition*>* group : groups)
      for (const MoveTransition* transition : *group) offered.push_back(transition->targetName());
    const std::unique_ptr<BodyContact> h = detectorContact(body()->horizontalDetector());
    const std::unique_ptr<BodyContact> v = detectorContact(body()->verticalDetector());
    Point3D velocity = body()->comVelocity();
    velocity.addInPlace(shift);
    velocity.x *= direction();
    return selectMove(groups, h.get(), v.get(), contact, triggers, this, velocity);
  }
  void playTransition(MoveTransition* transition) override {
    calls.push_back("playTransition " + transition->targetName());
    Move* move = transition->targetMove();
    if (!move || lacking.count(move->name())) return;
    solver()->deactivate();
    controller->stop();
    const PlayRecord record{move, transition->reverse(), transition->firstFrame()};
    controller->beginMove(&record);
  }
  MoveTransition* pendingTransition() const override { return pending; }
  void setPendingTransition(MoveTransition* transition) override { pending = transition; }
  void setPendingTrickTrigger(TriggerRunnerTrick* trigger) override { pendingTrick = trigger; }
  void queuePendingTrick() override {
    if (!pendingTrick) return;
    pendingTrick->queueTrickEvent();
    pendingTrick = nullptr;
  }
  void followAITriggers(const KeyCombination& held) override { followMatchingAITriggers(triggers, held, this); }
  void endRunInDeath() override { MainGame::instance()->endRunDeath(this); }
  KeyInputBuffer& keyInput() override { return keys; }
  const Point3D& frameShift() const override { return shift; }
  void setFrameShift(const Point3D& value) override {
    previousShift = shift;
    shift = value;
    calls.push_back("setFrameShift " + std::to_string(value.x) + " " + std::to_string(value.y));
  }
  void collectTricks() override { calls.push_back("collectTricks"); }
  void triggerCatching() override { calls.push_back("triggerCatching"); }
  const std::vector<TriggerRunner*>& activeTriggers() const override { return triggers; }
  bool triggerLetsTake(TriggerRunner& trigger, const MoveTransition& transition) override {
    return ::triggerLetsTake(trigger, transition, *this);
  }
  bool isCatching() const override { return catching; }
  bool isPlayer() const override { return player; }
  bool doesTricks() const override { return tricks; }

  // Starts the move as the human body does (from its own first frame).
  void start(const std::string& name, bool reverse = false, int32_t firstFrame = -1) {
    const PlayRecord record{findMove(name), reverse, firstFrame};
    controller->stop();
    controller->beginMove(&record);
  }
  ModelNode& node(const std::string& name) const { return *body()->findNode(name); }

  std::unique_ptr<MoveController> controller;
  KeyInputBuffer keys;
  MoveTransition* pending = nullptr;
  TriggerRunnerTrick* pendingTrick = nullptr;
  Point3D shift;
  Point3D previousShift;
  std::vector<TriggerRunner*> triggers;
  // Moves the participant does not have.
  std::set<std::string> lacking;
  // When not 0, the facing the body reports in place of its controller's.
  int32_t facing = 0;
  bool catching = false;
  bool player = true;
  bool tricks = false;
  std::vector<std::string> calls;
  // The targets of the groups offered to the last choice.
  std::vector<std::string> offered;

 private:
  std::unique_ptr<BodyContact> detectorContact(const Detector* detector) const {
    if (!detector || !detector->node()->contact()) return nullptr;
    return std::make_unique<BodyContact>(detector->node()->contact(), detector->nodePosition(), direction());
  }
};

// The move tests' fixture: the moves library's and the bodies', with the
// stand-in's records emptied.
class MoveRigTest : public MovesTest {
 protected:
  void SetUp() override {
    MovesTest::SetUp();
    MainGame::instance()->reset();
  }
  void TearDown() override {
    MovesLibrary::free(library_);
    MainGame::instance()->reset();
    releaseBodyFramework();
    MovesTest::TearDown();
  }

  // Loads the moves file text (the <Moves> children) with its frame files.
  void loadMoves(const std::string& moves,
                 const std::vector<std::pair<std::string, std::vector<bodysample::FramePoints>>>& frameFiles) {
    putFile("Moves_new.xml", "<root><Moves>" + moves + "</Moves></root>");
    for (const auto& [name, frames] : frameFiles) putFile(name, bodysample::encodeMoveFrames(frames));
    library_ = MovesLibrary::load();
  }

  // Transitions read from one document of transition elements, registered
  // as the loader registers them.
  std::vector<MoveTransition*> parseTransitions(const std::string& elements) {
    documents_.push_back(std::make_unique<pugi::xml_document>());
    documents_.back()->load_string(("<R>" + elements + "</R>").c_str());
    std::vector<MoveTransition*> transitions;
    for (const pugi::xml_node& element : documents_.back()->child("R").children())
      transitions.push_back(MoveTransition::parse(element));
    return transitions;
  }

  MovesLibrary* library_ = nullptr;

 private:
  std::vector<std::unique_ptr<pugi::xml_document>> documents_;
};
