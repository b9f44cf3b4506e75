#pragma once
// HelicopterPlayerController: the player's helicopter. After each step of its flight model it shows the
// engine: rotors spun by the engine force, exhaust while it runs, the engine's pitch, and dust on the
// ground below. The player's action codes also go to its weapon rack. The boarding zone under it shows the
// enter button to the hero.
#include "platform/kits/heli/PlayerController.h"

namespace sky {

class DustController;
class ExhaustController;
class HelicopterSoundController;
class RotorController;
class WeaponController;

class HelicopterPlayerController : public PlayerController {
    SKY_COMPONENT(HelicopterPlayerController, PlayerController)
  public:
    static constexpr float kMainRotorGain = 40, kSubRotorGain = 20;  // degrees a second per unit of force

    Handle<DustController> DustAirController;
    Handle<sky::ExhaustController> ExhaustController;
    Handle<HelicopterSoundController> HelicopterSound;
    Handle<RotorController> MainRotorController;
    Handle<RotorController> SubRotorController;
    Handle<sky::WeaponController> WeaponController;
    Handle<Object> enterHeliBtn;

    static void reflect(Reflector<HelicopterPlayerController>& r);

    void Initialize() override;
    void Processing() override;
    void OnKeyPressed(const ActionList& codes) override;
    void Visualize();

    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;
};

}  // namespace sky
