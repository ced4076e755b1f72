// The layer's parts that later work builds (shaders and programs,
// framebuffer objects) stand in here with their final names: each answers
// as absent and notes its call, so that the order of the layer's
// sequences can be checked. This log goes with the last stand-in.
#pragma once

void QkGLStandInCalled(const char* name);
void QkGLStandInLogClear();
int QkGLStandInLogCount();
const char* QkGLStandInLogAt(int index);
