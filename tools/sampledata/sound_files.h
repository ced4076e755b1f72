// The sample data's sounds: each effect a short tone of its own pitch
// (s16 mono WAV at 22050 Hz), the music a few seconds of a chord as MP3.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/sampledata/sample_file.h"

namespace sampledata {

// `samples` of a sine at `hertz`, faded in and out over 5 ms.
std::vector<int16_t> tone(double hertz, int samples);
std::string wavOf(const std::vector<int16_t>& samples);
// MP3 by the system's FFmpeg (LAME) at 22050 Hz mono; throws when no
// encoder is there.
std::string mp3Of(const std::vector<int16_t>& samples);

SampleFiles soundFiles();

}  // namespace sampledata
