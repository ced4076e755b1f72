// The solver and impulses against golden vectors from the independent
// model (testdata/ is written by `python3 tools/body_model.py gen
// module/game/body/testdata data/0.xml`): a pendulum, a cloth chain under
// an inactive solver, the sample body as a ragdoll, and degenerate edges
// hit in slow mode. Every node after every step agrees within 1e-9.
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "module/game/body/test/body_test_rig.h"
#include "module/game/body/model_node.h"
#include "module/game/stage/game_settings.h"
#include "module/game/test/game_fixture.h"
#include "tools/bodysample/sample_body.h"

namespace {

// Reads the whole file in binary mode so the bytes that get hashed are the bytes on disk, with no
// line-ending translation.
std::string testData(const std::string& name) {
  std::ifstream in(std::string(QVO_BODY_TEST_DATA) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// 32-bit FNV-1a: each byte is xored in and the result multiplied, wrapping modulo 2^32 through
// uint32_t arithmetic.
uint32_t fnv1a(const std::string& bytes) {
  uint32_t hash = 0x811C9DC5u;
  for (unsigned char byte : bytes) hash = (hash ^ byte) * 0x01000193u;
  return hash;
}

// One impulse line: the index of the step it is applied before, the edge's name, the hit point and
// the force.
struct Impulse {
  int before;
  std::string edge;
  Point3D point, force;
};

struct Scenario {
  std::string name, file;
  uint32_t fnv = 0;
  bool active = false;
  double timeFactor = 1.0;
  std::vector<Impulse> impulses;
  size_t nodes = 0;
  // Per step, per node: x, y, z, then the previous position.
  std::vector<std::vector<std::array<double, 6>>> steps;
};

// Line-oriented parser: a "scenario" line opens a new block and every other key fills the latest
// one, so every key line needs a scenario line before it.
std::vector<Scenario> readVectors(const std::string& text) {
  std::vector<Scenario> scenarios;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // Blank lines and lines starting with '#' are skipped.
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == "scenario") {
      scenarios.emplace_back();
      words >> scenarios.back().name;
      continue;
    }
    Scenario& s = scenarios.back();
    if (key == "file") {
      words >> s.file;
    } else if (key == "fnv1a") {
      std::string hex;
      words >> hex;
      s.fnv = uint32_t(std::stoul(hex, nullptr, 16));
    } else if (key == "active") {
      words >> s.active;
    } else if (key == "timefactor") {
      words >> s.timeFactor;
    } else if (key == "impulse") {
      Impulse i;
      // Field order on an impulse line: before, edge, point x y z, then force x y z.
      words >> i.before >> i.edge >> i.point.x >> i.point.y >> i.point.z >> i.force.x >> i.force.y >> i.force.z;
      s.impulses.push_back(i);
    } else if (key == "nodes") {
      words >> s.nodes;
    } else if (key == "step") {
      // A step holds one entry per node, so "nodes" must come before the first "step"; the node
      // lines that follow are read here directly, six numbers each, and never reach the key
      // dispatch.
      s.steps.emplace_back(s.nodes);
      for (auto& node : s.steps.back()) {
        std::getline(in, line);
        std::istringstream values(line);
        for (double& value : node) values >> value;
      }
    }
  }
  return scenarios;
}

class BodyPhysicsVectorsTest : public BodyTest {};

TEST_F(BodyPhysicsVectorsTest, EveryNodeAfterEveryStepAgreesWithTheModel) {
  const std::vector<Scenario> scenarios = readVectors(testData("vectors.txt"));
  ASSERT_EQ(scenarios.size(), 4u);
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.name);
    // Empties the document cache before each scenario, so no document read for an earlier scenario
    // stays cached while this body is built.
    XmlDocumentCache::destroy();
    const std::string text = s.file == "sample" ? bodysample::sampleBodyXml() : testData(s.file);
    // Guard: if the description's hash differs from the recorded one, the vectors no longer
    // describe this body.
    ASSERT_EQ(fnv1a(text), s.fnv) << "the description changed since the vectors were made; run tools/body_model.py gen";
    // The setting takes a flag: a factor of exactly 10.0 sets it, and any other factor clears it.
    GameSettings::instance()->setTimeFactor(s.timeFactor == 10.0);
    BodyRig rig({{s.name + ".xml", text}});
    const NodeList& nodes = rig.body()->nodes();
    ASSERT_EQ(nodes.size(), s.nodes);
    if (s.active) rig.solver()->activate();
    int mismatches = 0;
    // Stops starting new steps after 5 mismatches, but the step in progress is still checked in
    // full, so the total can pass 5.
    for (size_t step = 0; step < s.steps.size() && mismatches < 5; ++step) {
      // An impulse whose `before` equals the step index is applied before that step; several on
      // one step are applied in file order.
      for (const Impulse& i : s.impulses)
        if (size_t(i.before) == step) rig.impulse()->apply(ModelHit{&rig.edge(i.edge), i.point, i.force});
      rig.solver()->step();
      for (size_t n = 0; n < nodes.size(); ++n) {
        const Point3D& p = nodes[n]->position();
        const Point3D& q = nodes[n]->previousPosition();
        // Same order as a file row: position, then previous position.
        const double got[6] = {p.x, p.y, p.z, q.x, q.y, q.z};
        for (int c = 0; c < 6; ++c) {
          // A non-finite value ends the whole test, including any scenarios that remain.
          ASSERT_TRUE(std::isfinite(got[c])) << "step " << step + 1 << " " << nodes[n]->name();
          // Absolute tolerance of 1e-9 per component.
          if (std::fabs(got[c] - s.steps[step][n][size_t(c)]) <= 1e-9) continue;
          ADD_FAILURE() << "step " << step + 1 << " node " << nodes[n]->name() << " value " << c << ": " << got[c]
                        << ", model " << s.steps[step][n][size_t(c)];
          ++mismatches;
          // Only the first differing component of a node is reported, so a node adds at most one
          // mismatch per step.
          break;
        }
      }
    }
  }
}

}  // namespace
