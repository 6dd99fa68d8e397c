/*
 * Fills one car cell with its picture, lock mark and selection frame and plays its unlock burst,
 * skipping whichever of these parts the template left unset.
 */
#include "screens/UICarSelectItemPanel.h"

#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/skeletal/SkeletonGraphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteRegistry.h"

namespace fr {

FR_REGISTER(UICarSelectItemPanel, BasePanel);

void UICarSelectItemPanel::Reflect(Reflector<UICarSelectItemPanel>& r) {
  r.Field("imageCar", &UICarSelectItemPanel::imageCar)
      .Field("imageLock", &UICarSelectItemPanel::imageLock)
      .Field("imageSelect", &UICarSelectItemPanel::imageSelect)
      .Field("goArmUnlock", &UICarSelectItemPanel::goArmUnlock)
      .Method("PlayeUnlockEffect", &UICarSelectItemPanel::PlayeUnlockEffect);
}

void UICarSelectItemPanel::SetData(const ConfigCar& data) {
  // The cell keeps its own copy of the row, so Data() does not depend on how long the caller's row
  // lives.
  data_ = std::make_shared<ConfigCar>(data);
  // A row without an icon keeps the template's picture.
  if (imageCar && data.icon) imageCar->SetSprite(SpriteRegistry::Get("Icons/" + *data.icon));
}

// A setter despite its name: true puts the lock on, false takes it off.
void UICarSelectItemPanel::IsUnlock(bool isLock) {
  if (imageLock) imageLock->gameObject()->SetActive(isLock);
}

void UICarSelectItemPanel::IsSelect(bool isSelect) {
  // Only the image component is switched; its object's active state is left alone.
  if (imageSelect) imageSelect->SetEnabled(isSelect);
}

void UICarSelectItemPanel::PlayeUnlockEffect() {
  if (goArmUnlock) goArmUnlock->SetAnimation(0, "newAnimation", false);
}

}  // namespace fr
