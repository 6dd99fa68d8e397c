#pragma once
#include "platform/scene/Component.h"

namespace fr {

// Turns touches into the taxi's actions.
//
// Placeholder: the gesture handling is built later. The taxi controller already adds it to
// the taxi, so scenes and the controller agree on where it lives.
class PlayerInput : public Behaviour {};

}  // namespace fr
