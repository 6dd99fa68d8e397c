#include "screens/CarPurchase.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/GlobalStaticData.h"
#include "platform/Log.h"

namespace fr {

CarPurchase::Offer CarPurchase::For(const PlayerData& car, float coins) {
  Offer o;
  o.now = GlobalStaticData::GetCarStaticData(car.carId, car.lv);
  const bool owned = car.locked == 1;
  o.next = owned ? GlobalStaticData::GetCarStaticData(car.carId, std::min(car.lv + 1, car.maxLv)) : o.now;
  if (!o.now || !o.next) {
    o.kind = Kind::Unavailable;
    return o;
  }
  if (owned && car.lv >= car.maxLv) {
    o.kind = Kind::MaxLevel;
    return o;
  }
  o.kind = owned ? Kind::Upgrade : Kind::Buy;
  // Prices are paid in whole coins; a fraction in the table is dropped, as the payment drops it.
  o.price = static_cast<int32_t>(std::trunc(o.next->price));
  o.affordable = coins >= static_cast<float>(o.price);
  return o;
}

CarPurchase::Result CarPurchase::Apply(PlayerData& car, PlayerPersistentData& profile, bool free) {
  const Offer o = For(car, profile.Coins());
  if (o.kind == Kind::MaxLevel || o.kind == Kind::Unavailable) {
    // Raising a car past its top level would save a level the table has no row for.
    Log::Warning("garage: car " + car.carId + " at level " + std::to_string(car.lv) + " of " +
                 std::to_string(car.maxLv) + " has nothing to buy");
    return Result::Refused;
  }
  if (!free && !profile.CoinsOperation(-o.price)) return Result::NotEnoughCoins;
  if (o.kind == Kind::Buy) {
    car.locked = 1;
  } else {
    car.CarUpdate();
  }
  profile.Save();
  return o.kind == Kind::Buy ? Result::Bought : Result::Upgraded;
}

}  // namespace fr
