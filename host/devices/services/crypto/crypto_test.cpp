/*
 * Tests of the crypto device through its public API on top of DeviceStateTest. Each test starts
 * the loader heap and the device and stops them in reverse order. Errors are read back through
 * qvoCryptoGetError, the slot's text and its severity. RSA cases take their keys, signatures and
 * digests from makeRsaFixture and check them through verifyRsa. Tests that replace the random
 * source hand it over via cryptoTestAccess, and TearDown passes null there again after every test.
 */
#include "host/devices/services/crypto/crypto.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "host/core/device/test/device_state_test_fixture.h"
#include "host/core/error/error.h"
#include "host/core/memory/memory.h"
#include "host/devices/services/crypto/crypto_internal.h"
#include "host/devices/services/crypto/test/rsa_test_support.h"
#include "host/devices/services/crypto/test/crypto_access.h"

namespace {

using ::testing::EndsWith;
using ::testing::MatchesRegex;

class CryptoTest : public DeviceStateTest {
 protected:
  void SetUp() override {
    DeviceStateTest::SetUp();
    qvoLoaderHeapInit();
    qvoCryptoInit();
  }
  void TearDown() override {
    qvoCryptoTerminate();
    cryptoTestAccess::SetRandomSource(nullptr);
    qvoLoaderHeapTerminate();
    DeviceStateTest::TearDown();
  }

  std::string lastText() { return qvoErrorGetText(QVO_DEVICE_CRYPTO); }
  int32_t lastSeverity() { return state_->slots[QVO_DEVICE_CRYPTO].severity; }

  std::string sha1Hex(const void* data, uint32_t length) {
    uint8_t digest[QVO_SHA1_DIGEST_SIZE + 4] = {};
    // The extra byte guards the end of the 20-byte digest: a write past it would change 0x5A.
    digest[20] = 0x5A;
    EXPECT_EQ(qvoCryptoSha1(data, length, digest), 0);
    EXPECT_EQ(digest[20], 0x5A) << "digest overran its 20 bytes";
    return hexOf(digest, QVO_SHA1_DIGEST_SIZE);
  }
};

// ---- SHA-1 ------------------------------------------------------------------------------

TEST_F(CryptoTest, Sha1StandardVectors) {
  const std::string million(1000000, 'a');
  struct Vector {
    std::string message;
    const char* digest;
  };
  const Vector vectors[] = {
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {million, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
  };
  for (const Vector& v : vectors) {
    // The million-byte message runs through many full blocks; the others end inside, or at the
    // padding boundary of, a single block.
    EXPECT_EQ(sha1Hex(v.message.data(), uint32_t(v.message.size())), v.digest) << v.message.substr(0, 10);
  }
  EXPECT_EQ(sha1Hex(nullptr, 0), vectors[0].digest);
  // Update adds nothing for null data whatever the length, so this is the empty message.
  EXPECT_EQ(sha1Hex(nullptr, 100), vectors[0].digest) << "null data is the empty message";
  EXPECT_EQ(sha1Hex("abc", 0), vectors[0].digest);
}

TEST_F(CryptoTest, Sha1InPiecesOfAnySizeGivesTheSameDigest) {
  const Bytes message = noiseBytes(1000, 7);
  const std::string whole = sha1Hex(message.data(), uint32_t(message.size()));
  // Every split sums to 1000. The pieces straddle the 64-byte buffer edge, include zero-length
  // updates, stop at byte 56 where padding changes, and feed exact 64-byte blocks.
  const std::vector<std::vector<uint32_t>> splits = {
      {1000}, {0, 1, 0, 63, 64, 65, 0, 807}, {55, 1, 8, 936}, {64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 40}};
  for (const auto& split : splits) {
    qvoSHA1 h = qvoCryptoSha1Init();
    ASSERT_NE(h, nullptr);
    size_t at = 0;
    for (uint32_t piece : split) {
      EXPECT_EQ(qvoCryptoSha1Update(h, message.data() + at, piece), 0);
      at += piece;
    }
    ASSERT_EQ(at, message.size());
    uint8_t digest[QVO_SHA1_DIGEST_SIZE];
    EXPECT_EQ(qvoCryptoSha1Final(h, digest), 0);
    EXPECT_EQ(hexOf(digest, sizeof digest), whole);
  }
  // One byte at a time.
  qvoSHA1 h = qvoCryptoSha1Init();
  for (uint8_t byte : message) qvoCryptoSha1Update(h, &byte, 1);
  uint8_t digest[QVO_SHA1_DIGEST_SIZE];
  qvoCryptoSha1Final(h, digest);
  EXPECT_EQ(hexOf(digest, sizeof digest), whole);
}

TEST_F(CryptoTest, FourContextsAtMost) {
  qvoSHA1 handles[4];
  for (qvoSHA1& h : handles) ASSERT_NE(h = qvoCryptoSha1Init(), nullptr);
  // A fifth Init fails because all four slots are in use.
  EXPECT_EQ(qvoCryptoSha1Init(), nullptr);
  EXPECT_EQ(qvoCryptoGetError(), QVO_CRYPTO_ERR_TOO_MANY);
  EXPECT_THAT(lastText(), EndsWith("Too many qvoSHA1 handles"));
  EXPECT_EQ(lastSeverity(), QVO_SEVERITY_CALLER);

  uint8_t digest[QVO_SHA1_DIGEST_SIZE];
  // The one-shot call needs a slot too; its failure records DEVICE over the TOO_MANY left by Init.
  EXPECT_EQ(qvoCryptoSha1("abc", 3, digest), 1);
  EXPECT_EQ(qvoCryptoGetError(), QVO_CRYPTO_ERR_DEVICE);
  EXPECT_THAT(lastText(), EndsWith("qvoCryptoSha1Init failure"));

  // Freeing one slot is enough for the one-shot digest below.
  EXPECT_EQ(qvoCryptoSha1Final(handles[1], nullptr), 0) << "a final without a digest releases the context";
  EXPECT_EQ(sha1Hex("abc", 3), "a9993e364706816aba3e25717850c26c9cd0d89d");
  // All remaining handles are released so TearDown's terminate finds none open.
  for (qvoSHA1 h : {handles[0], handles[2], handles[3]}) EXPECT_EQ(qvoCryptoSha1Final(h, nullptr), 0);
}

TEST_F(CryptoTest, InvalidContextsAreRefusedByAddress) {
  qvoSHA1 h = qvoCryptoSha1Init();
  ASSERT_EQ(qvoCryptoSha1Final(h, nullptr), 0);
  uint8_t digest[QVO_SHA1_DIGEST_SIZE];
  int stackContext = 0;
  // A released handle, null, and an address outside the pool are each refused, because findContext
  // checks both the address and the inUse flag.
  for (qvoSHA1 bad : {h, static_cast<qvoSHA1>(nullptr), reinterpret_cast<qvoSHA1>(&stackContext)}) {
    EXPECT_EQ(qvoCryptoSha1Final(bad, digest), 1);
    EXPECT_EQ(qvoCryptoGetError(), QVO_CRYPTO_ERR_PARAM);
    // The text ends with the pointer as %p prints it.
    EXPECT_THAT(lastText(), MatchesRegex(".* - Invalid qvoSHA1 handle 0x0*[0-9a-f]+"));
    EXPECT_EQ(lastSeverity(), QVO_SEVERITY_CALLER);
    EXPECT_EQ(qvoCryptoSha1Update(bad, "x", 1), 1);
    EXPECT_EQ(qvoCryptoGetError(), QVO_CRYPTO_ERR_PARAM);
  }
}

TEST_F(CryptoTest, OneShotWithoutADigestBufferIsRefused) {
  EXPECT_EQ(qvoCryptoSha1("abc", 3, nullptr), 1);
  EXPECT_EQ(qvoCryptoGetError(), QVO_CRYPTO_ERR_PARAM);
  // The null digest is printed as the integer 0.
  EXPECT_THAT(lastText(), EndsWith("qvoCryptoSha1 hash0"));
  EXPECT_EQ(lastSeverity(), QVO_SEVERITY_FAILURE);
}

TEST_F(CryptoTest, TerminateReleasesOpenContexts) {
  // All four slots are left open on purpose.
  for (int i = 0; i < 4; ++i) qvoCryptoSha1Init();
  qvoCryptoTerminate();
  qvoCryptoInit();
  // Four fresh contexts after a restart show that terminate released every slot.
  for (int i = 0; i < 4; ++i) EXPECT_NE(qvoCryptoSha1Init(), nullptr);
}

// ---- random numbers -----------------------------------------------------------------------

TEST_F(CryptoTest, RandomValuesVary) {
  std::set<uint32_t> seen;
  for (int i = 0; i < 16; ++i) seen.insert(qvoCryptoRand());
  // Up to three collisions among 16 values are tolerated.
  EXPECT_GT(seen.size(), 12u);
  // An error of 0 shows the OS source answered every call.
  EXPECT_EQ(qvoCryptoGetError(), 0);
}

TEST_F(CryptoTest, WithoutAnOsSourceRandomValuesAreFlaggedAndStillVary) {
  // The source always fails, so every value comes from the fallback generator.
  cryptoTestAccess::SetRandomSource([](void*, size_t) { return false; });
  std::set<uint32_t> seen;
  for (int i = 0; i < 16; ++i) seen.insert(qvoCryptoRand());
  EXPECT_GT(seen.size(), 12u);
  EXPECT_EQ(qvoCryptoGetError(), QVO_CRYPTO_ERR_DEVICE);
  EXPECT_THAT(lastText(), EndsWith("OS random source unavailable"));
}

// ---- RSA ------------------------------------------------------------------------------------

class CryptoRsaTest : public CryptoTest, public ::testing::WithParamInterface<int> {
 protected:
  TempFolder folder_;
};

TEST_P(CryptoRsaTest, SignaturesOfBothEncodingsVerify) {
  const RsaFixture f = makeRsaFixture(GetParam());
  ASSERT_EQ(f.modulus.size(), size_t(GetParam() / 8));
  ASSERT_EQ(f.digest.size(), 20u);
  uint8_t ours[QVO_SHA1_DIGEST_SIZE];
  ASSERT_EQ(qvoCryptoSha1(f.message.data(), uint32_t(f.message.size()), ours), 0);
  EXPECT_EQ(Bytes(ours, ours + 20), f.digest);

  // One signature per encoding, plus a modulus with a leading zero byte, which is stripped before
  // k is taken.
  EXPECT_EQ(verifyRsa(f.signature, f.digest, f.modulus, f.exponent), 0);
  EXPECT_EQ(verifyRsa(f.bareSignature, f.digest, f.modulus, f.exponent), 0);
  Bytes derModulus = f.modulus;  // with a sign byte in front, as DER writes it
  derModulus.insert(derModulus.begin(), 0);
  EXPECT_EQ(verifyRsa(f.signature, f.digest, derModulus, f.exponent), 0);
  EXPECT_EQ(qvoCryptoGetError(), 0);
}

TEST_P(CryptoRsaTest, AnyChangedBitIsRefusedWithoutAnError) {
  const RsaFixture f = makeRsaFixture(GetParam());
  // Flips the low and high bits of the first byte, a bit near the middle, and bit 7 of the byte at
  // size - 1.
  for (size_t bit : {size_t(0), size_t(7), f.signature.size() * 4 + 3, f.signature.size() * 8 - 1}) {
    Bytes signature = f.signature;
    signature[bit / 8] ^= uint8_t(1 << (bit % 8));
    EXPECT_EQ(verifyRsa(signature, f.digest, f.modulus, f.exponent), 1) << "signature bit " << bit;
  }
  for (size_t at : {size_t(0), size_t(19)}) {
    Bytes digest = f.digest;
    digest[at] ^= 0x01;
    EXPECT_EQ(verifyRsa(f.signature, digest, f.modulus, f.exponent), 1) << "digest byte " << at;
    EXPECT_EQ(verifyRsa(f.bareSignature, digest, f.modulus, f.exponent), 1) << "digest byte " << at;
  }
  // The right signature under exponent 3 gives a different power.
  EXPECT_EQ(verifyRsa(f.signature, f.digest, f.modulus, Bytes{0x03}), 1);
  // Refused signatures return 1 but leave the error at 0.
  EXPECT_EQ(qvoCryptoGetError(), 0) << "a bad signature is no error";
}

TEST_P(CryptoRsaTest, SignaturesNotBelowTheModulusAreRefused) {
  const RsaFixture f = makeRsaFixture(GetParam());
  // s + n has the same power modulo n as s; it is not a signature.
  Bytes sum(f.modulus.size() + 1);
  // Adds byte by byte from the least significant end. The extra leading byte holds the final
  // carry, so sum is s + n exactly.
  int carry = 0;
  for (size_t i = 0; i < f.modulus.size(); ++i) {
    const size_t at = f.modulus.size() - 1 - i;
    const int total = f.modulus[at] + f.signature[at] + carry;
    sum[at + 1] = uint8_t(total);
    carry = total >> 8;
  }
  sum[0] = uint8_t(carry);
  EXPECT_EQ(verifyRsa(sum, f.digest, f.modulus, f.exponent), 1);
  // A signature equal to the modulus is refused as well, since only s < n passes.
  EXPECT_EQ(verifyRsa(f.modulus, f.digest, f.modulus, f.exponent), 1);
}

INSTANTIATE_TEST_SUITE_P(KeySizes, CryptoRsaTest, ::testing::Values(1024, 2048, 4096));

TEST_F(CryptoTest, VerificationRefusesAnyNullOrZeroArgument) {
  const Bytes one(16, 0x11);
  // Even arguments null pointer argument / 2, odd ones set its length to 0, and argument 7 uses
  // -1. The eight cases cover each pointer and each length.
  for (int argument = 0; argument < 8; ++argument) {
    const uint8_t* pointers[4] = {one.data(), one.data(), one.data(), one.data()};
    int32_t lengths[4] = {16, 16, 16, 16};
    if (argument % 2 == 0) {
      pointers[argument / 2] = nullptr;
    } else {
      lengths[argument / 2] = argument == 7 ? -1 : 0;
    }
    EXPECT_EQ(qvoCryptoVerifyRsa(pointers[0], lengths[0], pointers[1], lengths[1], pointers[2], lengths[2],
                                 pointers[3], lengths[3]),
              1)
        << "argument " << argument;
    EXPECT_EQ(qvoCryptoGetError(), QVO_CRYPTO_ERR_PARAM) << "argument " << argument;
  }
  const Bytes zeros(16, 0);
  // All 16 zero bytes are stripped, so the modulus has no length left.
  EXPECT_EQ(verifyRsa(one, one, zeros, one), 1);
  EXPECT_EQ(qvoCryptoGetError(), QVO_CRYPTO_ERR_PARAM) << "a zero modulus";
}

TEST_F(CryptoTest, ShortModuliNeitherFaultNorLeak) {
  const Bytes digest = noiseBytes(20, 5);
  // Moduli of 1 to 40 bytes keep the top bit set, so stripping leaves k bytes. Digests of 1, 20
  // and 60 bytes push the separator to 2 or below, and at times below 0.
  for (int k = 1; k <= 40; ++k) {
    Bytes modulus = noiseBytes(size_t(k), uint32_t(k));
    modulus[0] |= 0x80;
    modulus.back() |= 1;
    const Bytes signature = {0x02};
    for (const Bytes& d : {digest, Bytes{0x01}, noiseBytes(60, 1)}) {
      EXPECT_EQ(verifyRsa(signature, d, modulus, Bytes{0x03}), 1) << "k = " << k;
    }
  }
  // The error stays 0 only if no check recorded one, including at bint_terminate.
  EXPECT_EQ(qvoCryptoGetError(), 0) << "the big-integer library found nothing left over: " << lastText();
}

}  // namespace
