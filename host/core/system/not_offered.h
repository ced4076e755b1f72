// What answers for a slot of a table that is not offered.
#pragma once

#include <cstdint>

// Answers 0 whatever it is called with.
uintptr_t qvoReturnZero();
