/*
 * Owns the single analytics client and connects the game's events to it. Start builds the client
 * from the settings, then sets the handler and the quit hook; Stop undoes all three and may be
 * called repeatedly. Dump reads the queue file by its path and needs no running client.
 */
#include "flow/GameAnalytics.h"

#include <cstdio>
#include <map>

#include "core/GameSettings.h"
#include "core/GlobalStaticData.h"
#include "platform/Application.h"
#include "platform/analytics/AnalyticsClient.h"

namespace fr {

namespace {
std::unique_ptr<AnalyticsClient> gClient;
int gQuitHook = -1;
}  // namespace

std::string GameAnalytics::QueuePath(const std::string& folder) {
  return (folder.empty() ? Application::persistentDataPath() : folder) + "/" + kFileName;
}

void GameAnalytics::Start(const std::string& folder) {
  // A second Start thus replaces the client instead of leaving two hooks behind.
  Stop();
  AnalyticsConfig c;
  c.endpoint = GameSettings::analyticsEndpoint;
  c.batchSize = GameSettings::analyticsBatchSize;
  c.retryInitialSeconds = GameSettings::analyticsRetryInitialSeconds;
  c.retryMaxSeconds = GameSettings::analyticsRetryMaxSeconds;
  c.maxQueuedEvents = GameSettings::analyticsMaxQueuedEvents;
  gClient = std::make_unique<AnalyticsClient>(QueuePath(folder), c);
  GlobalStaticData::SetAnalyticsHandler(
      [](const std::string& name, const std::map<std::string, std::string>& data) {
        if (gClient) gClient->Track(name, data);
      });
  // Before the settings store's own late hook: the profile's last events are already in.
  gQuitHook = Application::AddQuitHook([] { Stop(); }, Application::kLateQuitOrder);
}

void GameAnalytics::Stop() {
  if (gQuitHook >= 0) Application::RemoveQuitHook(gQuitHook);
  gQuitHook = -1;
  if (!gClient) return;
  // The handler goes first, so no event is routed to a client that is closing.
  GlobalStaticData::SetAnalyticsHandler(nullptr);
  gClient.reset();
}

AnalyticsClient* GameAnalytics::client() { return gClient.get(); }

int GameAnalytics::Dump(const std::string& folder) {
  const std::string path = QueuePath(folder);
  const int64_t n = AnalyticsClient::Dump(path, stdout);
  if (n < 0) {
    std::fprintf(stderr, "farerush: cannot read the analytics queue %s\n", path.c_str());
    return 1;
  }
  // The summary goes to stderr, so stdout carries only the events and can be piped. A negative
  // count means the file could not be read and gives exit code 1.
  std::fprintf(stderr, "%lld events queued in %s\n", static_cast<long long>(n), path.c_str());
  return 0;
}

}  // namespace fr
