// Decides, once per run, how the run ends. Several places may end a run in
// one frame or one after another (a death, a catch, a taser hit, a lost
// checkpoint, the finish); only the first failure counts, and none after
// the finish. The arbiter records the end code on the body, turns the
// player's control off, lets the camera go where the end calls for it and
// asks the gameplay scene to restart or close the run after a delay. It
// also carries whether the player's input is on and whether the
// application is in the background.
#pragma once

class Model;
class RunScene;

// What a run is won at: the finish, with the delay before the run closes.
class RunFinish {
 public:
  // In seconds; unset for the default delay.
  virtual float getTime() const = 0;

 protected:
  ~RunFinish() = default;
};

class MainGame {
 public:
  static MainGame* instance();

  // The scene that receives the run-end requests; null outside a run.
  void setScene(RunScene* scene) { scene_ = scene; }
  RunScene* scene() const { return scene_; }
  // A new run: no end accepted, no finish seen.
  void reset() { ended_ = finished_ = false; }

  // ---- failure ends ----
  // The body died (end code 2, ragdoll, the camera lets go, 1.0 s); a bot's
  // death ends nothing.
  void endRunDeath(Model* body);
  // Lost at a checkpoint (end code 3, the camera lets go), after the
  // checkpoint's `time` in seconds, at once when unset.
  void endRunLost(Model* body, float time);
  // Caught by a pursuer (end code 4, 1.0 s).
  void endRunCaught(Model* body);
  // Struck by a taser (end code 8, ragdoll, the camera lets go, 0.5 s). The
  // body falls even when the run has already ended.
  void endRunTasered(Model* body);

  // The victory, after the finish's Time (1.5 s without one or when unset).
  void finishRun(Model* body, const RunFinish* finish);

  // A failure end was accepted in this run.
  bool isEnded() const { return ended_; }
  // The finish was reached in this run.
  bool isFinished() const { return finished_; }
  bool isInputActive() const { return inputActive_; }
  void setInputActive(bool active) { inputActive_ = active; }
  bool isApplicationPaused() const { return applicationPaused_; }
  void setApplicationPaused(bool paused) { applicationPaused_ = paused; }

 private:
  friend struct MainGameTestAccess;
  enum class End { Death, Lost, Caught, Tasered };
  void endRun(Model* body, End end, float delay);

  RunScene* scene_ = nullptr;
  bool ended_ = false;
  bool inputActive_ = false;
  bool finished_ = false;
  bool applicationPaused_ = false;
};
