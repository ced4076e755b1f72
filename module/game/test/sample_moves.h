// The generated sample moves library as files of the fake host.
#pragma once

#include "module/engine/test/fake_host.h"
#include "tools/bodysample/moves_sample.h"

inline void putSampleMoves(qkfake::FakeHost& host) {
  for (const bodysample::SampleFile& file : bodysample::movesSampleFiles())
    host.files[file.name].bytes.assign(file.bytes.begin(), file.bytes.end());
}
