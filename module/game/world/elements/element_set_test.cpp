// Element sets: which runner each element becomes, with the defaults and
// the rules that drop or vary elements; the lists, the triggers last in
// the list of all; owners; and the trigger kinds by Type.
#include "module/game/test/particle_runner_access.h"
#include "module/game/test/runner_access.h"
#include "module/game/world/elements/element_set.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <string>
#include <typeinfo>
#include <vector>

#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/game/base/unset_value.h"
#include "module/game/body/animation/animation_runner.h"
#include "module/game/body/animation/animation_vector_runner.h"
#include "module/game/body/test/body_test_rig.h"
#include "module/game/body/model_primitive.h"
#include "module/game/body/moves/model_primitive_an.h"
#include "module/game/stage/runner_kind.h"
#include "module/game/world/items/coin_runner.h"
#include "module/game/world/items/item_runner.h"
#include "module/game/world/runners/camera_runner.h"
#include "module/game/world/runners/particle_runner.h"
#include "module/game/world/runners/platform_runner.h"
#include "module/game/world/runners/spawn_runner.h"
#include "module/game/world/runners/trapezoid_runner.h"
#include "module/game/world/runners/visual_runner.h"
#include "module/game/world/triggers/trigger_kinds.h"
#include "module/game/world/triggers/trigger_runner.h"
#include "module/game/world/triggers/trigger_runner_ai.h"
#include "module/game/world/triggers/trigger_runner_animation.h"
#include "module/game/world/triggers/trigger_runner_birth.h"
#include "module/game/world/triggers/trigger_runner_catching.h"
#include "module/game/world/triggers/trigger_runner_control.h"
#include "module/game/world/triggers/trigger_runner_cpoint.h"
#include "module/game/world/triggers/trigger_runner_help.h"
#include "module/game/world/triggers/trigger_runner_model.h"
#include "module/game/world/triggers/trigger_runner_reaction.h"
#include "module/game/world/triggers/trigger_runner_trick.h"
#include "module/game/world/triggers/trigger_runner_tween.h"
#include "module/game/world/triggers/trigger_runner_zoom.h"

namespace {

// Of exactly that class.
template <class Kind>
bool isA(const TriggerRunner* trigger) {
  // typeid of the dereferenced pointer names the dynamic class, so a subclass does not count:
  // isA<TriggerRunner> holds for a plain TriggerRunner but not for a TriggerRunnerZoom.
  return typeid(*trigger) == typeid(Kind);
}

class ElementSetTest : public BodyTest {
 protected:
  void TearDown() override {
    // The sprite frame cache is emptied after each test, so frames cached while one test builds
    // images do not carry into the next.
    scene2d::CCSpriteFrameCache::purgeShared();
    BodyTest::TearDown();
  }

  // A set of the elements, named "Roof", without an owner.
  std::unique_ptr<ElementSet> set(const std::string& elements) {
    // The document is reset and parsed again on each call, so a set sees only the elements passed
    // in. The text is wrapped in one Elements root, and that root is the node the set reads.
    document_.reset();
    EXPECT_TRUE(document_.load_string(("<Elements>" + elements + "</Elements>").c_str()));
    // No LevelObject is passed, and the checks below find that each runner's owner() is then the
    // set itself.
    return std::make_unique<ElementSet>(document_.first_child(), "Roof", nullptr, triggerKinds());
  }

  pugi::xml_document document_;
};

// Of six elements and a text node, the Oddity tag and the text give nothing. The five runners keep
// document order, except that both Triggers, written before the Spawn, come after it.
TEST_F(ElementSetTest, EveryRunnerIsInDocumentOrderWithTheTriggersLastAndKnowsItsSet) {
  auto roof = set(
      "<Platform X='1'/><Trigger Type='2' Name='gate'/><Image ClassName='v_wall'/><Oddity/>text"
      "<Spawn Name='start'/><Trigger Type='7' Name='flip'/>");
  EXPECT_EQ(roof->name(), "Roof");
  const std::vector<Runner*>& all = roof->allRunners();
  // Platform, Image, Spawn and the two Triggers make 5.
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(all[0], roof->platforms()[0]);
  EXPECT_EQ(all[1], roof->images()[0]);
  EXPECT_EQ(all[2], roof->spawns()[0]);
  ASSERT_EQ(roof->triggers().size(), 2u);
  EXPECT_EQ(all[3], roof->triggers()[0]);
  EXPECT_EQ(all[4], roof->triggers()[1]);
  EXPECT_EQ(roof->triggers()[0]->getName(), "gate");
  // The trick area also in the trick list, once in the list of all.
  ASSERT_EQ(roof->trickTriggers().size(), 1u);
  // The trick list holds the derived pointer. Cast to Runner*, it is the same object as the last
  // entry of the list of all, so a trick trigger is not counted twice.
  EXPECT_EQ(static_cast<Runner*>(roof->trickTriggers()[0]), all[4]);
  for (Runner* runner : all) EXPECT_EQ(runner->owner(), roof.get());
}

// Type 8 names no class, so its FramesToMove and Vx must go nowhere. The Type 0 trigger after it
// reads motion from its own element only.
TEST_F(ElementSetTest, ATriggerTypeWithoutAClassBuildsNothingAndTheNextTakesOnlyItsOwnMotion) {
  auto roof = set("<Trigger Type='8' FramesToMove='5' Vx='3'/><Trigger Type='0' Vy='2' X='10' Width='5'/>");
  ASSERT_EQ(roof->triggers().size(), 1u);
  ASSERT_EQ(roof->allRunners().size(), 1u);
  const TriggerRunner* trigger = roof->triggers()[0];
  // Neither list picks up the 5 frames or the speed 3 of the dropped element.
  EXPECT_TRUE(trigger->motion().framesToMove.empty());
  EXPECT_TRUE(trigger->motion().vx.empty());
  EXPECT_EQ(trigger->motion().vy, std::vector<float>{2});
  // The runner keeps its own element, the last child, not the dropped one before it.
  EXPECT_EQ(RunnerTestAccess::elementNode(*trigger), document_.first_child().last_child());
  // Corner 1 has x = X + Width = 10 + 5 = 15.
  EXPECT_EQ(trigger->corners()[1].x, 15.0) << "X + Width";
}

TEST_F(ElementSetTest, EachTriggerTypeBuildsItsKindAndTypesWithoutAClassBuildNone) {
  struct Case {
    int type;
    const char* kind;  // "" for none
    bool (*is)(const TriggerRunner*);
  };
  // Types 8, 9 and 14, and the out-of-range -1 and 16, build no runner. Every other Type from 0 to
  // 15 builds exactly its class.
  const Case cases[] = {
      {0, "TriggerRunner", isA<TriggerRunner>},
      {1, "TriggerRunnerAI", isA<TriggerRunnerAI>},
      {2, "TriggerRunnerZoom", isA<TriggerRunnerZoom>},
      {3, "TriggerRunnerHelp", isA<TriggerRunnerHelp>},
      {4, "TriggerRunnerAnimation", isA<TriggerRunnerAnimation>},
      {5, "TriggerRunnerCPoint", isA<TriggerRunnerCPoint>},
      {6, "TriggerRunnerCatching", isA<TriggerRunnerCatching>},
      {7, "TriggerRunnerTrick", isA<TriggerRunnerTrick>},
      {8, "", nullptr},
      {9, "", nullptr},
      {10, "TriggerRunnerModel", isA<TriggerRunnerModel>},
      {11, "TriggerRunnerBirth", isA<TriggerRunnerBirth>},
      {12, "TriggerRunnerControl", isA<TriggerRunnerControl>},
      {13, "TriggerRunnerReaction", isA<TriggerRunnerReaction>},
      {14, "", nullptr},
      {15, "TriggerRunnerTween", isA<TriggerRunnerTween>},
      {-1, "", nullptr},
      {16, "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // One Trigger at X 1, Y 2, 3 wide and 4 high, so the far corner is (1 + 3, 2 + 4) = (4, 6).
    auto roof = set("<Trigger Type='" + std::to_string(c.type) + "' Name='t' X='1' Y='2' Width='3' Height='4'/>");
    // Without a class nothing lands in either list.
    if (!c.is) {
      EXPECT_TRUE(roof->triggers().empty());
      EXPECT_TRUE(roof->allRunners().empty());
      continue;
    }
    ASSERT_EQ(roof->triggers().size(), 1u) << c.kind;
    const TriggerRunner* trigger = roof->triggers()[0];
    EXPECT_TRUE(c.is(trigger)) << c.kind;
    // The runner keeps the Type it was read with, while getKind is kRunnerTrigger for every class.
    EXPECT_EQ(trigger->getType(), c.type);
    EXPECT_EQ(trigger->getName(), "t");
    EXPECT_EQ(trigger->getKind(), kRunnerTrigger);
    // set() and owner() both give the set.
    EXPECT_EQ(trigger->set(), roof.get());
    EXPECT_EQ(trigger->owner(), roof.get());
    EXPECT_EQ(trigger->corners()[2].x, 4.0);
    EXPECT_EQ(trigger->corners()[2].y, 6.0);
    // Only Type 7 also enters the trick list.
    EXPECT_EQ(roof->trickTriggers().size(), c.type == 7 ? 1u : 0u);
  }
}

// v_a has no Width or Height, so both stay unset while Type, Depth, X and Y are read. v_b has no
// TrMatrix, so its Width 20 and Height 10 read back as 21 and 10 and its NativeX is ignored. v_c
// has a TrMatrix, so Width and Height are ignored; NativeX 50 and NativeY 25 give 51 and 25, and
// the transform is kept. v_d has a matrix but no native size, so its height stays unset.
TEST_F(ElementSetTest, ImagesTakeTheirSizeFromWidthAndHeightOrWithAMatrixFromTheirNativeSize) {
  auto roof = set(
      "<Image ClassName='v_a' X='3' Y='4' Type='2' Depth='1'/>"
      "<Image ClassName='v_b' Width='20' Height='10' NativeX='99'/>"
      "<Image ClassName='v_c' TrMatrix='1|0|0|1|0|0' Width='999' Height='999' NativeX='50' NativeY='25'/>"
      "<Image ClassName='v_d' TrMatrix='1|0|0|1|0|0'/>");
  ASSERT_EQ(roof->images().size(), 4u);
  const VisualRunner& a = *roof->images()[0];
  EXPECT_TRUE(isUnsetValue(a.width()));
  EXPECT_TRUE(isUnsetValue(a.height()));
  EXPECT_EQ(a.imageName(), "v_a");
  EXPECT_EQ(a.type(), 2);
  EXPECT_EQ(a.depth(), 1);
  EXPECT_EQ(a.position().x, 3.0);
  EXPECT_EQ(a.position().y, 4.0);
  EXPECT_FLOAT_EQ(roof->images()[1]->width(), 21.0f);
  EXPECT_FLOAT_EQ(roof->images()[1]->height(), 10.0f);
  EXPECT_FLOAT_EQ(roof->images()[2]->width(), 51.0f);
  EXPECT_FLOAT_EQ(roof->images()[2]->height(), 25.0f);
  EXPECT_TRUE(roof->images()[2]->transform().has_value());
  EXPECT_TRUE(isUnsetValue(roof->images()[3]->height()));
}

// One element of each tag, with two Items, two Models and two Animations, all in document order.
TEST_F(ElementSetTest, EachTagBecomesItsRunnerWithTheLoadersDefaults) {
  auto roof = set(
      "<Platform Name='ledge' X='100' Y='200' Width='300' Height='50' FramesToMove='10' Vx='5'/>"
      "<Trapezoid X='0' Y='0' Width='100' Height='100' Height1='50' Type='4'/>"
      "<Item X='1' Y='2' Score='50'/><Item Type='3' Score='5' GroupId='2'/>"
      "<Model ClassName='glass' X='7' Y='8'/><Model ClassName='crane' Type='1' Impuls='12.5' Sounds='a|b'/>"
      "<Particle ClassName='p_glass' X='5' Y='6' Type='2' Frame='3'/>"
      "<Animation ClassName='birds' X='1' Y='2' Width='3' Height='4'/><Animation ClassName='birds' Type='1'/>"
      "<Camera X='9' Y='9'/><Spawn X='1' Y='1' Name='start'/>");
  ASSERT_EQ(roof->platforms().size(), 1u);
  const PlatformRunner& ledge = *roof->platforms()[0];
  EXPECT_EQ(ledge.getKind(), kRunnerPlatform);
  // The Name attribute is not kept by a platform.
  EXPECT_EQ(ledge.name(), "") << "a platform keeps no name";
  // The far corner is (100 + 300, 200 + 50) = (400, 250).
  EXPECT_EQ(ledge.corners()[2].x, 400.0);
  EXPECT_EQ(ledge.corners()[2].y, 250.0);
  EXPECT_EQ(ledge.motion().framesToMove, std::vector<float>{10});
  EXPECT_EQ(ledge.motion().vx, std::vector<float>{5});

  ASSERT_EQ(roof->trapezoids().size(), 1u);
  EXPECT_EQ(roof->trapezoids()[0]->type(), 4);
  // With Y 0, Height1 50 puts corner 1 at y 50.
  EXPECT_EQ(roof->trapezoids()[0]->corners()[1].y, 50.0);

  ASSERT_EQ(roof->items().size(), 2u);
  // An Item without Type is a plain ItemRunner. Type 3 makes a CoinRunner that reads GroupId.
  EXPECT_EQ(dynamic_cast<CoinRunner*>(roof->items()[0]), nullptr);
  EXPECT_FLOAT_EQ(roof->items()[0]->score(), 50.0f);
  const auto* coin = dynamic_cast<CoinRunner*>(roof->items()[1]);
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->groupId(), 2);

  ASSERT_EQ(roof->models().size(), 2u);
  const ModelPrimitive& glass = *roof->models()[0];
  // Without a Type the model is a plain ModelPrimitive. Its impulse factor is 30 when Impuls is
  // absent, its X and Y become its offset, and an absent Sounds reads as one empty string.
  EXPECT_EQ(dynamic_cast<const ModelPrimitiveAN*>(&glass), nullptr);
  EXPECT_EQ(glass.className(), "glass");
  EXPECT_EQ(glass.impulseFactor(), 30.0);
  EXPECT_EQ(glass.offset().x, 7.0);
  EXPECT_EQ(glass.offset().y, 8.0);
  EXPECT_EQ(glass.sounds(), std::vector<std::string>{""}) << "no Sounds: one empty text";
  EXPECT_EQ(glass.getKind(), kRunnerModel);
  // Type 1 builds a ModelPrimitiveAN. Impuls 12.5 is taken, and Sounds is split on '|' into two
  // names.
  ASSERT_NE(dynamic_cast<const ModelPrimitiveAN*>(roof->models()[1]), nullptr);
  EXPECT_EQ(roof->models()[1]->impulseFactor(), 12.5);
  EXPECT_EQ(roof->models()[1]->sounds(), (std::vector<std::string>{"a", "b"}));

  ASSERT_EQ(roof->particles().size(), 1u);
  const ParticleRunner& particle = *roof->particles()[0];
  // The particle's Type and Frame are read back through the test access. Width is absent and stays
  // unset.
  EXPECT_EQ(ParticleRunnerTestAccess::particleType(particle), 2);
  EXPECT_EQ(ParticleRunnerTestAccess::startFrameAttr(particle), 3);
  EXPECT_TRUE(isUnsetValue(particle.width())) << "Width unset";
  EXPECT_EQ(particle.position().x, 5.0);

  ASSERT_EQ(roof->animations().size(), 2u);
  // Without Type the animation is not an AnimationVectorRunner and takes Width 3. Type 1 builds
  // the vector kind.
  EXPECT_EQ(dynamic_cast<AnimationVectorRunner*>(roof->animations()[0]), nullptr);
  EXPECT_FLOAT_EQ(roof->animations()[0]->width(), 3.0f);
  EXPECT_NE(dynamic_cast<AnimationVectorRunner*>(roof->animations()[1]), nullptr);

  ASSERT_EQ(roof->cameras().size(), 1u);
  EXPECT_EQ(roof->cameras()[0]->getKind(), kRunnerCamera);
  ASSERT_EQ(roof->spawns().size(), 1u);
  EXPECT_EQ(roof->spawns()[0]->name(), "start");
  // 1 platform + 1 trapezoid + 2 items + 2 models + 1 particle + 2 animations + 1 camera + 1 spawn
  // = 11.
  EXPECT_EQ(roof->allRunners().size(), 11u);
  // Index 4 comes after the platform, the trapezoid and the two items. The entry is the first
  // model seen through its Runner base.
  EXPECT_EQ(roof->allRunners()[4], static_cast<Runner*>(roof->models()[0])) << "a model as its runner part";
}

TEST_F(ElementSetTest, DustPaperAndUnknownAnimationTypesAreDroppedAsTheRulesSay) {
  struct Case {
    const char* element;
    const char* device;
    int built;
  };
  // Each row pairs an element with the device name the host reports and the number of runners
  // built. On Windows, p_dust2 without Type and birds with Type 2 or -1 are dropped, while p_dust2
  // of Type 1 and p_paper1 without Type are kept. On iPod4,1, p_paper1 of Type 1 is dropped and
  // birds is kept.
  const Case cases[] = {
      {"<Animation ClassName='p_dust2'/>", "Windows", 0},
      {"<Animation ClassName='p_dust2' Type='1'/>", "Windows", 1},
      {"<Animation ClassName='birds' Type='2'/>", "Windows", 0},
      {"<Animation ClassName='birds' Type='-1'/>", "Windows", 0},
      {"<Animation ClassName='p_paper1'/>", "Windows", 1},
      {"<Animation ClassName='p_paper1' Type='1'/>", "iPod4,1", 0},
      {"<Animation ClassName='birds'/>", "iPod4,1", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element + std::string(" on ") + c.device);
    // The device string is set before the set is built, because the drop rules apply while the
    // elements load.
    host().deviceStrings[QVO_DEVICE_PROP_DEVICE] = c.device;
    auto roof = set(c.element);
    EXPECT_EQ(int(roof->animations().size()), c.built);
    // A dropped animation is missing from the list of all as well, not only from the animation
    // list.
    EXPECT_EQ(int(roof->allRunners().size()), c.built);
  }
}

TEST_F(ElementSetTest, APreloadedImageIsBuiltAtTheHighDetailOfThisBuild) {
  // With the common data loaded, the fog image is still built, exactly once.
  loadCommonData();
  auto roof = set("<Image ClassName='fog'/>");
  EXPECT_EQ(roof->images().size(), 1u);
}

}  // namespace
