// The GL layer's lifetime: a reference-counted start and end, the buffer
// swap, and the host's GL events: suspend (the context will be lost) and
// resume (a new one may be made). The framework's view starts the layer,
// takes its frame size from QkGLGetInt (0, 1), presents with
// QkGLSwapBuffers and ends the layer.
#pragma once

// Starts the layer when the count goes from 0 to 1; any later call only
// counts and answers whether the layer runs. A failed start keeps its count.
bool QkGLInit();
// Ends the layer when the count comes back to 0 and it runs.
void QkGLTerminate();
bool QkGLIsInitialised();
void QkGLSwapBuffers();

// GL event 0: kept records saved, the window blanked, EGL torn down.
// Skipped while suspended.
void QkGLSuspend();
// GL event 1: EGL again, everything kept rebuilt. Skipped unless suspended.
void QkGLResume();
