// A level object that plays moves. Stand-in until the primitive bodies are
// built: only what tells it apart from other level objects.
#pragma once

#include "module/game/body/model_primitive.h"

class ModelPrimitiveAN : public ModelPrimitive {};
