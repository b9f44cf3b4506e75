#pragma once
// The character kit: what the game may use of the hero's and the AI characters' controller.
//
//   AiCharacter      an enemy character ("Enemy2"): health, chasing and striking on the mesh, its death
//   HeroController   the hero's movement (dynamic capsule), jump, health, hit reaction, kick and death
//   FollowCamera     the hero's third-person camera: orbit from look input, distance, pulled in by walls
//   KickHitBox       the kick's trigger: "kickDamage" to each "Enemy" it touches
//   Ragdoll          bodies, colliders and joints on a rig's bones, kinematic until a hit frees them
//   Thrower          throws a copy of a template (a grenade) from the hero on a virtual button
//   DamageShot       a shot flying straight that hands its damage record to the character it meets
#include "platform/kits/character/AiCharacter.h"
#include "platform/kits/character/DamageShot.h"
#include "platform/kits/character/FollowCamera.h"
#include "platform/kits/character/HeroController.h"
#include "platform/kits/character/KickHitBox.h"
#include "platform/kits/character/Ragdoll.h"
#include "platform/kits/character/Thrower.h"
