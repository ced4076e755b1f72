/*
 * Gives the double jump an empty bind, so its reaction base keeps the player body it was built
 * with.
 */
#include "module/game/world/gadgets/gadjet_double_jump.h"

void Gadjet_DoubleJump::bind() {}
