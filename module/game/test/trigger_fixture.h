// The triggers' test fixture: the sample body and moves, a gameplay scene
// running an empty world that knows the bodies made here (without its
// screen), the fake mixer with sound files told apart by their one sample,
// and the triggers' globals put back after each test.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "module/game/body/test/human_test_rig.h"
#include "module/game/body/model_node.h"
#include "module/game/body/model_object.h"
#include "module/game/body/moves/move_controller.h"
#include "module/game/body/moves/move_transition.h"
#include "module/game/screens/gameplay/scene.h"
#include "module/game/screens/test/scene_access.h"
#include "module/game/test/sample_moves.h"
#include "module/game/world/camera/game_camera.h"
#include "module/game/world/runners/placed_spawn.h"
#include "module/game/world/stats/run_statistics.h"
#include "module/game/world/track/track_world.h"
#include "module/game/world/triggers/trigger_runner_help.h"
#include "module/game/world/triggers/test/trigger_test_rig.h"

class TriggerTest : public HumanTest {
 protected:
  void SetUp() override {
    HumanTest::SetUp();
    loadMoves();
    scene = new Scene;
    SceneTestAccess::runWorld(*scene, std::make_unique<TrackWorld>("", nullptr));
    Scene::current = scene;
    MainGame::instance()->reset();
    MainGame::instance()->setScene(scene);
  }
  void TearDown() override {
    // The bodies go first: a player's statistics read the triggers they
    // counted when the profile takes them.
    humans_.clear();
    kept_.clear();
    // The bodies are the fixture's, not the scene's.
    scene->world()->bodies().clear();
    Scene::current = nullptr;
    scene->cleanup();  // its timers let go of it
    scene->release();
    cameraStepLimit = defaultCameraStepLimit;
    TriggerRunnerHelp::helpShown = false;
    TriggerRunnerHelp::currentHelp = nullptr;
    MainGame::instance()->setScene(nullptr);
    MainGame::instance()->reset();
    HumanTest::TearDown();
  }

  // A body of the sample, spawned running ("Run") with its pivot at the
  // point and past its start delay; in the scene's list.
  ModelHuman& spawned(const std::string& name, bool player, Point3D at = {0, -100, 0}) {
    ParticipantDescriptor& descriptor = participant(name, player);
    ModelHuman& body = human(descriptor);
    PlacedSpawn spawn(at.x, at.y, "Run|0|0");
    body.spawnAt(spawn.get());
    body.update();
    scene->world()->addBody(&body);
    return body;
  }

  // The sample moves, Run's interval with Action set (a help prompt shows
  // only then); Jump's intervals have none.
  void loadMoves() {
    putSampleMoves(host());
    std::string& moves = host().files["Moves_new.xml"].bytes;
    const std::string run = R"(<Interval Start="0" End="6" )";
    const size_t at = moves.find(run);
    EXPECT_NE(at, std::string::npos);
    moves.insert(at + run.size(), R"(Action="1" )");
    library_ = MovesLibrary::load();
  }

  static ModelNode& com(const ModelHuman& body) { return *body.body()->comNode(); }
  static std::string moveOf(const ModelHuman& body) { return body.moveController()->currentMoveName(); }
  // The triggers marked Statistic="Glass" the body's run statistics
  // counted.
  static size_t countedTriggers(ModelHuman& body) { return size_t(body.statistics().getGlassBroken()); }

  // A trigger the fixture keeps until the bodies are gone.
  template <class Kind>
  struct Kept {
    Kind* trigger;
    Kind* operator->() const { return trigger; }
    Kind& operator*() const { return *trigger; }
    Kind* get() const { return trigger; }
  };

  // A trigger of the kind over the rectangle, placed in the world.
  template <class Kind = TriggerRunner>
  Kept<Kind> placed(const std::string& name, int32_t type, double x, double y, double width, double height,
                               const std::string& attributes = "", ElementSet* set = nullptr) {
    auto trigger = makeTestTrigger<Kind>(name, type, x, y, width, height, attributes, set);
    trigger->placeAt(Point3D{});
    trigger->saveStartState(Point3D{});
    Kind* kept = trigger.get();
    kept_.push_back(std::move(trigger));
    return Kept<Kind>{kept};
  }
  // The same, a square of 2 × half centred on the body's COM.
  template <class Kind = TriggerRunner>
  Kept<Kind> around(const ModelHuman& body, const std::string& name, int32_t type,
                               const std::string& attributes = "", double half = 50) {
    const Point3D& at = com(body).position();
    return placed<Kind>(name, type, at.x - half, at.y - half, 2 * half, 2 * half, attributes);
  }

  // How the run-end arbiter decided the run so far: "ended" after an
  // accepted failure, "finished" after the finish.
  static std::vector<std::string> ends() {
    std::vector<std::string> found;
    if (MainGame::instance()->isEnded()) found.push_back("ended");
    if (MainGame::instance()->isFinished()) found.push_back("finished");
    return found;
  }

  Scene* scene = nullptr;
  std::vector<std::unique_ptr<TriggerRunner>> kept_;
};
