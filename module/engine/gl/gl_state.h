// GL state shadowing: the layer's copy of the pipeline state, sent again
// to a new context after a loss. (Stands in until shadowing is built: no
// state object exists and every entry reaches the driver.)
#pragma once

// At layer start: the shadow made, set to GL's defaults and sent; kept
// only with "CacheState".
void QkGLStateStart();
// At suspend: what cannot be shadowed is read back from the driver.
void QkGLStateReadBack();
// Whether entries consult the shadow.
void QkGLStateSetShadowing(bool on);
// At resume: the shadow sent again, then the caller's last viewport.
void QkGLStateResume();
// At layer end.
void QkGLStateDelete();
// The shadow state object exists.
bool QkGLStateExists();
