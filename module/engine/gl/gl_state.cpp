#include "module/engine/gl/gl_state.h"

#include "module/engine/gl/gl_entries.h"
#include "module/engine/gl/gl_stand_ins.h"
#include "module/engine/gl/gl_surface_transform.h"

void QkGLStateStart() { QkGLStandInCalled("QkGLStateStart"); }
void QkGLStateReadBack() { QkGLStandInCalled("QkGLStateReadBack"); }
void QkGLStateSetShadowing(bool on) { QkGLStandInCalled(on ? "QkGLStateSetShadowing(on)" : "QkGLStateSetShadowing(off)"); }

void QkGLStateResume() {
  QkGLStandInCalled("QkGLStateResume");
  QkGLRect viewport;
  if (QkGLCallerViewport(&viewport)) QkGLViewport(viewport.x, viewport.y, viewport.width, viewport.height);
}

void QkGLStateDelete() { QkGLStandInCalled("QkGLStateDelete"); }
bool QkGLStateExists() { return false; }
