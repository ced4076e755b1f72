/*
 * Hands "ui_click.wav" to SoundManager's shared instance, passing false.
 */
#include "module/game/screens/ui_sound.h"

#include "module/game/services/sound/sound_manager.h"

void playClick() { SoundManager::instance()->playSound("ui_click.wav", false); }
