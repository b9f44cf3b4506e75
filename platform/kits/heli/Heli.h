#pragma once
// The helicopter kit: a player's helicopter and the behaviour manager its flight runs under.
//
//   ActionCode, ActionList   what the player asks of the helicopter in a physics step (15 codes)
//   HeliControls             the on-screen controls or the keyboard read into action codes
//   ActionSource             hands out the codes every physics step (the game's input controller)
//   FlightModel              engine force, lift, tilt and movement from the codes; the ground below
//   PlayerController         base of a player's helicopter: listens to a source, steps its model
//   RotorController          a rotor spun at 0..3000 degrees a second
//   DustController           dust raised on the ground under the downwash
//   PlayerDisplay            a screen bound to the player (the game's HUD)
//   FlightReadout            the instruments: engine, lift, climb and height as text
//   HeliGameController       puts the player's helicopter in and binds the display to it
//   BehaviourManager         the current behaviour, the temporary lock, the stick, sprint, turning, levelling
//   BehaviourBase            one behaviour of the manager (the game's fly behaviour)
#include "platform/kits/heli/ActionCode.h"
#include "platform/kits/heli/ActionSource.h"
#include "platform/kits/heli/BehaviourBase.h"
#include "platform/kits/heli/BehaviourManager.h"
#include "platform/kits/heli/DustController.h"
#include "platform/kits/heli/FlightModel.h"
#include "platform/kits/heli/FlightReadout.h"
#include "platform/kits/heli/HeliControls.h"
#include "platform/kits/heli/HeliGameController.h"
#include "platform/kits/heli/PlayerController.h"
#include "platform/kits/heli/PlayerDisplay.h"
#include "platform/kits/heli/RotorController.h"
