// The full path of the host's own executable file.
#pragma once

#include <cstddef>

// Writes the path (cut to fit, always terminated); returns its length.
size_t qvoModulePath(char* out, size_t size);
