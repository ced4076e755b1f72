// The application splash screens: a queue of screens that the engine
// thread runs while the host starts and loads the game module, driven by
// the boot's steps below.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

struct qvoSplashTimer {
  bool started = false;
  int64_t startMs = 0;
  int64_t minimum = 0;
  void Init(int64_t minimumMs);
  void Start();  // once
  // More than the minimum since the start (a timer never started counts
  // from 0).
  bool IsElapsed() const;
};

class qvoISplashScreen {
 public:
  virtual ~qvoISplashScreen() = default;
  virtual void Draw() = 0;
  // Shown for longer than its minimum, and not drawing now.
  virtual bool IsDone() const;

  qvoSplashTimer timer;
  bool drawing = false;
};

// The application's screen, from the SplashScreen settings of section qvo.
class qvoSplashScreenApp : public qvoISplashScreen {
 public:
  void Draw() override;

  std::string files;  // SplashScreenFile
  bool background = false;
  uint8_t red = 0, green = 0, blue = 0;
};

class qvoSplashQueue {
 public:
  // The first screen queued is drawn at once.
  void Push(std::unique_ptr<qvoISplashScreen> screen);
  // Drops the front screen and draws the next; the last one stays.
  void Advance();
  bool FrontDone() const;
  // Moves on as screens are done, yielding 10 ms a turn, until the last is
  // done or a quit is requested; then empties the queue.
  void Run();
  void Clear() { screens_.clear(); }
  // The boot's splash start runs once a process.
  bool Started() const { return started_; }
  void MarkStarted() { started_ = true; }

 private:
  friend struct qvoSplashQueueTestAccess;
  void DrawFront();
  std::deque<std::unique_ptr<qvoISplashScreen>> screens_;
  bool started_ = false;
};

qvoSplashQueue& qvoSplashQueueGet();
// The application's screen, or null when neither a file nor a background
// colour is configured.
std::unique_ptr<qvoISplashScreen> qvoSplashCreateApp();

// The boot's splash steps: the screens start, run before the game, and
// advance while a yield waits.
int qvoSplashStart();
int qvoSplashRunAll();
int qvoSplashAdvanceIfDone();
