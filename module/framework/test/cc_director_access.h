// What tests read of CCDirector beyond its public face.
#pragma once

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
};

}  // namespace scene2d
