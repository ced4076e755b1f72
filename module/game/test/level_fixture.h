// The fixture of the level runners' tests on Mesa: pictures and sprite
// sheets written into the fake host, level elements parsed from text, and
// everything a level made (objects, frames, textures, the director) let go
// of afterwards.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <list>
#include <string>

#include "module/framework/images/test_images.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/framework/test/scene_gl_fixture.h"
#include "module/framework/test/sprite_sheet.h"
#include "module/game/body/body_test_rig.h"
#include "module/game/world/elements/level_object.h"

class LevelOnGL : public SceneOnGL {
 protected:
  void TearDown() override {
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
    return key(name) + dict(key("width") + real(width) + key("height") + real(height));
  }

  // The first element of the text, held as long as the fixture.
  pugi::xml_node element(const std::string& xml) {
    documents_.emplace_back();
    documents_.back().load_string(xml.c_str());
    return documents_.back().first_child();
  }

  std::list<pugi::xml_document> documents_;
};
