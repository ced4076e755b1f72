/*
 * Checks qvoErrorName against a table of id and code pairs, then counts the names every device
 * defines. The counts cover every code any row could hold, so a row added to or removed from the
 * name table changes a total here. Ids outside the table, the six unused ids and extension ids
 * must all give an empty string.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <ostream>
#include <string>

#include "host/core/error/error.h"

namespace {

struct NameCase {
  int32_t id;
  int32_t code;
  const char* name;
};

// Used by gtest to print a parameter in failure messages and test names.
void PrintTo(const NameCase& c, std::ostream* os) {
  *os << "(" << c.id << ", " << c.code << ") \"" << c.name << "\"";
}

class ErrorNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ErrorNameTest, GivesTheListedName) {
  const NameCase& c = GetParam();
  EXPECT_STREQ(qvoErrorName(c.id, c.code), c.name) << "id " << c.id << " code " << c.code;
}

// Beyond ordinary names, the cases cover a renamed common code, gaps in a device's list, negative
// and extreme codes (INT32_MIN must not reach the shift), the unused id 23, the first extension id
// 26, and ids outside int range.
INSTANTIATE_TEST_SUITE_P(
    Table, ErrorNameTest,
    ::testing::Values(
        NameCase{1, 1005, "QVO_FILE_ERR_EOF"},
        NameCase{1, 13, "unknown error on deviceFILE"},
        NameCase{4, 1, ""},
        NameCase{18, 6, "QVO_CONFIG_ERR_PARSE"},
        NameCase{12, 1007, "QVO_SOCKET_ERR_CONNRESET"},
        NameCase{0, 0, "QVO_DEVICE_ERR_NONE"},
        NameCase{0, 11, "QVO_DEVICE_ERR_INVALID_PATH"},
        NameCase{0, 12, "unknown error on deviceDEVICE"},  // DATA is FILE's only
        NameCase{1, 12, "QVO_FILE_ERR_DATA"},
        NameCase{1, 1006, "unknown error on deviceFILE"},
        NameCase{2, 5, "unknown error on deviceSURFACE"},  // gaps in a device's list
        NameCase{2, 6, "QVO_SURFACE_ERR_DEVICE"},
        NameCase{3, 9, "unknown error on deviceAUDIO"},
        NameCase{8, 1001, "QVO_VIDEO_ERR_WRONG_STATE"},
        NameCase{9, 1002, "QVO_MEMORY_ERR_INVALID_STATE"},
        NameCase{12, 6, "unknown error on deviceSOCKET"},
        NameCase{12, 1013, "QVO_SOCKET_ERR_UNKNOWN_HOST"},
        NameCase{16, 1001, "QVO_SECURESTORAGE_ERR_CORRUPT"},
        NameCase{17, 1000, "QVO_VIBRA_ERR_DISABLED"},
        NameCase{18, 1, "QVO_CONFIG_ERR_PARAM"},
        NameCase{21, 1001, "unknown error on deviceCOMPRESSION"},
        NameCase{21, 1002, "QVO_COMPRESSION_ERR_INSUFF"},
        NameCase{22, 1001, "QVO_CRYPTO_ERR_SIG_CHECK"},
        NameCase{24, 4, "QVO_EXT_ERR_NOT_FOUND"},
        NameCase{25, 5, "QVO_ACCELEROMETER_ERR_UNAVAIL"},
        NameCase{1, -1, "unknown error on deviceFILE"},
        NameCase{1, INT32_MIN, "unknown error on deviceFILE"},
        NameCase{23, 0, ""},
        NameCase{26, 0, ""},
        NameCase{-1, 0, ""},
        NameCase{INT32_MAX, 1, ""},
        NameCase{INT32_MIN, 1, ""}));

// Counting over every id and every code any device could define.
int definedNames(int32_t id) {
  // Counts only results starting with "QVO_"; an unknown code gives "unknown error on device…" and
  // an id without device gives "", so neither is counted.
  int count = 0;
  auto countCode = [&](int32_t code) {
    if (std::strncmp(qvoErrorName(id, code), "QVO_", 4) == 0) ++count;
  };
  // Common codes stop at 12 and SOCKET's own codes end at 1013, so these two ranges cover every
  // code any row defines.
  for (int32_t code = 0; code <= 12; ++code) countCode(code);
  for (int32_t code = 1000; code <= 1013; ++code) countCode(code);
  return count;
}

TEST(ErrorNames, DefineOneHundredSixtyOneNamesInAll) {
  int total = 0;
  for (int32_t id = 0; id < QVO_DEVICE_SLOT_COUNT; ++id) total += definedNames(id);
  // The sum of the per-device counts below: for example FILE has 13 common codes and 6 of its own
  // (19), and SOCKET has 7 common codes and 14 of its own (21).
  EXPECT_EQ(total, 161);
}

TEST(ErrorNames, EachDeviceDefinesItsListedCodes) {
  struct Row {
    int32_t id;
    const char* upper;
    int defined;
  };
  const Row rows[] = {
      {0, "DEVICE", 12},  {1, "FILE", 19},         {2, "SURFACE", 7},      {3, "AUDIO", 13},
      {6, "POINTER", 6},  {7, "DEBUG", 5},         {8, "VIDEO", 13},       {9, "MEMORY", 6},
      {11, "SOUND", 6},   {12, "SOCKET", 21},      {13, "KEYBOARD", 7},    {14, "TIMER", 6},
      {16, "SECURESTORAGE", 6}, {17, "VIBRA", 5},  {18, "CONFIG", 4},      {20, "GL", 6},
      {21, "COMPRESSION", 7}, {22, "CRYPTO", 6},   {24, "EXT", 3},         {25, "ACCELEROMETER", 3},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(definedNames(row.id), row.defined) << row.upper;
    // Every name carries its own device; every other code is "unknown".
    const std::string prefix = std::string("QVO_") + row.upper + "_ERR_";
    const std::string unknown = std::string("unknown error on device") + row.upper;
    // The probes include gaps and the values just outside the own-code range (999, 1014), which
    // must give the unknown name.
    for (int32_t code : {0, 1, 5, 6, 12, 13, 999, 1000, 1003, 1013, 1014}) {
      const std::string name = qvoErrorName(row.id, code);
      // rfind with position 0 is a starts-with test.
      if (name.rfind("QVO_", 0) == 0)
        EXPECT_EQ(name.rfind(prefix, 0), 0u) << name;
      else
        EXPECT_EQ(name, unknown) << row.upper << " code " << code;
    }
  }
}

TEST(ErrorNames, IdsWithoutDeviceNameNothing) {
  // These are the ids the header lists as belonging to no device.
  for (int32_t id : {4, 5, 10, 15, 19, 23})
    for (int32_t code : {0, 1, 6, 1000}) EXPECT_STREQ(qvoErrorName(id, code), "") << id;
}

}  // namespace
