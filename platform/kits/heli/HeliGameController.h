#pragma once
// HeliGameController: puts the player's helicopter into the scene and binds the display to it. On its
// first frame it takes `player` as placed in the scene or, when none is, makes one from `playerPrefab` at
// `spawnPoint` (else at its own place); then the display's SetPlayer and the instruments bound to its
// flight model. When the player is destroyed, or this controller is, the display's DeletePlayer and the
// instruments let go.
//
//   playerPrefab, spawnPoint   what to make the player from, and where
//   player                     the player's controller
//   display                    the screen to bind
//   readout                    the instruments to bind
#include "platform/engine/core/Component.h"
#include "platform/kits/heli/FlightReadout.h"
#include "platform/kits/heli/PlayerController.h"
#include "platform/kits/heli/PlayerDisplay.h"

namespace sky {

class HeliGameController : public Component {
    SKY_COMPONENT(HeliGameController, Component)
  public:
    Handle<Object> playerPrefab;
    Handle<Object> spawnPoint;
    Handle<PlayerController> player;
    Handle<PlayerDisplay> display;
    Handle<FlightReadout> readout;

    static void reflect(Reflector<HeliGameController>& r);

    void createPlayer();  // the player as above, bound; nothing if one is bound already
    void deletePlayer();  // unbind (the helicopter stays)

    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

  private:
    bool bound_ = false;
};

}  // namespace sky
