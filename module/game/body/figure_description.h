// One figure record of a body description: how an edge or a node is
// dressed for drawing, as read from one child element of `Figures`.
#pragma once

#include <string>

struct FigureDescription {
  std::string type;
  std::string edge;
  std::string node;
  // Capsule: Radius1, Radius2, Margin1, Margin2; MuscleLine: Width in the
  // fifth; NodePoint, EdgeLine, COMLocator: Radius or Width in the first.
  float values[5] = {};
  std::string node1;
  std::string node2;
  std::string node3;
  bool shading = false;
};
