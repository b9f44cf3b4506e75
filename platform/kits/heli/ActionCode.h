#pragma once
// The helicopter's input values: what the player asks of it this physics step. The flight model reads all
// of them; a weapon rack reads the last three.
#include <vector>

namespace sky {

enum class ActionCode : int {
    SpeedUpPressed = 0,  // climb
    SpeedDownPressed,    // sink
    ForwardPressed,
    BackPressed,
    LeftPressed,
    RightPressed,
    TurnLeftPressed,
    TurnRightPressed,
    GunTurmPressed,
    EngineUpSpeedPressed,
    EngineDownSpeedPressed,
    SlowTransform,  // brake: bleed off the drift
    WeaponFire,
    WeaponSwitchDown,
    WeaponSwitchUp,
    Count
};

using ActionList = std::vector<ActionCode>;

// Which controls the input model reads: the on-screen sticks and buttons, or the keyboard.
enum class InputModelType : int { Mobile = 0, Keyboard = 1 };

}  // namespace sky
