// The EGL display's start ahead of the game's. Loading the EGL library and
// initialising its display (which loads the driver and its code generator)
// is the slowest step before the first picture and needs nothing of the
// game's, so it runs on a thread of its own from the very start of the
// boot, beside the window system's start, the configuration and the
// game's load. The binding waits for it; the game's eglGetDisplay then gets
// the same display, and its eglInitialize finds it initialised. The thread
// then makes the shader compiler's first use in the process, which the
// game's first compile would otherwise pay for. The context it compiled in
// can become the game's own, so that the game does not wait for a second.
#pragma once

#include <cstdint>

// The boot's start, before the window system's: the EGL library the
// binding loads by default for ES 2, for the display the GL window will
// draw through. Nothing where the platform cannot tell that display yet.
// Settings are not read yet: a configuration that names another library
// or flavour leaves this start unused, which costs its time only.
void qvoGLWarmUpStartForBoot();

// Starts the thread: the EGL library at eglPath, then the display for the
// native display that nativeDisplay() gives, called on the thread (it may
// open a connection). Nothing when a warm-up is running already or the
// thread cannot be made (the game's calls then do all the work).
void qvoGLWarmUpStart(const char* eglPath, void* (*nativeDisplay)());

// Waits until the display is made and initialised (or given up), if a
// start runs; any thread may call it.
void qvoGLWarmUpAwaitDisplay();

// Waits for the thread, if one runs; any thread may call it. Cheap once it
// has been waited for.
void qvoGLWarmUpFinish();

// The thread's context, for the game's eglCreateContext that asks for what
// it is, and forgotten here (the game destroys it as its own); null, and
// nothing changed, in any other case. What it is: made on `display`, with
// no share context, for OpenGL ES through the API the calling thread has
// bound, from `attributes` holding the client version 2 and nothing else.
// A context made without a configuration is current with a surface of any
// configuration only where the display offers EGL_KHR_no_config_context.
// Waits for the thread, if one runs.
void* qvoGLWarmUpTakeContext(void* display, void* shareContext, const int32_t* attributes);

// The game's first picture is up, so its context has compiled: the
// thread's own context goes. Cheap once it has gone.
void qvoGLWarmUpAfterFirstPicture();

// Waits for the thread, destroys its context and terminates the display it
// initialised (the game's, when the game used it: terminating it again is
// harmless), for the GL device's stop and the process's end.
void qvoGLWarmUpRelease();
