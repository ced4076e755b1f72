/*
 * A plain figure draws nothing, and setFilled only stores the flag for subclasses to read.
 */
#include "module/game/world/debug/figure.h"

void Figure::draw() {}

void Figure::setFilled(bool isFilled) { filled = isFilled; }
