// What tests read of the stream codecs' pool beyond its face.
#pragma once

#include "module/engine/dz/dz_codecs.h"

// Bytes free in the pool the stream codecs share; -1 while there is none.
int32_t QkDzStreamPoolFree();
