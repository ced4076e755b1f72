// The process-wide caches and singletons that the director's purge
// releases, in the order it releases them.
#pragma once

#include <span>

namespace scene2d {

struct ccDirectorPurgeRow {
  const char* name;
  void (*purge)();
};

std::span<const ccDirectorPurgeRow> ccDirectorPurgeRows();

}  // namespace scene2d
