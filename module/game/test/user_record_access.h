// What tests read of UserRecord beyond its public face.
#pragma once

#include "module/game/services/player/user_record.h"

struct UserRecordTestAccess {
  static const std::string& getPath(const UserRecord& self) { return self.path_; }
};
