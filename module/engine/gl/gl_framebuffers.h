// Framebuffer and renderbuffer objects and their entry table. (Stand in
// until they are built: no framebuffer object is ever bound, and handles
// are the driver's names.)
#pragma once

void QkGLFramebuffersStart();
void QkGLFramebufferTableFill();
void QkGLFramebuffersSuspend();
void QkGLFramebuffersResume();
void QkGLFramebuffersRelease();
// A framebuffer object other than the window's is bound.
bool QkGLFramebufferIsBound();
