// The taser's numbers from the moves file's Config/Taser, read by the
// taser interaction between a pursuer and its target.
#pragma once

struct TaserSettings {
  double distance = 250.0;
  // Seconds of charging; the default is the float 0.3 widened.
  double time = double(0.3f);
  double heightFactor = 1.0;
};

// The process's values: the defaults until the moves file is read.
TaserSettings& taserSettings();
