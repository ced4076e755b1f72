// What tests read of PlayerFileWriter beyond its public face.
#pragma once

#include "module/game/services/player/player_file_writer.h"

struct PlayerFileWriterTestAccess {
  // Snapshots handed over so far, each counted once.
  static uint64_t submittedCount(const PlayerFileWriter& self) { return self.submitted_; }
  // Whether a thread writes (false: files are written in submit).
  static bool threaded(const PlayerFileWriter& self) { return self.worker_.running(); }
};
