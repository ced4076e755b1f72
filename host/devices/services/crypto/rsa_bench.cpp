// RSA signature checks with openssl-made keys of 1024, 2048 and 4096 bits
// and the exponent 65537: each holds the API lock while it runs, so a
// 2048-bit check must take milliseconds at most.
#include <benchmark/benchmark.h>

#include <map>

#include "host/core/memory/memory.h"
#include "host/devices/services/crypto/test/rsa_test_support.h"

namespace {

const RsaFixture& fixture(int bits) {
  static TempFolder folder;
  static std::map<int, RsaFixture> made;
  auto found = made.find(bits);
  if (found == made.end()) found = made.emplace(bits, makeRsaFixture(bits)).first;
  return found->second;
}

void BM_VerifyRsa(benchmark::State& bench) {
  qvoLoaderHeapInit();
  const RsaFixture& f = fixture(int(bench.range(0)));
  for (auto _ : bench) {
    if (verifyRsa(f.signature, f.digest, f.modulus, f.exponent) != 0) {
      bench.SkipWithError("the signature did not verify");
      break;
    }
  }
  qvoLoaderHeapTerminate();
}

// The dearest check accepted: a 4096-bit modulus with a 4096-bit exponent
// (a signature that does not verify costs the same as one that does).
void BM_VerifyRsaLargestExponent(benchmark::State& bench) {
  qvoLoaderHeapInit();
  const RsaFixture& f = fixture(4096);
  Bytes exponent(512, 0xC3);
  exponent.back() |= 1;
  for (auto _ : bench) benchmark::DoNotOptimize(verifyRsa(f.signature, f.digest, f.modulus, exponent));
  qvoLoaderHeapTerminate();
}

BENCHMARK(BM_VerifyRsa)->Arg(1024)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VerifyRsaLargestExponent)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
