// Spawn and camera points, and particles on Mesa: where a spawn point
// stands after moves, the start move, and a particle's draws, throw, fall,
// lifetime and reset, checked against values computed here from the
// generator's own draws.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "module/engine/qkcrt/qkcrt.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/game/body/model_node.h"
#include "module/game/test/animation_render_access.h"
#include "module/game/test/level_fixture.h"
#include "module/game/test/particle_runner_access.h"
#include "module/game/world/run/game_settings.h"
#include "module/game/world/runners/camera_runner.h"
#include "module/game/world/runners/particle_runner.h"
#include "module/game/world/runners/runner_kind.h"
#include "module/game/world/runners/spawn_runner.h"

namespace {

// The values of rand after srand(seed), drawn here on their own.
struct Draws {
  // Seeds the same generator the runners draw from, so a Draws with a given seed replays what the
  // code under test draws after qkcrt::srand with that seed.
  explicit Draws(unsigned seed) { qkcrt::srand(seed); }
  int next() { return qkcrt::rand(); }
  // randomFloat's formula on the next draw.
  double between(double lo, double hi) { return lo + next() / (32767.0 / float(hi - lo)); }
};

class SpawnRunnerTest : public GameTest {};

TEST_F(SpawnRunnerTest, ASpawnKeepsItsNameAndStartMoveAndItsPointFollowsEveryMoveRounded) {
  pugi::xml_document document;
  // The Animation text is split at "|": "Run" is the target and 3 the first frame.
  document.load_string("<Spawn X='0' Y='-40' Name='start' Animation='Run|3|1'/>");
  SpawnRunner spawn(document.first_child());
  EXPECT_EQ(spawn.getKind(), kRunnerSpawn);
  EXPECT_EQ(spawn.name(), "start");
  ASSERT_NE(spawn.startMove(), nullptr);
  EXPECT_EQ(spawn.startMove()->targetName(), "Run");
  EXPECT_EQ(spawn.startMove()->firstFrame(), 3);
  EXPECT_EQ(spawn.spawnPoint().x, 0.0);
  // The element's Y of -40 is the runner's position, but the spawn point is only written by a
  // move.
  EXPECT_EQ(spawn.spawnPoint().y, 0.0) << "nothing until the first move";
  // Runner::moveBy uses x and y only, so the 5 in z leaves the point's z at 0.
  spawn.moveBy(Point3D{10.123456789, 0, 5});
  // The runner keeps float precision; the point is that rounded to 1e-7.
  EXPECT_EQ(spawn.position().x, double(10.123456789f));
  // 10.123456789 narrows to about 10.12345695, which rounds at the seventh decimal to 10.1234570.
  EXPECT_EQ(spawn.spawnPoint().x, 10.123457);
  EXPECT_EQ(spawn.spawnPoint().y, -40.0);
  EXPECT_EQ(spawn.spawnPoint().z, 0.0);
}

TEST_F(SpawnRunnerTest, ACameraPointIsASpawnOfItsOwnKindAndAnEmptyAnimationGivesNoMove) {
  pugi::xml_document document;
  // Two elements: a Camera with an empty Animation and a bare Spawn with no attributes.
  document.load_string("<Camera X='5' Y='6' Animation=''/><Spawn/>");
  CameraRunner camera(document.first_child());
  EXPECT_EQ(camera.getKind(), kRunnerCamera);
  EXPECT_EQ(camera.startMove(), nullptr);
  // placeAt moves through moveBy, so the point becomes 5 + 10.12345695, rounded to 15.123457.
  camera.placeAt(Point3D{10.123456789, 0, 0});
  EXPECT_EQ(camera.spawnPoint().x, 15.123457);
  // With no Name attribute, the name is the empty text.
  SpawnRunner bare(document.last_child());
  EXPECT_EQ(bare.startMove(), nullptr);
  EXPECT_EQ(bare.name(), "");
}

class ParticleRunnerTest : public LevelOnGL {
 protected:
  void SetUp() override {
    LevelOnGL::SetUp();
    director->setWinSize(scene2d::CCSize(1024, 768));
    // A sheet of 5 frames, so a start frame is drawn as rand % 4.
    putSheet("glass", 5);
  }
  void TearDown() override {
    // Reset so that slow motion set by one test does not carry over to the next.
    GameSettings::instance()->setTimeFactor(false);
    LevelOnGL::TearDown();
  }
  // A node at p whose previous position is q.
  static ModelNode source(const Point3D& p, const Point3D& q) {
    ModelNode node(q);
    node.setPosition(p);
    return node;
  }
};

TEST_F(ParticleRunnerTest, ConstructionDrawsTheLifetimeThenTheSpritesTurnAndScale) {
  // The draws are replayed in the constructor's order: lifetime, then rotation, then scale.
  Draws draws(7);
  // Narrowed to float, then multiplied by 60 frames per second, as the constructor computes it.
  const int lifetime = int(float(draws.between(0.5, 1.5)) * 60.0);
  const int degrees = draws.next() % 360;
  const float scale = float(draws.between(0.5, 1.0));
  qkcrt::srand(7);
  ParticleRunner particle(100, 200, 40, 20, "glass", 3, 2);
  EXPECT_EQ(particle.getKind(), kRunnerParticle);
  EXPECT_EQ(ParticleRunnerTestAccess::lifetime(particle), lifetime);
  EXPECT_GE(ParticleRunnerTestAccess::lifetime(particle), 30);
  EXPECT_LE(ParticleRunnerTestAccess::lifetime(particle), 90);
  ASSERT_NE(particle.getSprite(), nullptr);
  EXPECT_FLOAT_EQ(particle.getSprite()->getRotation(), float(degrees));
  EXPECT_FLOAT_EQ(particle.getSprite()->getScaleX(), scale);
  EXPECT_EQ(ParticleRunnerTestAccess::particleType(particle), 3);
  EXPECT_EQ(ParticleRunnerTestAccess::startFrameAttr(particle), 2);
  // Half of the width of 40.
  EXPECT_EQ(ParticleRunnerTestAccess::halfWidth(particle), 20.0);
  EXPECT_EQ(ParticleRunnerTestAccess::originX(particle), 100.0);
  EXPECT_EQ(particle.node(), nullptr);
  EXPECT_FALSE(ParticleRunnerTestAccess::isFlying(particle));
}

TEST_F(ParticleRunnerTest, ARestingSourceThrowsStraightAwayAtTenPlusTheJitterAndASecondStartDoesNothing) {
  ParticleRunner particle(100, 200, 40, 20, "glass", 0, 0);
  // The rectangle's centre (120, 210) lies (3, 4) x 2 from the source.
  ModelNode resting = source(Point3D{114, 202, 0}, Point3D{114, 202, 0});
  // start draws the x jitter, then the y jitter, then the frame.
  Draws draws(11);
  const double jx = float(draws.between(-5, 5));
  const double jy = float(draws.between(-5, 5));
  const int frame = draws.next() % 4;
  qkcrt::srand(11);
  particle.start(&resting);
  ASSERT_NE(particle.node(), nullptr);
  EXPECT_TRUE(ParticleRunnerTestAccess::isFlying(particle));
  // The previous position stays at the centre; only the position takes the throw: the centre is
  // (6, 8) from the resting source, whose unit (0.6, 0.8) times 10 gives (6, 8).
  EXPECT_NEAR(particle.node()->previousPosition().x, 120.0, 1e-9);
  EXPECT_NEAR(particle.node()->previousPosition().y, 210.0, 1e-9);
  EXPECT_NEAR(particle.node()->position().x, 120.0 + 6.0 + jx, 1e-6);
  EXPECT_NEAR(particle.node()->position().y, 210.0 + 8.0 + jy, 1e-6);
  // The animation plays from a frame other than the last, shown by the
  // first step.
  EXPECT_TRUE(AnimationRenderTestAccess::isPlaying(particle));
  EXPECT_EQ(AnimationRenderTestAccess::frameIndex(particle), frame);
  EXPECT_TRUE(particle.getSprite()->isVisible());
  const scene2d::ccColor3B colour = particle.getSprite()->getColor();
  EXPECT_EQ(colour.r + colour.g + colour.b, 0) << "black";
  // The sprite is at the centre, with y flipped: 768 - 210.
  EXPECT_FLOAT_EQ(particle.getSprite()->getPositionX(), 120.0f);
  EXPECT_FLOAT_EQ(particle.getSprite()->getPositionY(), 768.0f - 210.0f) << "placed before the throw";

  const Point3D thrown = particle.node()->position();
  // A second start returns at the started_ check, so the generator still gives its first value
  // after srand(11).
  const int firstDraw = Draws(11).next();
  qkcrt::srand(11);
  particle.start(&resting);
  EXPECT_EQ(particle.node()->position().x, thrown.x);
  EXPECT_EQ(qkcrt::rand(), firstDraw) << "no draw either";

  // The first step displays the frame chosen at start.
  particle.frameStep();
  EXPECT_TRUE(particle.getSprite()->isFrameDisplayed(particle.frames()[size_t(frame)]));
}

TEST_F(ParticleRunnerTest, InSlowMotionTheThrowIsTenOverRootTenWhileGravityStaysPointFour) {
  // The expected numbers below take the time factor in slow motion as 10.
  GameSettings::instance()->setTimeFactor(true);
  ParticleRunner particle(0, 0, 0, 0, "glass", 0, 0);
  // The source runs to the right: the particle flies away from a point 100
  // behind it, here straight up-left of the node.
  ModelNode running = source(Point3D{-10, 0, 0}, Point3D{-20, 0, 0});
  Draws draws(3);
  const double jx = float(draws.between(-5, 5));
  const double jy = float(draws.between(-5, 5));
  qkcrt::srand(3);
  particle.start(&running);
  // back = (-20, 0) + 100 * (-1, 0) = (-120, 0); the node at (0, 0).
  const double k = 10.0 / std::sqrt(10.0);
  EXPECT_NEAR(k, 3.1623, 1e-4);
  // The throw is read as position minus previous position.
  Point3D velocity;
  particle.node()->position().subtract(velocity, particle.node()->previousPosition());
  EXPECT_NEAR(velocity.x, k + jx, 1e-6);
  EXPECT_NEAR(velocity.y, jy, 1e-6);
  particle.frameStep();
  Point3D after;
  particle.node()->position().subtract(after, particle.node()->previousPosition());
  EXPECT_NEAR(after.x, velocity.x, 1e-6);
  EXPECT_NEAR(after.y, velocity.y + 0.4, 1e-6) << "gravity not divided by the time factor";
  EXPECT_FLOAT_EQ(particle.getSprite()->getPositionX(), float(particle.node()->position().x));
  EXPECT_FLOAT_EQ(particle.getSprite()->getPositionY(), 768.0f - float(particle.node()->position().y));
}

TEST_F(ParticleRunnerTest, AParticleHidesAfterItsLifetimeAndFliesAgainOnlyAfterAReset) {
  ParticleRunner particle(0, 0, 10, 10, "glass", 0, 0);
  ModelNode resting = source(Point3D{}, Point3D{});
  particle.start(&resting);
  // These are lifetime - 1 steps; the particle still flies and shows.
  for (int frame = 1; frame < ParticleRunnerTestAccess::lifetime(particle); ++frame) particle.frameStep();
  EXPECT_TRUE(ParticleRunnerTestAccess::isFlying(particle));
  EXPECT_TRUE(particle.getSprite()->isVisible());
  // This lifetime-th step hides the particle and stops its animation.
  particle.frameStep();
  EXPECT_FALSE(ParticleRunnerTestAccess::isFlying(particle));
  EXPECT_FALSE(particle.getSprite()->isVisible());
  EXPECT_FALSE(AnimationRenderTestAccess::isPlaying(particle));
  EXPECT_TRUE(particle.isStarted());
  const Point3D restingAt = particle.node()->position();
  // No longer flying, frameStep returns at once and the node stays where it is.
  particle.frameStep();
  EXPECT_EQ(particle.node()->position().y, restingAt.y) << "no longer falls";
  // started_ is still set, so this start does nothing.
  particle.start(&resting);
  EXPECT_FALSE(ParticleRunnerTestAccess::isFlying(particle)) << "once a run";

  // restart drops the node and clears started_, so the next start throws again with the counter at
  // 0.
  particle.restart();
  EXPECT_EQ(particle.node(), nullptr);
  EXPECT_FALSE(particle.isStarted());
  EXPECT_FALSE(particle.getSprite()->isVisible());
  particle.start(&resting);
  EXPECT_TRUE(ParticleRunnerTestAccess::isFlying(particle));
  EXPECT_EQ(particle.frameCounter(), 0);
}

TEST_F(ParticleRunnerTest, AOneFrameSheetFliesWithoutAnythingToShowOrDrawAFrameFor) {
  // A one-frame sheet gives no sprite and no frame to draw at random.
  putSheet("speck", 1);
  ParticleRunner particle(0, 0, 10, 10, "speck", 0, 0);
  EXPECT_EQ(particle.getSprite(), nullptr);
  ModelNode resting = source(Point3D{}, Point3D{});
  Draws draws(5);
  // These two skipped draws stand for the x and y jitter.
  draws.next();
  draws.next();
  const int third = draws.next();
  qkcrt::srand(5);
  particle.start(&resting);
  // The next draw is the third one, so start drew no frame.
  EXPECT_EQ(qkcrt::rand(), third) << "the two jitter draws only";
  EXPECT_TRUE(ParticleRunnerTestAccess::isFlying(particle));
  EXPECT_FALSE(AnimationRenderTestAccess::isPlaying(particle));
  // A full lifetime of steps hides the particle even without a sprite.
  for (int frame = 0; frame < ParticleRunnerTestAccess::lifetime(particle); ++frame) particle.frameStep();
  EXPECT_FALSE(ParticleRunnerTestAccess::isFlying(particle));
  particle.restart();
}

}  // namespace
