// Bodies for the body model's tests: description texts put on the fake
// host, and a Model holding the body object built from them with its
// solver and impulse object, as the model base builds them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "module/engine/test/fake_host.h"
#include "module/framework/base/cc_autorelease_stack.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/files/cc_file_utils.h"
#include "module/framework/input/cc_notification_center.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/framework/textures/cc_texture_cache.h"
#include "module/game/body/model.h"
#include "module/game/body/model_impulse.h"
#include "module/game/body/model_object.h"
#include "module/game/body/model_solver.h"
#include "module/game/test/game_fixture.h"

// What a body's layers, skin and triggers made of the framework, let go of
// after a test: the director, the texture and sprite-frame caches and the
// file lookup.
inline void releaseBodyFramework() {
  scene2d::CCAutoreleaseStack::purge();
  delete scene2d::CCDirector::sharedIfAny();
  scene2d::CCTextureCache::purgeShared();
  scene2d::CCSpriteFrameCache::purgeShared();
  scene2d::CCNotificationCenter::purgeShared();
  scene2d::CCFileUtils::purgeShared();
}

// The room a position the solver or the impulse object works out exactly
// leaves for rounding.
inline constexpr double kExact = 1e-9;

// The game's fixture for bodies without GL: they have no skin, since its
// images cannot be made into textures.
class BodyTest : public GameTest {
 protected:
  void TearDown() override {
    releaseBodyFramework();
    GameTest::TearDown();
  }
  // The log without the lines about the missing skin.
  std::vector<std::string> logWithoutSkin() const {
    std::vector<std::string> lines;
    for (const std::string& line : qkfake::FakeHost::get().output)
      if (line.find("skin images") == std::string::npos) lines.push_back(line);
    return lines;
  }
};

inline std::string bodyScene(const std::string& nodes, const std::string& edges = "",
                             const std::string& figures = "") {
  return "<Scene><Nodes>" + nodes + "</Nodes><Edges>" + edges + "</Edges><Figures>" + figures + "</Figures></Scene>";
}

// A node element at (x, y) of the body's space (y downwards; the file has
// it upwards), Mass 1 unless the extra attributes say otherwise.
inline std::string bodyNode(const std::string& name, double x, double y, const std::string& extra = "",
                            const std::string& type = "Node") {
  const std::string mass = extra.find("Mass=") == std::string::npos ? " Mass=\"1\"" : "";
  return "<" + name + " Type=\"" + type + "\" X=\"" + std::to_string(x) + "\" Y=\"" + std::to_string(-y) + "\"" +
         mass + " " + extra + "/>";
}

inline std::string bodyEdge(const std::string& name, const std::string& a, const std::string& b, double length,
                            const std::string& extra = "") {
  return "<" + name + " Type=\"Edge\" End1=\"" + a + "\" End2=\"" + b + "\" Length=\"" + std::to_string(length) +
         "\" " + extra + "/>";
}

template <class Base>
class BodyRigOf : public Base {
 public:
  // Each (path, text) is put on the fake host, then the body is read from
  // the paths in order.
  explicit BodyRigOf(const std::vector<std::pair<std::string, std::string>>& files, int32_t kind = kModelPrimitive,
                     scene2d::ccColor3B colour = {255, 0, 0}, scene2d::CCNode* parent = nullptr) {
    std::vector<std::string> paths;
    for (const auto& [path, text] : files) {
      qkfake::FakeHost::get().files[path].bytes = text;
      paths.push_back(path);
    }
    this->kind_ = kind;
    this->body_ = new ModelObject(this, paths, colour, parent, 0, 350.0);
    this->solver_ = new ModelSolver;
    this->solver_->init(this->body_);
    this->impulse_ = new ModelImpulse(this);
  }
  explicit BodyRigOf(const std::string& text) : BodyRigOf({{"body.xml", text}}) {}

  ModelNode& node(const std::string& name) const { return *this->body_->findNode(name); }
  ModelEdge& edge(const std::string& name) const { return *this->body_->findEdge(name); }
};
using BodyRig = BodyRigOf<Model>;
