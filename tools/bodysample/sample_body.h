// The sample body "0.xml": the 17-node skeleton standing, every node the
// game looks up by name, an edge between the joints of each limb with its
// rest length taken from the pose, a capsule on every edge and one
// triangle.
#pragma once

#include <string>
#include <vector>

#include "tools/bodysample/sample_skeleton.h"

namespace bodysample {

struct SampleEdge {
  const char* name;
  SampleNodeIndex end1;
  SampleNodeIndex end2;
  bool collisible;
  // Of its capsule.
  float radius;
};
const std::vector<SampleEdge>& sampleEdges();

// The pose the description places the nodes in: upright, arms and legs
// slightly apart.
FramePoints sampleStandingPoints();
// The distance of the edge's ends as they stand, as a float: the body is
// at rest as described.
float sampleEdgeLength(const SampleEdge& edge);
// The description file.
std::string sampleBodyXml();

}  // namespace bodysample
