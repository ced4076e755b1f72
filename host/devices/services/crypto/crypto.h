// The crypto device: random numbers from the OS, SHA-1 digests at once or
// through a pool of four incremental contexts, and the check of an RSA
// PKCS#1 v1.5 signature over a SHA-1 digest.
#pragma once

#include <cstdint>

#include "abi/qvo_abi.h"

enum qvoCryptoError : int32_t {
  QVO_CRYPTO_ERR_PARAM = 1,
  QVO_CRYPTO_ERR_TOO_MANY = 2,
  QVO_CRYPTO_ERR_DEVICE = 6,
  QVO_CRYPTO_ERR_INVALID_SIG = 1000,  // defined for the device, raised by none of its functions
  QVO_CRYPTO_ERR_SIG_CHECK = 1001,    // likewise
};

constexpr int QVO_SHA1_CONTEXTS = 4;
constexpr int QVO_SHA1_DIGEST_SIZE = 20;
// The largest RSA modulus and exponent checked, in bits: a larger one
// would hold the API lock for seconds to minutes.
constexpr int QVO_RSA_MAX_BITS = 4096;

// An incremental SHA-1 (qvoSHA1): the address of one of the pool's
// contexts, valid from qvoCryptoSha1Init until qvoCryptoSha1Final.

uint32_t qvoCryptoRand();

qvoSHA1 qvoCryptoSha1Init();  // null when all four contexts are in use
// A null data pointer or a length of 0 adds nothing. 0, or 1 for an
// invalid handle.
int32_t qvoCryptoSha1Update(qvoSHA1 handle, const void* data, uint32_t length);
// Writes the 20-byte digest when `digest` is not null and releases the
// context either way. 0, or 1 for an invalid handle.
int32_t qvoCryptoSha1Final(qvoSHA1 handle, uint8_t* digest);
int32_t qvoCryptoSha1(const void* data, uint32_t length, uint8_t* digest);

// Signature, modulus and exponent are unsigned big-endian integers; the
// digest is the SHA-1 digest of the signed message. 0 for a good
// signature, 1 otherwise (a bad signature records no error; a modulus or
// exponent of more than QVO_RSA_MAX_BITS is refused as PARAM).
int32_t qvoCryptoVerifyRsa(const uint8_t* signature, int32_t signatureLength, const uint8_t* digest,
                           int32_t digestLength, const uint8_t* modulus, int32_t modulusLength,
                           const uint8_t* exponent, int32_t exponentLength);

// The Crypto subsystem's start (0 or 1) and stop.
int qvoCryptoInit();
int qvoCryptoTerminate();
