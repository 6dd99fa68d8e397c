#pragma once
#include <cstdint>
#include <memory>

#include "core/ConfigCar.h"
#include "core/PlayerPersistentData.h"

namespace fr {

// What the garage's one button offers for a car, and carrying it out: a car not owned is bought
// at the price of the level it has; an owned car is raised one level for the price of the next
// level's row, until its top level. The panel shows an offer and calls Apply; the rules live
// here so that they can be checked without a screen.
class CarPurchase {
 public:
  using PlayerData = PlayerPersistentData::PlayerData;

  enum class Kind {
    Buy,          // not owned yet
    Upgrade,      // owned, below its top level
    MaxLevel,     // owned, at its top level: nothing to buy
    Unavailable,  // the car table has no row for this car at the level asked (a damaged profile)
  };

  struct Offer {
    Kind kind = Kind::Unavailable;
    std::shared_ptr<ConfigCar> now;   // the car as it is
    std::shared_ptr<ConfigCar> next;  // what the button would give (the same row for a purchase)
    int32_t price = 0;                // whole coins
    bool affordable = false;          // the coins cover the price (spending every last coin is fine)
  };

  enum class Result { Bought, Upgraded, NotEnoughCoins, Refused };

  // The offer for `car` with `coins` in hand.
  static Offer For(const PlayerData& car, float coins);
  // Pays (unless `free`, the development mode) and buys or upgrades `car`, then saves the whole
  // profile. Refused (nothing changes) at the top level or when the table lacks the rows;
  // NotEnoughCoins (nothing changes) when the coins fall short.
  static Result Apply(PlayerData& car, PlayerPersistentData& profile, bool free);
};

}  // namespace fr
