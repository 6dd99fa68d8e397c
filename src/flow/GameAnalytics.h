#pragma once
#include <memory>
#include <string>

namespace fr {

class AnalyticsClient;

// Joins the game's analytics events to the client: the queue file "analytics.db" in the data
// folder, the upload settings the build carries (assets/settings/game_settings.json).
class GameAnalytics {
 public:
  static constexpr const char* kFileName = "analytics.db";

  // Starts the client over `folder` (empty: the per-user data folder) and routes every
  // GlobalStaticData::AnalyticsEvent to it. The client closes, storing what it holds, on the
  // application's clean quit or on Stop.
  static void Start(const std::string& folder = "");
  static void Stop();
  static AnalyticsClient* client();
  // The queue file's path for `folder` (empty: the per-user data folder).
  static std::string QueuePath(const std::string& folder = "");
  // Prints the queue, one JSON line per event; the process exit code.
  static int Dump(const std::string& folder = "");
};

}  // namespace fr
