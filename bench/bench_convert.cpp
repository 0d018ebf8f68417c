// Conversion costs: a full line of six type K channels, and one evaluation of each
// thermocouple function (goals on the target machine: under 1 us and under 100 ns).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "convert/conversion.h"
#include "convert/thermocouple.h"
#include "core/settings.h"

namespace qelvo {
namespace {

LoggerSettings TypeKRecord() {
  SettingsRecords records;
  ApplyDefaults(records);
  LoggerSettings r = records[0];
  r.TcType = kTypeK;
  r.ChannelType = {0, kTypeK, kTypeK, kTypeK, kTypeK, kTypeK, kTypeK};
  return r;
}

void BM_ConvertLatestLineSixTypeK(benchmark::State& bench) {
  const LoggerSettings record = TypeKRecord();
  ConversionState state(SetupAtStartup(record));
  ConversionInputs inputs;
  inputs.smoothing = true;
  const std::string line = "63369B, 0D1B71, 0D2000, 0C1B71, 0E0000, 001B71, FFF000\r";
  int count = 0;
  for (auto _ : bench) {
    inputs.sampleCount = count++;
    benchmark::DoNotOptimize(ConvertLatestLine(line, record, inputs, state));
  }
}
BENCHMARK(BM_ConvertLatestLineSixTypeK);

// Temperatures and emfs spread over each type's range, so every sub-range is taken.
struct Spread {
  int type;
  double t[4];
  double e[4];
};
constexpr Spread kSpreads[] = {
    {kTypeK, {-100, 25, 400, 1200}, {-3.0, 1.0, 16.0, 48.0}},
    {kTypeR, {25, 900, 1300, 1700}, {0.5, 8.0, 15.0, 20.0}},
    {kTypeJ, {-100, 25, 500, 900}, {-4.0, 1.0, 27.0, 51.0}},
    {kTypeS, {25, 900, 1300, 1700}, {0.5, 8.0, 13.0, 18.0}},
    {kTypeT, {-100, 25, 200, 390}, {-3.0, 1.0, 9.0, 20.0}},
    {kTypeB, {300, 600, 1000, 1700}, {0.5, 1.8, 4.8, 12.0}},
};

void BM_TempToEmf(benchmark::State& bench) {
  const Spread& s = kSpreads[bench.range(0) - 1];
  const std::unique_ptr<Thermocouple> tc = CreateThermocouple(s.type);
  std::size_t i = 0;
  for (auto _ : bench) {
    benchmark::DoNotOptimize(tc->TempToEmf(s.t[i++ & 3]));
  }
  bench.SetLabel(std::string(1, "VKRJSTB"[s.type]));
}
BENCHMARK(BM_TempToEmf)->DenseRange(1, 6);

void BM_EmfToTemp(benchmark::State& bench) {
  const Spread& s = kSpreads[bench.range(0) - 1];
  const std::unique_ptr<Thermocouple> tc = CreateThermocouple(s.type);
  std::size_t i = 0;
  for (auto _ : bench) {
    benchmark::DoNotOptimize(tc->EmfToTemp(s.e[i++ & 3], 0.0));
  }
  bench.SetLabel(std::string(1, "VKRJSTB"[s.type]));
}
BENCHMARK(BM_EmfToTemp)->DenseRange(1, 6);

}  // namespace
}  // namespace qelvo

BENCHMARK_MAIN();
