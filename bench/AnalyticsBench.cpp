// What an analytics event costs the game's thread (Track: a JSON text and an inbox append),
// and how fast the worker drains a queue to a loopback server.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/Log.h"
#include "platform/analytics/AnalyticsClient.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempDir.h"

using namespace fr;

static void BM_TrackOnTheCallersThread(benchmark::State& state) {
  Log::SetStderr(false);
  fr::test::TempDir dir;
  AnalyticsClient client(dir.Join("analytics.db"), AnalyticsConfig{});
  int i = 0;
  for (auto _ : state) {
    const std::string n = "time_" + std::to_string(++i % 600);
    client.Track(n, {{n, "10"}});
  }
  client.WaitStored(60.0);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TrackOnTheCallersThread);

// Events a second delivered (queued first, then sent in batches of `range(0)`).
static void BM_DrainToLoopback(benchmark::State& state) {
  Log::SetStderr(false);
  constexpr int kEvents = 2000;
  for (auto _ : state) {
    state.PauseTiming();
    fr::test::TempDir dir;
    fr::test::LoopbackHttpServer server;
    server.Start();
    AnalyticsConfig c;
    c.endpoint = server.url();
    c.batchSize = static_cast<int>(state.range(0));
    state.ResumeTiming();
    {
      AnalyticsClient client(dir.Join("analytics.db"), c);
      for (int i = 0; i < kEvents; ++i) client.Track("ev", {{"ev", "1"}});
      while (client.sent() < kEvents) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    state.PauseTiming();
    server.Stop();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_DrainToLoopback)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

BENCHMARK_MAIN();
