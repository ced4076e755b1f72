// soundgen: writes the sample data's sounds (WAV tones, MP3 music).
//
//   soundgen STAGE
#include "tools/sampledata/sound_files.h"

int main(int argc, char** argv) { return sampledata::generatorMain(argc, argv, "soundgen", sampledata::soundFiles); }
