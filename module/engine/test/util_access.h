// What tests read of the utility layer beyond its face.
#pragma once

#include "module/engine/util/util.h"

// QkUtilInit calls not yet matched by a QkUtilTerminate.
int QkUtilInitCount();
// The table while the layer is up, else null.
const QkClassFactoryTable* QkUtilClassFactories();
// Bytes moved since the last open.
int64_t QkSerialiseTotal();
