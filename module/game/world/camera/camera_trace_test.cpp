// A camera following a scripted target for 150 frames (running, a jump, a
// stop, a jump ahead with the step limit at 80, an eased zoom, the limit
// back at 2, detached) agrees frame by frame, exactly, with the trace of
// the reference model tools/camera_model.py.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "module/framework/director/cc_director.h"
#include "module/framework/nodes/cc_layer.h"
#include "module/game/body/test/body_test_rig.h"
#include "module/game/body/camera_target.h"
#include "module/game/world/camera/game_camera.h"
#include "module/game/world/camera/layer_camera_link.h"
#include "module/game/world/layers/layer.h"

namespace {

// Must equal the row count of the trace file; the test asserts it.
constexpr int kFrames = 150;

// The target's position this frame and the frame before, which the camera reads as the target's
// last motion.
struct TracePoint {
  Point3D now;
  Point3D previous;
};

// The model's script: run, jump, stop, 400 ahead at frame 80.
std::vector<TracePoint> targetPath() {
  // Accumulates in double; rounding is applied only to the stored point, so it never feeds back
  // into x and y.
  double x = 0, y = 0, vy = 0;
  Point3D previous;
  std::vector<TracePoint> path;
  for (int frame = 0; frame < kFrames; ++frame) {
    if (frame < 40) {
      x += 6.0;
    } else if (frame < 60) {
      // Over frames 40 to 59 vy runs -12, -11.4, ..., -0.6, so y ends at -126 and stays there,
      // while x reaches 360 by frame 59.
      if (frame == 40) vy = -12.0;
      x += 6.0;
      y += vy;
      vy += 0.6;
    } else if (frame == 80) {
      // A one-frame jump from 360 to 760, on the same frame the test raises the step limit to 80.
      x += 400.0;
    }
    Point3D now;
    now.setXRounded(x);
    now.setYRounded(y);
    // Frame 0's previous is a default Point3D, so the first frame already carries a motion of 6 in
    // x.
    path.push_back({now, previous});
    previous = now;
  }
  return path;
}

std::vector<std::vector<double>> readTrace() {
  // The macro is joined to the file name as a string literal; a missing file yields no rows, and
  // the size assertion then fails.
  std::ifstream file(QVO_CAMERA_TEST_DATA "/camera_trace.txt");
  std::vector<std::vector<double>> rows;
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    std::vector<double> row;
    // Splits on whitespace; strtod reads both decimal and hexfloat text, so exact values can
    // survive the round trip.
    for (std::string field; fields >> field;) row.push_back(std::strtod(field.c_str(), nullptr));
    rows.push_back(row);
  }
  return rows;
}

using CameraTraceTest = BodyTest;

TEST_F(CameraTraceTest, EveryFrameAgreesWithTheModel) {
  const std::vector<std::vector<double>> trace = readTrace();
  ASSERT_EQ(trace.size(), size_t(kFrames)) << "tools/camera_model.py gen writes it";
  scene2d::CCDirector::shared()->setWinSize({1024, 768});
  // Two layers with parallax factors 1 and 0.5, which become the two scale and position groups of
  // each row.
  Layer layers[2] = {{"Play", 1.0f, 3, {}, 0.0f, 0.0f, 0, nullptr}, {"Far", 0.5f, 1, {}, 0.0f, 0.0f, 1, nullptr}};
  ModelNode targetNode{Point3D{}};
  CameraTarget target;
  target.init(&targetNode, false);
  {
    GameCamera camera;
    camera.activate();
    camera.setTarget(&target, false);
    camera.addLayers(std::vector<Layer*>{&layers[0], &layers[1]});
    // An immediate zoom sets the layer scales now, so no easing is running at frame 0.
    camera.setZoom(0.5f, true);
    camera.pushToLayers();
    const std::vector<TracePoint> path = targetPath();
    int mismatches = 0;
    // Stops after three mismatching fields to keep the output short; any mismatch already fails
    // the test.
    for (int frame = 0; frame < kFrames && mismatches < 3; ++frame) {
      SCOPED_TRACE(frame);
      if (frame == 80) cameraStepLimit = 80.0f;
      if (frame == 100) camera.setZoom(0.6f, false);
      if (frame == 110) cameraStepLimit = defaultCameraStepLimit;
      if (frame == 120) camera.detachTarget();
      targetNode.setPositionXYZ(path[size_t(frame)].now.x, path[size_t(frame)].now.y, 0);
      targetNode.setPreviousXYZ(path[size_t(frame)].previous.x, path[size_t(frame)].previous.y, 0);
      camera.update();
      const std::vector<double>& row = trace[size_t(frame)];
      // The frame number plus eight values.
      ASSERT_EQ(row.size(), 9u);
      EXPECT_EQ(row[0], frame);
      const double got[] = {camera.node().position().x,
                            camera.node().position().y,
                            layers[0].node()->getScale(),
                            layers[0].node()->getPosition().x,
                            layers[0].node()->getPosition().y,
                            layers[1].node()->getScale(),
                            layers[1].node()->getPosition().x,
                            layers[1].node()->getPosition().y};
      for (size_t i = 0; i < 8; ++i) {
        // Exact equality, not a tolerance; hexfloat output shows a last-bit difference.
        if (got[i] == row[i + 1]) continue;
        ++mismatches;
        ADD_FAILURE() << "field " << i << ": " << std::hexfloat << got[i] << " against " << row[i + 1];
      }
    }
  }
  // cameraStepLimit is a global shared with the other tests.
  cameraStepLimit = defaultCameraStepLimit;
}

}  // namespace
