#pragma once
#include <memory>
#include <string>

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
//
// In the browser a map's content may have to be downloaded first (WebPackages): the bar then
// shows the download for its first half and the scene's build for the rest. A download that
// fails puts up an alert: its button (RETRY) tries again, closing it goes back to the menus.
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

  // The alert's words when a map cannot be downloaded.
  static constexpr const char* kDownloadFailedText =
      "Could not download the map. Check the connection and retry, or close for the menu.";

  static void Reflect(Reflector<UISplashPanel>& r);

 private:
  void ShowDownloadFailed();
  void ShowBar(float p);

  std::string fetching_;     // the package being downloaded, while it is
  bool downloaded_ = false;  // the scene's build fills the second half of the bar
  bool retry_ = false;       // the failure alert's button was pressed
};

}  // namespace fr
