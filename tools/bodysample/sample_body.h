// The sample body "0.xml": a 17-node human standing facing right, with
// the hip ("NPivot") at the origin of its own space (y downwards), every
// node the game looks up by name, an edge between the joints of each
// limb, a capsule on every edge and one triangle. The node order is the
// order of every move frame's points.
#pragma once

#include <string>
#include <vector>

namespace bodysample {

struct SampleNode {
  const char* name;
  const char* type;
  // Body space: y grows downwards (the file stores -y).
  float x;
  float y;
  bool collisible;
};

struct SampleEdge {
  const char* name;
  const char* end1;
  const char* end2;
  bool collisible;
  // Of its capsule.
  float radius;
};

const std::vector<SampleNode>& sampleNodes();
const std::vector<SampleEdge>& sampleEdges();
// The rest length of an edge: the distance of its ends as placed, as a
// float, so that the body is at rest as described.
float sampleEdgeLength(const SampleEdge& edge);
// The description file.
std::string sampleBodyXml();

}  // namespace bodysample
