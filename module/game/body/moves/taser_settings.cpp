/*
 * Keeps one process-wide TaserSettings, which taserSettings hands out by reference.
 */
#include "module/game/body/moves/taser_settings.h"

namespace {

TaserSettings g_taser;

}  // namespace

TaserSettings& taserSettings() { return g_taser; }
