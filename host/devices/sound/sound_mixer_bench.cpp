// The mixer's cost per block: it runs on the fill thread every ~12 ms, so a
// block of 512 frames with every channel busy must take a small part of that.
#include <benchmark/benchmark.h>

#include <vector>

#include "host/devices/sound/sound_mixer.h"

namespace {

void mixBlock(benchmark::State& state, int32_t rate, bool stereo) {
  qvoSoundMixer mixer(QVO_SOUND_DEFAULT_FADE_STEPS, 100);
  mixer.InitWithoutOutput(44100, stereo);
  mixer.SetDefaultRate(rate);
  mixer.SetMasterVolume(200);
  std::vector<int16_t> samples(44100 * 4);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t((i * 37) % 20000 - 10000);
  for (int32_t channel = 0; channel < mixer.ChannelCount(); ++channel)
    mixer.Play(samples.data(), samples.data() + samples.size(), 0, channel, samples.data());
  std::vector<int16_t> block(512 * 2);
  for (auto _ : state) {
    qvoSoundMixer::MixCallback(&mixer, block.data(), 512);
    benchmark::DoNotOptimize(block.data());
  }
  state.SetItemsProcessed(state.iterations() * 512);
}

void BM_Mix24ChannelsUnitStepStereo(benchmark::State& state) { mixBlock(state, 44100, true); }
void BM_Mix24ChannelsResampledStereo(benchmark::State& state) { mixBlock(state, 22050, true); }
void BM_Mix24ChannelsResampledMono(benchmark::State& state) { mixBlock(state, 11000, false); }

BENCHMARK(BM_Mix24ChannelsUnitStepStereo);
BENCHMARK(BM_Mix24ChannelsResampledStereo);
BENCHMARK(BM_Mix24ChannelsResampledMono);

}  // namespace

BENCHMARK_MAIN();
