/*
 * Fills one button of the stage wheel from its stage record and keeps that record for others to
 * read. The id and cost are written for each stage; difficulty, frame and picture only for types
 * other than 1. The lock is separate state, so refilling a button does not change it.
 */
#include "screens/UIStageItem.h"

#include "core/ConfigClass.h"
#include "core/Constant.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteRegistry.h"
#include "platform/ui/Text.h"
#include "screens/StageSelectRules.h"

namespace fr {

FR_REGISTER(UIStageItem, Behaviour);

void UIStageItem::Reflect(Reflector<UIStageItem>& r) {
  r.Field("index", &UIStageItem::index)
      .Field("expendText", &UIStageItem::expendText)
      .Field("difficultyText", &UIStageItem::difficultyText)
      .Field("imgIcon", &UIStageItem::imgIcon)
      .Field("lockMark", &UIStageItem::lockMark);
}

Button* UIStageItem::button() const { return gameObject()->GetComponent<Button>(); }

void UIStageItem::OnSetStageData(std::shared_ptr<ConfigStage> stage) {
  stageConfig = std::move(stage);
  // The member is already replaced here, so a null record clears stageConfig while the old texts
  // stay.
  if (!stageConfig) return;
  if (Text* t = index.get()) t->SetText(ConfigClass::Text(stageConfig->id));
  if (Text* t = expendText.get()) t->SetText(ConfigClass::Text(stageConfig->expend));
  // For type 1 the button's own frame and picture are left untouched.
  if (StageSelectRules::TypeOf(*stageConfig) == 1) return;

  // A blank or unknown difficulty (logged by DifficultyOf) gets no name and the plain frame, so a
  // button refilled on a later visit never keeps another stage's frame.
  const int32_t d = StageSelectRules::DifficultyOf(*stageConfig);
  const size_t frame = d >= 0 ? static_cast<size_t>(d) : 0;
  if (Text* t = difficultyText.get()) t->SetText(d >= 0 ? Constant::stageDifficultName[frame] : "");
  if (Image* own = gameObject()->GetComponent<Image>())
    own->SetSprite(SpriteRegistry::Get("Icons/" + Constant::stageDifficultIcon[frame]));
  if (Image* icon = imgIcon.get()) {
    std::string name = ConfigClass::Text(stageConfig->icon);
    // "harbor.png" becomes "harbor". The length test comes first because size() is unsigned and
    // the subtraction would wrap on a shorter name.
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".png") == 0) name.resize(name.size() - 4);
    icon->SetSprite(SpriteRegistry::Get("Icons/stage/" + name));
  }
}

// The flag is kept even when there is no lockMark to show, so locked() still answers correctly.
void UIStageItem::SetLocked(bool locked) {
  locked_ = locked;
  if (GameObject* mark = lockMark.get()) mark->SetActive(locked);
}

}  // namespace fr
