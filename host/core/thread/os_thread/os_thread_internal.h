// Shared by the files of the OS thread.
#pragma once

// While the OS thread's message loop runs.
bool qvoOSThreadServing();
