#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Prefs.h"

namespace {

// A store in a fresh folder under $TMPDIR, removed afterwards.
class BenchStore {
 public:
  BenchStore() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/fr-bench-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data())) dir_ = buf.data();
    fr::Prefs::Open(dir_);
  }
  ~BenchStore() {
    fr::Prefs::Close();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  bool ok() const { return fr::Prefs::IsOpen(); }

 private:
  std::string dir_;
};

std::vector<std::string> Keys(int n) {
  std::vector<std::string> keys;
  for (int i = 0; i < n; ++i) keys.push_back("profile.key." + std::to_string(i));
  return keys;
}

// What a profile save costs: 100 changed keys (hex text, as the enciphered profile stores
// them) written in one transaction with a full sync.
void BM_Flush100ChangedKeys(benchmark::State& state) {
  BenchStore store;
  if (!store.ok()) {
    state.SkipWithError("cannot open the store");
    return;
  }
  const auto keys = Keys(100);
  int gen = 0;
  for (auto _ : state) {
    ++gen;
    for (const auto& k : keys) fr::Prefs::SetString(k, "0f1e2d3c4b5a6978" + std::to_string(gen));
    benchmark::DoNotOptimize(fr::Prefs::Flush());
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_Flush100ChangedKeys)->Unit(benchmark::kMillisecond);

// A read, as the game does many times a frame in menus: served from memory.
void BM_GetKey(benchmark::State& state) {
  BenchStore store;
  const auto keys = Keys(500);
  for (const auto& k : keys) fr::Prefs::SetString(k, "0f1e2d3c4b5a6978");
  fr::Prefs::Flush();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fr::Prefs::GetString(keys[i]));
    i = (i + 7) % keys.size();
  }
}
BENCHMARK(BM_GetKey);

void BM_GetIntKey(benchmark::State& state) {
  BenchStore store;
  fr::Prefs::SetInt("power", 5);
  const std::string key = "power";
  for (auto _ : state) benchmark::DoNotOptimize(fr::Prefs::GetInt(key));
}
BENCHMARK(BM_GetIntKey);

}  // namespace

BENCHMARK_MAIN();
