#include "ui/UIBgSroll.h"

#include "platform/Time.h"
#include "platform/ui/RawImage.h"

namespace fr {

FR_REGISTER(UIBgSroll, Behaviour);

void UIBgSroll::Reflect(Reflector<UIBgSroll>&) {}

void UIBgSroll::Start() { ri = GetComponent<RawImage>(); }

void UIBgSroll::Update() {
  if (!ri) return;
  // The rectangle's other values are set to 1 each frame, y included, as the backgrounds are
  // authored for that.
  ri->SetUVRect({ri->uvRect().x - Time::deltaTime() / 20.0f, 1, 1, 1});
}

}  // namespace fr
