// The fixture of the sprite, batch and frame-animation tests: the texture
// fixture with a director for the nodes, and textures made from texels.
// After each test the director (and with it the autorelease pools) and the
// frame, animation and texture caches are let go.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "module/framework/sprites/cc_animation_cache.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_batch_node.h"
#include "module/framework/sprites/cc_sprite_frame.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/framework/test/texture_fixture.h"

class SpriteTest : public TextureTest {
 protected:
  void SetUp() override {
    TextureTest::SetUp();
    director = scene2d::CCDirector::shared();
  }
  void TearDown() override {
    for (scene2d::CCObject* object : held_) object->release();
    held_.clear();
    delete scene2d::CCDirector::sharedIfAny();
    scene2d::CCAnimationCache::purgeShared();
    scene2d::CCSpriteFrameCache::purgeShared();
    TextureTest::TearDown();
  }

  // The object, released after the test.
  template <class T>
  T* hold(T* object) {
    held_.push_back(object);
    return object;
  }
  // An autoreleased object, kept until after the test.
  template <class T>
  T* keep(T* object) {
    object->retain();
    return hold(object);
  }

  // A straight-alpha texture of RGBA texels, rows from the top.
  scene2d::CCTexture2D* texture(uint32_t width, uint32_t height, const std::vector<uint32_t>& rgba) {
    std::vector<uint8_t> bytes;
    for (uint32_t texel : rgba)
      for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(uint8_t(texel >> shift));
    auto* made = new scene2d::CCTexture2D;
    made->initWithData(bytes.data(), scene2d::kCCPixelFormatRGBA8888, width, height,
                       scene2d::CCSize(float(width), float(height)));
    return hold(made);
  }

  scene2d::CCDirector* director = nullptr;

 private:
  std::vector<scene2d::CCObject*> held_;
};
