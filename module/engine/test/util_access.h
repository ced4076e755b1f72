// What tests read of the utility layer beyond its face.
#pragma once

#include "module/engine/util/util.h"

struct QkUtilLayerTestAccess {
  // QkUtilInit calls not yet matched by a QkUtilTerminate.
  static int InitCount() { return QkUtilLayer::Shared().initCount_; }
  // The table while the layer is up, else null.
  static const QkClassFactoryTable* ClassFactories() { return QkUtilLayer::Shared().factories_; }
};

struct QkSerialiserTestAccess {
  // Bytes moved since the last open.
  static int64_t Total() { return QkSerialiser::Shared().total_; }
};
