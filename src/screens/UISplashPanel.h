#pragma once
#include <memory>

#include "platform/scene/ClassRegistryFwd.h"
#include "platform/scene/Routine.h"
#include "ui/BasePanel.h"

namespace fr {

class AsyncOperation;
class Image;
class Text;
class Transform;

// The panel of the scene "Splash", which sits between every two scenes after the loading
// screen: it loads GlobalStaticData::curSceneName in the background while a bar fills and a
// little car drives along it. A stage run about to begin gets a fresh run record first.
class UISplashPanel : public BasePanel {
 public:
  Text* loadingText = nullptr;
  Image* loadingImage = nullptr;
  Transform* tCar = nullptr;
  Image* light = nullptr;
  std::shared_ptr<AsyncOperation> operation;
  float fStartX = -480;

  // The car picture's local x at progress p (0 to 1): from fStartX over 960 units.
  float CarX(float p) const { return fStartX + p * 960.0f; }

  void Start() override;
  void Update() override;

  Routine loadScene();

  static void Reflect(Reflector<UISplashPanel>& r);
};

}  // namespace fr
