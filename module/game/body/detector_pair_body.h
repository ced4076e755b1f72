// What a detector pair needs of the body it belongs to: which way it
// faces, how many frames ahead it looks at moving platforms, and where its
// detector notices go (the move controller).
#pragma once

#include <cstdint>
#include <memory>

#include "module/game/body/detector_state.h"

class DetectorPairBody {
 public:
  virtual ~DetectorPairBody() = default;

  // 1 facing right, -1 facing left.
  virtual int32_t direction() const = 0;
  // The current move's PlatformAnticipationFrames.
  virtual int32_t platformAnticipationFrames() const = 0;
  // A detector came on or went off; the receiver owns the notice.
  virtual void onDetector(std::unique_ptr<DetectorState> state) = 0;
};
