// The parsed description of one body: the node, edge and figure records
// of all its files, in file order and, within a file, in document order.
// Names are not resolved here: any file may name the nodes and edges of
// another, and the body object resolves them once the whole description
// is read.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "module/game/body/edge_description.h"
#include "module/game/body/figure_description.h"
#include "module/game/body/node_description.h"

// The most children a macro node or sub-nodes an edge may name; a larger
// count is cut to it. Bodies use a handful.
constexpr int32_t kMaxDescriptionChildren = 1024;

class BodyDescription {
 public:
  // Reads one file through the XML document cache (as a temporary
  // document, the path unchanged) and appends its records. A file that is
  // missing, unreadable or has no `Scene` root adds nothing; always true.
  bool load(std::string_view path);

  const std::vector<NodeDescription>& nodes() const { return nodes_; }
  const std::vector<EdgeDescription>& edges() const { return edges_; }
  const std::vector<FigureDescription>& figures() const { return figures_; }

 private:
  std::vector<NodeDescription> nodes_;
  std::vector<EdgeDescription> edges_;
  std::vector<FigureDescription> figures_;
};
