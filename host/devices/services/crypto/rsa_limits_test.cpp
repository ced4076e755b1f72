// The RSA check against hostile sizes: a modulus or exponent of more than
// 4096 bits is refused at once, and the long division underneath every
// modular step is exact for any shape of divisor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/device/test/device_state_test_fixture.h"
#include "host/core/error/error.h"
#include "host/core/memory/memory.h"
#include "host/devices/services/crypto/bigint.h"
#include "host/devices/services/crypto/bigint_internal.h"
#include "host/devices/services/crypto/crypto.h"
#include "host/devices/services/crypto/test/rsa_test_support.h"

namespace {

class RsaLimits : public DeviceStateTest {
 protected:
  void SetUp() override {
    DeviceStateTest::SetUp();
    qvoLoaderHeapInit();
    qvoCryptoInit();
  }
  void TearDown() override {
    qvoCryptoTerminate();
    qvoLoaderHeapTerminate();
    DeviceStateTest::TearDown();
  }
  std::string lastText() { return qvoErrorGetText(QVO_DEVICE_CRYPTO); }
};

// A big-endian integer of exactly `bits` bits, odd, with noise between.
Bytes ofBits(int bits, uint32_t seed) {
  Bytes out = noiseBytes(size_t((bits + 7) / 8), seed);
  const int topBits = bits % 8 ? bits % 8 : 8;
  out[0] = uint8_t((out[0] | 0x80) >> (8 - topBits));
  out.back() |= 1;
  return out;
}

TEST_F(RsaLimits, AModulusOrExponentAbove4096BitsIsRefusedAtOnce) {
  const Bytes digest = noiseBytes(20, 3);
  const Bytes e = {0x01, 0x00, 0x01};
  struct Case {
    const char* name;
    Bytes modulus, exponent;
    bool refused;
  } cases[] = {
      {"4097-bit modulus", ofBits(4097, 1), e, true},
      // Checked, this would take the API lock away for many minutes.
      {"16384-bit modulus and exponent", ofBits(16384, 2), ofBits(16384, 10), true},
      {"4097-bit exponent", ofBits(2048, 3), ofBits(4097, 4), true},
      {"4096-bit modulus", ofBits(4096, 5), e, false},
      // Zero bytes in front do not count: the DER sign byte of a full
      // 4096-bit modulus is no 4097th bit.
      {"4096-bit modulus with zero bytes in front", [] {
         Bytes m = ofBits(4096, 6);
         m.insert(m.begin(), 3, 0);
         return m;
       }(),
       e, false},
      {"4096-bit exponent", ofBits(1024, 7), ofBits(4096, 8), false},
  };
  for (const Case& c : cases) {
    const Bytes signature = ofBits(512, 9);
    EXPECT_EQ(verifyRsa(signature, digest, c.modulus, c.exponent), 1) << c.name;
    if (c.refused) {
      EXPECT_EQ(qvoCryptoGetError(), QVO_CRYPTO_ERR_PARAM) << c.name;
      EXPECT_NE(lastText().find("RSA modulus or exponent above 4096 bits"), std::string::npos) << lastText();
    } else {
      EXPECT_EQ(qvoCryptoGetError(), 0) << c.name << ": a bad signature is no error";
    }
  }
}

// q * b + r == a with 0 <= r < b, for divisors of every shape: top digits
// small and large, runs of all-ones digits, and dividends just around a
// multiple of the divisor, where a guessed quotient digit is most often
// one too large.
class LongDivision : public RsaLimits {
 protected:
  void SetUp() override {
    RsaLimits::SetUp();
    bint_initialize();
  }
  void TearDown() override {
    bint_terminate();
    EXPECT_EQ(qvoCryptoGetError(), 0) << lastText();
    RsaLimits::TearDown();
  }
  static bigint* of(const Bytes& bytes) { return bint_from_bytes(bytes.data(), int32_t(bytes.size())); }
};

TEST_F(LongDivision, QuotientAndRemainderRebuildTheDividend) {
  std::vector<Bytes> divisors;
  for (int bits : {32, 33, 62, 63, 64, 93, 124, 520, 1024, 2048, 4096}) divisors.push_back(ofBits(bits, uint32_t(bits)));
  for (int bytes : {8, 16, 64, 256}) divisors.push_back(Bytes(size_t(bytes), 0xFF));
  Bytes smallTop(64, 0);
  smallTop[0] = 0x01;
  smallTop.back() = 0x07;
  divisors.push_back(smallTop);
  uint32_t seed = 100;
  int checked = 0;
  for (const Bytes& divisor : divisors) {
    for (int extraBits : {1, 31, 32, 100, 2048}) {
      const Bytes noise = ofBits(int(divisor.size()) * 8 + extraBits, ++seed);
      bigint* b = of(divisor);
      // a = b * k + delta for delta in {-1, 0, 1} and a random a.
      bigint* k = of(Bytes(noise.begin(), noise.begin() + std::max<size_t>(1, noise.size() - divisor.size())));
      bigint* multiple = bint_multiply(bint_copy(b), k);
      for (bigint* a : {bint_subtract(bint_copy(multiple), bint_one()), bint_copy(multiple),
                        bint_add(bint_copy(multiple), bint_one()), of(noise)}) {
        bigint* q = bint_divide(bint_copy(a), bint_copy(b));
        bigint* r = bint_mod(bint_copy(a), bint_copy(b));
        EXPECT_GE(bint_compare(bint_copy(r), bint_zero()), 0);
        EXPECT_LT(bint_compare(bint_copy(r), bint_copy(b)), 0);
        EXPECT_EQ(bint_compare(bint_add(bint_multiply(q, bint_copy(b)), r), a), 0)
            << divisor.size() << " bytes, " << extraBits << " bits more";
        ++checked;
      }
      bint_free(multiple);
      bint_free(b);
    }
  }
  EXPECT_EQ(checked, int(divisors.size()) * 5 * 4);
}

}  // namespace
