#pragma once
// PlayerDisplay: a screen that shows a player's helicopter (the game's HUD derives from it); the game
// controller binds it to each new player and unbinds it when the player goes.
#include "platform/engine/core/Component.h"

namespace sky {

class PlayerController;

class PlayerDisplay : public Component {
    SKY_COMPONENT(PlayerDisplay, Component)
  public:
    virtual void SetPlayer(PlayerController& /*player*/) {}
    virtual void DeletePlayer(PlayerController* /*player, null once destroyed*/) {}
};

}  // namespace sky
