// The player profile on the shipped tables: a full Load (which ends with a full Save) and a full
// Save on their own, through the enciphered settings store into a real settings file, plus single
// enciphered reads and writes. Decoding the tables themselves is measured in ConfigDecodeBench.
// Set FR_CONFIG_DIR to use other tables.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "core/ConfigLoader.h"
#include "core/EncryptedPrefs.h"
#include "core/GlobalStaticData.h"
#include "core/PlayerPersistentData.h"
#include "core/nrbf/ConfigCodec.h"
#include "platform/Log.h"
#include "platform/Prefs.h"

namespace fs = std::filesystem;

namespace {

fs::path ConfigDir() {
  if (const char* dir = std::getenv("FR_CONFIG_DIR")) return dir;
  return fs::canonical("/proc/self/exe").parent_path().parent_path() / "assets" / "Config";
}

// A settings store in a fresh folder and the shipped tables in the lookup tables; false when the
// tables cannot be read.
class Setup {
 public:
  Setup() {
    fr::Log::SetStderr(false);
    char tmpl[] = "/tmp/fr-profile-bench-XXXXXX";
    if (const char* d = mkdtemp(tmpl)) dir_ = d;
    ok_ = !dir_.empty() && fr::Prefs::Open(dir_);
    fr::EncryptedPrefs::ResetCache();
    std::map<std::string, fr::ConfigList> tables;
    for (const std::string& name : fr::ConfigLoader::FileNames()) {
      auto bytes = fr::ConfigLoader::ReadByteToFile((ConfigDir() / name).string());
      fr::ConfigDecodeResult r = bytes ? fr::ConfigCodec::DeserializeObj(*bytes) : fr::ConfigDecodeResult{};
      if (!r) ok_ = false;
      else tables[name] = std::move(*r.list);
    }
    fr::ConfigLoader::FillLookupTables(tables);
  }
  ~Setup() {
    fr::PlayerPersistentData::DestroyInstance();
    fr::GlobalStaticData::ResetStatics();
    fr::Prefs::Close();
    fr::EncryptedPrefs::ResetCache();
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
    fr::Log::SetStderr(true);
  }
  bool ok() const { return ok_; }

 private:
  std::string dir_;
  bool ok_ = false;
};

// A launch after the first: the profile made anew and loaded from the store (the load ends with
// a full save and its flushes).
void BM_ProfileLoad(benchmark::State& state) {
  Setup setup;
  if (!setup.ok()) {
    state.SkipWithError("cannot open the store or read the shipped tables");
    return;
  }
  fr::PlayerPersistentData::Instance().Load();  // the first start writes the whole profile
  for (auto _ : state) {
    fr::PlayerPersistentData::DestroyInstance();
    fr::PlayerPersistentData& p = fr::PlayerPersistentData::Instance();
    p.PreLoad();
    p.Load();
    benchmark::DoNotOptimize(p.Coins());
  }
}
BENCHMARK(BM_ProfileLoad)->Unit(benchmark::kMicrosecond);

// A full save with one changed value, as after a purchase or a tutorial step.
void BM_ProfileSave(benchmark::State& state) {
  Setup setup;
  if (!setup.ok()) {
    state.SkipWithError("cannot open the store or read the shipped tables");
    return;
  }
  fr::PlayerPersistentData& p = fr::PlayerPersistentData::Instance();
  p.Load();
  float coins = 1000;
  for (auto _ : state) {
    p.SetCoins(coins += 1);
    p.Save();
  }
}
BENCHMARK(BM_ProfileSave)->Unit(benchmark::kMicrosecond);

// One enciphered read and one enciphered write (key name cached), without flushing.
void BM_EncryptedGetInt(benchmark::State& state) {
  Setup setup;
  fr::EncryptedPrefs::SetInt("power", 3);
  for (auto _ : state) benchmark::DoNotOptimize(fr::EncryptedPrefs::GetInt("power", 0));
}
BENCHMARK(BM_EncryptedGetInt);

void BM_EncryptedSetString(benchmark::State& state) {
  Setup setup;
  for (auto _ : state) fr::EncryptedPrefs::SetString("nick", "crazy1712491200");
}
BENCHMARK(BM_EncryptedSetString);

}  // namespace

BENCHMARK_MAIN();
