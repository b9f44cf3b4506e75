#pragma once
// HeliControls: the helicopter kit's reading of the player's controls into action codes. On-screen
// (Mobile): the sticks' axes "Horizontal" and "Vertical" (move), "TurnForce" (yaw), "Shift" (climb and
// sink) and "Energy" (engine), the button "Fire2" held (fire) and "Fire1" pressed (next weapon down).
// Keyboard: the movement axes the keys feed ("Horizontal", "Vertical") and the keys Z / X (turn), Y / H
// (climb, sink), P / L (engine up, down), N held (fire), M and Tab pressed (weapon down, up) and C
// (brake): the keys the window's map gives the on-screen controls, meaning the same.
// What is held is read every physics step; what was pressed is a frame's (read it once a frame, so a
// press in a frame without a step, or with two, still counts once).
#include <cstdint>

#include "platform/kits/heli/ActionCode.h"

namespace sky {

class HeliControls {
  public:
    static constexpr float kDeadZone = 0.1f;  // a stick this close to the centre asks nothing
    // The codes of what is held: fills `out` (cleared first); never allocates once `out` has room for
    // every code.
    static void read(InputModelType type, ActionList& out);
    // The codes of what was pressed this frame, a bit each (1 << code).
    static uint32_t presses(InputModelType type);
};

}  // namespace sky
