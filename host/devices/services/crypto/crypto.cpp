// The crypto device: OS random numbers, the SHA-1 context pool and the RSA
// signature check over the big-integer library.
#include "host/devices/services/crypto/crypto.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "host/core/debug/debug.h"
#include "host/core/error/error.h"
#include "host/core/memory/memory.h"
#include "host/core/system/state_blocks.h"
#include "host/devices/services/crypto/bigint.h"
#include "host/devices/services/crypto/crypto_internal.h"
#include "host/devices/services/crypto/crypto_platform.h"

struct qvoSHA1Context {
  uint32_t state[5];
  uint32_t count[2];  // message bits added so far, low word first
  // Bytes of the current block not yet compressed; the first (count[0] >> 3) & 63 of them are
  // valid.
  uint8_t buffer[64];
};

// qvoCryptoRand reads through this pointer rather than calling the platform directly, so a test
// can swap in a source that fails.
cryptoRandomSourceFn cryptoRandomSource = qvoCryptoRandom_platform;

namespace {

// inUse[i] marks contexts[i] as handed out; allocationCounter is where the next search for a free
// slot begins.
struct CryptoBlock {
  uint8_t inUse[QVO_SHA1_CONTEXTS];
  qvoSHA1Context contexts[QVO_SHA1_CONTEXTS];
  int32_t allocationCounter;
};
CryptoBlock g_cryptoBlock;

// ---- random numbers -------------------------------------------------------------------


// Only for when the OS gives nothing: varies from call to call, and the
// caller is told it is not cryptographic.
uint32_t fallbackRandom() {
  static uint64_t counter = 0;
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  // The counter term makes two calls within the same clock tick differ; the two xor-shift-multiply
  // steps below spread every input bit over the result.
  uint64_t z = uint64_t(std::chrono::nanoseconds(now).count()) ^ (++counter * 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return uint32_t(z ^ (z >> 31));
}

// ---- SHA-1 (FIPS 180-1) -------------------------------------------------------------

uint32_t rotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// The first 16 schedule words are read big-endian from the block; the rest are derived from
// earlier words. The 80 rounds fall into four groups of 20, each with its own mixing function and
// constant.
void sha1Block(uint32_t state[5], const uint8_t block[64]) {
  uint32_t w[80];
  for (int i = 0; i < 16; ++i) {
    w[i] = uint32_t(block[4 * i]) << 24 | uint32_t(block[4 * i + 1]) << 16 | uint32_t(block[4 * i + 2]) << 8 |
           uint32_t(block[4 * i + 3]);
  }
  for (int i = 16; i < 80; ++i) w[i] = rotateLeft(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
  for (int i = 0; i < 80; ++i) {
    uint32_t f, k;
    if (i < 20) {
      f = (b & c) | (~b & d);
      k = 0x5A827999;
    } else if (i < 40) {
      f = b ^ c ^ d;
      k = 0x6ED9EBA1;
    } else if (i < 60) {
      f = (b & c) | (b & d) | (c & d);
      k = 0x8F1BBCDC;
    } else {
      f = b ^ c ^ d;
      k = 0xCA62C1D6;
    }
    const uint32_t t = rotateLeft(a, 5) + f + e + k + w[i];
    e = d;
    d = c;
    c = rotateLeft(b, 30);
    b = a;
    a = t;
  }
  // The compressed block is added to the running state, not stored over it, so each block depends
  // on every block before it.
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
  state[4] += e;
}

void sha1Start(qvoSHA1Context* c) {
  *c = qvoSHA1Context{{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0}, {0, 0}, {}};
}

// `used` must come from the bit count before it grows, since it tells where the new bytes start in
// the buffer. The bit count is 64 bits wide: for a length of 0x20000001, length << 3 keeps only 8
// in the low word, and length >> 29 adds the lost 1 to the high word.
void sha1Add(qvoSHA1Context* c, const uint8_t* data, uint32_t length) {
  uint32_t used = (c->count[0] >> 3) & 63;
  const uint32_t bitsLow = length << 3;
  c->count[0] += bitsLow;
  if (c->count[0] < bitsLow) ++c->count[1];
  c->count[1] += length >> 29;
  // Fills the buffer in pieces of at most 64 - used bytes and compresses it each time it is full.
  // Fewer than 64 bytes may stay buffered when the loop ends.
  while (length > 0) {
    const uint32_t take = std::min<uint32_t>(64 - used, length);
    std::memcpy(c->buffer + used, data, take);
    used += take;
    data += take;
    length -= take;
    if (used == 64) {
      sha1Block(c->state, c->buffer);
      used = 0;
    }
  }
}

void sha1Finish(qvoSHA1Context* c, uint8_t digest[QVO_SHA1_DIGEST_SIZE]) {
  // The length is taken before padding, because padding goes through sha1Add and raises the count.
  uint8_t length[8];
  for (int i = 0; i < 4; ++i) {
    length[i] = uint8_t(c->count[1] >> (24 - 8 * i));
    length[4 + i] = uint8_t(c->count[0] >> (24 - 8 * i));
  }
  static const uint8_t kPadding[64] = {0x80};
  const uint32_t used = (c->count[0] >> 3) & 63;
  // The pad brings the byte count to 56 modulo 64 so the 8 length bytes end a block. With used =
  // 55 that is one 0x80 byte; with used = 56 the pad is 64 bytes (56 + 64 = 120, which is 56
  // modulo 64). The pad is never more than 64 bytes, the size of kPadding.
  sha1Add(c, kPadding, used < 56 ? 56 - used : 120 - used);
  sha1Add(c, length, 8);
  // The digest is the five state words written out big-endian.
  for (int i = 0; i < QVO_SHA1_DIGEST_SIZE; ++i) digest[i] = uint8_t(c->state[i / 4] >> (24 - 8 * (i % 4)));
}

// A handle counts only if it is the address of a slot and that slot is in use. A released context,
// null or any other pointer gives -1.
int findContext(const qvoSHA1Context* handle) {
  for (int i = 0; i < QVO_SHA1_CONTEXTS; ++i) {
    if (handle == &g_cryptoBlock.contexts[i] && g_cryptoBlock.inUse[i]) return i;
  }
  return -1;
}

void releaseContext(int slot) {
  // Wiping the context leaves no hash state behind in a released slot.
  std::memset(&g_cryptoBlock.contexts[slot], 0, sizeof g_cryptoBlock.contexts[slot]);
  g_cryptoBlock.inUse[slot] = 0;
}

bool invalidHandle(qvoSHA1 handle) {
  if (findContext(handle) >= 0) return false;
  qvoErrorRecord(QVO_DEVICE_CRYPTO, QVO_CRYPTO_ERR_PARAM, QVO_SEVERITY_CALLER, "Invalid qvoSHA1 handle %p",
                 static_cast<const void*>(handle));
  return true;
}

// ---- RSA -----------------------------------------------------------------------------------

// The DER DigestInfo prefix of a SHA-1 digest (PKCS #1).
constexpr uint8_t kSha1DigestInfo[15] = {0x30, 0x21, 0x30, 0x09, 0x06, 0x05, 0x2B, 0x0E,
                                         0x03, 0x02, 0x1A, 0x05, 0x00, 0x04, 0x14};

// 00 01, 0xFF bytes from position 2 up to `separator` (none when that is 2
// or less), then zeros: the head of an encoded block of k bytes. Null when
// the loader heap had no room.
bigint* paddingBlock(int32_t k, int32_t separator) {
  // Block indexes below assume k >= 1; with k = 1 only the first byte exists.
  auto* block = static_cast<uint8_t*>(qvoLoaderAlloc(size_t(k)));
  if (!block) return nullptr;
  if (k > 1) block[1] = 0x01;
  for (int32_t i = 2; i < separator && i < k; ++i) block[i] = 0xFF;
  bigint* value = bint_from_bytes(block, k);
  qvoLoaderFree(block);
  return value;
}

// EMSA-PKCS1-v1_5 of a SHA-1 digest: padding, DigestInfo, digest.
bigint* encodingWithDigestInfo(int32_t k, bigint* digest, int32_t digestLength) {
  // For k = 128 and a 20-byte digest the separator is 92. FF fills bytes 2..91 and byte 92 stays
  // zero. The 35-byte prefix, added as an integer, lands in bytes 93..127, with DigestInfo at
  // 93..107. The digest then fills the prefix's zeroed tail at 108..127.
  bigint* padding = paddingBlock(k, k - digestLength - 16);
  if (!padding) return nullptr;
  uint8_t prefix[sizeof kSha1DigestInfo + QVO_SHA1_DIGEST_SIZE] = {};
  std::memcpy(prefix, kSha1DigestInfo, sizeof kSha1DigestInfo);
  return bint_add(bint_add(padding, bint_from_bytes(prefix, sizeof prefix)), bint_copy(digest));
}

// The same block with the bare digest behind the padding.
bigint* encodingWithBareDigest(int32_t k, bigint* digest, int32_t digestLength) {
  // For k = 128 and a 20-byte digest: FF at bytes 2..106, zero at 107, digest at 108..127.
  bigint* padding = paddingBlock(k, k - digestLength - 1);
  if (!padding) return nullptr;
  return bint_add(padding, bint_copy(digest));
}

// Bits of a big-endian unsigned integer without its leading zeros.
int64_t significantBits(const uint8_t* bytes, int32_t length) {
  int32_t first = 0;
  while (first < length && bytes[first] == 0) ++first;
  if (first == length) return 0;
  int64_t bits = int64_t(length - first) * 8;
  // Each leading zero bit of the first nonzero byte takes one bit off; 0x01 in a 2-byte value
  // gives 16 - 7 = 9.
  for (uint8_t top = bytes[first]; !(top & 0x80); top = uint8_t(top << 1)) --bits;
  return bits;
}

// A null expected block, from a failed allocation, counts as no match.
bool matches(bigint* x, bigint* expected) { return expected && bint_compare(bint_copy(x), expected) == 0; }

}  // namespace

// ---- API ----------------------------------------------------------------------------------

uint32_t qvoCryptoRand() {
  uint32_t value = 0;
  if (cryptoRandomSource(&value, sizeof value)) return value;
  // The debug message goes out once per process, but the error is recorded on every call that
  // falls back.
  static bool told = false;
  if (!told) {
    told = true;
    qvoDebugOutputString("qvoCryptoRand: the OS random source failed; values are not cryptographic\n");
  }
  qvoErrorRecord(QVO_DEVICE_CRYPTO, QVO_CRYPTO_ERR_DEVICE, QVO_SEVERITY_FAILURE, "OS random source unavailable");
  return fallbackRandom();
}

qvoSHA1 qvoCryptoSha1Init() {
  const int32_t start = g_cryptoBlock.allocationCounter;
  for (int32_t i = 0; i < QVO_SHA1_CONTEXTS; ++i) {
    // The sum is cast to unsigned before the modulo so the slot stays within 0..3 even when the
    // counter has wrapped negative. The counter moves one step past `start` whichever slot is
    // found, so searches rotate their starting slot.
    const int slot = static_cast<int>(static_cast<uint32_t>(start + i) % QVO_SHA1_CONTEXTS);
    if (g_cryptoBlock.inUse[slot]) continue;
    g_cryptoBlock.inUse[slot] = 1;
    g_cryptoBlock.allocationCounter = start + 1;
    sha1Start(&g_cryptoBlock.contexts[slot]);
    return &g_cryptoBlock.contexts[slot];
  }
  qvoErrorRecord(QVO_DEVICE_CRYPTO, QVO_CRYPTO_ERR_TOO_MANY, QVO_SEVERITY_CALLER, "Too many qvoSHA1 handles");
  return nullptr;
}

int32_t qvoCryptoSha1Update(qvoSHA1 handle, const void* data, uint32_t length) {
  if (invalidHandle(handle)) return 1;
  if (data && length) sha1Add(handle, static_cast<const uint8_t*>(data), length);
  return 0;
}

int32_t qvoCryptoSha1Final(qvoSHA1 handle, uint8_t* digest) {
  if (invalidHandle(handle)) return 1;
  if (digest) sha1Finish(handle, digest);
  // Runs after sha1Finish, which still needs the context, and runs with or without a digest, so
  // every valid Final frees its slot.
  releaseContext(findContext(handle));
  return 0;
}

int32_t qvoCryptoSha1(const void* data, uint32_t length, uint8_t* digest) {
  if (!digest) {
    // The message shows the digest pointer as an integer, so a null one reads "hash0".
    qvoErrorRecord(QVO_DEVICE_CRYPTO, QVO_CRYPTO_ERR_PARAM, QVO_SEVERITY_FAILURE, "qvoCryptoSha1 hash%i",
                   static_cast<int>(reinterpret_cast<uintptr_t>(digest)));
    return 1;
  }
  qvoSHA1 context = qvoCryptoSha1Init();
  if (!context) {
    qvoErrorRecord(QVO_DEVICE_CRYPTO, QVO_CRYPTO_ERR_DEVICE, QVO_SEVERITY_FAILURE, "qvoCryptoSha1Init failure");
    return 1;
  }
  // The context was just handed out, so the handle check inside cannot fail.
  qvoCryptoSha1Update(context, data, length);
  return qvoCryptoSha1Final(context, digest);
}

int32_t qvoCryptoVerifyRsa(const uint8_t* signature, int32_t signatureLength, const uint8_t* digest,
                           int32_t digestLength, const uint8_t* modulus, int32_t modulusLength,
                           const uint8_t* exponent, int32_t exponentLength) {
  if (!signature || signatureLength <= 0 || !digest || digestLength <= 0 || !modulus || modulusLength <= 0 ||
      !exponent || exponentLength <= 0) {
    qvoErrorRecord(QVO_DEVICE_CRYPTO, QVO_CRYPTO_ERR_PARAM, QVO_SEVERITY_FAILURE, nullptr);
    return 1;
  }
  // The block is as long as the modulus itself: zero bytes in front of it
  // (a DER-style sign byte) do not count.
  while (modulusLength > 0 && *modulus == 0) {
    ++modulus;
    --modulusLength;
  }
  // A modulus of only zero bytes is left with no length at all.
  if (modulusLength == 0) {
    qvoErrorRecord(QVO_DEVICE_CRYPTO, QVO_CRYPTO_ERR_PARAM, QVO_SEVERITY_FAILURE, "zero modulus");
    return 1;
  }
  // Sizes are refused before any big-integer work so the costly modular power is never started for
  // them.
  if (significantBits(modulus, modulusLength) > QVO_RSA_MAX_BITS ||
      significantBits(exponent, exponentLength) > QVO_RSA_MAX_BITS) {
    qvoErrorRecord(QVO_DEVICE_CRYPTO, QVO_CRYPTO_ERR_PARAM, QVO_SEVERITY_FAILURE,
                   "RSA modulus or exponent above %d bits", QVO_RSA_MAX_BITS);
    return 1;
  }
  const int32_t k = modulusLength;

  // Every big-integer value of the check is made and freed between initialize and terminate.
  bint_initialize();
  bigint* s = bint_from_bytes(signature, signatureLength);
  bigint* e = bint_from_bytes(exponent, exponentLength);
  bigint* n = bint_from_bytes(modulus, modulusLength);
  bigint* d = bint_from_bytes(digest, digestLength);
  bool good = false;
  // A signature is a residue of the modulus; s + n would verify too if
  // larger values were let through.
  if (bint_compare(bint_copy(s), bint_copy(n)) < 0) {
    bigint* x = bint_mod_power(bint_copy(s), bint_copy(e), bint_copy(n));
    // The bare-digest encoding is built and compared only when the DigestInfo encoding does not
    // match.
    good = matches(x, encodingWithDigestInfo(k, d, digestLength)) ||
           matches(x, encodingWithBareDigest(k, d, digestLength));
    bint_free(x);
  }
  for (bigint* value : {s, e, n, d}) bint_free(value);
  bint_terminate();
  return good ? 0 : 1;
}

int qvoCryptoInit() {
  qvoStateBlockInit(QVO_STATE_BLOCK_CRYPTO, &g_cryptoBlock, sizeof g_cryptoBlock);
  return 0;
}

int qvoCryptoTerminate() {
  for (int slot = 0; slot < QVO_SHA1_CONTEXTS; ++slot) {
    // Final with a null digest releases each open context before the block is handed back.
    if (g_cryptoBlock.inUse[slot]) qvoCryptoSha1Final(&g_cryptoBlock.contexts[slot], nullptr);
  }
  qvoStateBlockRelease(QVO_STATE_BLOCK_CRYPTO, &g_cryptoBlock, sizeof g_cryptoBlock);
  return 0;
}
