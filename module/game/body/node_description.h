// One node record of a body description: a named point mass, a centre of
// mass or a macro node, as read from one child element of `Nodes`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct NodeDescription {
  std::string name;
  std::string type;
  float x = 0.0f;
  // Negated on reading: files have Y upwards, bodies y downwards.
  float y = 0.0f;
  float z = 0.0f;
  float mass = 0.0f;
  float attenuation = 0.0f;
  int32_t fixed = 0;
  int32_t visible = 0;
  int32_t collisible = 0;
  int32_t passive = 0;
  int32_t cloth = 0;
  // `NodesCount`, kept within 0..kMaxDescriptionChildren; the arrays hold
  // that many entries when read, none otherwise.
  int32_t childCount = 0;
  std::vector<std::string> childNames;
  std::vector<float> childWeights;
};
