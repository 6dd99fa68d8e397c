#pragma once
#include <memory>

#include "core/ConfigCar.h"
#include "platform/scene/ClassRegistryFwd.h"
#include "ui/BasePanel.h"

namespace fr {

class Image;
class SkeletonGraphic;

// One cell of the garage's car list: the car's icon, its lock while it is not owned, the frame
// round the car on show, and the burst played when it is bought. A list cell, never pushed on
// the panel stack.
class UICarSelectItemPanel : public BasePanel {
 public:
  Image* imageCar = nullptr;
  Image* imageLock = nullptr;
  Image* imageSelect = nullptr;
  SkeletonGraphic* goArmUnlock = nullptr;

  // Shows the car of `data` ("Icons/" + its icon).
  void SetData(const ConfigCar& data);
  const ConfigCar* Data() const { return data_.get(); }
  // The lock mark is shown exactly when `isLock`.
  void IsUnlock(bool isLock);
  // The selection frame is drawn exactly when `isSelect`.
  void IsSelect(bool isSelect);
  void PlayeUnlockEffect();

  static void Reflect(Reflector<UICarSelectItemPanel>& r);

 private:
  std::shared_ptr<ConfigCar> data_;
};

}  // namespace fr
