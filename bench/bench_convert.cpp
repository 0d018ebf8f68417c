// Conversion costs: a full line of six type K channels, and one evaluation of each
// thermocouple function (goals on the target machine: under 1 us and under 100 ns).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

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

// Each function is fed values drawn evenly over its type's whole range (a fixed seed, 4096
// values cycled), so every sub-range and branch is taken in no predictable order.
struct TypeRange {
  int type;
  double tLow, tHigh;  // reference function, deg C
  double eLow, eHigh;  // inverse function, mV
};
constexpr TypeRange kRanges[] = {
    {kTypeK, -270, 1372, -5.891, 54.886}, {kTypeR, -50, 1768.1, -0.226, 21.103},
    {kTypeJ, -210, 1200, -8.095, 69.553}, {kTypeS, -50, 1768.1, -0.235, 18.693},
    {kTypeT, -270, 400, -5.603, 20.872},  {kTypeB, 0, 1820, 0.291, 13.82},
};
constexpr std::size_t kValueCount = 4096;  // a power of two: the index wraps with a mask

std::vector<double> SpreadOver(double low, double high) {
  std::mt19937_64 random(20261215);
  std::uniform_real_distribution<double> spread(low, high);
  std::vector<double> values(kValueCount);
  for (double& v : values) {
    v = spread(random);
  }
  return values;
}

void BM_TempToEmf(benchmark::State& bench) {
  const TypeRange& r = kRanges[bench.range(0) - 1];
  const std::unique_ptr<Thermocouple> tc = CreateThermocouple(r.type);
  const std::vector<double> values = SpreadOver(r.tLow, r.tHigh);
  std::size_t i = 0;
  for (auto _ : bench) {
    benchmark::DoNotOptimize(tc->TempToEmf(values[i++ & (kValueCount - 1)]));
  }
  bench.SetLabel(std::string(1, "VKRJSTB"[r.type]));
}
BENCHMARK(BM_TempToEmf)->DenseRange(1, 6);

void BM_EmfToTemp(benchmark::State& bench) {
  const TypeRange& r = kRanges[bench.range(0) - 1];
  const std::unique_ptr<Thermocouple> tc = CreateThermocouple(r.type);
  const std::vector<double> values = SpreadOver(r.eLow, r.eHigh);
  std::size_t i = 0;
  for (auto _ : bench) {
    benchmark::DoNotOptimize(tc->EmfToTemp(values[i++ & (kValueCount - 1)], 0.0));
  }
  bench.SetLabel(std::string(1, "VKRJSTB"[r.type]));
}
BENCHMARK(BM_EmfToTemp)->DenseRange(1, 6);

}  // namespace
}  // namespace qelvo

BENCHMARK_MAIN();
