// The game's main, called by the run-time layer once it has started: the
// application runs until the game ends.
#include "module/engine/qkcrt/qkcrt.h"
#include "module/game/app/app_delegate.h"

int gameMain(int, char**) {
  auto* delegate = new AppDelegate;
  delegate->run();
  delete delegate;
  return 0;
}
