/*
 * Pushes the splash panel onto the shared UI manager's stack when the component starts.
 */
#include "screens/Test.h"

#include "platform/scene/ClassRegistry.h"
#include "ui/UIManager.h"

namespace fr {

FR_REGISTER(Test, Behaviour);

void Test::Reflect(Reflector<Test>&) {}

void Test::Start() { UIManager::GetInstance()->PushPanel(UIPanelType::SPLASH_PANEL); }

}  // namespace fr
