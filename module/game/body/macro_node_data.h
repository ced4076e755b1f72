// The children of a macro node: the node sits at the weighted sum of
// their positions. Names are resolved into nodes once the whole body is
// built; a name that matches no node leaves a null child, which adds
// nothing to the sum.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ModelNode;

struct MacroNodeData {
  MacroNodeData(std::vector<std::string> names, std::vector<float> childWeights)
      : childNames(std::move(names)), childCount(int32_t(childNames.size())), weights(std::move(childWeights)) {
    weights.resize(childNames.size());
  }

  // Empty until resolved, then one entry per name (not owned).
  std::vector<ModelNode*> children;
  // Emptied once resolved.
  std::vector<std::string> childNames;
  int32_t childCount;
  // As written: a centre of the children needs weights adding up to 1.
  std::vector<float> weights;
};
