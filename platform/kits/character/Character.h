#pragma once
// The character kit: what the game may use of the hero's and the AI characters' controller.
//
//   HeroController   the hero's movement, health and death
#include "platform/kits/character/HeroController.h"
