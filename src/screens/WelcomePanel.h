#pragma once
#include "platform/scene/ClassRegistryFwd.h"
#include "ui/BasePanel.h"

namespace fr {

// The welcome card of the panel set: a greeting and a connect button, which opens the connect
// panel (this build has no account service; that panel says so).
class WelcomePanel : public BasePanel {
 public:
  void OnEnter() override;
  void OnExit() override;
  void OnPause() override;
  void OnResume() override;

  void ConnectButonOnClick();
  // The card's close button: back to the panel beneath.
  void CloseBtnClick();

  static void Reflect(Reflector<WelcomePanel>& r);
};

}  // namespace fr
