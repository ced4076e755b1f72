// Every header that declares a function of the API record.
#pragma once

#include "host/core/callbacks/callbacks.h"
#include "host/core/callbacks/device_callbacks.h"
#include "host/core/config/config.h"
#include "host/core/device/debug.h"
#include "host/core/device/error.h"
#include "host/core/file/file_api.h"
#include "host/core/memory/memory.h"
#include "host/core/thread/timers/timer_clock.h"
#include "host/core/thread/timers/timers.h"
#include "host/devices/services/compression/compression.h"
#include "host/devices/services/crypto/crypto.h"
#include "host/devices/services/secure_storage/secure_storage.h"
#include "host/devices/sound/sound.h"
#include "host/core/boot/ext_kit.h"
#include "host/core/boot/ext_registry.h"
