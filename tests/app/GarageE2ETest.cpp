// The garage in the real game: a returning player with exactly enough coins opens it from the
// menu's dock, upgrades the car in use, swipes to the next car and buys it with the last coins;
// a second launch on the same data folder finds both, and the coins spent.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/EncryptedPrefs.h"
#include "platform/Prefs.h"
#include "support/Launch.h"

namespace fr {
namespace {

using test::EventLines;
using test::Launch;
using test::Outcome;

// What the garage showed, in order: "car lv owned|locked offer button usable|unusable".
std::vector<std::string> GarageViews(const std::string& out) {
  std::vector<std::string> views;
  for (const auto& e : EventLines(out)) {
    if (e.value("event", "") != "garage") continue;
    views.push_back(e["car"].get<std::string>() + " LV " + std::to_string(e["lv"].get<int>()) +
                    (e["owned"].get<bool>() ? " owned " : " locked ") + e.value("offer", "-") + " " +
                    e["button"].get<std::string>() + (e["usable"].get<bool>() ? " usable" : " unusable"));
  }
  return views;
}

std::vector<double> CoinEvents(const std::string& out) {
  std::vector<double> coins;
  for (const auto& e : EventLines(out)) {
    if (e.value("event", "") == "coins") coins.push_back(e["coins"].get<double>());
  }
  return coins;
}

class GarageE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "fr_garage_" + std::to_string(::getpid());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The store of the data folder, opened in this process while no game runs on it.
  template <class F>
  void WithStore(F f) {
    ASSERT_TRUE(Prefs::Open(dir_));
    EncryptedPrefs::ResetCache();
    f();
    EncryptedPrefs::Save();
    Prefs::Close();
    EncryptedPrefs::ResetCache();
  }
  Outcome Play(const std::string& name, const std::string& script) {
    const std::string file = dir_ + "/" + name + ".jsonl";
    std::ofstream(file) << script;
    return Launch("--headless --data-dir " + dir_ + " --ui-script " + file);
  }
  std::string dir_;
};

TEST_F(GarageE2ETest, BuyAndUpgradeWithTheLastCoinsAndFindBothAfterARestart) {
  // A returning player (the tutorial done) with the price of an upgrade (400) and of the
  // second car (3000), to the coin.
  WithStore([] {
    EncryptedPrefs::SetInt("playerExp", 1000);
    EncryptedPrefs::SetInt("guide", 21);
    EncryptedPrefs::SetInt("guideTurnBack", 4);
    EncryptedPrefs::SetFloat("coins", 3400);
  });
  // Taps on the buttons where they are on screen; the swipe drags the car list one cell left.
  const std::string garage = R"({"t": 1, "touch": "tap", "on": "Canvas/UITopPanel/Btn3"})";
  Outcome first = Play("first", garage + "\n" + R"(
{"t": 2, "touch": "tap", "on": "Canvas/UICarSelectPanel/PanelCarInfo/BtnUp"}
{"t": 3, "touch": "swipe", "from": [700, 980], "to": [400, 980], "ms": 700}
{"t": 5, "touch": "tap", "on": "Canvas/UICarSelectPanel/PanelCarInfo/BtnUp"}
)");
  ASSERT_EQ(first.code, 0) << first.out;
  EXPECT_NE(first.out.find(R"("push":"CAR_SELECT_PANEL")"), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("car 0 raised from level 1 to 2; coins left 3000"), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("bought car 1 at level 1; coins left 0"), std::string::npos) << first.out;
  // Every last coin buys: each button was usable with exactly its price in hand.
  EXPECT_EQ(GarageViews(first.out), (std::vector<std::string>{
                                         "0 LV 1 owned LEVEL UP 400 usable",
                                         "0 LV 2 owned LEVEL UP 800 usable",
                                         "1 LV 1 locked BUY 3000 usable",
                                         "1 LV 1 owned LEVEL UP 900 unusable",
                                     }))
      << first.out;
  const std::vector<double> spent = CoinEvents(first.out);
  ASSERT_FALSE(spent.empty()) << first.out;
  EXPECT_EQ(spent.front(), 3400);
  EXPECT_EQ(spent.back(), 0);

  // The restart: the garage opens on the car just bought (the car in use), with both saved.
  Outcome second = Play("second", garage + "\n" + R"(
{"t": 2, "touch": "tap", "on": "Canvas/UICarSelectPanel/BtnPrev"}
)");
  ASSERT_EQ(second.code, 0) << second.out;
  EXPECT_NE(second.out.find("cars: 0 LV 2 owned, 1 LV 1 owned, 2 LV 1 locked, 3 LV 1 locked, in use 1, coins 0"),
            std::string::npos)
      << second.out;
  EXPECT_EQ(GarageViews(second.out), (std::vector<std::string>{
                                          "1 LV 1 owned LEVEL UP 900 unusable",
                                          "0 LV 2 owned LEVEL UP 800 unusable",
                                      }))
      << second.out;
  EXPECT_EQ(CoinEvents(second.out).front(), 0);
  WithStore([] {
    EXPECT_EQ(EncryptedPrefs::GetInt("0_lv", -1), 2);
    EXPECT_EQ(EncryptedPrefs::GetInt("1_lock", -1), 1);
    EXPECT_EQ(EncryptedPrefs::GetFloat("coins", -1), 0);
    // The arrow showed car 0 again, which is owned: it is the car in use from then on.
    EXPECT_EQ(EncryptedPrefs::GetString("currentCarId", ""), "0");
  });
}

}  // namespace
}  // namespace fr
