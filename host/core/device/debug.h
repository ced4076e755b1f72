// The debug services live in host/core/debug.
#pragma once

#include "host/core/debug/debug.h"
