#pragma once
// UISkinSlotBase: the base of every shop slot, whatever kind of customization it shows, so
// code can hold slots of any kind alike (UISkinSlot<Def, Data> is the working one).

#include "engine/core/Behaviour.h"

namespace game {

class UISkinSlotBase : public engine::Behaviour {};

}  // namespace game
