// The engine run: boot the host, run the game module through the loader,
// and shut everything down again.
#pragma once

#include "host/core/crash/crash.h"  // qvoExitStatus

int qvoEngineRun();                         // a qvoExitStatus
int qvoLoaderFirstStart();                  // the boot's result
int qvoLoaderBoot(const char* dataFolder);  // 0 or 1
void qvoLoaderShutdown();
