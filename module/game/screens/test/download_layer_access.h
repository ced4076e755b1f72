// What tests read of DownloadLayer beyond its public face.
#pragma once

#include "module/game/screens/dialogs/download_layer.h"

struct DownloadLayerTestAccess {
  static scene2d::CCLabelTTF* percentageLabel(const DownloadLayer& self) { return self.percentage_; }
  static scene2d::CCSprite* spinner(const DownloadLayer& self) { return self.spinner_; }
};
