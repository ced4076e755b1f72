// Signed arbitrary-precision integers with reference counts, for the RSA
// check of the crypto device. Digits are base 2^31 in 64-bit slots so that
// rows of products accumulate without a carry pass per step.
//
// Ownership: every operation consumes the references it is given and
// returns a new one; pass bint_copy(x) to keep using x. The four constants
// are permanent and may be passed freely. Every complaint is recorded as
// QVO_CRYPTO_ERR_DEVICE with its text; the library then goes on and
// produces some value, never faulting.
//
// The library's state is process-wide and unlocked: use it between one
// bint_initialize and bint_terminate on one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>

struct bigint {
  int32_t refs;  // 123456789 marks a permanent value
  bigint* next;  // active list or free list
  int32_t size;  // digits in use, at least 1
  int32_t capacity;
  int32_t sign;  // +1 or -1; zero is +1
  int64_t* digits;
};

void bint_initialize();
void bint_terminate();

bigint* bint_zero();
bigint* bint_one();
bigint* bint_minus_one();
bigint* bint_256();

// The unsigned big-endian integer of the bytes; zero for no bytes.
bigint* bint_from_bytes(const uint8_t* bytes, int32_t length);
bigint* bint_copy(bigint* a);
void bint_free(bigint* a);

bigint* bint_add(bigint* a, bigint* b);
bigint* bint_subtract(bigint* a, bigint* b);
bigint* bint_multiply(bigint* a, bigint* b);
bigint* bint_int_divide(bigint* a, int64_t divisor);  // truncated toward zero
bigint* bint_divide(bigint* a, bigint* b);            // truncated toward zero
bigint* bint_mod(bigint* a, bigint* m);               // 0 .. m - 1
bigint* bint_mod_power(bigint* base, bigint* exponent, bigint* modulus);
int32_t bint_compare(bigint* a, bigint* b);           // -1, 0, 1
bigint* bint_half(bigint* a);                         // floor(a / 2) for a >= 0

// The value as hexadecimal text ("-" for negative values), without
// consuming it; for logs and tests. Returns the text's length, or -1 when
// it did not fit.
int bint_format_hex(const bigint* a, char* out, size_t size);
