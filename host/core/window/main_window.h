// The main window.
#pragma once

// The entry point hands the process's instance handle and the quoted
// command line to the main window before anything else runs.
void qvoWindowSetStartup(void* instance, const char* quotedCommandLine);
void* qvoWindowInstance();
const char* qvoWindowCommandLine();
