#include "flow/SoundManager.h"

namespace fr {

SoundManager& SoundManager::Get() {
  static SoundManager instance;
  return instance;
}

}  // namespace fr
