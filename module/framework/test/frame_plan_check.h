// A check that the frame's plan of covered draws (cc_draw_occlusion.h)
// changed no pixel of the frame the director has just drawn: the running
// scene is drawn again whole over a cleared window and the two read back.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "module/engine/gl/gl_forwarders.h"
#include "module/engine/test/fake_host_gl.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/frame/cc_occlusion_plan.h"
#include "module/framework/gl/cc_draw_call_counter.h"
#include "module/framework/gl/cc_draw_occlusion.h"
#include "module/framework/gl/cc_gl_matrix.h"
#include "module/framework/nodes/cc_scene.h"
#include "module/framework/platform/cc_egl_view.h"
#include "module/framework/test/cc_frame_occlusion_access.h"

class FramePlanCheck {
 public:
  // Only a frame the director planned, when its plan left something out
  // and read or decided anything otherwise than the last plan compared (a
  // plan of the same draws leaves the same pixels out). The drawing again
  // leaves no driver call in the record and no draw in the counter; the
  // window then holds the scene drawn whole, the same to the bit.
  void expectNoPixelChanged() {
    using namespace scene2d;
    CCDirector* d = CCDirector::sharedIfAny();
    CCScene* scene = d ? d->getRunningScene() : nullptr;
    qkfake::FakeGL& gl = qkfake::FakeGL::get();
    ccFrameOcclusion& plan = ccTheFrameOcclusion();
    if (!scene || !gl.running() || !d->getOpenGLView() || plan.fill().windowPixels == 0) return;
    const uint64_t drawnPlan = ccFrameOcclusionTestAccess::signature(plan);
    const ccFrameFill fill = plan.fill();
    ccPlanOcclusion(scene, *d->getOpenGLView(), true, &plan);
    const uint64_t plannedNow = ccFrameOcclusionTestAccess::signature(plan);
    plan.clear();
    plan.fill() = fill;
    if (drawnPlan == 0 || drawnPlan == compared_) return;
    compared_ = drawnPlan;

    const std::vector<uint8_t> drawn = gl.readPixels(0, 0, gl.width, gl.height);
    const bool recording = gl.recording;
    const uint32_t draws = ccDrawCallCounter;
    gl.recording = false;
    qkgl::glClear(qkgl::GL_COLOR_BUFFER_BIT | qkgl::GL_DEPTH_BUFFER_BIT);
    ccGLPushMatrix();
    scene->renderTree();
    ccGLPopMatrix();
    gl.recording = recording;
    ccDrawCallCounter = draws;
    const std::vector<uint8_t> whole = gl.readPixels(0, 0, gl.width, gl.height);
    // A draw that changes what another draw drawn before it shows (a
    // scroller places its thumb after drawing it) makes the two differ with
    // no plan at all: said, as the plan of the scene now differs.
    if (drawn != whole)
      ADD_FAILURE() << "frame " << d->getTotalFrames() << " drawn with its plan differs from it drawn whole in "
                    << differences(drawn, whole, gl.width)
                    << (drawnPlan != plannedNow ? "; the scene's draws changed what its plan read" : "");
  }

  // How two readings of the window differ: the count of pixels and the
  // first of them.
  static std::string differences(const std::vector<uint8_t>& planned, const std::vector<uint8_t>& whole,
                                 int32_t width) {
    int64_t count = 0;
    std::ostringstream first;
    for (size_t i = 0; i + 3 < planned.size() && i + 3 < whole.size(); i += 4) {
      if (std::equal(&planned[i], &planned[i] + 4, &whole[i])) continue;
      if (count++ > 0) continue;
      first << ", first at (" << i / 4 % size_t(width) << "," << i / 4 / size_t(width) << "): " << std::hex
            << std::setfill('0');
      for (const uint8_t* p : {&planned[i], &whole[i]})
        first << std::setw(8) << (uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]) << " ";
      first << "(planned, whole)" << std::dec;
    }
    std::ostringstream text;
    text << count << " pixels" << first.str();
    return text.str();
  }

 private:
  uint64_t compared_ = 0;  // the signature of the last plan compared
};
