// Bodies for the body model's tests: description texts put on the fake
// host, and a Model holding the body object built from them with its
// solver and impulse object, as the model base builds them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "module/engine/test/fake_host.h"
#include "module/framework/director/cc_director.h"
#include "module/game/body/model.h"
#include "module/game/body/model_impulse.h"
#include "module/game/body/model_object.h"
#include "module/game/body/model_solver.h"
#include "module/game/test/game_fixture.h"

// The game's fixture, with the director that the body's layers made let
// go of afterwards.
class BodyTest : public GameTest {
 protected:
  void TearDown() override {
    delete scene2d::CCDirector::sharedIfAny();
    GameTest::TearDown();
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

class BodyRig : public Model {
 public:
  // Each (path, text) is put on the fake host, then the body is read from
  // the paths in order.
  explicit BodyRig(const std::vector<std::pair<std::string, std::string>>& files, int32_t kind = kModelPrimitive,
                   scene2d::ccColor3B colour = {255, 0, 0}, scene2d::CCNode* parent = nullptr) {
    std::vector<std::string> paths;
    for (const auto& [path, text] : files) {
      qkfake::FakeHost::get().files[path].bytes = text;
      paths.push_back(path);
    }
    kind_ = kind;
    body_ = new ModelObject(this, paths, colour, parent, 0, 350.0);
    solver_ = new ModelSolver;
    solver_->init(body_);
    impulse_ = new ModelImpulse(this);
  }
  explicit BodyRig(const std::string& text) : BodyRig({{"body.xml", text}}) {}

  ModelNode& node(const std::string& name) const { return *body_->findNode(name); }
  ModelEdge& edge(const std::string& name) const { return *body_->findEdge(name); }
};
