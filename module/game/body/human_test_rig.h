// Human and primitive bodies for tests: participants over description
// files on the fake host, the sample body and the sample moves loaded into
// the moves library, platforms placed in the world.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "module/engine/test/fake_host_sound.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/game/body/body_test_rig.h"
#include "module/game/body/model_human.h"
#include "module/game/body/moves/moves_library.h"
#include "module/game/body/moves/taser_settings.h"
#include "module/game/world/participants/participant_descriptor.h"
#include "module/game/world/run/main_game.h"
#include "module/game/world/runners/platform_runner.h"
#include "module/game/world/sound/sound_manager.h"
#include "module/game/world/sound/wav_test_files.h"
#include "tools/bodysample/moves_sample.h"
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
    for (const bodysample::SampleFile& file : bodysample::movesSampleFiles())
      host().files[file.name].bytes.assign(file.bytes.begin(), file.bytes.end());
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
    humans_.push_back(std::make_unique<ModelHuman>(&descriptor, parent));
    return *humans_.back();
  }

  // A sound file whose one sample tells it apart.
  void putSound(const std::string& name) {
    const int16_t id = int16_t(soundNames_.size() + 1);
    soundNames_.push_back(name);
    host().files[name].bytes = wavFile(wavFormat() + wavChunk("data", wavSamples({id})));
  }
  // The sounds played, in order, by name ("?" for another).
  std::vector<std::string> soundsPlayed() const {
    std::vector<std::string> names;
    for (const qkfake::ChannelPlay& play : qkfake::mixer().plays) {
      const int id = play.samples.empty() ? 0 : play.samples.front();
      names.push_back(id >= 1 && size_t(id) <= soundNames_.size() ? soundNames_[size_t(id - 1)] : "?");
    }
    return names;
  }

  std::vector<std::unique_ptr<ParticipantDescriptor>> participants_;
  std::vector<std::unique_ptr<ModelHuman>> humans_;
  std::vector<std::string> soundNames_;
  MovesLibrary* library_ = nullptr;
};
