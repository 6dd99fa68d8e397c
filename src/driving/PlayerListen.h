#pragma once
#include "platform/scene/Component.h"

namespace fr {

// The taxi's trigger handler (crossings, traffic, gold, ramps, obstacles).
//
// Placeholder: the contact handling is built later. The taxi controller already adds it to
// the taxi, so scenes and the controller agree on where it lives.
class PlayerListen : public Behaviour {};

}  // namespace fr
