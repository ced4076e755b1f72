// Human and primitive bodies for tests: participants over description
// files on the fake host, the sample body and the sample moves loaded into
// the moves library, platforms placed in the world.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "module/engine/test/fake_host_sound.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/game/body/test/body_test_rig.h"
#include "module/game/body/human/model_human.h"
#include "module/game/body/moves/moves_library.h"
#include "module/game/body/moves/taser_settings.h"
#include "module/game/body/participants/participant_descriptor.h"
#include "module/game/services/sound/sound_manager.h"
#include "module/game/services/sound/test/tagged_sounds.h"
#include "module/game/test/sample_moves.h"
#include "module/game/world/arbiter/main_game.h"
#include "module/game/world/humans/human_run_record.h"
#include "module/game/world/runners/platform_runner.h"
#include "tools/bodysample/sample_body.h"

// A platform placed at the origin of the world, its start kept.
inline std::unique_ptr<PlatformRunner> platformAt(double x, double y, double width, double height) {
  auto platform = std::make_unique<PlatformRunner>("", x, y, width, height);
  platform->placeAt(Point3D{});
  platform->saveStartState(Point3D{});
  return platform;
}

class HumanTest : public BodyTest {
 protected:
  void TearDown() override {
    humans_.clear();
    participants_.clear();
    MovesLibrary::free(library_);
    taserSettings() = TaserSettings{};
    SoundManager::getPreloadList().clear();
    SoundManager::shutdown();
    MainGame::instance()->reset();
    scene2d::CCSpriteFrameCache::purgeShared();
    BodyTest::TearDown();
  }

  // The sample moves in the library.
  void loadSampleMoves() {
    putSampleMoves(host());
    library_ = MovesLibrary::load();
  }

  // A participant of the description text (the sample body by default),
  // with every registered move of ID 0.
  ParticipantDescriptor& participant(const std::string& name, bool player, const std::string& body = "") {
    const std::string path = name + ".xml";
    host().files[path].bytes = body.empty() ? bodysample::sampleBodyXml() : body;
    auto descriptor = std::make_unique<ParticipantDescriptor>();
    descriptor->name = name;
    descriptor->setPlayer(player);
    descriptor->skins = {path};
    descriptor->lifeTime = 120.0f;
    descriptor->collectMoves();
    participants_.push_back(std::move(descriptor));
    return *participants_.back();
  }

  ModelHuman& human(ParticipantDescriptor& descriptor, scene2d::CCNode* parent = nullptr) {
    humans_.push_back(std::make_unique<ModelHuman>(&descriptor, parent, makeHumanRunRecord));
    return *humans_.back();
  }

  // A sound file the fake mixer tells apart by its one sample.
  void putSound(const std::string& name) { host().files[name].bytes = sounds_.add(name); }
  // The sounds played, in order, by name ("?" for another).
  std::vector<std::string> soundsPlayed() const { return sounds_.played(); }

  std::vector<std::unique_ptr<ParticipantDescriptor>> participants_;
  std::vector<std::unique_ptr<ModelHuman>> humans_;
  TaggedSounds sounds_;
  MovesLibrary* library_ = nullptr;
};
