// The paths file lookup found to exist, by the name as the caller passed
// it: ordered byte-wise, insert-only (a name keeps its first path). It
// outlives the file-lookup singleton; the run-time layer's exit frees it.
#pragma once

#include <string_view>

#include "module/framework/base/cc_allocator.h"

namespace scene2d::resolved_paths {

// The cached path of the name, or null.
const ccText* find(std::string_view name);
// Keeps an existing entry as it is.
void insert(std::string_view name, std::string_view path);
void clear();

}  // namespace scene2d::resolved_paths
