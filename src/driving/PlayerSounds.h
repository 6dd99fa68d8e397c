#pragma once
#include "platform/scene/Component.h"

namespace fr {

// Marks the taxi as the object that carries the player's sounds; the sounds themselves are
// played by name through the sound manager, so the component has no behaviour of its own.
class PlayerSounds : public Behaviour {};

}  // namespace fr
