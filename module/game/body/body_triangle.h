// A filled triangle between three nodes of a body, drawn in its colour.
#pragma once

class ModelNode;

struct BodyTriangle {
  ModelNode* node1;
  ModelNode* node2;
  ModelNode* node3;
};
