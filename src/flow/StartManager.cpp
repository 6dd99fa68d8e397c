#include "flow/StartManager.h"

#include "platform/scene/SceneManager.h"

namespace fr {

namespace {
bool gStarted = false;
}

bool StartManager::Initialize() {
  if (gStarted) return false;
  gStarted = true;
  if (SceneManager::activeSceneName() == "LoadingScene") return false;
  SceneManager::LoadScene("LoadingScene");
  return true;
}

void StartManager::ResetForTests() { gStarted = false; }

}  // namespace fr
