// The random source tests give the crypto device.
#pragma once

#include "host/devices/services/crypto/crypto_internal.h"
#include "host/devices/services/crypto/crypto_platform.h"

struct cryptoTestAccess {
  // Replaces the random source; null restores the OS's.
  static void SetRandomSource(cryptoRandomSourceFn source) {
    cryptoRandomSource = source ? source : qvoCryptoRandom_platform;
  }
};
