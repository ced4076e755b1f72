/*
 * Answers the host's device queries over POSIX calls: the locale as language_TERRITORY from the
 * first set message-language variable, the local time zone's name, the online processor count (0
 * when unknown) and the process id.
 */
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <initializer_list>

#include "host/core/api/device/device_platform.h"
#include "host/core/util/qvo_string.h"

namespace {

// A locale that names no language (unset, "C", "POSIX") reads as the
// locale a fresh desktop has.
constexpr const char* kFallbackLocale = "en_US";

// The first of the variables that decide the language of messages.
const char* localeVariable() {
  // LC_ALL wins over LC_MESSAGES, which wins over LANG; a variable set to the empty string is
  // passed over.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = getenv(name);
    if (value && *value) return value;
  }
  return nullptr;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

// "language[_territory][.codeset][@modifier]".
void qvoDeviceGetLocale_platform(char* out, size_t size) {
  const char* value = localeVariable();
  char language[8] = "", country[8] = "";
  size_t n = 0;
  if (value)
    for (const char* c = value; isLetter(*c) && n + 1 < sizeof language; ++c) language[n++] = char(qvoToLower(*c));
  language[n] = '\0';
  // n < 2 is tested first, so a null value never reaches value[n]; more than seven letters leave a
  // letter at value[n] and fall back too. "de_DE.UTF-8" gives "de_DE", "C.UTF-8" gives "en_US".
  if (n < 2 || (value[n] != '\0' && value[n] != '_' && value[n] != '.' && value[n] != '@') ||
      qvoStrCompare(language, "c") == 0 || qvoStrCompare(language, "posix") == 0) {
    qvoStrLCopy(out, kFallbackLocale, size);
    return;
  }
  size_t m = 0;
  if (value[n] == '_')
    for (const char* c = value + n + 1; isLetter(*c) && m + 1 < sizeof country; ++c)
      country[m++] = char(qvoToUpper(*c));
  country[m] = '\0';
  qvoStrFormat(out, size, "%s_%s", language, country);
}

void qvoDeviceGetTimeZoneName_platform(char* out, size_t size) {
  tzset();
  // daylight is nonzero when the zone has any daylight-saving rule, and then tzname[1], its
  // daylight name, is the one copied.
  qvoStrLCopy(out, tzname[daylight ? 1 : 0], size);
}

int32_t qvoDeviceGetProcessorCount_platform() {
  const long count = sysconf(_SC_NPROCESSORS_ONLN);
  return count > 0 ? int32_t(count) : 0;
}

int32_t qvoDeviceGetProcessId_platform() { return int32_t(getpid()); }
