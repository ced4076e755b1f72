/*
 * Writes the sample body as XML. The nodes sit at the standing pose's points, and each edge's
 * length is measured from that same pose, so lengths and positions agree. Each edge also gets a
 * capsule figure, and a hips triangle closes the figures. number prints every value.
 */
#include "tools/bodysample/sample_body.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace bodysample {
namespace {

// A number as the file gives it: a whole number plainly, any other as the
// shortest text that reads back as the same float.
std::string number(float value) {
  char text[32];
  // Whole values below 1e7 print as integers, so 12.0f gives "12". For 0.1f, "%.1g" already gives
  // "0.1", which reads back equal, so the loop stops at one digit. Nine significant digits are
  // enough for any float to read back the same.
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

}  // namespace

// The end indexes are node positions from the skeleton, and the last field is the radius used for
// both capsule ends.
const std::vector<SampleEdge>& sampleEdges() {
  static const std::vector<SampleEdge> kEdges = {
      {"Torso", kPivot, kNeck, true, 12},           {"Neck", kNeck, kHead, true, 9},
      {"Thigh_1", kPivot, kKnee1, false, 10},       {"Shin_1", kKnee1, kHeel1, false, 9},
      {"Foot_1", kHeel1, kToe1, false, 8},          {"Thigh_2", kPivot, kKnee2, false, 10},
      {"Shin_2", kKnee2, kHeel2, false, 9},         {"Foot_2", kHeel2, kToe2, false, 8},
      {"UpperArm_1", kNeck, kElbow1, false, 9},     {"ForeArm_1", kElbow1, kKnuckles1, false, 8},
      {"UpperArm_2", kNeck, kElbow2, false, 9},     {"ForeArm_2", kElbow2, kKnuckles2, false, 8},
  };
  return kEdges;
}

FramePoints sampleStandingPoints() {
  Pose pose;
  pose.legs[0] = {0.15f, 0.1f};
  pose.legs[1] = {-0.15f, 0.1f};
  pose.arms[0] = {0.3f, 0.4f};
  pose.arms[1] = {-0.3f, 0.4f};
  return posed(pose);
}

// The standing pose is recomputed on each call. The length uses only x and y, so z does not count.
float sampleEdgeLength(const SampleEdge& edge) {
  const FramePoints points = sampleStandingPoints();
  const double dx = double(points[edge.end2].x) - double(points[edge.end1].x);
  const double dy = double(points[edge.end2].y) - double(points[edge.end1].y);
  return float(std::sqrt(dx * dx + dy * dy));
}

std::string sampleBodyXml() {
  const FramePoints points = sampleStandingPoints();
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Scene>\n  <Nodes>\n";
  // Point i belongs to node i, because posed gives one point per node in node order. Nodes of type
  // "Node" get collision attributes, and the other types get a NodesCount.
  for (size_t i = 0; i < sampleNodes().size(); ++i) {
    const SampleNode& n = sampleNodes()[i];
    xml += "    <" + std::string(n.name) + " Type=\"" + n.type + "\" X=\"" + number(points[i].x) + "\" Y=\"" +
           number(points[i].y) + "\" Z=\"0\" Mass=\"1\" Fixed=\"0\" Visible=\"1\"";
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
           "\" SubNodesCount=\"0\" End1=\"" + sampleNodes()[e.end1].name + "\" End2=\"" +
           sampleNodes()[e.end2].name + "\"/>\n";
  xml += "  </Edges>\n  <Figures>\n";
  for (const SampleEdge& e : sampleEdges())
    xml += "    <Capsule Type=\"Capsule\" Edge=\"" + std::string(e.name) + "\" Radius1=\"" + number(e.radius) +
           "\" Radius2=\"" + number(e.radius) + "\" Margin1=\"0\" Margin2=\"0\"/>\n";
  // The triangle's node names are written literally here, not taken from sampleNodes.
  xml += "    <Hips Type=\"Triangle\" Shading=\"0\" Node1=\"NPivot\" Node2=\"NKnee_1\" Node3=\"NKnee_2\"/>\n";
  xml += "  </Figures>\n</Scene>\n";
  return xml;
}

}  // namespace bodysample
