#include "tools/bodysample/sample_body.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace bodysample {
namespace {

// A number as the file gives it: a whole number plainly, any other as the
// shortest text that reads back as the same float.
std::string number(float value) {
  char text[32];
  if (value == std::trunc(value) && std::fabs(value) < 1e7f) {
    std::snprintf(text, sizeof text, "%ld", long(value));
    return text;
  }
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, double(value));
    if (std::strtof(text, nullptr) == value) break;
  }
  return text;
}

const SampleNode& node(const char* name) {
  for (const SampleNode& n : sampleNodes())
    if (std::string(n.name) == name) return n;
  throw std::logic_error(std::string("no sample node ") + name);
}

}  // namespace

const std::vector<SampleNode>& sampleNodes() {
  // Side 1 is the leading (right-hand) limb. A centre of mass reads no
  // Collisible and would carry the one of the element before it, so the
  // node before COM is not collisible.
  static const std::vector<SampleNode> kNodes = {
      {"NPivot", "Node", 0, 0, false},        {"NNeck", "Node", 4, -52, false},
      {"NHead", "Node", 7, -72, true},        {"NKnee_1", "Node", 10, 34, false},
      {"NKnee_2", "Node", -6, 36, false},     {"NHeel_1", "Node", 4, 70, true},
      {"NHeel_2", "Node", -14, 70, true},     {"NToe_1", "Node", 20, 72, true},
      {"NToe_2", "Node", 2, 72, true},        {"NKnuckles_1", "Node", 28, -8, true},
      {"NKnuckles_2", "Node", -2, -6, true},  {"NElbow_1", "Node", 16, -28, false},
      {"NElbow_2", "Node", -10, -28, false},  {"COM", "CenterOfMass", 2, -20, false},
      {"DetectorH", "Node", 20, 74, false},   {"DetectorV", "Node", 32, -20, false},
      {"Camera", "Node", 0, -20, false},
  };
  return kNodes;
}

const std::vector<SampleEdge>& sampleEdges() {
  static const std::vector<SampleEdge> kEdges = {
      {"Torso", "NPivot", "NNeck", true, 12},          {"Neck", "NNeck", "NHead", true, 9},
      {"Thigh_1", "NPivot", "NKnee_1", false, 10},     {"Shin_1", "NKnee_1", "NHeel_1", false, 9},
      {"Foot_1", "NHeel_1", "NToe_1", false, 8},       {"Thigh_2", "NPivot", "NKnee_2", false, 10},
      {"Shin_2", "NKnee_2", "NHeel_2", false, 9},      {"Foot_2", "NHeel_2", "NToe_2", false, 8},
      {"UpperArm_1", "NNeck", "NElbow_1", false, 9},   {"ForeArm_1", "NElbow_1", "NKnuckles_1", false, 8},
      {"UpperArm_2", "NNeck", "NElbow_2", false, 9},   {"ForeArm_2", "NElbow_2", "NKnuckles_2", false, 8},
  };
  return kEdges;
}

float sampleEdgeLength(const SampleEdge& edge) {
  const SampleNode& a = node(edge.end1);
  const SampleNode& b = node(edge.end2);
  const double dx = double(b.x) - double(a.x);
  const double dy = double(b.y) - double(a.y);
  return float(std::sqrt(dx * dx + dy * dy));
}

std::string sampleBodyXml() {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Scene>\n  <Nodes>\n";
  for (const SampleNode& n : sampleNodes()) {
    xml += "    <" + std::string(n.name) + " Type=\"" + n.type + "\" X=\"" + number(n.x) + "\" Y=\"" + number(-n.y) +
           "\" Z=\"0\" Mass=\"1\" Fixed=\"0\" Visible=\"1\"";
    if (std::string(n.type) == "Node")
      xml += std::string(" Collisible=\"") + (n.collisible ? "1" : "0") + "\" Passive=\"0\" Cloth=\"0\"";
    else
      xml += " NodesCount=\"0\"";
    xml += "/>\n";
  }
  xml += "  </Nodes>\n  <Edges>\n";
  for (const SampleEdge& e : sampleEdges())
    xml += "    <" + std::string(e.name) + " Type=\"Edge\" Length=\"" + number(sampleEdgeLength(e)) +
           "\" WithSign=\"0\" Fixed=\"0\" Visible=\"1\" Collisible=\"" + (e.collisible ? "1" : "0") +
           "\" SubNodesCount=\"0\" End1=\"" + e.end1 + "\" End2=\"" + e.end2 + "\"/>\n";
  xml += "  </Edges>\n  <Figures>\n";
  for (const SampleEdge& e : sampleEdges())
    xml += "    <Capsule Type=\"Capsule\" Edge=\"" + std::string(e.name) + "\" Radius1=\"" + number(e.radius) +
           "\" Radius2=\"" + number(e.radius) + "\" Margin1=\"0\" Margin2=\"0\"/>\n";
  xml += "    <Hips Type=\"Triangle\" Shading=\"0\" Node1=\"NPivot\" Node2=\"NKnee_1\" Node3=\"NKnee_2\"/>\n";
  xml += "  </Figures>\n</Scene>\n";
  return xml;
}

}  // namespace bodysample
