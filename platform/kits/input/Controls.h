#pragma once
// The input kit: on-screen controls that feed the engine's named axes and buttons.
//
//   Joystick         a stick feeding two axes
//   VirtualButton    a held or tapped named button
#include "platform/kits/input/Joystick.h"
#include "platform/kits/input/VirtualButton.h"
