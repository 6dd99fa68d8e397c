// The garage's buy and upgrade rules on small tables: car 0 has five levels (level n costs
// 100 n), car 1 three levels and car 2 two, 100 coins a level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameDataFixture.h"
#include "screens/CarPurchase.h"

namespace fr {
namespace {

using Kind = CarPurchase::Kind;
using Result = CarPurchase::Result;

class CarPurchaseTest : public test::GameDataTest {
 protected:
  void SetUp() override {
    GameDataTest::SetUp();
    FillDefaultTables();
    profile_ = &Relaunch();
  }
  PlayerPersistentData::PlayerData& Car(const char* id) { return *profile_->GetPlayerData(id); }
  PlayerPersistentData* profile_ = nullptr;
};

TEST_F(CarPurchaseTest, PaysTheWholePriceDownToTheLastCoinAndRefusesOneCoinShort) {
  struct Case {
    const char* car;
    int32_t lv, locked;
    float coins;
    Result result;
    float coinsAfter;
    int32_t lvAfter, lockedAfter;
  };
  // Buying costs the row at the car's level, upgrading the row of the level it goes to.
  const Case cases[] = {
      {"0", 1, 1, 200, Result::Upgraded, 0, 2, 1},
      {"0", 1, 1, 199, Result::NotEnoughCoins, 199, 1, 1},
      {"0", 4, 1, 501, Result::Upgraded, 1, 5, 1},
      {"1", 1, 0, 100, Result::Bought, 0, 1, 1},
      {"1", 1, 0, 99, Result::NotEnoughCoins, 99, 1, 0},
      {"1", 2, 0, 100, Result::Bought, 0, 2, 1},  // a purchase keeps the level the car has
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("car ") + c.car + " lv " + std::to_string(c.lv) + " with " + std::to_string(c.coins));
    auto& car = Car(c.car);
    car.lv = c.lv;
    car.locked = c.locked;
    profile_->SetCoins(c.coins);
    const CarPurchase::Offer offer = CarPurchase::For(car, c.coins);
    EXPECT_EQ(offer.affordable, c.result != Result::NotEnoughCoins);
    EXPECT_EQ(CarPurchase::Apply(car, *profile_, false), c.result);
    EXPECT_EQ(profile_->Coins(), c.coinsAfter);
    EXPECT_EQ(car.lv, c.lvAfter);
    EXPECT_EQ(car.locked, c.lockedAfter);
  }
}

TEST_F(CarPurchaseTest, APurchaseOrUpgradeIsSavedAtOnceAndAReadProfileHasIt) {
  profile_->SetCoins(300);
  ASSERT_EQ(CarPurchase::Apply(Car("1"), *profile_, false), Result::Bought);
  ASSERT_EQ(CarPurchase::Apply(Car("0"), *profile_, false), Result::Upgraded);
  EXPECT_EQ(profile_->Coins(), 0);
  PlayerPersistentData& again = Relaunch();
  EXPECT_EQ(again.Coins(), 0);
  EXPECT_EQ(again.GetPlayerData("1")->locked, 1);
  EXPECT_EQ(again.GetPlayerData("1")->lv, 1);
  EXPECT_EQ(again.GetPlayerData("0")->lv, 2);
}

TEST_F(CarPurchaseTest, AnUpgradeAdvancesTheUpgradeQuest) {
  profile_->SetCoins(1000);
  ASSERT_EQ(CarPurchase::Apply(Car("0"), *profile_, false), Result::Upgraded);
  EXPECT_EQ(*profile_->QuestState().Get("4"), static_cast<int32_t>(Constant::QuestState::Finished));
}

TEST_F(CarPurchaseTest, ACarAtItsTopLevelOffersNothingEvenForFree) {
  auto& car = Car("2");
  car.locked = 1;
  car.lv = 2;
  profile_->SetCoins(5000);
  EXPECT_EQ(CarPurchase::For(car, 5000).kind, Kind::MaxLevel);
  // The development mode pays nothing, but still may not raise a car past its rows.
  EXPECT_EQ(CarPurchase::Apply(car, *profile_, true), Result::Refused);
  EXPECT_EQ(CarPurchase::Apply(car, *profile_, false), Result::Refused);
  EXPECT_EQ(car.lv, 2);
  EXPECT_EQ(profile_->Coins(), 5000);
  // One level below the top, the development mode upgrades without paying.
  car.lv = 1;
  EXPECT_EQ(CarPurchase::Apply(car, *profile_, true), Result::Upgraded);
  EXPECT_EQ(car.lv, 2);
  EXPECT_EQ(profile_->Coins(), 5000);
}

TEST_F(CarPurchaseTest, ACarTheTablesNoLongerHaveIsNeitherSoldNorChanged) {
  // The profile was read with three cars; the tables now lack car 2 and car 1's second level.
  ConfigList cars;
  for (int lv = 1; lv <= 5; ++lv) cars.push_back(test::Car("0", lv));
  cars.push_back(test::Car("1", 1));
  SetTables(cars, {}, {}, {});
  profile_->SetCoins(5000);
  auto& gone = Car("2");
  EXPECT_EQ(CarPurchase::For(gone, 5000).kind, Kind::Unavailable);
  EXPECT_EQ(CarPurchase::Apply(gone, *profile_, false), Result::Refused);
  EXPECT_EQ(gone.locked, 0);
  auto& half = Car("1");
  half.locked = 1;
  EXPECT_EQ(CarPurchase::For(half, 5000).kind, Kind::Unavailable) << "no row for the level it would go to";
  EXPECT_EQ(CarPurchase::Apply(half, *profile_, false), Result::Refused);
  EXPECT_EQ(half.lv, 1);
  EXPECT_EQ(profile_->Coins(), 5000);
}

}  // namespace
}  // namespace fr
