// The device properties: one table of the values qvoDeviceGetInt and
// qvoDeviceGetString answer for ids 0-34. The identity is the one the host
// reports everywhere (a Windows desktop on x86), so the game takes its
// desktop paths.
#include <cstdlib>
#include <initializer_list>

#include "host/core/api/device/device_api.h"
#include "host/core/api/device/device_hooks.h"
#include "host/core/api/device/device_platform.h"
#include "host/core/device/device_core.h"
#include "host/core/error/error.h"
#include "host/core/error/identity.h"
#include "host/core/util/qvo_string.h"

namespace {

constexpr int kTextSize = 64;
// Texts built at the call; per thread, so that threads never share one.
thread_local char t_text[kTextSize];

constexpr int32_t kSdkVersion = 0x70000;
constexpr const char* kSdkVersionName = "7.0.0 [353650]";
constexpr const char* kSdkVersionText = "Trevalon v7.0.0 [353650]";
constexpr const char* kOsVersionName = "i386";
constexpr int32_t kLoaderVersion =
    (QVO_LOADER_VERSION_MAJOR << 16) | (QVO_LOADER_VERSION_MINOR << 8) | QVO_LOADER_VERSION_PATCH;

constexpr const char* kArchitectureNames[] = {"ARM4T", "ARM4",  "ARM5T", "ARM5TE", "ARM5TEJ", "ARM6", "ARM6K",
                                              "ARM6T2", "ARM6Z", "X86",   "PPC",    "AMD64",   "ARM7", "MIPS"};

// Language numbers by the first two letters of the ISO 639 name ("iw" and
// "in" are the withdrawn names of Hebrew and Indonesian; "zn" is as given).
struct Language {
  const char* code;
  int32_t number;
};
constexpr Language kLanguages[] = {
    {"en", 1},  {"fr", 2},  {"de", 3},  {"es", 4},  {"it", 5},  {"pt", 6},  {"nl", 7},  {"tr", 8},
    {"hr", 9},  {"cs", 10}, {"da", 11}, {"fi", 12}, {"hu", 13}, {"no", 14}, {"pl", 15}, {"ru", 16},
    {"sr", 17}, {"sk", 18}, {"sl", 19}, {"sv", 20}, {"uk", 21}, {"el", 22}, {"ja", 23}, {"zn", 25},
    {"ko", 26}, {"is", 27}, {"th", 29}, {"af", 30}, {"sq", 31}, {"am", 32}, {"ar", 33}, {"hy", 34},
    {"az", 35}, {"tl", 36}, {"be", 37}, {"bn", 38}, {"bg", 39}, {"my", 40}, {"ca", 41}, {"et", 42},
    {"gd", 44}, {"ka", 45}, {"gu", 46}, {"iw", 47}, {"hi", 48}, {"in", 49}, {"ga", 50}, {"kn", 51},
    {"kk", 52}, {"lo", 54}, {"lv", 55}, {"lt", 56}, {"mk", 57}, {"ms", 58}, {"ml", 59}, {"mr", 60},
    {"mo", 61}, {"mn", 62}, {"pa", 63}, {"ro", 64}, {"so", 66}, {"sw", 67}, {"tg", 68}, {"ta", 69},
    {"bo", 71}, {"tk", 73}, {"ur", 74}, {"uz", 75}, {"vi", 76}, {"cy", 77}, {"zu", 78},
};
constexpr int32_t kChineseSimplified = 24;
constexpr int32_t kChineseTraditional = 25;

void recordNoValue() { qvoErrorRecord(QVO_DEVICE_DEVICE, QVO_ERR_PARAM, QVO_SEVERITY_FAILURE, nullptr); }

// ---- values that are worked out --------------------------------------------------------------

void locale(char* out) { qvoDeviceGetLocale_platform(out, kTextSize); }

int32_t language() {
  char text[kTextSize];
  locale(text);
  return qvoDeviceLanguageOfLocale(text);
}

int32_t processorCount() {
  if (const char* variable = getenv("NUMBER_OF_PROCESSORS")) {
    const int32_t count = qvoStrToLong(variable, nullptr, 10);
    if (count > 0) return count;
  }
  const int32_t count = qvoDeviceGetProcessorCount_platform();
  return count > 0 ? count : 1;
}

// The keyboard's value turned with the screen.
bool keyboardValue(int32_t index, int32_t* value) {
  if (!qvoDeviceHooksGet().keyboardLayoutValue(index, value)) return false;
  const int32_t rotation = qvoDeviceGetScreenRotation();
  if (rotation >= 1 && rotation <= 3) *value = (*value + rotation) % 4;
  return true;
}

// ---- the table -------------------------------------------------------------------------------------

using IntValue = bool (*)(int32_t* value);  // false: the property has no value
using TextValue = bool (*)(char* out);      // out holds kTextSize bytes

struct Property {
  IntValue integer;
  TextValue text;
};

template <int32_t Value>
bool constant(int32_t* value) {
  *value = Value;
  return true;
}

bool copy(char* out, const char* text) {
  qvoStrLCopy(out, text, kTextSize);
  return true;
}

constexpr Property kProperties[] = {
    /* 0 OS */ {constant<QVO_IDENTITY_OS_ID>, [](char* out) { return copy(out, QVO_IDENTITY_OS_NAME); }},
    /* 1 device class */ {constant<QVO_IDENTITY_DEVICE_CLASS_ID>, nullptr},
    /* 2 device */ {constant<QVO_IDENTITY_DEVICE_ID>, [](char* out) { return copy(out, QVO_IDENTITY_DEVICE_NAME); }},
    /* 3 */ {nullptr, [](char* out) { return copy(out, QVO_IDENTITY_DEVICE_CLASS); }},
    /* 4 language */ {[](int32_t* v) { return *v = language(), true; }, nullptr},
    /* 5 engine state */ {[](int32_t* v) { return *v = qvoEngineState(), true; }, nullptr},
    // Properties 30 and 29 have no value: these answer -1024 with their error.
    /* 6 */ {[](int32_t* v) { return *v = qvoDeviceGetInt(30) * 1024, true; }, nullptr},
    /* 7 */ {[](int32_t* v) { return *v = qvoDeviceGetInt(29) * 1024, true; }, nullptr},
    /* 8 architecture */
    {constant<QVO_IDENTITY_ARCH_ID>, [](char* out) { return copy(out, kArchitectureNames[QVO_IDENTITY_ARCH_ID]); }},
    /* 9 loader version */
    {constant<kLoaderVersion>,
     [](char* out) {
       qvoStrFormat(out, kTextSize, "%d.%d.%d", QVO_LOADER_VERSION_MAJOR, QVO_LOADER_VERSION_MINOR,
                    QVO_LOADER_VERSION_PATCH);
       return true;
     }},
    /* 10 */ {constant<100>, nullptr},
    /* 11 */ {constant<0>, nullptr},
    /* 12 */ {nullptr, nullptr},
    /* 13 OS version */
    {constant<QVO_IDENTITY_OS_VERSION>,
     [](char* out) {
       qvoStrFormat(out, kTextSize, "Windows %d.%d", QVO_IDENTITY_OS_VERSION >> 16, QVO_IDENTITY_OS_VERSION & 0xFFFF);
       return true;
     }},
    /* 14 */ {nullptr, [](char* out) { return copy(out, kOsVersionName); }},
    /* 15 previous exit code */ {[](int32_t* v) { return *v = qvoDeviceBlock().previousExitCode, true; }, nullptr},
    /* 16 floating-point unit */ {constant<1>, nullptr},
    /* 17, 18 keyboard layout */ {[](int32_t* v) { return keyboardValue(0, v); }, nullptr},
    {[](int32_t* v) { return keyboardValue(1, v); }, nullptr},
    /* 19 SDK version */ {constant<kSdkVersion>, [](char* out) { return copy(out, kSdkVersionName); }},
    /* 20 locale */ {nullptr, [](char* out) { return locale(out), true; }},
    /* 21 */ {nullptr, nullptr},
    /* 22 */ {constant<1>, nullptr},
    /* 23 previous crash code */ {[](int32_t* v) { return *v = qvoDeviceBlock().previousCrashCode, true; }, nullptr},
    /* 24 */ {nullptr, nullptr},
    /* 25 */ {nullptr, nullptr},
    /* 26 */ {nullptr, nullptr},
    /* 27 */ {constant<0>, nullptr},
    /* 28 processors */ {[](int32_t* v) { return *v = processorCount(), true; }, nullptr},
    /* 29 */ {nullptr, nullptr},
    /* 30 */ {nullptr, nullptr},
    /* 31 time zone */
    {nullptr, [](char* out) { return qvoDeviceGetTimeZoneName_platform(out, kTextSize), true; }},
    /* 32 */ {nullptr, nullptr},
    /* 33 process id */ {[](int32_t* v) { return *v = qvoDeviceGetProcessId_platform(), true; }, nullptr},
    /* 34 */ {constant<1>, nullptr},
};
constexpr int32_t kPropertyCount = int32_t(sizeof kProperties / sizeof kProperties[0]);
static_assert(kPropertyCount == 35);

const Property* find(int32_t property) {
  return property >= 0 && property < kPropertyCount ? &kProperties[property] : nullptr;
}

}  // namespace

int32_t qvoDeviceGetInt(int32_t property) {
  const Property* entry = find(property);
  int32_t value = 0;
  if (entry && entry->integer && entry->integer(&value)) return value;
  recordNoValue();
  return -1;
}

const char* qvoDeviceGetString(int32_t property) {
  const Property* entry = find(property);
  if (entry && entry->text && entry->text(t_text)) return t_text;
  recordNoValue();
  t_text[0] = '\0';
  return t_text;
}

int32_t qvoDeviceSetInt(int32_t property, int32_t value) {
  // The run's exit code, handed on to the next executable of the exec stack.
  if (property == QVO_DEVICE_PROP_EXIT_CODE) {
    qvoDeviceBlock().exitCode = uint8_t(value);
    return 0;
  }
  recordNoValue();
  return 1;
}

int32_t qvoDeviceLanguageOfLocale(const char* locale) {
  if (!locale) return 0;
  if (qvoStrNCompare(locale, "zh", 2) == 0 && (locale[2] == '\0' || locale[2] == '_')) {
    // Case-sensitive on purpose: the host's own texts, with the country in
    // capitals, read as simplified Chinese.
    if (qvoStrLen(locale) > 4) {
      const char* region = locale + 3;
      for (const char* traditional : {"tw", "cht", "hant"})
        if (qvoStrNCompare(region, traditional, qvoStrLen(traditional)) == 0) return kChineseTraditional;
    }
    return kChineseSimplified;
  }
  for (const Language& entry : kLanguages)
    if (qvoStrNCompare(locale, entry.code, 2) == 0) return entry.number;
  return 0;
}

int32_t qvoDeviceGetScreenRotation() {
  const qvoDeviceHooks& hooks = qvoDeviceHooksGet();
  constexpr int32_t kBlitByDevice = 4;
  return hooks.surfaceBlitDirection() == kBlitByDevice ? hooks.surfaceDeviceRotation() : hooks.surfaceEffectiveRotation();
}

const char* qvoDeviceSdkVersionText() { return kSdkVersionText; }
