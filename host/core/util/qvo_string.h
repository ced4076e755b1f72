// The host's own small C library: a formatted-output engine, number
// readers, string and memory routines, and UTF-8 <-> 16-bit unit
// conversions; its formatted input, which allocates from the loader heap,
// is host/core/text/scan.h. Each follows the C standard function of the
// same kind except where its comment says so. All routines are reentrant.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

// ---- formatted output -------------------------------------------------------
// Integers are read as int unless the length is "ll", "I64" or "L" (64-bit).
// "%p" reads a pointer and prints "0x" with at least 8 hex digits; "%f"
// prints at most 4 truncated fraction digits; "%n" stores 0; "%ls", "%ws"
// and "%S" take char16_t strings. format.cpp lists the rest.

// sprintf into an unbounded buffer; returns the characters written, NUL not
// counted.
int qvoStrPrintf(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));
int qvoStrPrintfV(char* buffer, const char* format, va_list args);
// vsnprintf: stores at most size - 1 characters and a NUL; returns the
// length stored. A size of 0 writes nothing and returns -1.
int qvoStrFormatV(char* buffer, size_t size, const char* format, va_list args);
int qvoStrFormat(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// ---- number readers -----------------------------------------------------------
double qvoStrToDouble(const char* text, char** end);
int32_t qvoStrToLong(const char* text, char** end, int base);    // 32-bit wrap-around
uint32_t qvoStrToULong(const char* text, char** end, int base);  // 32-bit wrap-around

// ---- strings ------------------------------------------------------------------
size_t qvoStrLen(const char* text);
size_t qvoStrNLen(const char* text, size_t max);
size_t qvoWStrLen(const char16_t* text);
char* qvoStrCopy(char* dest, const char* src);
char* qvoStrNCopy(char* dest, const char* src, size_t n);
size_t qvoStrLCopy(char* dest, const char* src, size_t size);
char* qvoStrNCat(char* dest, const char* src, size_t n);
size_t qvoStrLCat(char* dest, const char* src, size_t size);
int qvoStrCompare(const char* a, const char* b);
int qvoStrNCompare(const char* a, const char* b, size_t n);
int qvoStrICompare(const char* a, const char* b);
int qvoStrNICompare(const char* a, const char* b, size_t n);
char* qvoStrChr(const char* text, int c);
char* qvoStrRChr(const char* text, int c);
char* qvoStrStr(const char* text, const char* pattern);
int qvoToUpper(int c);
int qvoToLower(int c);

// ---- memory -------------------------------------------------------------------
void* qvoMemSet(void* dest, int value, size_t n);
void qvoMemZero(void* dest, size_t n);
void* qvoMemCopy(void* dest, const void* src, size_t n);
void* qvoMemMove(void* dest, const void* src, size_t n);
int qvoMemCompare(const void* a, const void* b, size_t n);

// ---- UTF conversions ---------------------------------------------------------
// srcLen -1: the source's length plus its NUL. A null output only counts.
// Result: units produced, or -1 when the output filled up first.
int qvoUtf8ToUtf16(const char* src, int srcLen, char16_t* out, int outSize);
// count -1: up to and including the terminating 0 unit. Result: bytes
// produced, or -1 when a unit did not fit.
int qvoUtf16ToUtf8(const char16_t* units, int count, char* out, int outSize);
