// What the device layer asks of the operating system; the POSIX stand-in
// (host/stand_in/posix_process) answers.
#pragma once

#include <cstddef>
#include <cstdint>

// The user's locale as "<ISO 639 language>_<ISO 3166 country>", the
// language in lower case and the country in capitals ("de_DE").
void qvoDeviceGetLocale_platform(char* out, size_t size);
// The time zone's abbreviation: its daylight name when the zone has
// daylight saving time, else its standard name.
void qvoDeviceGetTimeZoneName_platform(char* out, size_t size);
// Processors online; 0 when the system does not say.
int32_t qvoDeviceGetProcessorCount_platform();
int32_t qvoDeviceGetProcessId_platform();

// The full path of the host's own executable file, cut to fit and always
// terminated; its length.
size_t qvoModulePath_platform(char* out, size_t size);
