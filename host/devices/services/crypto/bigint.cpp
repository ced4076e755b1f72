// Big integers: base 2^31 digits in signed 64-bit slots, reference counted
// records on an active list, freed records kept with their digit arrays on
// a free list for reuse. With the check level at 3 every operation walks
// both lists, which is cheap for the handful of values one RSA check uses.
#include "host/devices/services/crypto/bigint.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "host/core/error/error.h"
#include "host/core/memory/memory.h"
#include "host/devices/services/crypto/bigint_internal.h"
#include "host/devices/services/crypto/crypto.h"

bintLibrary bintLib;
bintPolicy bintUses;

namespace {

constexpr int32_t kPermanent = 123456789;
constexpr int kDigitBits = 31;
constexpr int64_t kBase = int64_t{1} << kDigitBits;
constexpr int64_t kDigitMask = kBase - 1;


// Stand-ins for the constants should the heap fail at start: the library
// keeps working on them, wrongly placed but never dangling.
int64_t g_fallbackDigits[4];
bigint g_fallbackConstants[4];


enum Constant { kZero, kOne, kMinusOne, k256 };

void complain(const char* format, ...) __attribute__((format(printf, 1, 2)));
void complain(const char* format, ...) {
  va_list args;
  va_start(args, format);
  qvoErrorRecordV(QVO_DEVICE_CRYPTO, QVO_CRYPTO_ERR_DEVICE, QVO_SEVERITY_FAILURE, format, args);
  va_end(args);
}

bool isPermanent(const bigint* a) { return a->refs == kPermanent; }
bool isZero(const bigint* a) { return a->size == 1 && a->digits[0] == 0; }
int64_t topDigit(const bigint* a) { return a->digits[a->size - 1]; }

bool onList(const bigint* list, const bigint* a) {
  for (const bigint* r = list; r; r = r->next) {
    if (r == a) return true;
  }
  return false;
}

bool unlinkActive(bigint* a) {
  for (bigint** link = &bintLib.activeList; *link; link = &(*link)->next) {
    if (*link == a) {
      *link = a->next;
      return true;
    }
  }
  return false;
}

void doubleCheck() {
  int32_t length = 0;
  bool nonZero = false;
  for (const bigint* r = bintLib.freeList; r; r = r->next) {
    ++length;
    nonZero |= r->refs != 0;
  }
  if (nonZero) complain("double_check: found a non-zero ref on the free list");
  if (length != bintLib.freeCount) {
    complain("double_check: free_count is %d but the free list has %d items", bintLib.freeCount, length);
  }
}

void tripleCheck() {
  int32_t length = 0;
  bool zero = false;
  for (const bigint* r = bintLib.activeList; r; r = r->next) {
    ++length;
    zero |= r->refs == 0;
  }
  if (zero) complain("triple_check: found a zero ref on the active list");
  if (length != bintLib.activeCount) {
    complain("triple_check: active_count is %d but active_list has %d items", bintLib.activeCount, length);
  }
}

void check(const bigint* a) {
  if (bintLib.checkLevel <= 0) return;
  if (a->refs == 0) {
    complain("check: zero refs in bigint");
  } else if (a->refs < 0) {
    complain("check: negative refs in bigint");
  }
  if (!onList(bintLib.activeList, a)) complain("check: attempt to use a bigint not on the active list");
  doubleCheck();
  tripleCheck();
}

bigint* constant(Constant which) { return bintLib.constants[which]; }

// Every operation's view of an argument: checked, and a missing value read
// as zero rather than followed.
bigint* use(bigint* a) {
  if (!a) {
    complain("check: attempt to use a bigint not on the active list");
    return constant(kZero);
  }
  check(a);
  return a;
}

// Grows `a` to n slots (zero-filled above its size), doubling the array.
bool moreComps(bigint* a, int32_t n) {
  if (n > a->capacity) {
    const int64_t doubled = int64_t(a->capacity) * 2;
    const int32_t capacity = static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(doubled, n), INT32_MAX));
    void* digits = bintUses.realloc(a->digits, size_t(capacity) * sizeof(int64_t), 1);
    if (!digits) {
      complain("more_comps: out of memory");
      return false;
    }
    a->digits = static_cast<int64_t*>(digits);
    a->capacity = capacity;
  }
  while (a->size < n) a->digits[a->size++] = 0;
  return true;
}

// A record of n digit slots with one reference; null when memory ran out.
// Slots keep what they held: callers write every digit they use.
bigint* alloc(int32_t n) {
  if (n < 1) n = 1;
  bigint* a = bintLib.freeList;
  if (a) {
    if (a->refs != 0) complain("alloc: refs was not 0");
    if (!moreComps(a, n)) return nullptr;
    bintLib.freeList = a->next;
    --bintLib.freeCount;
  } else {
    a = static_cast<bigint*>(bintUses.alloc(sizeof(bigint), 1));
    int64_t* digits = a ? static_cast<int64_t*>(bintUses.alloc(size_t(n) * sizeof(int64_t), 1)) : nullptr;
    if (!digits) {
      if (a) qvoFreeOS(a);
      complain("out of memory");
      return nullptr;
    }
    a->digits = digits;
    a->capacity = n;
  }
  a->size = n;
  a->refs = 1;
  a->sign = 1;
  a->next = bintLib.activeList;
  bintLib.activeList = a;
  ++bintLib.activeCount;
  return a;
}

// Appends a top digit; false when memory ran out.
bool pushTop(bigint* a, int64_t digit) {
  if (!moreComps(a, a->size + 1)) return false;
  a->digits[a->size - 1] = digit;
  return true;
}

// One carry pass: every digit into 0 .. 2^31 - 1, floor division passing
// the rest up (negative digits borrow). Returns the carry out of the top.
int64_t carryPass(bigint* a) {
  int64_t carry = 0;
  for (int32_t i = 0; i < a->size; ++i) {
    const int64_t v = a->digits[i] + carry;
    a->digits[i] = v & kDigitMask;
    carry = v >> kDigitBits;  // arithmetic shift: floor division
  }
  return carry;
}

void pushCarry(bigint* a, int64_t carry) {
  while (carry > 0) {
    if (!pushTop(a, carry & kDigitMask)) return;  // out of memory: the value is lost, not the process
    carry >>= kDigitBits;
  }
}

// Brings any slot values back to digits, flipping the sign when the value
// came out negative, and drops zero top digits.
void normalize(bigint* a) {
  const int64_t carry = carryPass(a);
  if (carry >= 0) {
    pushCarry(a, carry);
  } else {
    // value = digits + carry * B^size < 0: negate every part, pass again.
    a->sign = -a->sign;
    for (int32_t i = 0; i < a->size; ++i) a->digits[i] = -a->digits[i];
    pushCarry(a, carryPass(a) - carry);
  }
  while (a->size > 1 && topDigit(a) == 0) --a->size;
  if (isZero(a)) a->sign = 1;
}

// A record the caller may change: `a` itself when it holds the only
// reference, else a fresh copy (and `a` is released). Null when memory ran
// out (and `a` is released).
bigint* unshare(bigint* a) {
  if (a->refs == 1) return a;
  const bool alreadyFreed = a->refs <= 0;  // reported by check(); not freed once more
  bigint* b = alloc(a->size);
  if (b && b != a) {
    std::memmove(b->digits, a->digits, size_t(a->size) * sizeof(int64_t));
    b->sign = a->sign;
  }
  if (!alreadyFreed) bint_free(a);
  return b;
}

bigint* negate(bigint* a) {
  a = unshare(a);
  if (!a) return constant(kZero);
  if (!isZero(a)) a->sign = -a->sign;
  return a;
}

int compareMagnitude(const bigint* a, const bigint* b) {
  if (a->size != b->size) return a->size < b->size ? -1 : 1;
  for (int32_t i = a->size - 1; i >= 0; --i) {
    if (a->digits[i] != b->digits[i]) return a->digits[i] < b->digits[i] ? -1 : 1;
  }
  return 0;
}

int compareValues(const bigint* a, const bigint* b) {
  if (a == b) return 0;
  if (a->sign != b->sign) return a->sign < b->sign ? -1 : 1;
  return compareMagnitude(a, b) * a->sign;
}

bigint* failed(bigint* a, bigint* b = nullptr, bigint* c = nullptr) {
  bint_free(a);
  bint_free(b);
  bint_free(c);
  return constant(kZero);
}

bigint* addSigned(bigint* a, bigint* b, int32_t bSignFactor) {
  a = use(a);
  b = use(b);
  const int32_t bSign = b->sign * bSignFactor;
  a = unshare(a);
  if (!a) return failed(b);
  if (!moreComps(a, std::max(a->size, b->size))) return failed(a, b);
  for (int32_t i = 0; i < b->size; ++i) {
    if (a->sign == bSign) {
      a->digits[i] += b->digits[i];
    } else {
      a->digits[i] -= b->digits[i];
    }
  }
  bint_free(b);
  normalize(a);
  return a;
}

void setProductSign(bigint* r, const bigint* a, const bigint* b) { r->sign = isZero(r) ? 1 : a->sign * b->sign; }

bigint* schoolbook(bigint* a, bigint* b) {
  const int32_t n = a->size + b->size;
  bigint* r = alloc(n);
  if (!r) return failed(a, b);
  std::fill(r->digits, r->digits + n, 0);
  for (int32_t i = 0; i < a->size; ++i) {
    const int64_t ai = a->digits[i];
    for (int32_t j = 0; j < b->size; ++j) r->digits[i + j] += ai * b->digits[j];
    // One row of products fits a slot beside a digit; the next row needs
    // the carries passed first. Slots above a dropped zero top are zero.
    normalize(r);
    r->size = n;
  }
  normalize(r);
  setProductSign(r, a, b);
  bint_free(a);
  bint_free(b);
  return r;
}

// Digits [from, to) of a's magnitude as a value of its own.
bigint* digitRange(const bigint* a, int32_t from, int32_t to) {
  to = std::min(to, a->size);
  if (from >= to) return constant(kZero);
  bigint* r = alloc(to - from);
  if (!r) return constant(kZero);
  std::memcpy(r->digits, a->digits + from, size_t(to - from) * sizeof(int64_t));
  normalize(r);
  return r;
}

void addDigitsAt(bigint* r, const bigint* part, int32_t offset) {
  for (int32_t i = 0; i < part->size; ++i) r->digits[offset + i] += part->digits[i];
}

bigint* karatsuba(bigint* a, bigint* b) {
  const int32_t h = (std::max(a->size, b->size) + 1) / 2;
  bigint* a0 = digitRange(a, 0, h);
  bigint* a1 = digitRange(a, h, a->size);
  bigint* b0 = digitRange(b, 0, h);
  bigint* b1 = digitRange(b, h, b->size);
  bigint* z2 = bint_multiply(bint_copy(a1), bint_copy(b1));
  bigint* z0 = bint_multiply(bint_copy(a0), bint_copy(b0));
  bigint* mid = bint_multiply(bint_add(a1, a0), bint_add(b1, b0));
  mid = bint_subtract(bint_subtract(mid, bint_copy(z2)), bint_copy(z0));

  bigint* r = unshare(z0);
  if (!r || !moreComps(r, std::max(h + mid->size, z2->size + 2 * h))) {
    failed(r, mid, z2);
    return failed(a, b);
  }
  addDigitsAt(r, mid, h);
  addDigitsAt(r, z2, 2 * h);
  bint_free(mid);
  bint_free(z2);
  normalize(r);
  setProductSign(r, a, b);
  bint_free(a);
  bint_free(b);
  return r;
}

// Long division of magnitudes (Knuth, TAOCP 4.3.1, algorithm D):
// floor(|a| / |b|) for |a| > |b| and b of two digits or more. Both are
// scaled by a power of two that sets the divisor's top bit, so that each
// quotient digit guessed from the top digits is at most two too large.
// Borrows both.
bigint* divideMagnitudes(const bigint* a, const bigint* b) {
  const int32_t n = b->size;
  const int32_t m = a->size - n;
  int shift = 0;
  while ((topDigit(b) << shift) < kBase / 2) ++shift;
  bigint* u = alloc(a->size + 1);
  bigint* v = alloc(n);
  bigint* q = alloc(m + 1);
  if (!u || !v || !q) return failed(u, v, q);
  int64_t carry = 0;
  for (int32_t i = 0; i < a->size; ++i) {
    const int64_t shifted = (a->digits[i] << shift) | carry;
    u->digits[i] = shifted & kDigitMask;
    carry = shifted >> kDigitBits;
  }
  u->digits[a->size] = carry;
  carry = 0;
  for (int32_t i = 0; i < n; ++i) {
    const int64_t shifted = (b->digits[i] << shift) | carry;
    v->digits[i] = shifted & kDigitMask;
    carry = shifted >> kDigitBits;
  }

  int64_t* ud = u->digits;
  const int64_t* vd = v->digits;
  const uint64_t vTop = uint64_t(vd[n - 1]), vNext = uint64_t(vd[n - 2]);
  for (int32_t j = m; j >= 0; --j) {
    const uint64_t top = (uint64_t(ud[j + n]) << kDigitBits) | uint64_t(ud[j + n - 1]);
    uint64_t guess = top / vTop;
    uint64_t rest = top % vTop;
    while (guess >= uint64_t(kBase) || guess * vNext > ((rest << kDigitBits) | uint64_t(ud[j + n - 2]))) {
      --guess;
      rest += vTop;
      if (rest >= uint64_t(kBase)) break;
    }
    // u[j .. j+n] -= guess * v, digit by digit with a borrow of 0 or -1.
    uint64_t productCarry = 0;
    int64_t borrow = 0;
    for (int32_t i = 0; i < n; ++i) {
      const uint64_t product = guess * uint64_t(vd[i]) + productCarry;
      productCarry = product >> kDigitBits;
      const int64_t t = ud[i + j] - int64_t(product & uint64_t(kDigitMask)) + borrow;
      ud[i + j] = t & kDigitMask;
      borrow = t >> kDigitBits;
    }
    const int64_t t = ud[j + n] - int64_t(productCarry) + borrow;
    ud[j + n] = t & kDigitMask;
    if (t < 0) {
      // One too large (rare): add v back, dropping the carry out of the top.
      --guess;
      int64_t sumCarry = 0;
      for (int32_t i = 0; i < n; ++i) {
        const int64_t sum = ud[i + j] + vd[i] + sumCarry;
        ud[i + j] = sum & kDigitMask;
        sumCarry = sum >> kDigitBits;
      }
      ud[j + n] = (ud[j + n] + sumCarry) & kDigitMask;
    }
    q->digits[j] = int64_t(guess);
  }
  bint_free(u);
  bint_free(v);
  normalize(q);
  return q;
}

}  // namespace

// ---- the library ----------------------------------------------------------------------

namespace {

void bint_permanent(bigint* a) {
  if (a->refs != 1) complain("bint_permanent: refs was not 1");
  a->refs = kPermanent;
}

void bint_depermanent(bigint* a) {
  if (!isPermanent(a)) complain("bint_depermanent: bigint was not permanent");
  a->refs = 1;
}

void releaseAllRecords() {
  for (bigint** list : {&bintLib.activeList, &bintLib.freeList}) {
    for (bigint* r = *list; r;) {
      bigint* next = r->next;
      qvoFreeOS(r->digits);
      qvoFreeOS(r);
      r = next;
    }
    *list = nullptr;
  }
}

bool isFallback(const bigint* a) { return a >= g_fallbackConstants && a < g_fallbackConstants + 4; }

bigint* makeConstant(int index, int64_t digit) {
  bigint* a = alloc(1);
  if (!a) {
    a = &g_fallbackConstants[index];
    *a = bigint{1, nullptr, 1, 1, 1, &g_fallbackDigits[index]};
  }
  a->digits[0] = digit;
  normalize(a);
  bint_permanent(a);
  return a;
}

}  // namespace

void bint_initialize() {
  releaseAllRecords();
  bintLib = bintLibrary{};
  bintLib.checkLevel = 3;
  const int64_t values[4] = {0, 1, -1, 256};
  for (int i = 0; i < 4; ++i) bintLib.constants[i] = makeConstant(i, values[i]);
}

void bint_terminate() {
  for (bigint*& c : bintLib.constants) {
    if (c && !isFallback(c)) {
      bint_depermanent(c);
      bint_free(c);
    }
    c = nullptr;
  }
  if (bintLib.activeCount != 0) complain("bint_terminate: there were %d un-freed bigints", bintLib.activeCount);
  doubleCheck();
  tripleCheck();
  releaseAllRecords();
  bintLib = bintLibrary{};
}

bigint* bint_zero() { return constant(kZero); }
bigint* bint_one() { return constant(kOne); }
bigint* bint_minus_one() { return constant(kMinusOne); }
bigint* bint_256() { return constant(k256); }

bigint* bint_from_bytes(const uint8_t* bytes, int32_t length) {
  if (length <= 0 || !bytes) return constant(kZero);
  const int64_t bits = int64_t(length) * 8;
  bigint* a = alloc(static_cast<int32_t>((bits + kDigitBits - 1) / kDigitBits));
  if (!a) return constant(kZero);
  std::fill(a->digits, a->digits + a->size, 0);
  // Least significant byte first, packed 31 bits to a digit.
  for (int32_t i = 0; i < length; ++i) {
    const int64_t bit = int64_t(i) * 8;
    const int64_t value = bytes[length - 1 - i];
    const int32_t digit = static_cast<int32_t>(bit / kDigitBits);
    const int shift = static_cast<int>(bit % kDigitBits);
    a->digits[digit] |= (value << shift) & kDigitMask;
    if (shift > kDigitBits - 8) a->digits[digit + 1] |= value >> (kDigitBits - shift);
  }
  normalize(a);
  return a;
}

bigint* bint_copy(bigint* a) {
  a = use(a);
  if (!isPermanent(a)) ++a->refs;
  return a;
}

void bint_free(bigint* a) {
  if (!a || isPermanent(a)) return;
  if (--a->refs > 0) return;
  // A record freed once too often is already on the free list: count it,
  // so that the checks notice, but never link it twice.
  if (unlinkActive(a)) {
    a->next = bintLib.freeList;
    bintLib.freeList = a;
  }
  --bintLib.activeCount;
  ++bintLib.freeCount;
  if (bintLib.activeCount < 0) complain("bint_free: active_count went negative - double-freed bigint?");
}

bigint* bint_add(bigint* a, bigint* b) { return addSigned(a, b, 1); }
bigint* bint_subtract(bigint* a, bigint* b) { return addSigned(a, b, -1); }

bigint* bint_multiply(bigint* a, bigint* b) {
  a = use(a);
  b = use(b);
  if (std::min(a->size, b->size) < bintUses.karatsubaFrom) return schoolbook(a, b);
  return karatsuba(a, b);
}

bigint* bint_int_divide(bigint* a, int64_t divisor) {
  a = use(a);
  if (divisor == 0) {
    complain("bint_int_divide: divide by zero");
    return failed(a);
  }
  a = unshare(a);
  if (!a) return constant(kZero);
  const uint64_t d = divisor < 0 ? 0 - uint64_t(divisor) : uint64_t(divisor);
  if (divisor < 0) a->sign = -a->sign;
  unsigned __int128 remainder = 0;
  for (int32_t i = a->size - 1; i >= 0; --i) {
    const unsigned __int128 value = (remainder << kDigitBits) + uint64_t(a->digits[i]);
    a->digits[i] = static_cast<int64_t>(value / d);
    remainder = value % d;
  }
  normalize(a);
  return a;
}

bigint* bint_divide(bigint* a, bigint* b) {
  a = use(a);
  b = use(b);
  if (isZero(b)) {
    complain("bint_divide: divide by zero");
    return failed(a, b);
  }
  int32_t sign = 1;
  if (b->sign < 0) {
    b = negate(b);
    sign = -1;
  }
  if (isZero(a)) return failed(a, b);
  if (a->sign < 0) {
    a = negate(a);
    sign = -sign;
  }
  const int order = compareMagnitude(a, b);
  if (order <= 0) {
    bint_free(a);
    bint_free(b);
    return order < 0 ? constant(kZero) : constant(sign > 0 ? kOne : kMinusOne);
  }
  bigint* q;
  if (b->size == 1) {
    q = bint_int_divide(a, b->digits[0]);
  } else {
    q = divideMagnitudes(a, b);
    bint_free(a);
  }
  bint_free(b);
  return sign < 0 ? negate(q) : q;
}

bigint* bint_mod(bigint* a, bigint* m) {
  a = use(a);
  m = use(m);
  if (m->sign < 0 || isZero(m)) {
    complain("bint_mod: zero or negative modulus");
    return failed(a, m);
  }
  bigint* q = bint_divide(bint_copy(a), bint_copy(m));
  bigint* r = bint_subtract(a, bint_multiply(q, bint_copy(m)));
  if (r->sign < 0) return bint_add(r, m);
  bint_free(m);
  return r;
}

bigint* bint_mod_power(bigint* base, bigint* exponent, bigint* modulus) {
  base = use(base);
  exponent = use(exponent);
  modulus = use(modulus);
  if (exponent->sign < 0) {
    complain("bint_mod_power: does not take negative exponents");
    return failed(base, exponent, modulus);
  }
  if (modulus->sign < 0 || isZero(modulus)) {
    complain("bint_mod: zero or negative modulus");
    return failed(base, exponent, modulus);
  }
  // Right to left over the exponent's bits. One reduced by the modulus, so
  // that x^0 mod 1 is 0.
  bigint* result = bint_mod(constant(kOne), bint_copy(modulus));
  for (;;) {
    if (exponent->digits[0] & 1) result = bint_mod(bint_multiply(result, bint_copy(base)), bint_copy(modulus));
    exponent = bint_half(exponent);
    if (isZero(exponent)) break;
    base = bint_mod(bint_multiply(bint_copy(base), base), bint_copy(modulus));
  }
  bint_free(base);
  bint_free(exponent);
  bint_free(modulus);
  return result;
}

int32_t bint_compare(bigint* a, bigint* b) {
  a = use(a);
  b = use(b);
  const int32_t result = compareValues(a, b);
  bint_free(a);
  bint_free(b);
  return result;
}

bigint* bint_half(bigint* a) {
  a = unshare(use(a));
  if (!a) return constant(kZero);
  for (int32_t i = 0; i < a->size; ++i) {
    if ((a->digits[i] & 1) && i > 0) a->digits[i - 1] += kBase / 2;
    a->digits[i] >>= 1;
  }
  if (a->size > 1 && topDigit(a) == 0) --a->size;
  if (isZero(a)) a->sign = 1;
  return a;
}

int bint_format_hex(const bigint* a, char* out, size_t size) {
  if (!a || !out || size == 0) return -1;
  static const char kHex[] = "0123456789abcdef";
  const int64_t bits = int64_t(a->size) * kDigitBits;
  size_t n = 0;
  auto put = [&](char c) {
    if (n + 1 < size) out[n] = c;
    ++n;
  };
  if (a->sign < 0 && !isZero(a)) put('-');
  bool leading = true;
  for (int64_t nibble = (bits + 3) / 4 - 1; nibble >= 0; --nibble) {
    int value = 0;
    for (int b = 3; b >= 0; --b) {
      const int64_t bit = nibble * 4 + b;
      if (bit < bits && ((a->digits[bit / kDigitBits] >> (bit % kDigitBits)) & 1)) value |= 1 << b;
    }
    if (leading && value == 0 && nibble > 0) continue;
    leading = false;
    put(kHex[value]);
  }
  out[std::min(n, size - 1)] = '\0';
  return n < size ? static_cast<int>(n) : -1;
}
