// Walks the element children of a node in document order, leaving out
// text and other node kinds: readers whose children are "any element"
// never take a stray text for one.
#pragma once

#include <pugixml.hpp>

template <typename Visit>
void forEachChildElement(const pugi::xml_node& node, Visit&& visit) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
    if (child.type() == pugi::node_element) visit(child);
}
