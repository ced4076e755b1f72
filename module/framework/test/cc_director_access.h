// What tests read of CCDirector beyond its public face.
#pragma once

#include "module/framework/base/cc_array.h"
#include "module/framework/director/cc_director.h"

namespace scene2d {

struct CCDirectorTestAccess {
  static CCScene* getNextScene(const CCDirector& self) { return self.nextScene_; }
  static bool isPurgeRequested(const CCDirector& self) { return self.purgeRequested_; }
  static float getDeltaTime(const CCDirector& self) { return self.deltaTime_; }
  static CCNode* getFPSLabel(const CCDirector& self) { return self.fpsLabel_; }
  static CCNode* getSPFLabel(const CCDirector& self) { return self.spfLabel_; }
  static CCNode* getDrawCallsLabel(const CCDirector& self) { return self.drawCallsLabel_; }
  static float getSecondsPerFrame(const CCDirector& self) { return self.secondsPerFrame_; }
  static float getFrameRate(const CCDirector& self) { return self.frameRate_; }
  // The depth of the scene stack.
  static uint32_t getSceneCount(const CCDirector& self) { return self.scenes_->count(); }
  // Stands in for a high-density window, which this host never reports.
  static void setContentScaleFactor(CCDirector& self, float factor) { self.contentScaleFactor_ = factor; }
};

}  // namespace scene2d
