// What eglGetProcAddress answers: a function the caller casts to its type.
#pragma once

using qvoGLProcedure = void (*)();
