// The engine run: boot the host, run the game module through the loader,
// and shut everything down again.
#pragma once

// The process's exit status, as the engine run ends: scripts tell a run
// that ended as the game wanted from one that never started a game and
// from one that crashed.
enum qvoExitStatus : int {
  QVO_EXIT_NORMAL = 0,       // every queued game ran and ended (by its own exit too)
  QVO_EXIT_NOT_STARTED = 1,  // no game found, or one that could not be loaded or run, or a failed boot
  QVO_EXIT_CRASHED = 2,      // a crash was reported (its crash log written)
};

int qvoEngineRun();                         // a qvoExitStatus
int qvoLoaderFirstStart();                 // the boot's result
int qvoLoaderBoot(const char* dataFolder);  // 0 or 1
void qvoLoaderShutdown();
