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

#include "core/NrbfStreamBuilder.h"
#include "platform/AllocationCounter.h"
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

// A legal file of 21 MB whose 53,000 rows point all their text members at one 20 MiB string
// record: the decoded table must stay near the file's size (the members share the string).
// Counter: allocated_MB, heap bytes the decode asks for (by the platform's allocation counter).
std::vector<std::uint8_t> SharedStringFile() {
  const int rows = 53000;
  fr::test::NrbfStreamBuilder b;
  b.Header(1).Library(2).ListTyped(1, 3, rows).ClassArray(3, rows);
  for (int i = 0; i < rows; ++i) b.Ref(10 + i);
  b.NpcLineTyped(10).ObjStr(5, std::string(20u << 20, 'x')).Ref(5).Ref(5).Ref(5);
  for (int i = 1; i < rows; ++i) b.WithId(10 + i, 10).Ref(5).Ref(5).Ref(5).Ref(5);
  return b.End().Bytes();
}

void BM_DecodeSharedLongString(benchmark::State& state) {
  static const std::vector<std::uint8_t> bytes = SharedStringFile();
  double allocated = 0;
  for (auto _ : state) {
    const uint64_t before = fr::AllocationCounter::bytes();
    fr::ConfigDecodeResult r = fr::ConfigCodec::DeserializeObj(bytes);
    allocated = static_cast<double>(fr::AllocationCounter::bytes() - before) / (1024.0 * 1024.0);
    if (!r) state.SkipWithError(r.error.c_str());
    benchmark::DoNotOptimize(r.list);
  }
  state.counters["file_MB"] = static_cast<double>(bytes.size()) / (1024.0 * 1024.0);
  state.counters["allocated_MB"] = allocated;
}
BENCHMARK(BM_DecodeSharedLongString)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
