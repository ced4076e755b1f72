// The texture and buffer registries and their kept records. (Stand in
// until the registries are built: nothing is kept.)
#pragma once

void QkGLTexturesStart();
void QkGLTexturesSuspend();
void QkGLTexturesResume();
void QkGLTexturesRelease();
void QkGLBuffersStart();
void QkGLBuffersSuspend();
void QkGLBuffersResume();
void QkGLBuffersRelease();
