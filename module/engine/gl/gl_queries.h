// The integer and float queries the layer answers itself: one table, each
// row a name and how to answer it. A row may decline (answer false), and
// then the driver answers. Parts of the layer that keep a value the driver
// cannot know (handles, the caller's rectangles) add their rows here.
#pragma once

#include "module/engine/gl/gl_types.h"

struct QkGLLayerQuery {
  GLenum name;
  int count;  // values the answer writes
  // Writes the answer's values; false to let the driver answer.
  bool (*answer)(GLint* values);
};

// The row for a name, or null when the driver answers it.
const QkGLLayerQuery* QkGLFindLayerQuery(GLenum name);
