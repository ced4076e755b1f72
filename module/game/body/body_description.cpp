/*
 * Reads one body description XML file and appends its node, edge and figure records. load takes
 * the root element from the document cache, and only a Scene root goes on to its Nodes, Edges and
 * Figures sections. Each section runs through readSection with one working record: startElement
 * sets the type and, for nodes and edges, the name, and clears texts and arrays; then the row
 * whose Type matches exactly reads its attributes. A copy is appended whatever the Type, so any
 * number a row does not read stays as the previous element left it. Counts are kept within 0 and
 * kMaxDescriptionChildren before they size the name arrays.
 */
#include "module/game/body/body_description.h"

#include <pugixml.hpp>
#include <string>

#include "module/framework/base/cc_log.h"
#include "module/game/base/xml_attributes.h"
#include "module/game/base/xml_document_cache.h"

namespace {

using scene2d::ccLog;

// Each child element of a section is read into the section's working
// record, which keeps from one element to the next every number that the
// element's Type does not read; one row per Type says what it reads.
template <typename Record>
struct TypeRow {
  // Compared with the element's whole Type text, case included.
  const char* type;
  // Writes only the fields its Type owns into the working record.
  void (*read)(const pugi::xml_node& element, Record& record);
};

// A linear scan that returns the first exact match, or nullptr; with nullptr the element gets only
// what startElement set.
template <typename Record, size_t N>
const TypeRow<Record>* findRow(const TypeRow<Record> (&rows)[N], const std::string& type) {
  for (const TypeRow<Record>& row : rows)
    if (type == row.type) return &row;
  return nullptr;
}

// Short forms over the shared readers; as the tests show, a missing attribute reads as 0 or as
// empty text.
float attrFloat(const pugi::xml_node& element, const char* name) { return readFloat(element.attribute(name)); }
int32_t attrInt(const pugi::xml_node& element, const char* name) { return readInt(element.attribute(name)); }
std::string attrText(const pugi::xml_node& element, const char* name) { return readText(element.attribute(name)); }

// `base` followed by the index, from 1, without leading zeros.
pugi::xml_attribute numbered(const pugi::xml_node& element, const char* base, int32_t index) {
  // For example, base "ChildNode" with index 3 names "ChildNode3"; index 0 is never asked for.
  return element.attribute((base + std::to_string(index)).c_str());
}

// A count of children the arrays can hold: a negative one gives none and
// one above the limit is cut to it, each with a line in the log.
int32_t readCount(const pugi::xml_node& element, const char* name) {
  const int32_t count = attrInt(element, name);
  if (count < 0) {
    ccLog("body description: %s %s = %d is negative; no names read", element.name(), name, count);
    return 0;
  }
  if (count > kMaxDescriptionChildren) {
    ccLog("body description: %s %s = %d cut to %d", element.name(), name, count, kMaxDescriptionChildren);
    return kMaxDescriptionChildren;
  }
  return count;
}

// The array is sized to exactly count, and a missing numbered attribute gives an empty name: count
// 3 with only ChildNode1 and ChildNode2 gives {"a", "b", ""}.
void readNames(const pugi::xml_node& element, const char* base, int32_t count, std::vector<std::string>& names) {
  names.resize(size_t(count));
  for (int32_t i = 1; i <= count; ++i) names[size_t(i - 1)] = readText(numbered(element, base, i));
}

// ---- Nodes ----

void readPosition(const pugi::xml_node& element, NodeDescription& node) {
  node.x = attrFloat(element, "X");
  // Y is negated on reading, so Y="10" gives −10.
  node.y = -attrFloat(element, "Y");
  node.z = attrFloat(element, "Z");
  node.mass = attrFloat(element, "Mass");
}

// This is the only row that reads Attenuation, Collisible, Passive and Cloth, so a CenterOfMass or
// MacroNode keeps these from the node before it.
void readPlainNode(const pugi::xml_node& element, NodeDescription& node) {
  readPosition(element, node);
  node.fixed = attrInt(element, "Fixed");
  node.visible = attrInt(element, "Visible");
  node.collisible = attrInt(element, "Collisible");
  node.passive = attrInt(element, "Passive");
  node.cloth = attrInt(element, "Cloth");
  node.attenuation = attrFloat(element, "Attenuation");
}

void readCentreOfMass(const pugi::xml_node& element, NodeDescription& node) {
  readPosition(element, node);
  node.fixed = attrInt(element, "Fixed");
  node.visible = attrInt(element, "Visible");
  // The clamped count is stored, so the weight loop in readMacroNode walks the same range as the
  // names.
  node.childCount = readCount(element, "NodesCount");
  readNames(element, "ChildNode", node.childCount, node.childNames);
}

void readMacroNode(const pugi::xml_node& element, NodeDescription& node) {
  readCentreOfMass(element, node);
  // Weights are read from LCC1 to LCCn, and a missing one reads 0.
  node.childWeights.resize(size_t(node.childCount));
  for (int32_t i = 1; i <= node.childCount; ++i)
    node.childWeights[size_t(i - 1)] = readFloat(numbered(element, "LCC", i));
}

constexpr TypeRow<NodeDescription> kNodeRows[] = {
    {"Node", readPlainNode},
    {"CenterOfMass", readCentreOfMass},
    {"MacroNode", readMacroNode},
};

// ---- Edges ----

void readEdgeHead(const pugi::xml_node& element, EdgeDescription& edge) {
  // Both edge rows share this head; readMuscle reads Tension between the head and the tail, so an
  // Edge keeps the Tension of a muscle before it.
  edge.length = attrFloat(element, "Length");
  edge.withSign = attrInt(element, "WithSign");
  edge.fixed = attrInt(element, "Fixed");
  edge.visible = attrInt(element, "Visible");
  edge.collisible = attrInt(element, "Collisible");
}

void readEdgeTail(const pugi::xml_node& element, EdgeDescription& edge) {
  edge.subNodeCount = readCount(element, "SubNodesCount");
  edge.end1 = attrText(element, "End1");
  edge.end2 = attrText(element, "End2");
  readNames(element, "SubNode", edge.subNodeCount, edge.subNodeNames);
}

void readEdge(const pugi::xml_node& element, EdgeDescription& edge) {
  readEdgeHead(element, edge);
  readEdgeTail(element, edge);
}

void readMuscle(const pugi::xml_node& element, EdgeDescription& edge) {
  readEdgeHead(element, edge);
  edge.tension = attrInt(element, "Tension");
  readEdgeTail(element, edge);
}

constexpr TypeRow<EdgeDescription> kEdgeRows[] = {
    {"Edge", readEdge},
    {"Muscle", readMuscle},
};

// ---- Figures ----

void readCapsule(const pugi::xml_node& element, FigureDescription& figure) {
  // values slots by row: Capsule writes 0 to 3, MuscleLine writes 4, and NodePoint, COMLocator and
  // EdgeLine write 0; any slot a row does not write carries over.
  figure.edge = attrText(element, "Edge");
  figure.values[0] = attrFloat(element, "Radius1");
  figure.values[1] = attrFloat(element, "Radius2");
  figure.values[2] = attrFloat(element, "Margin1");
  figure.values[3] = attrFloat(element, "Margin2");
}

void readMuscleLine(const pugi::xml_node& element, FigureDescription& figure) {
  figure.edge = attrText(element, "Edge");
  figure.values[4] = attrFloat(element, "Width");
}

void readNodeRadius(const pugi::xml_node& element, FigureDescription& figure) {
  figure.node = attrText(element, "Node");
  figure.values[0] = attrFloat(element, "Radius");
}

void readEdgeLine(const pugi::xml_node& element, FigureDescription& figure) {
  figure.edge = attrText(element, "Edge");
  figure.values[0] = attrFloat(element, "Width");
}

void readTriangle(const pugi::xml_node& element, FigureDescription& figure) {
  // Only Triangle reads Shading, so other figures keep the previous value.
  figure.shading = readBool(element.attribute("Shading"));
  figure.node1 = attrText(element, "Node1");
  figure.node2 = attrText(element, "Node2");
  figure.node3 = attrText(element, "Node3");
}

// COMLocator uses the same reader as NodePoint.
constexpr TypeRow<FigureDescription> kFigureRows[] = {
    {"Capsule", readCapsule},     {"MuscleLine", readMuscleLine}, {"NodePoint", readNodeRadius},
    {"EdgeLine", readEdgeLine},   {"COMLocator", readNodeRadius}, {"Triangle", readTriangle},
};

// Texts and arrays are new for every element; numbers carry over.
void startElement(const pugi::xml_node& element, NodeDescription& node) {
  // The name is the element's tag; numbers, counts included, are left as they were.
  node.name = element.name();
  node.type = attrText(element, "Type");
  node.childNames.clear();
  node.childWeights.clear();
}

void startElement(const pugi::xml_node& element, EdgeDescription& edge) {
  edge.name = element.name();
  edge.type = attrText(element, "Type");
  edge.end1.clear();
  edge.end2.clear();
  edge.subNodeNames.clear();
}

void startElement(const pugi::xml_node& element, FigureDescription& figure) {
  figure.type = attrText(element, "Type");
  figure.edge.clear();
  figure.node.clear();
  figure.node1.clear();
  figure.node2.clear();
  figure.node3.clear();
}

template <typename Record, size_t N>
void readSection(const pugi::xml_node& section, const TypeRow<Record> (&rows)[N], std::vector<Record>& out) {
  // A fresh record for each call, so nothing carries across sections or files.
  Record working;  // zero before the file's first element
  for (const pugi::xml_node& element : section.children()) {
    // Comments and text nodes are skipped.
    if (element.type() != pugi::node_element) continue;
    startElement(element, working);
    if (const TypeRow<Record>* row = findRow(rows, working.type)) row->read(element, working);
    // The copy is appended even when no row matched.
    out.push_back(working);
  }
}

}  // namespace

bool BodyDescription::load(std::string_view path) {
  // A missing or unreadable file yields a document with no element child; find_child then returns
  // a null node whose name is empty, and the Scene check returns early.
  const pugi::xml_node document = XmlDocumentCache::instance()->getDocument(path, true);
  // Only the first element at the top is looked at, so a Scene nested under another root is not
  // found.
  const pugi::xml_node scene = document.find_child([](const pugi::xml_node& child) {
    return child.type() == pugi::node_element;
  });
  // The comparison is case-sensitive, and load returns true either way.
  if (std::string_view(scene.name()) != "Scene") return true;
  // child() returns the first section of that name; a missing section is a null node with no
  // children and adds nothing.
  readSection(scene.child("Nodes"), kNodeRows, nodes_);
  readSection(scene.child("Edges"), kEdgeRows, edges_);
  readSection(scene.child("Figures"), kFigureRows, figures_);
  return true;
}
