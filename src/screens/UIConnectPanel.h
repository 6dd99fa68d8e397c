#pragma once
#include "platform/scene/ClassRegistryFwd.h"
#include "ui/BasePanel.h"

namespace fr {

// What the welcome panel's connect button opens. This build has no account service, so the
// card says so and its button goes back to the panel beneath.
class UIConnectPanel : public BasePanel {
 public:
  static constexpr const char* kMessage = "There is no account service in this build. Your progress is kept on this device.";

  void OnEnter() override;
  void CloseBtnClick();

  static void Reflect(Reflector<UIConnectPanel>& r);
};

}  // namespace fr
