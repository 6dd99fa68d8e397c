/*
 * Guards the launch's one-time setup with a flag: AtlasPages::Install runs even when
 * "LoadingScene" is already active and false is returned.
 */
#include "flow/StartManager.h"

#include "flow/AtlasPages.h"

#include "platform/scene/SceneManager.h"

namespace fr {

namespace {
bool gStarted = false;
}

bool StartManager::Initialize() {
  if (gStarted) return false;
  gStarted = true;
  AtlasPages::Install();
  if (SceneManager::activeSceneName() == "LoadingScene") return false;
  SceneManager::LoadScene("LoadingScene");
  return true;
}

void StartManager::ResetForTests() { gStarted = false; }

}  // namespace fr
