/*
 * Puts an empty layer above a track scene and counts each one shown; when the content is ready, it
 * removes itself and turns the owner's controls back on.
 */
#include "module/game/services/download/download_layer.h"

#include "module/game/screens/track_scene.h"

DownloadLayer* DownloadLayer::show(TrackScene* owner) {
  auto* layer = new DownloadLayer;
  layer->init();
  layer->autorelease();
  owner->addChildZ(layer, 10000000);
  layer->owner_ = owner;
  ++shown();
  return layer;
}

void DownloadLayer::onContentReady() {
  // Read into a local first, because the layer may be gone once it leaves its parent.
  TrackScene* owner = owner_;
  removeFromParentCleanup(true);
  owner->setControlsEnabled(true);
}

int32_t& DownloadLayer::shown() {
  static int32_t count = 0;
  return count;
}
