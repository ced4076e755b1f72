/*
 * Default gadget behaviour: nothing happens per frame, the gadget is always usable, activation and
 * deactivation only set or clear `active`, and binding does nothing.
 */
#include "module/game/world/gadgets/gadjet.h"

void Gadjet::update() {}

bool Gadjet::canUse() { return true; }

void Gadjet::activate() { active = true; }

void Gadjet::deactivate() { active = false; }

void Gadjet::bind() {}
