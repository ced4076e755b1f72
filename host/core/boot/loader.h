// The game-module loader: finds the game module, runs it and shuts the host
// down after it.
#pragma once

constexpr int QVO_LOADER_PATH_SIZE = 256;

void qvoLoaderStateInit();
void qvoLoaderStateRelease();

// Finds the module, runs it; the last run's exit code, or 1 when there was
// nothing to run.
int qvoLoaderRunApp();

// 0 with the module's name in `out` (256 bytes), 1 when there is none.
int qvoLoaderFindExecutable(char* out);

void qvoLoaderReportNoMemory();
