// Decoding (and encoding) the four shipped configuration files, as the loading screen does at
// start-up. The files are the ones the build converted into <build>/assets/Config; set
// FR_CONFIG_DIR to measure others.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/nrbf/ConfigCodec.h"

namespace fs = std::filesystem;

namespace {

fs::path ConfigDir() {
  if (const char* dir = std::getenv("FR_CONFIG_DIR")) return dir;
  // bench/<program> in the build folder; the converted tables are in <build>/assets/Config.
  return fs::canonical("/proc/self/exe").parent_path().parent_path() / "assets" / "Config";
}

std::vector<std::uint8_t> Load(const std::string& table) {
  std::ifstream in(ConfigDir() / (table + ".msconfig"), std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const char* const kTables[] = {"ConfigCar", "ConfigQuest", "ConfigStage", "ConfigNpcLine"};

void BM_DecodeTable(benchmark::State& state) {
  const std::string table = kTables[state.range(0)];
  std::vector<std::uint8_t> bytes = Load(table);
  state.SetLabel(table);
  if (bytes.empty() || !fr::ConfigCodec::DeserializeObj(bytes)) {
    state.SkipWithError(("cannot read " + (ConfigDir() / (table + ".msconfig")).string()).c_str());
    return;
  }
  for (auto _ : state) {
    fr::ConfigDecodeResult r = fr::ConfigCodec::DeserializeObj(bytes);
    benchmark::DoNotOptimize(r.list);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeTable)->DenseRange(0, 3);

// All four, as one start-up load.
void BM_DecodeAllFour(benchmark::State& state) {
  std::vector<std::vector<std::uint8_t>> files;
  std::size_t total = 0;
  for (const char* t : kTables) {
    files.push_back(Load(t));
    total += files.back().size();
    if (files.back().empty()) {
      state.SkipWithError("cannot read the shipped tables");
      return;
    }
  }
  for (auto _ : state)
    for (const auto& f : files) benchmark::DoNotOptimize(fr::ConfigCodec::DeserializeObj(f).list);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total));
}
BENCHMARK(BM_DecodeAllFour);

void BM_EncodeStageTable(benchmark::State& state) {
  fr::ConfigDecodeResult r = fr::ConfigCodec::DeserializeObj(Load("ConfigStage"));
  if (!r) {
    state.SkipWithError("cannot read ConfigStage.msconfig");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(fr::ConfigCodec::SerializeObj(*r.list));
}
BENCHMARK(BM_EncodeStageTable);

}  // namespace

BENCHMARK_MAIN();
