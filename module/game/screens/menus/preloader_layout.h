// The preloader's pictures: the loading picture (the window's size picks
// one of two), the splash colour and the logo over the centre, and the
// bar's three pieces below them.
#pragma once

#include <span>

#include "module/game/screens/placement.h"

inline constexpr char kPreloaderLogo[] = "./Graphics/Preloader/loadingGame.png";
inline constexpr char kLoadingPicture[] = "./Graphics/Preloader/preloader.jpg";
inline constexpr char kSmallLoadingPicture[] = "./Graphics/Preloader/preloader_1024.jpg";

// The preloader's nodes, by their sheet index: the layer, and the layer
// again for the pictures of one window size only (none on the other).
enum PreloaderSheet : int {
  kPreloaderLayer = 0,
  kLargeWindow = 1,  // only when wider or taller than 1024 x 768
  kSmallWindow = 2,  // only at 1024 x 768 or less
};

std::span<const Placement> preloaderPictures();
