// What tests read of the API lock beyond its face.
#pragma once

#include "host/core/system/api_lock.h"

bool qvoApiLockIsDisabled();
