// The element children of an XML node, in document order, without the
// text, CDATA and other nodes between them, so readers whose children are
// "any element" never take a stray text for one:
//   for (const pugi::xml_node& element : elementChildren(node)) ...
#pragma once

#include <pugixml.hpp>

class XmlElementRange {
 public:
  class Iterator {
   public:
    explicit Iterator(pugi::xml_node node) : node_(skipText(node)) {}
    const pugi::xml_node& operator*() const { return node_; }
    Iterator& operator++() {
      node_ = skipText(node_.next_sibling());
      return *this;
    }
    bool operator!=(const Iterator& other) const { return node_ != other.node_; }

   private:
    static pugi::xml_node skipText(pugi::xml_node node) {
      while (node && node.type() != pugi::node_element) node = node.next_sibling();
      return node;
    }
    pugi::xml_node node_;
  };

  explicit XmlElementRange(const pugi::xml_node& parent) : parent_(parent) {}
  Iterator begin() const { return Iterator(parent_.first_child()); }
  Iterator end() const { return Iterator(pugi::xml_node()); }

 private:
  pugi::xml_node parent_;
};

inline XmlElementRange elementChildren(const pugi::xml_node& parent) { return XmlElementRange(parent); }
