/*
 * Tests the big-integer library against precomputed results, small signed cases, the Karatsuba and
 * schoolbook products, modular powers, its reference counts and lists, and its complaints when
 * misused or out of memory. Values are built from signed hex text with big() and read back, and
 * released, with text(). Since every operation consumes its arguments, each input is built fresh
 * or passed as bint_copy(). The fixture starts the library before each test and, unless a test
 * clears terminateAtEnd_, terminates it afterwards and requires that no error code is left, so
 * every expected complaint must be consumed with takeCode().
 */
#include "host/devices/services/crypto/bigint.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/device/test/device_state_test_fixture.h"
#include "host/core/error/error.h"
#include "host/core/memory/memory.h"
#include "host/devices/services/crypto/bigint_internal.h"
#include "host/devices/services/crypto/crypto.h"
#include "host/devices/services/crypto/test/bigint_access.h"
#include "host/devices/services/test/services_test_support.h"

namespace {

using ::testing::EndsWith;

// Signed hexadecimal text <-> values.
bigint* big(const std::string& hex) {
  // bint_from_bytes reads only unsigned magnitudes, so a leading '-' is split off here and applied
  // by negation afterwards. An empty string is not negative and yields no bytes, so it gives zero.
  const bool negative = !hex.empty() && hex[0] == '-';
  std::string digits = negative ? hex.substr(1) : hex;
  // Each byte needs two hex characters, so odd lengths get a leading zero: "abc" becomes "0abc",
  // the bytes 0x0a 0xbc.
  if (digits.size() % 2) digits = "0" + digits;
  const Bytes bytes = bytesOfHex(digits);
  bigint* magnitude = bint_from_bytes(bytes.data(), int32_t(bytes.size()));
  // Negates as 0 - magnitude, which consumes magnitude; the zero constant is permanent, so
  // consuming it is harmless.
  return negative ? bint_subtract(bint_zero(), magnitude) : magnitude;
}

// Reads the value and releases it.
std::string text(bigint* a) {
  // A digit holds 31 bits, at most 8 hex characters, so size * 8 covers the digits; the extra 8
  // leave room for '-' and the terminator. A 3-digit value gets 32 bytes.
  std::vector<char> out(size_t(a->size) * 8 + 8);
  // bint_format_hex does not consume its argument and returns -1 when the text did not fit.
  EXPECT_GE(bint_format_hex(a, out.data(), out.size()), 0);
  // The text is already in out, so the value can be released before it is returned.
  bint_free(a);
  return out.data();
}

class BigintTest : public DeviceStateTest {
 protected:
  void SetUp() override {
    DeviceStateTest::SetUp();
    bint_initialize();
  }
  void TearDown() override {
    // Cleared by tests that terminate the library themselves or leave its counts broken, so it is
    // not terminated twice.
    if (terminateAtEnd_) {
      bint_terminate();
      // Any code still set here is a complaint no test consumed with takeCode().
      EXPECT_EQ(qvoCryptoGetError(), 0) << "the library complained: " << qvoCryptoGetErrorString();
    }
    // Runs after every test, including one that stopped at a failed ASSERT before removing its
    // failing allocators.
    bintTestAccess::SetAllocator(nullptr, nullptr);
    DeviceStateTest::TearDown();
  }

  std::string complaint() { return qvoErrorGetText(QVO_DEVICE_CRYPTO); }
  // Tests call this to consume an expected complaint, so that TearDown's check of the error code
  // still passes.
  int32_t takeCode() { return qvoCryptoGetError(); }

  bool terminateAtEnd_ = true;  // with no complaint left over
};

// ---- arithmetic against values computed independently -------------------------------

struct Arithmetic {
  const char* a;
  const char* b;
  const char* sum;
  const char* difference;
  const char* product;
  const char* quotient;   // truncated toward zero
  const char* remainder;  // a mod |b|
};

// Computed once with Python's integers.
const Arithmetic kArithmetic[] = {
    {"e333406bc44dc2a627940eee3cba6f875c2e84496e7857dd86", "3b7740a63c1d8fac168fb90d7b938451e",
     "e333406bc44dc2a62b4b82f8a07c48821d977fda46319022a4", "e333406bc44dc2a623dc9ae3d8f8968c9ac588b896bf1f9868",
     "34c6a60c210722606b1a2dca18733f5be23d15100c182555c3f7cca7978f493d8fb21359f3a145113b4", "3d2186870c0198cdeb",
     "2fb1bec710bd4ec841e0052ff3a8764fc"},
    {"-86f6a7698065aab0a377f90ade7bc38d756d0055979a2da95a83ec33dd6887e840043e58844", "7b4bc3b89d9b532aba4e6c36",
     "-86f6a7698065aab0a377f90ade7bc38d756d0055979a2da95a7c3777a1deae330d589971c0e",
     "-86f6a7698065aab0a377f90ade7bc38d756d0055979a2da95a8ba0f018f2619d72afe33f47a",
     "-410073e1f27e4f4929f8154af4528f43ee4591b74e37a687f483c63013d2dde197049f8b6040cdb6ac457cbd0cc149f6e58",
     "-11839b177a0a36d9a9ede1f2a70851e0a139862069e5c3007fea", "2c9da3465c8bb560cbc6974e"},
    {"13cf539e37d72e4a", "-b48b389064", "13cf52e9ac9e9de6", "13cf5452c30fbeae", "-df88cbe2cd24042732847b4e8",
     "-1c16d3", "a8d0df93de"},
    {"-200000000000000000000000", "-7fffffff", "-20000000000000007fffffff", "-1fffffffffffffff80000001",
     "fffffffe00000000000000000000000", "4000000080000001", "7ffffffe"},
    {"fffffffffffffffffffffffffffffff", "1", "10000000000000000000000000000000", "ffffffffffffffffffffffffffffffe",
     "fffffffffffffffffffffffffffffff", "fffffffffffffffffffffffffffffff", "0"},
    {"5352d337e6853cb2d34ea5865585254b1070f63eb18aa53bdf64dc34797c42393446abe564059b9ae5c8f1fca7da27744001a6aa45fe0a0f"
     "09780597538cbc54be01c0ef8e010faaced226972f683de11ee00366dadc088177abd25fbab1ba70b967adf354788d4dd79d3b5834f4cecb"
     "736d877f1caf0ba49c19fc0a9c8beb070e38434d57084ddfa7fa4ffe9ec11c63d5f77bb3a6a06131db61884f42b4b548a84a5",
     "5d9f348076da03a0febdf93a3c6fc1733b08c157c7c64d559b509fbea7193cf4d9f181ea54c4c0c31cae4e659d1a8c836bc9e141b4852afb"
     "cdebefa791f68f88f5d93c67c5bc543b51b8a7af8171a4c3d80dad424245dc03dd8ba9d4f897181304f8c31cc30d0ea339a7ff57bffa0775"
     "0a5d5bfe345986d33aa67f52682f860ede282d59e7b0dfa436cc71a5915405c0510323696a1510446d433715",
     "5352d337e685428cc696acf3f5bf3536f0049a05ada1d8ec6b7a58b0de519bee3e429656f7d4e939fde79748f3e6593f24e8007beec640cb"
     "a78c20dfa63c79337cfc3a0ef6f99f086298a2f2f4abf2fca95afb7df5284602527ff6841871f8497404fd7cc5f9bd9d63cf078905df0265"
     "f363037ebd265c4a71d9df5034f91eb1762d69d04f693bc22acfee79acbb5fd09d11d4c8e6fc66420d981ef093b8fc1cdbbba",
     "5352d337e68536d8e0069e18b54b155f30dd5277b573718b534f5fb814a6e8842a4ac173d0364dfbcdaa4cb05bcdf5a95b1b4cd89d35d352"
     "6b63ea4f00dcff75ff0747d02508804d3b0baa3b6a2488c594650b4fc08fcb009cd7ae3b5cf17c97feca5e69e2f75cfe4b6b6f27640a9b30"
     "f3780b7f7c37bafec65a18c5041eb75ca6431cca5ea75ffd2524b18390c6d8f70edd229e66445c21a92af1adf1b06e7474d90",
     "1e78e8432176ada5fdcae139e7fb2825cb7b3c74d6e50f2a5adbdf0838e13da857f9203b13304d697e3906dc645c9188d20ff50d6ced351c"
     "8a5b1ad96449a0df3259a2953ac8dad9a475075870739a936675fe50d0986c888467c2081955cc3fc5968ab99f04a45ed811703bf0f0e00b"
     "5aeb2a24f25ffa0e340539d5f7403cb4e76fe3b9956b68af017a9731f0117d30769fe0e6437827f7b605a5ee52615261342257754c743509"
     "d340ef881064ca899242fc5ef4e616774b77d3ff55cd6655aeebfb16b9e3bb65ce9060e53055a7ed6f10ee12348679f0cea82d71450adc8c"
     "a6239bde0a7d173410779d284af4f2523038bee14fcaf813a778cc96f5d9d95330541d5d65d0b31c2c85518661be62b085527b66904fb527"
     "6b3d002ac2a30650d8fe460b22810c369f3964c7b28fe9df4257dbe376d2b15a962e6aa0b5489",
     "e3d71305afa60",
     "eda8232114e6470db886b3b41c771478bb04adf7319315725ed88383e068f09b284f7195c9d7dbd84c5ed2988aca2d2c88449940ffedf297"
     "0fa6137d022eeb32f38525c5e542d93cef6a140f19a3a2ae3924039a44401db7eddc408ed8ca49f0a2db1409e5488b24bf8a5ece3c78247d"
     "a0fc51a29d4930d3e6d4354b1c1e6cce03b3bd4dacd877c17286d79a7b6d416ae7dc8995caee9b46a295ac5"},
};

TEST_F(BigintTest, ArithmeticMatchesIndependentlyComputedValues) {
  // Every row checks all five operations, each on freshly built inputs since every call consumes
  // what it is given.
  for (const Arithmetic& c : kArithmetic) {
    SCOPED_TRACE(std::string(c.a).substr(0, 20) + " / " + std::string(c.b).substr(0, 20));
    EXPECT_EQ(text(bint_add(big(c.a), big(c.b))), c.sum);
    EXPECT_EQ(text(bint_subtract(big(c.a), big(c.b))), c.difference);
    EXPECT_EQ(text(bint_multiply(big(c.a), big(c.b))), c.product);
    EXPECT_EQ(text(bint_divide(big(c.a), big(c.b))), c.quotient);
    const std::string b = c.b;
    // bint_mod complains about negative moduli, so b's sign is stripped; that is why the table
    // lists a mod |b|.
    EXPECT_EQ(text(bint_mod(big(c.a), big(b[0] == '-' ? b.substr(1) : b))), c.remainder);
  }
}

// Truncation and the modulus range are told apart here: -7 / 2 is -3.5, truncated to -3 rather
// than floored to -4, while -7 mod 5 is 3 rather than -2, since bint_mod answers in 0 .. m - 1.
// The other cases sit on digit edges: 7fffffff + 1 carries out of a 31-bit digit; 2^93 is a 1
// above three zero digits, so subtracting 1 borrows through all three; 2^31 is the digits [0, 1]
// and its square the digits [0, 0, 1].
TEST_F(BigintTest, SmallSignedCases) {
  struct Case {
    const char* what;
    bigint* (*op)(bigint*, bigint*);
    const char* a;
    const char* b;
    const char* expected;
  };
  // "-a" is hexadecimal, minus ten.
  const Case cases[] = {
      {"-7 / 2", bint_divide, "-7", "2", "-3"},
      {"7 / -2", bint_divide, "7", "-2", "-3"},
      {"-7 / -2", bint_divide, "-7", "-2", "3"},
      {"6 / 6", bint_divide, "6", "6", "1"},
      {"-6 / 6", bint_divide, "-6", "6", "-1"},
      {"5 / 6", bint_divide, "5", "6", "0"},
      {"0 / 6", bint_divide, "0", "6", "0"},
      {"-7 mod 5", bint_mod, "-7", "5", "3"},
      {"-10 mod 5", bint_mod, "-a", "5", "0"},
      {"7 mod 5", bint_mod, "7", "5", "2"},
      {"3 - 5", bint_subtract, "3", "5", "-2"},
      {"-3 + 3", bint_add, "-3", "3", "0"},
      {"2^31 - 1 + 1", bint_add, "7fffffff", "1", "80000000"},
      {"2^62 - 2^62", bint_subtract, "4000000000000000", "4000000000000000", "0"},
      {"2^93 - 1", bint_subtract, "200000000000000000000000", "1", "1fffffffffffffffffffffff"},
      {"-1 * 0", bint_multiply, "-1", "0", "0"},
      {"-(2^31) * 2^31", bint_multiply, "-80000000", "80000000", "-4000000000000000"},
  };
  // op receives both fresh values and consumes them; text releases the result.
  for (const Case& c : cases) EXPECT_EQ(text(c.op(big(c.a), big(c.b))), c.expected) << c.what;
}

TEST_F(BigintTest, DivisionIsExactAroundMultiplesWhateverTheDivisorsTopDigit) {
  // a = q * b + r for divisors whose top digit is tiny (scaled first) or
  // large; r = 0 and r = b - 1 are where an estimate is most often off.
  const char* divisors[] = {"180000007", "1000000000000000000000001", "7fffffff00000000ffffffff",
                            "b5040000000000000000000000000003", "12345678901234567890abcdef1234567"};
  const char* quotients[] = {"1", "2", "ffffffffffffffff", "abcdef0123456789abcdef0123456789abcdef0123456789abcdef"};
  for (const char* b : divisors) {
    for (const char* q : quotients) {
      // r runs over 0, 1 and b - 1, the remainders the comment above names.
      for (int r = 0; r < 3; ++r) {
        bigint* remainder = r == 0 ? bint_zero() : r == 1 ? bint_one() : bint_subtract(big(b), bint_one());
        // remainder is copied so it can still be compared and then freed after a has been built
        // from it.
        bigint* a = bint_add(bint_multiply(big(q), big(b)), bint_copy(remainder));
        SCOPED_TRACE(std::string(b) + " * " + q + " + r" + std::to_string(r));
        EXPECT_EQ(text(bint_divide(bint_copy(a), big(b))), q);
        // text consumes a copy of remainder; the reference held by remainder itself is released at
        // the end of the iteration.
        EXPECT_EQ(text(bint_mod(bint_copy(a), big(b))), text(bint_copy(remainder)));
        // The same for -a: the remainder is counted up from below.
        const std::string negative = r == 0 ? "0" : text(bint_subtract(big(b), bint_copy(remainder)));
        // The last use of a: the subtraction consumes it, so it needs no separate free.
        EXPECT_EQ(text(bint_mod(bint_subtract(bint_zero(), a), big(b))), negative);
        // Also frees the constants zero and one when r is 0 or 1; freeing a permanent constant has
        // no effect.
        bint_free(remainder);
      }
    }
  }
}

TEST_F(BigintTest, IntegerDivisionTruncatesTowardZero) {
  // The same signs as the two-argument division above, with the divisor as a native 64-bit
  // integer.
  EXPECT_EQ(text(bint_int_divide(big("-7"), 2)), "-3");
  EXPECT_EQ(text(bint_int_divide(big("7"), -2)), "-3");
  EXPECT_EQ(text(bint_int_divide(big("-7"), -2)), "3");
  // 1 followed by 32 hex zeros is 2^128; divided by 2^40 it gives 2^88, a 1 followed by 22 hex
  // zeros.
  EXPECT_EQ(text(bint_int_divide(big("100000000000000000000000000000000"), int64_t{1} << 40)),
            "10000000000000000000000");
  // The whole 64-bit range of divisors, including its most negative value
  // (values from Python).
  EXPECT_EQ(text(bint_int_divide(big("-100000000000000000000000000000000"), INT64_MIN)), "20000000000000000");
  EXPECT_EQ(text(bint_int_divide(big("fffffffffffffffffffffffffffffffe"), INT64_MAX)), "20000000000000004");
}

TEST_F(BigintTest, FromBytesReadsBigEndianUnsigned) {
  const uint8_t oneZero[] = {0x01, 0x00};
  EXPECT_EQ(text(bint_from_bytes(oneZero, 2)), "100");
  // Zero or negative lengths give the permanent zero itself, compared by pointer, so nothing needs
  // freeing.
  EXPECT_EQ(bint_from_bytes(oneZero, 0), bint_zero());
  EXPECT_EQ(bint_from_bytes(oneZero, -3), bint_zero());
  const uint8_t leadingZeros[] = {0, 0, 0, 0x80, 0, 0, 0, 1};
  // The leading zero bytes are skipped and leave no digits of their own.
  EXPECT_EQ(text(bint_from_bytes(leadingZeros, 8)), "8000000001");
  const Bytes allOnes(64, 0xFF);  // 512 bits over 17 digits
  EXPECT_EQ(text(bint_from_bytes(allOnes.data(), 64)), std::string(128, 'f'));
}

// Halving has to carry the low bit of each upper digit into the top of the digit below: 80000001
// is the digits [1, 1], and its half 2^30 is 40000000; 100000000 is [0, 2], half [0, 1], 80000000.
TEST_F(BigintTest, HalfTable) {
  const std::pair<const char*, const char*> cases[] = {
      {"80000001", "40000000"}, {"3", "1"}, {"1", "0"}, {"0", "0"}, {"100000000", "80000000"},
      {"ffffffffffffffffffffffff", "7fffffffffffffffffffffff"}, {"40000000000000000", "20000000000000000"},
  };
  for (const auto& [value, half] : cases) EXPECT_EQ(text(bint_half(big(value))), half) << value;
}

TEST_F(BigintTest, CompareTable) {
  struct Case {
    const char* a;
    const char* b;
    int32_t expected;
  };
  // "-0" is parsed as 0 - 0, which gives +1-signed zero, so it compares equal to "0". 100000000
  // and ffffffff both have two digits and differ only in the upper one; the negative pair reverses
  // that order.
  const Case cases[] = {{"1", "2", -1},     {"2", "1", 1},   {"-5", "3", -1}, {"3", "-5", 1},
                        {"-5", "-3", -1},   {"0", "-0", 0},  {"100000000", "ffffffff", 1},
                        {"-100000000", "-ffffffff", -1},     {"123456789abcdef", "123456789abcdef", 0},
                        {"123456789abcdef", "123456789abcdee", 1}};
  // bint_compare consumes both arguments too, so nothing is freed after it.
  for (const Case& c : cases) EXPECT_EQ(bint_compare(big(c.a), big(c.b)), c.expected) << c.a << " vs " << c.b;
  bigint* x = big("abc");
  // Both arguments are the same record: compare releases the copy's reference and the original
  // one, which leaves x freed.
  EXPECT_EQ(bint_compare(bint_copy(x), x), 0) << "the same value";
}

// ---- multiplication paths --------------------------------------------------------------

std::string hexDigits(size_t count, uint32_t seed) {
  const Bytes bytes = noiseBytes(count / 2, seed);
  std::string hex = hexOf(bytes.data(), bytes.size());
  hex[0] = hex[0] == '0' ? '9' : hex[0];
  return hex;
}

TEST_F(BigintTest, KaratsubaAgreesWithSchoolbook) {
  // Digit counts on both sides of the 12-digit switch, balanced and not.
  const std::pair<int, int> sizes[] = {{40, 40}, {12, 12}, {13, 40}, {12, 67}, {67, 67}, {134, 67}, {11, 90}};
  for (const auto& [digitsA, digitsB] : sizes) {
    // Turns a digit count into hex characters at 31 bits per digit: 40 digits become 310
    // characters, 155 bytes, 1240 bits, exactly 40 digits. Integer division makes other counts
    // approximate.
    const std::string a = hexDigits(size_t(digitsA) * 31 / 4, uint32_t(digitsA));
    const std::string b = hexDigits(size_t(digitsB) * 31 / 4, uint32_t(digitsB) + 1000);
    for (const char* sign : {"", "-"}) {
      SCOPED_TRACE(std::to_string(digitsA) + " x " + std::to_string(digitsB) + " digits " + sign);
      // Both paths get the same operands with b positive and negative, so the sign handling of the
      // Karatsuba path is checked as well.
      EXPECT_EQ(text(bint_multiply(big(a), big(sign + b))), text(bintTestAccess::MultiplySchoolbook(big(a), big(sign + b))));
    }
  }
}

// ---- modular power ----------------------------------------------------------------------

struct ModPower {
  const char* base;
  const char* exponent;
  const char* modulus;
  const char* expected;
};

// Computed once with Python's pow(); bases larger than their moduli.
const ModPower kModPower[] = {
    {"b5fb69e070cd28d864d6e89c6a198f69a0138851b089eb3061b44a724c9866f05870093d3ee6b1e07c8f62fcd6b27db193333bd939d86bb"
     "32f14b912571266ef64311275fc39c0d03234795347783bea5c88b224f042a68fecc75a23c48d0d866b165195371e07ea63524ca98f54dc7"
     "7a72ed0d50a63783933d5f00510ff6af8af81df6383",
     "c592cfc6d7d5c4a9d40417910e6fd1c9879be8e7efd5962959f63b7e1f1950d9f9a5a4fb8d53694ceb7361e9c6df1a56a0879a1471dbada"
     "b459ccb821b420c79f926a2d089b8a6a0c8c0817cc814db98eab7658c144f0b6ad3cdfaf77613b8c093af0473184cf29a1677cffcd988d7c"
     "654313a3bbe3e00fc36480de2bd5ce366",
     "b0f47f35d0380cfbcadd40e92c34bf1c7f453a0ef5097b4fd5de6e91074206e247aa2dbad9e2ec8d009f001680289e32a93f32a9a172510"
     "28e4edc90253d9e303ce1268c9c8052e3ffec3fee8ed2305df3faa8e879eaa7234ad5cfbc1d74bd1cf08db22fd293056a3170fab23d90fba"
     "c32833106536e95df40b2d002cc92d33d",
     "37e8946ba1d22eef5b6130531647dc4e54f2d4a63a406045c671bcff1d19f596d9c96d4fb10327da1470cdf40f18a04a721549eded73d13"
     "db4e2d619256d9450343aa3e08bddfb2e1abc3a03ed5692c48428ca36988724cba053f6ecbac1343f6b5bf91442e18c3b84e2b070cd4a825"
     "7b403e53179877e4c8a3e7703989ffdec"},
    {"a6d40bbd0de095b35e31a99bb966f9e248c4b4a53ad16173f0b1fd721b8853d3bf7d028566e09294c675d2ee8148a711e06261a75daa04f"
     "310f38b68741bc5cab12a5444886cd7983dc76ff7aa15450a26adc19706343b34c482a93cd61bfa60e0e0d4a6aaa89c72dd17065ca602422"
     "6e3242dfb1fbc30d6cb04d0d89209207961121cae7a",
     "88811b6c2264d53a7e86402f8ca7cd0ba1c7fbe4f7c488e594bfce753ffc2a621c7a62f70cae5ff3c3fff2776cb9801004c13e2e1a5e404"
     "232f85c727c47f32e2ec69f64a3319ea9f9e9f3f15f50a4b22052cf2b48860bb23fdba65a44160d4253df3b9ccfe6392948dd42f00548949"
     "91d4043cf4bd86f15406d98b540",
     "fc8bfa029782932e04af68ab3069de2cdfb7a1c3742826dc49a2628c46b8c6718a7bff5a4b87ec4c6a3e71769f2d58f778b181071a61dbd"
     "0e2a77a78d6d66e3a9927dcc3448ee77181a2ccfd7d5135426ad546e699e237bfbb7386b6b64902e59399468afb468597f788956e6110ee0"
     "4c505bebd80631136aba08b3d3bbcaa3b",
     "1e18380b7c6310b43002b9f147e5cab10276e1e8cc2c48a4403a2e77a1b15a75a715201599f1ccffa68a96628995313e73360803456797c"
     "f02d3b9deb9693dbdcc02efd3607d8640c7686c19d256680a80e9c7405ff51c85edfc0bcb9d510de83e7837021b57524d4153c1426d5d04e"
     "f9dc9e052838d112e5d611215b14c8f3c"},
    {"53528d6d88bcbff630c4fa1a1c915bb3908a9fb1483438fa1b7b4cd6cdbcd18c092da80b821250c3adb6face8982f94d41635c8148bacba"
     "0f3fd85afb8ffbbec168cf729130b89756211d8babd1679ce25ab1ff0d5e43c4c938af8aa7d2ca9a021d332baace80b3d6ea217908c414e4"
     "a56efc9bcfd995e3372d14e11a642fcc461ceb0bc68a3043c4dc8f15826ebbe7c7e09d16eb0206a6b76c7e6c59660395cf7080e20531c0cc"
     "e87012c35916e0b77dd13a15832d1f39572d9b97c5c887a3563fb309cbac9ccde216799adf87eda97b5261aa8f0d7ed4e6bbf9cf61073295"
     "1cd0c128705014d3623d94e6bb3bca230289ec3f830a5acc58e742c84015c0a21d7142cfcf9",
     "10001",
     "cce8a4efb3ce4c60e13698e6162e9092607d0389f4823356953881c79fbc24ccbb7dd64e8401da7ead8d899e0f7b846857d10b4df80b012"
     "3a716d8c12933cecccb5a15ff455c376e20b971afd2bb86bdb11991d2a3b392161eb1762b9626349ef6123a4fb8774523db24513605a9491"
     "98717ef6d0e950644946afa80ad566e1e9ae9234b8f9fa5ec9f8791a196bfd8d6d3017a99e938d813364d2b660c8b001fb22f4004c813ff1"
     "fedf3ccd35c0c2a3d23377b1c2521218d1a65ad37acd5de1a4636ff2614321c1cecc6592d4f26a37aa8a24532b4f88561d7ec5d618fd5efc"
     "1e018d089bf1d11a0f86e2c6c60e75e3c4141a7a5de5799acf81c2841668162ef",
     "c30ffb766c59a9f8a554e15b319dc5093ec6382d9c1b782f36e08a5bbc75170f1ecaf90b1c23a14418f32db4a9483c442855e4a9c8148f1"
     "a7fe25c1789d2d70f94305554f1bb40f9d8e62690748a1cf8e0120fd1e1cced71a9e598f86b1a9c53886fd5f996d8a845664581e0232acee"
     "d1cb99b21f7617854106dc91ed0d8cd1be4f005fbc1e37e53ba284d29bd82808c4c9e6df6b65205e050bad358e801c31780394a8029c5dbc"
     "fc63f01c765108074d0ea6c750ac7ec08ec4490cb7a8f3654d5d13079b2d71609f4de4f63fcde5123e73d7d088157eb41589c1a9e58a75d1"
     "5288da8d109c6629e57cf4396e1f3ff17be2c86eb86f2378b24b46f225b5c7473"},
    // An exponent above 2^31 whose upper digit is odd.
    {"8f4134375f7da0d090ce0694d8f67098f6", "180000005", "dd8f3e2ff92ba60f041884f9", "36ad616df0b87ee7b1558915"},
    {"e7f087e1b36c3f4bc547a0e739", "8b8bf59ddc10f1b4", "d45a9d51174d9349", "2e693ddd7918af35"},
    {"abcdef", "0", "1", "0"},
    {"abcdef", "0", "7", "1"},
};

// The last two rows use exponent 0: the result is still reduced by the modulus, giving 0 modulo 1
// and 1 modulo 7.
TEST_F(BigintTest, ModularPowerMatchesAReference) {
  for (const ModPower& c : kModPower) {
    SCOPED_TRACE(std::string(c.modulus).substr(0, 16));
    EXPECT_EQ(text(bint_mod_power(big(c.base), big(c.exponent), big(c.modulus))), c.expected);
  }
}

// ---- reference counts and lists ---------------------------------------------------------

TEST_F(BigintTest, OperationsConsumeTheirArgumentsAndFreedRecordsAreReused) {
  // The active count is read first so the checks below depend only on records made in this test.
  const int32_t active = bintTestAccess::ActiveCount();
  bigint* a = big("123456789abcdef0123456789");
  bigint* b = bint_copy(a);
  // bint_copy returns the same record with one more reference, not a new value.
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->refs, 2);
  bigint* sum = bint_add(a, b);  // both references consumed; a's record had two
  // sum is one new active record; a's record, whose two references were both consumed, has left
  // the active list.
  EXPECT_EQ(bintTestAccess::ActiveCount(), active + 1);
  EXPECT_EQ(text(sum), "2468acf13579bde02468acf12");
  // text released sum, bringing the count back to its starting value.
  EXPECT_EQ(bintTestAccess::ActiveCount(), active);
  const int32_t freeRecords = bintTestAccess::FreeCount();
  EXPECT_GT(freeRecords, 0);
  bint_free(big("5"));
  // big("5") takes its record from the free list and bint_free returns it there, leaving the free
  // count unchanged.
  EXPECT_EQ(bintTestAccess::FreeCount(), freeRecords) << "a record came from the free list and went back";
}

TEST_F(BigintTest, PermanentConstantsAreNeverCountedOrFreed) {
  // Frees of a permanent constant are ignored, so it stays usable after any number of them.
  for (int i = 0; i < 10; ++i) bint_free(bint_one());
  // A copy of a constant is the constant itself.
  EXPECT_EQ(bint_copy(bint_one()), bint_one());
  EXPECT_EQ(text(bint_add(bint_one(), bint_minus_one())), "0");
  EXPECT_EQ(text(bint_multiply(bint_256(), bint_256())), "10000");
  EXPECT_EQ(text(bint_copy(bint_minus_one())), "-1");
  EXPECT_EQ(text(bint_zero()), "0");
}

TEST_F(BigintTest, DoubleFreeIsReportedAndLaterUseComplains) {
  bigint* x = big("abcdef");
  bint_free(x);
  bint_free(x);  // once too often: the record is already on the free list
  EXPECT_EQ(takeCode(), 0) << "the active count has not gone below 0 yet";
  // bint_copy checks its argument and finds the record off the active list; the copy still returns
  // without faulting.
  bint_copy(x);
  EXPECT_EQ(takeCode(), QVO_CRYPTO_ERR_DEVICE);
  // The last complaint of the check is the list walk that finds the counts
  // out of step; the record itself was already reported.
  EXPECT_THAT(complaint(), EndsWith("triple_check: active_count is 3 but active_list has 4 items"));

  while (bintTestAccess::ActiveCount() >= 0) bint_free(x);
  EXPECT_THAT(complaint(), EndsWith("bint_free: active_count went negative - double-freed bigint?"));
  // The counts are out of step for good, so the fixture must not terminate again or check for a
  // clean code.
  terminateAtEnd_ = false;
  bint_terminate();  // complains about the counts and still frees every record
  EXPECT_EQ(bintTestAccess::ActiveCount(), 0);
  EXPECT_EQ(bintTestAccess::FreeCount(), 0);
}

TEST_F(BigintTest, UseOfAFreedValueNamesTheProblem) {
  bigint* x = big("77");
  bint_free(x);
  // The freed record still holds its digits, so halving still gives a value alongside the
  // complaint: 0x77 is 119, half 59 is 0x3b.
  bigint* half = bint_half(x);
  EXPECT_EQ(takeCode(), QVO_CRYPTO_ERR_DEVICE);
  EXPECT_THAT(complaint(), EndsWith("check: attempt to use a bigint not on the active list"));
  EXPECT_EQ(text(half), "3b");
}

TEST_F(BigintTest, TerminateReportsValuesStillReferencedAndFreesThem) {
  // Two values are made and never freed.
  big("1234");
  big("5678");
  terminateAtEnd_ = false;
  bint_terminate();
  EXPECT_EQ(takeCode(), QVO_CRYPTO_ERR_DEVICE);
  // Terminate counts the values left on the active list, here 2, and still frees them.
  EXPECT_THAT(complaint(), EndsWith("bint_terminate: there were 2 un-freed bigints"));
  EXPECT_EQ(bintTestAccess::ActiveCount(), 0);
  bint_initialize();  // and starts clean again
  EXPECT_EQ(text(bint_add(big("1"), big("1"))), "2");
  // The code from the complaint was taken above, so TearDown can terminate again and expect a
  // clean state.
  terminateAtEnd_ = true;
}

// ---- complaints that must not fault --------------------------------------------------------

TEST_F(BigintTest, ArithmeticComplaintsGiveAValueAndGoOn) {
  struct Case {
    const char* what;
    // A lambda without captures converts to this function pointer.
    bigint* (*run)();
    const char* complaint;
  };
  const Case cases[] = {
      {"divide", [] { return bint_divide(big("5"), big("0")); }, "bint_divide: divide by zero"},
      {"int divide", [] { return bint_int_divide(big("5"), 0); }, "bint_int_divide: divide by zero"},
      {"mod 0", [] { return bint_mod(big("5"), big("0")); }, "bint_mod: zero or negative modulus"},
      {"mod -3", [] { return bint_mod(big("5"), big("-3")); }, "bint_mod: zero or negative modulus"},
      {"power 0", [] { return bint_mod_power(big("5"), big("3"), big("0")); }, "bint_mod: zero or negative modulus"},
      {"power -1", [] { return bint_mod_power(big("5"), big("-1"), big("7")); },
       "bint_mod_power: does not take negative exponents"},
      {"null", [] { return bint_add(nullptr, big("3")); }, "check: attempt to use a bigint not on the active list"},
  };
  for (const Case& c : cases) {
    bigint* value = c.run();
    // Each failing call still returns some value; it is freed below, which does nothing when that
    // value is a constant.
    ASSERT_NE(value, nullptr) << c.what;
    EXPECT_EQ(takeCode(), QVO_CRYPTO_ERR_DEVICE) << c.what;
    EXPECT_THAT(complaint(), EndsWith(c.complaint)) << c.what;
    bint_free(value);
  }
  // The null operand gives a complaint and contributes nothing to the result, which is 3.
  EXPECT_EQ(text(bint_add(nullptr, big("3"))), "3");
  // Consumes the complaint of the line above, so TearDown finds no code left.
  takeCode();
}

void* failingAlloc(size_t, int) { return nullptr; }
void* failingRealloc(void*, size_t, int) { return nullptr; }

TEST_F(BigintTest, RunningOutOfMemoryGivesAValueAndNoFault) {
  // 600 hex characters are 2400 bits, 78 digits; both values are built before allocations start
  // failing.
  bigint* a = big(hexDigits(600, 1));
  bigint* b = big(hexDigits(600, 2));
  bintTestAccess::SetAllocator(failingAlloc, failingRealloc);
  // The modular power must also return and be freeable when every allocation fails.
  bint_free(bint_mod_power(bint_copy(a), bint_copy(b), big("abcdef")));
  for (auto op : {bint_add, bint_subtract, bint_multiply, bint_divide, bint_mod}) {
    bigint* r = op(bint_copy(a), bint_copy(b));
    // Every operation returns a non-null value while memory is unavailable.
    ASSERT_NE(r, nullptr);
    bint_free(r);
  }
  bint_free(bint_add(bint_copy(a), bint_copy(b)));
  EXPECT_EQ(takeCode(), QVO_CRYPTO_ERR_DEVICE);
  // The last complaint recorded is out of memory.
  EXPECT_THAT(complaint(), EndsWith("out of memory"));
  // The real allocator returns before a and b are freed.
  bintTestAccess::SetAllocator(nullptr, nullptr);
  bint_free(a);
  bint_free(b);
}

TEST_F(BigintTest, StartingWithoutMemoryStillAnswers) {
  terminateAtEnd_ = false;
  // The library is restarted so that its startup also runs with failing allocations.
  bint_terminate();
  bintTestAccess::SetAllocator(failingAlloc, failingRealloc);
  bint_initialize();
  const uint8_t bytes[] = {1, 2, 3};
  // Even a library that started without memory returns a value here rather than a null pointer.
  bigint* value = bint_from_bytes(bytes, 3);
  ASSERT_NE(value, nullptr);
  bint_free(bint_add(value, bint_one()));
  // Terminates while allocations still fail; terminateAtEnd_ is false so TearDown does not
  // terminate a second time.
  bint_terminate();
  EXPECT_EQ(takeCode(), QVO_CRYPTO_ERR_DEVICE);
}

}  // namespace
