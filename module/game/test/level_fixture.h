// The fixture of the level runners' tests on Mesa: pictures and sprite
// sheets written into the fake host, level elements parsed from text, and
// everything a level made (objects, frames, textures, the director) let go
// of afterwards.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "module/engine/test/fake_host_sound.h"
#include "module/framework/images/test/test_images.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/framework/test/scene_gl_fixture.h"
#include "module/framework/test/sprite_sheet.h"
#include "module/game/body/test/body_test_rig.h"
#include "module/game/body/human/model_human.h"
#include "module/game/body/moves/moves_library.h"
#include "module/game/body/participants/participant_descriptor.h"
#include "module/game/services/sound/sound_manager.h"
#include "module/game/services/sound/test/tagged_sounds.h"
#include "module/game/test/sample_moves.h"
#include "module/game/world/elements/level_object.h"
#include "module/game/world/humans/human_run_record.h"
#include "tools/bodysample/sample_body.h"

class LevelOnGL : public SceneOnGL {
 protected:
  void TearDown() override {
    humans_.clear();
    participants_.clear();
    SoundManager::shutdown();
    destroyAllLevelObjects();
    resetGameState();
    scene2d::CCSpriteFrameCache::purgeShared();
    releaseBodyFramework();
    SceneOnGL::TearDown();
  }

  // A white PNG picture of width x height at the path.
  void putPicture(const std::string& path, uint32_t width, uint32_t height) {
    test_images::PngSpec spec{width, height, 6};
    spec.pixels.assign(size_t(width) * height * 4, 0xFF);
    const test_images::Bytes png = test_images::png(spec);
    host().files[path].bytes.assign(png.begin(), png.end());
  }
  void putJpeg(const std::string& path, uint32_t width, uint32_t height) {
    test_images::JpegSpec spec{width, height};
    spec.pixels.assign(size_t(width) * height * 3, 0x80);
    const test_images::Bytes jpg = test_images::jpeg(spec);
    host().files[path].bytes.assign(jpg.begin(), jpg.end());
  }

  // A sheet folder + name + ".plist" of the frames name_1.png ..
  // name_<count>.png, each width x height, over the picture folder + name +
  // ".png".
  void putSheet(const std::string& name, int count, int width = 4, int height = 4,
                const std::string& folder = "") {
    std::string frames;
    for (int i = 1; i <= count; ++i) frames += frame(name + "_" + std::to_string(i) + ".png", width, height);
    putFrames(folder + name, frames);
  }
  // A sheet at path + ".plist" of the given frame entries, over path + ".png".
  void putFrames(const std::string& path, const std::string& frames) {
    putPicture(path + ".png", 64, 64);
    host().files[path + ".plist"].bytes = sprite_sheet::sheet(frames);
  }
  static std::string frame(const std::string& name, int width, int height) {
    using namespace sprite_sheet;
    return key(name) + dict(key("width") + real(width) + key("height") + real(height) + key("originalWidth") +
                            integer(width) + key("originalHeight") + integer(height));
  }

  // The first element of the text, held as long as the fixture.
  pugi::xml_node element(const std::string& xml) {
    documents_.emplace_back();
    documents_.back().load_string(xml.c_str());
    return documents_.back().first_child();
  }

  // A body of the sample figure, its COM at (x, y), in the world and
  // started; a player's or a bot's.
  ModelHuman& body(const std::string& name, bool player, double x, double y) {
    host().files[name + ".xml"].bytes = bodysample::sampleBodyXml();
    auto descriptor = std::make_unique<ParticipantDescriptor>();
    descriptor->name = name;
    descriptor->setPlayer(player);
    descriptor->skins = {name + ".xml"};
    descriptor->lifeTime = 120.0f;
    descriptor->collectMoves();
    participants_.push_back(std::move(descriptor));
    humans_.push_back(std::make_unique<ModelHuman>(participants_.back().get(), nullptr, makeHumanRunRecord));
    ModelHuman& human = *humans_.back();
    human.moveTo("COM", Point3D{x, y, 0});
    human.setActive(true);
    human.setStarted(true);
    return human;
  }

  // What bonus items and coins show and play: their on and off sheets, the
  // score digits and the pickup sound.
  void putItemPictures() {
    for (const char* sheet : {"bonus_v4", "credits"}) {
      putSheet(sheet, 3, 8, 8);
      putSheet(std::string(sheet) + "_off", 2, 8, 8);
    }
    std::string digits = frame("num_+.png", 10, 10);
    for (char c = '0'; c <= '9'; ++c) digits += frame(std::string("num_") + c + ".png", 20, 10);
    putFrames("bonus_num", digits);
    putSound("bonus_pickup.wav");
  }

  // A sound file the fake mixer tells apart by its one sample.
  void putSound(const std::string& name) { host().files[name].bytes = sounds_.add(name); }
  // The sounds played, in order, by name ("?" for another).
  std::vector<std::string> soundsPlayed() const { return sounds_.played(); }

  std::list<pugi::xml_document> documents_;
  std::vector<std::unique_ptr<ParticipantDescriptor>> participants_;
  std::vector<std::unique_ptr<ModelHuman>> humans_;
  TaggedSounds sounds_;
};

// The fixture of the tests that run bodies through a world: the game's
// window, the sample moves library loaded and the items' pictures and
// sound in place.
class WorldOnGL : public LevelOnGL {
 protected:
  void SetUp() override {
    LevelOnGL::SetUp();
    director->setWinSize(scene2d::CCSize(1024, 768));
    putSampleMoves(host());
    library_ = MovesLibrary::load();
    putItemPictures();
  }
  void TearDown() override {
    // The bodies go before the moves they run.
    humans_.clear();
    MovesLibrary::free(library_);
    LevelOnGL::TearDown();
  }

  MovesLibrary* library_ = nullptr;
};
