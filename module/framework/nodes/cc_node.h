// The element of the scene graph. This is its start: what the director
// calls of the scenes it runs and of its statistics labels. A node takes
// the director's scheduler and action manager when it is made; it runs
// between entering and leaving a running scene, and draws itself when the
// director visits it.
#pragma once

#include "module/framework/base/cc_object.h"
#include "module/framework/base/cc_point.h"
#include "module/framework/base/cc_size.h"

namespace scene2d {

class CCActionManager;
class CCScheduler;

class CCNode : public CCObject {
 public:
  // Retains the director's scheduler and action manager.
  CCNode();
  // Releases them.
  ~CCNode() override;

  virtual void setPosition(const CCPoint& position);
  virtual const CCPoint& getPosition() const;
  virtual void setContentSize(const CCSize& size);
  virtual const CCSize& getContentSize() const;
  virtual void setVisible(bool visible);
  virtual bool isVisible() const;
  virtual bool isRunning() const;

  // Entering a running scene: its timers and actions resume, then it runs.
  virtual void onEnterScene();
  // After the whole scene has entered.
  virtual void onEnterSceneDone();
  // Leaving: its timers and actions pause, then it stops running.
  virtual void onExitScene();
  // Before the scene leaves.
  virtual void onExitSceneStart();
  // Its actions and timers go.
  virtual void cleanup();
  // The node's own drawing; nothing.
  virtual void draw();
  // One visit: an invisible node draws nothing; otherwise, inside its own
  // model-view matrix, the node draws.
  virtual void renderTree();

  virtual CCActionManager* getActionManager() const;
  virtual CCScheduler* getScheduler() const;

 private:
  CCPoint position_;
  CCSize contentSize_;
  CCScheduler* scheduler_;
  CCActionManager* actionManager_;
  bool running_ = false;
  bool visible_ = true;
};

}  // namespace scene2d
