#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/Log.h"
#include "platform/BackgroundWork.h"
#include "platform/analytics/AnalyticsClient.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempDir.h"

using namespace fr;
using fr::test::LoopbackHttpServer;

namespace {

// Polls `done` every 10 ms for at most `seconds`.
bool WaitFor(const std::function<bool()>& done, double seconds = 10.0) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

struct Received {
  std::vector<int64_t> ids;
  std::vector<std::string> names;
  size_t largestBatch = 0;
};

Received Parse(const std::vector<std::string>& bodies) {
  Received r;
  for (const std::string& b : bodies) {
    const nlohmann::json j = nlohmann::json::parse(b);
    r.largestBatch = std::max(r.largestBatch, j.at("events").size());
    for (const auto& e : j.at("events")) {
      r.ids.push_back(e.at("id").get<int64_t>());
      r.names.push_back(e.at("name").get<std::string>());
    }
  }
  return r;
}

// The queue file's lines through the dump the game's --analytics-dump prints.
std::vector<nlohmann::json> DumpLines(const std::string& path) {
  std::FILE* f = std::tmpfile();
  EXPECT_GE(AnalyticsClient::Dump(path, f), 0);
  std::rewind(f);
  std::vector<nlohmann::json> out;
  char line[4096];
  while (std::fgets(line, sizeof line, f)) out.push_back(nlohmann::json::parse(line));
  std::fclose(f);
  return out;
}

std::vector<std::string> Names(int from, int to) {
  std::vector<std::string> v;
  for (int i = from; i < to; ++i) v.push_back("ev_" + std::to_string(i));
  return v;
}

class AnalyticsClientTest : public ::testing::Test {
 protected:
  AnalyticsConfig Config(const std::string& endpoint) const {
    AnalyticsConfig c;
    c.endpoint = endpoint;
    c.batchSize = 3;
    c.retryInitialSeconds = 0.02;
    c.retryMaxSeconds = 0.1;
    c.requestTimeoutSeconds = 0.5;
    return c;
  }
  static void Track(AnalyticsClient& c, int from, int to) {
    for (const std::string& n : Names(from, to)) c.Track(n, {{n, "1"}});
  }
  fr::test::TempDir dir_;
  std::string path_ = dir_.Join("data/analytics.db");
};

TEST_F(AnalyticsClientTest, BatchesReachTheServerInOrderAndLeaveTheQueue) {
  if (!AnalyticsClient::CanUpload()) GTEST_SKIP() << "this build does not upload";
  LoopbackHttpServer server;
  ASSERT_TRUE(server.Start());
  {
    AnalyticsClient client(path_, Config(server.url()));
    client.Track("first_lunch", {{"first_lunch", "1"}});
    Track(client, 0, 6);
    ASSERT_TRUE(WaitFor([&] { return client.sent() == 7; }));
    EXPECT_EQ(client.queued(), 0);
  }
  const Received got = Parse(server.Bodies());
  std::vector<std::string> want = {"first_lunch"};
  for (const auto& n : Names(0, 6)) want.push_back(n);
  EXPECT_EQ(got.names, want);
  EXPECT_LE(got.largestBatch, 3u);
  EXPECT_EQ(std::set<int64_t>(got.ids.begin(), got.ids.end()).size(), 7u);
  const nlohmann::json first = nlohmann::json::parse(server.Bodies().front()).at("events").at(0);
  EXPECT_EQ(first.at("data"), (nlohmann::json{{"first_lunch", "1"}}));
  EXPECT_TRUE(DumpLines(path_).empty());
}

TEST_F(AnalyticsClientTest, EventsWaitOutAServerThatIsDownAcrossARestart) {
  if (!AnalyticsClient::CanUpload()) GTEST_SKIP() << "this build does not upload";
  LoopbackHttpServer server;
  ASSERT_TRUE(server.Start());
  const int port = server.port();
  const std::string url = server.url();
  server.Stop();  // nothing listens on the port now

  {
    AnalyticsClient client(path_, Config(url));
    Track(client, 0, 5);
    ASSERT_TRUE(WaitFor([&] { return client.failedUploads() >= 2; }));
    EXPECT_EQ(client.sent(), 0);
  }
  const std::vector<nlohmann::json> kept = DumpLines(path_);
  ASSERT_EQ(kept.size(), 5u);
  EXPECT_EQ(kept[4].at("name"), "ev_4");
  EXPECT_EQ(kept[4].at("data"), (nlohmann::json{{"ev_4", "1"}}));

  ASSERT_TRUE(server.Start(port));
  {
    AnalyticsClient client(path_, Config(url));
    Track(client, 5, 8);
    ASSERT_TRUE(WaitFor([&] { return client.sent() == 8; }));
    EXPECT_EQ(client.queued(), 0);
  }
  const Received got = Parse(server.Bodies());
  EXPECT_EQ(got.names, Names(0, 8));  // none lost, none twice, in order
  EXPECT_EQ(std::set<int64_t>(got.ids.begin(), got.ids.end()).size(), 8u);
  EXPECT_TRUE(DumpLines(path_).empty());
}

TEST_F(AnalyticsClientTest, BadAnswersKeepEveryEventAndNeverHoldTheCaller) {
  if (!AnalyticsClient::CanUpload()) GTEST_SKIP() << "this build does not upload";
  for (auto reply : {LoopbackHttpServer::Reply::ServerError, LoopbackHttpServer::Reply::Garbage,
                     LoopbackHttpServer::Reply::Slow}) {
    SCOPED_TRACE(static_cast<int>(reply));
    std::filesystem::remove_all(dir_.Join("data"));
    LoopbackHttpServer server;
    server.SetReply(reply);
    server.SetSlowSeconds(0.5);  // longer than the client's request timeout
    ASSERT_TRUE(server.Start());
    AnalyticsConfig c = Config(server.url());
    c.requestTimeoutSeconds = 0.2;
    AnalyticsClient client(path_, c);
    Track(client, 0, 4);
    ASSERT_TRUE(WaitFor([&] { return server.requests() >= 1; }));
    // The worker is in the middle of (or just past) a failing upload: tracking goes on.
    Track(client, 4, 10);
    ASSERT_TRUE(client.WaitStored(10.0));
    ASSERT_TRUE(WaitFor([&] { return client.failedUploads() >= 2; }));
    EXPECT_EQ(client.sent(), 0);
    EXPECT_EQ(client.queued(), 10);

    server.SetReply(LoopbackHttpServer::Reply::Ok);
    ASSERT_TRUE(WaitFor([&] { return client.sent() == 10; }));
    EXPECT_EQ(client.queued(), 0);
    // A slow answer the client gave up on may still have reached the server: the ids let it
    // drop the copy. Every event arrived.
    const Received got = Parse(server.Bodies());
    const std::set<std::string> names(got.names.begin(), got.names.end());
    EXPECT_EQ(names.size(), 10u);
    if (reply != LoopbackHttpServer::Reply::Slow) {
      EXPECT_EQ(got.names, Names(0, 10));
    }
  }
}

TEST_F(AnalyticsClientTest, ADamagedQueueFileIsSetAsideAndAFreshOneMade) {
  dir_.Write("data/analytics.db", std::string(8192, '\x5a'));
  {
    LogCapture log;
    {
      AnalyticsClient client(path_, Config(""));
      client.Track("after", {{"after", "1"}});
      ASSERT_TRUE(client.WaitStored(10.0));
    }
    EXPECT_TRUE(log.Contains("damaged"));
  }
  int aside = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir_.Join("data"))) {
    const std::string name = e.path().filename().string();
    if (name.rfind("analytics.db.broken-", 0) == 0) {
      ++aside;
      EXPECT_EQ(fr::test::TempDir::ReadAll(e.path().string()), std::string(8192, '\x5a'));
    }
  }
  EXPECT_EQ(aside, 1);
  const auto lines = DumpLines(path_);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].at("name"), "after");
}

TEST_F(AnalyticsClientTest, AFullQueueDropsTheOldestAndNothingIsSentWithoutAnEndpoint) {
  AnalyticsConfig c = Config("");
  c.maxQueuedEvents = 3;
  {
    AnalyticsClient client(path_, c);
    EXPECT_FALSE(client.uploading());
    Track(client, 0, 5);
    ASSERT_TRUE(client.WaitStored(10.0));
  }
  std::vector<std::string> names;
  for (const auto& l : DumpLines(path_)) names.push_back(l.at("name"));
  EXPECT_EQ(names, Names(2, 5));
  EXPECT_EQ(AnalyticsClient::Dump(dir_.Join("none.db"), stdout), 0);  // no file: nothing queued
  EXPECT_FALSE(std::filesystem::exists(dir_.Join("none.db")));
}

TEST_F(AnalyticsClientTest, AQueueThatCannotBeWrittenIsSaidSo) {
  dir_.Write("blocker", "a file where the data folder should be");
  LogCapture log;
  {
    AnalyticsClient client(dir_.Join("blocker/analytics.db"), Config(""));
    client.Track("a", {{"a", "1"}});
    EXPECT_FALSE(client.WaitStored(0.3));  // still held in memory, retried each second
    EXPECT_EQ(client.queued(), 0);
  }
  EXPECT_TRUE(log.Contains("cannot open the event queue"));
  EXPECT_TRUE(log.Contains("1 events could not be stored and are lost"));
}

TEST_F(AnalyticsClientTest, EndpointsAreCheckedAndTheirSecretsStayOutOfTheLog) {
  struct Case {
    const char* url;
    bool ok;
    const char* shown;
  };
  for (const Case& k : {Case{"https://user:s3cret@collect.example.com:8443/v1?key=s3cret", true,
                             "https://collect.example.com"},
                        Case{"HTTPS://Collect.Example.com/e", true, "https://collect.example.com"},
                        Case{"http://collect.example.com/e", false, "http://collect.example.com"},
                        Case{"http://127.0.0.1:8080/e", true, "http://127.0.0.1"},
                        Case{"ftp://127.0.0.1/e", false, "ftp://127.0.0.1"},
                        Case{"collect.example.com", false, "(unusable address)"}}) {
    SCOPED_TRACE(k.url);
    EXPECT_EQ(AnalyticsClient::AcceptableEndpoint(k.url), k.ok);
    EXPECT_EQ(AnalyticsClient::SafeEndpoint(k.url), k.shown);
  }
  if (!AnalyticsClient::CanUpload()) return;  // the rest is about uploads
  LogCapture log;
  {
    // Nothing listens there: the upload fails and is retried, and the log never shows the secret.
    AnalyticsConfig c = Config("https://user:s3cret@127.0.0.1:1/v1?key=s3cret");
    AnalyticsClient client(path_, c);
    client.Track("a", {{"a", "1"}});
    ASSERT_TRUE(WaitFor([&] { return client.failedUploads() >= 1; }));
  }
  EXPECT_TRUE(log.Contains("https://127.0.0.1"));
  EXPECT_FALSE(log.Contains("s3cret"));
}

// A build that cannot upload (no worker thread or no libcurl: the browser) keeps every event in
// the queue file for a build that can; without a worker each event is in the file as Track returns.
TEST_F(AnalyticsClientTest, ABuildThatCannotUploadKeepsEveryEventQueued) {
  if (AnalyticsClient::CanUpload()) GTEST_SKIP() << "this build uploads";
  LogCapture log;
  {
    AnalyticsClient client(path_, Config("https://collect.example.com/e"));
    EXPECT_FALSE(client.uploading());
    Track(client, 0, 4);
    if (!BackgroundWork::kThreads) {
      EXPECT_EQ(client.queued(), 4);
    }
    ASSERT_TRUE(client.WaitStored(10.0));
    EXPECT_EQ(client.sent(), 0);
  }
  EXPECT_TRUE(log.Contains("this build does not upload"));
  std::vector<std::string> names;
  for (const auto& l : DumpLines(path_)) names.push_back(l.at("name"));
  EXPECT_EQ(names, Names(0, 4));
  {
    AnalyticsClient again(path_, Config(""));  // a restart finds them all
    if (!BackgroundWork::kThreads) {
      EXPECT_EQ(again.queued(), 4);
    }
  }
}

}  // namespace
