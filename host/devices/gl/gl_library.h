// The EGL and OpenGL ES library the host loads at run time.
#pragma once

// Whether the library was found and bound; without it every EGL and GL
// slot of the API record answers 0.
bool qvoGLIsAvailable();
