// The taser's sprites on Mesa: the hands of the player and of a pursuer
// under their tags, the flash, the paralysis sprites on the struck body's
// six nodes, and a restart that takes them away.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "module/engine/qkcrt/qkcrt.h"
#include "module/framework/base/cc_array.h"
#include "module/framework/images/test/test_images.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/framework/test/scene_gl_fixture.h"
#include "module/framework/test/sprite_sheet.h"
#include "module/game/body/human/taser_effect.h"
#include "module/game/body/test/human_test_rig.h"
#include "module/game/body/model_interaction.h"
#include "module/game/body/model_node.h"
#include "module/game/test/model_human_access.h"
#include "module/game/test/taser_effect_access.h"
#include "module/game/world/humans/human_run_record.h"

namespace {

// Builds bodies over the sample body on a retained layer, then counts the layer's direct children
// by tag to see which sprites the tasers added or removed.
class TaserSpritesTest : public SceneOnGL {
 protected:
  void SetUp() override {
    SceneOnGL::SetUp();
    // Provides one-frame sheets for the hand, paralysis and flash animations.
    for (const char* name : {"lightning_hands", "lightning_paraliz_v2", "lightning_expl_v2"}) putSheet(name);
    parent = scene2d::CCLayer::create();
    parent->retain();
  }
  void TearDown() override {
    // The bodies go first, while the layer still exists, so their taser destructors can detach
    // sprites; the descriptors they point to go after them.
    humans.clear();
    participants.clear();
    // As the scene's exit would, for what the bodies left.
    parent->removeAllChildrenCleanup(true);
    parent->release();
    MainGame::instance()->reset();
    resetGameState();
    scene2d::CCSpriteFrameCache::purgeShared();
    releaseBodyFramework();
    SceneOnGL::TearDown();
  }

  // A one-frame sheet.
  void putSheet(const std::string& name) {
    using namespace sprite_sheet;
    test_images::PngSpec spec{4, 4, 6};
    // Sixteen pixels at four bytes each, every byte 0xFF.
    spec.pixels.assign(4 * 4 * 4, 0xFF);
    const test_images::Bytes png = test_images::png(spec);
    host().files[name + ".png"].bytes.assign(png.begin(), png.end());
    // The plist's single frame is name_1.png at 4 by 4, the name lightningSprite asks for.
    host().files[name + ".plist"].bytes =
        sheet(key(name + "_1.png") + dict(key("width") + real(4) + key("height") + real(4)));
  }

  // Makes a body on the shared layer whose murders list decides whom its taser strikes, with its
  // COM at x and y -20.
  ModelHuman& standing(const std::string& name, bool player, double x, const std::vector<std::string>& murders) {
    host().files[name + ".xml"].bytes = bodysample::sampleBodyXml();
    auto descriptor = std::make_unique<ParticipantDescriptor>();
    descriptor->name = name;
    descriptor->setPlayer(player);
    descriptor->skins = {name + ".xml"};
    descriptor->lifeTime = 120.0f;
    descriptor->murders = murders;
    participants.push_back(std::move(descriptor));
    humans.push_back(std::make_unique<ModelHuman>(participants.back().get(), parent, makeHumanRunRecord));
    ModelHuman& body = *humans.back();
    body.moveTo("COM", Point3D{x, -20, 0});
    // Active and started, so the started checks that arm the taser pass at once.
    body.setActive(true);
    body.setStarted(true);
    return body;
  }

  int childrenTagged(int32_t tag) const {
    int n = 0;
    for (uint32_t i = 0; i < parent->getChildrenCount(); ++i)
      n += static_cast<scene2d::CCNode*>(parent->getChildren()->objectAtIndex(i))->getTag() == tag;
    return n;
  }

  scene2d::CCLayer* parent = nullptr;
  std::vector<std::unique_ptr<ParticipantDescriptor>> participants;
  std::vector<std::unique_ptr<ModelHuman>> humans;
};

TEST_F(TaserSpritesTest, HandsFlashAndParalysisSpritesUnderTheirTagsAndARestartClearsTheParalysis) {
  // Cop at 40 targets only Bot at 10, 30 apart at the same height; Runner at 20 is the only player
  // and nobody's target.
  ModelHuman& bot = standing("Bot", false, 10, {});
  ModelHuman& cop = standing("Cop", false, 40, {"Bot"});
  ModelHuman& runner = standing("Runner", true, 20, {});
  // Hands: 1001/1002 for the player, 1011/1012 for each pursuer; hidden.
  EXPECT_EQ(childrenTagged(1001), 1);
  EXPECT_EQ(childrenTagged(1002), 1);
  EXPECT_EQ(childrenTagged(1011), 2);
  EXPECT_EQ(childrenTagged(1012), 2);
  EXPECT_EQ(childrenTagged(1003), 3) << "one flash per body";
  TaserEffect& taser = ModelHumanTestAccess::taser(cop);
  for (scene2d::CCSprite* hand : TaserEffectTestAccess::handSprites(taser)) {
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->getZOrder(), 400);
    EXPECT_FALSE(hand->isVisible());
  }
  ASSERT_NE(TaserEffectTestAccess::explosionSprite(taser), nullptr);
  EXPECT_FLOAT_EQ(TaserEffectTestAccess::explosionSprite(taser)->getScale(), 2.0f);

  // The first armed call sets the charge count and lights the hands.
  cop.checkTaser(&bot);
  EXPECT_TRUE(TaserEffectTestAccess::handSprites(taser)[0]->isVisible()) << "charging";
  // Each further armed call takes one frame off the count. Nineteen calls in all strike once the
  // charge time is at most 18 frames, and after that the ragdoll bot no longer arms the taser.
  for (int frame = 2; frame <= 19; ++frame) cop.checkTaser(&bot);
  EXPECT_TRUE(bot.isRagdoll());
  EXPECT_FALSE(TaserEffectTestAccess::handSprites(taser)[0]->isVisible());
  EXPECT_TRUE(TaserEffectTestAccess::explosionSprite(taser)->isVisible());
  ASSERT_EQ(TaserEffectTestAccess::paralysisSprites(taser).size(), 6u);
  EXPECT_EQ(childrenTagged(1004), 6);
  // screenPoint flips y, so each sprite's y should be the window height minus its node's y.
  const float height = float(kHeight);
  for (size_t i = 0; i < 6; ++i) {
    scene2d::CCSprite* sprite = TaserEffectTestAccess::paralysisSprites(taser)[i];
    const ModelNode* node = TaserEffectTestAccess::paralysisNodes(taser)[i];
    EXPECT_EQ(sprite->getZOrder(), 300);
    EXPECT_FLOAT_EQ(sprite->getPosition().x, float(node->position().x));
    EXPECT_FLOAT_EQ(sprite->getPosition().y, height - float(node->position().y));
  }
  // The vectors follow kParalysedNodes, from NNeck first to NElbow_2 last.
  EXPECT_EQ(TaserEffectTestAccess::paralysisNodes(taser)[0], bot.findNode("NNeck"));
  EXPECT_EQ(TaserEffectTestAccess::paralysisNodes(taser)[5], bot.findNode("NElbow_2"));
  // The sprites follow their nodes while the pair is checked.
  bot.moveTo("NNeck", Point3D{30, 5, 0});
  // A null other still runs update's repositioning step before its early return.
  cop.checkTaser(nullptr);
  EXPECT_FLOAT_EQ(TaserEffectTestAccess::paralysisSprites(taser)[0]->getPosition().x, 30.0f);

  // The restart detaches the paralysis sprites but leaves both pursuers' hands.
  cop.resetForRun();
  EXPECT_TRUE(TaserEffectTestAccess::paralysisSprites(taser).empty());
  EXPECT_EQ(childrenTagged(1004), 0);
  EXPECT_EQ(childrenTagged(1011), 2) << "the hands stay";

  // A body that goes takes its hands along.
  humans.pop_back();
  // Runner, last in the vector, was the only player, so its 1001 hand leaves with it.
  EXPECT_EQ(childrenTagged(1001), 0);
  (void)runner;
}

// A restart deletes every body and builds new ones: what a body put into the
// layer must go with it, or each restart leaves one more flash per body.
TEST_F(TaserSpritesTest, ABodyThatGoesTakesItsFlashAndItsParalysisSpritesAlong) {
  ModelHuman& bot = standing("Bot", false, 10, {});
  ModelHuman& cop = standing("Cop", false, 40, {"Bot"});
  standing("Runner", true, 20, {});
  // Strikes with the same 19 armed calls as the first test.
  for (int frame = 1; frame <= 19; ++frame) cop.checkTaser(&bot);
  ASSERT_TRUE(bot.isRagdoll()) << "struck";
  EXPECT_EQ(childrenTagged(kTagParalysis), 6);
  EXPECT_EQ(childrenTagged(kTagTaserFlash), 3);

  // Erasing Cop runs its taser destructor: its six paralysis sprites, its flash and one pursuer
  // hand pair leave the layer, though Bot, which carries the paralysis, stays.
  humans.erase(humans.begin() + 1);  // the pursuer that struck
  EXPECT_EQ(childrenTagged(kTagParalysis), 0) << "still playing, but its taser is gone";
  EXPECT_EQ(childrenTagged(kTagTaserFlash), 2);
  EXPECT_EQ(childrenTagged(1011), 1);
  // With every body gone, the layer must have no children.
  humans.clear();
  EXPECT_EQ(parent->getChildrenCount(), 0u) << "nothing of the bodies stays";
}

// A seed of the game's generator fixes the sprites' turns, whatever the C
// library's generator holds.
TEST_F(TaserSpritesTest, TheParalysisSpritesAreTurnedByTheGamesOwnGenerator) {
  constexpr unsigned kSeed = 11;
  // Draws the six expected turns, in node order, from the seeded game generator.
  qkcrt::srand(kSeed);
  std::vector<float> expected;
  for (int i = 0; i < 6; ++i) expected.push_back(float(qkcrt::rand() % 360));
  ModelHuman& bot = standing("Bot", false, 10, {});
  ModelHuman& cop = standing("Cop", false, 40, {"Bot"});
  // Reseeds after the bodies are built, so the discharge's six draws repeat the expected ones,
  // provided nothing else draws from the game generator in these frames. The C generator gets a
  // different seed, so it cannot produce the match.
  qkcrt::srand(kSeed);
  std::srand(kSeed + 1);
  for (int frame = 1; frame <= 19; ++frame) cop.checkTaser(&bot);
  std::vector<float> turns;
  for (scene2d::CCSprite* sprite : TaserEffectTestAccess::paralysisSprites(ModelHumanTestAccess::taser(cop)))
    turns.push_back(sprite->getRotation());
  EXPECT_EQ(turns, expected);
}

}  // namespace
