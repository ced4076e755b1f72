// Finding what a screen built: labels by text, nodes of a class.
#pragma once

#include <string>
#include <vector>

#include "module/framework/base/cc_array.h"
#include "module/framework/nodes/cc_node.h"
#include "module/framework/text/cc_label_ttf.h"

namespace screenkit {

template <class Node>
void collect(scene2d::CCNode* root, std::vector<Node*>& found) {
  if (!root) return;
  if (auto* node = dynamic_cast<Node*>(root)) found.push_back(node);
  if (scene2d::CCArray* children = root->getChildren())
    for (scene2d::CCObject* child : *children) collect(dynamic_cast<scene2d::CCNode*>(child), found);
}

template <class Node>
std::vector<Node*> all(scene2d::CCNode* root) {
  std::vector<Node*> found;
  collect(root, found);
  return found;
}

// The visible TrueType labels' texts, in tree order.
inline std::vector<std::string> visibleTexts(scene2d::CCNode* root) {
  std::vector<std::string> texts;
  for (scene2d::CCLabelTTF* label : all<scene2d::CCLabelTTF>(root))
    if (label->isVisible()) texts.push_back(label->getString());
  return texts;
}

// The first label showing the text, or null.
inline scene2d::CCLabelTTF* labelWith(scene2d::CCNode* root, const std::string& text) {
  for (scene2d::CCLabelTTF* label : all<scene2d::CCLabelTTF>(root))
    if (label->getString() == text) return label;
  return nullptr;
}

}  // namespace screenkit
