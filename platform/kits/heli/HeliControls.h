#pragma once
// HeliControls: the helicopter kit's reading of the player's controls into action codes, once a physics
// step. On-screen (Mobile): the sticks' axes "Horizontal" and "Vertical" (move), "TurnForce" (yaw),
// "Shift" (climb and sink) and "Energy" (engine), the button "Fire2" held (fire) and "Fire1" pressed
// (next weapon down). Keyboard: the movement axes the keys feed ("Horizontal", "Vertical") and the keys
// Z / X (turn), Y / H (climb, sink), P / L (engine up, down), N held (fire), M and Tab pressed (weapon
// down, up) and C (brake): the keys the window's map gives the on-screen controls, meaning the same.
#include "platform/kits/heli/ActionCode.h"

namespace sky {

class HeliControls {
  public:
    static constexpr float kDeadZone = 0.1f;  // a stick this close to the centre asks nothing
    // Fills `out` (cleared first); never allocates once `out` has room for every code.
    static void read(InputModelType type, ActionList& out);
};

}  // namespace sky
