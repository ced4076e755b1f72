// The random source tests give the crypto device.
#pragma once

#include "host/devices/services/crypto/crypto_internal.h"

// Replaces the random source; null restores the OS's.
void cryptoSetRandomSource(cryptoRandomSourceFn source);
