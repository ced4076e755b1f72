// One edge record of a body description: an edge or a muscle between two
// named nodes, as read from one child element of `Edges`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct EdgeDescription {
  std::string name;
  std::string type;
  float length = 0.0f;
  int32_t withSign = 0;
  int32_t fixed = 0;
  int32_t visible = 0;
  int32_t collisible = 0;
  // `SubNodesCount`, kept within 0..kMaxDescriptionChildren.
  int32_t subNodeCount = 0;
  int32_t tension = 0;
  std::string end1;
  std::string end2;
  std::vector<std::string> subNodeNames;
};
