#pragma once
// WeaponController: the weapon rack. It holds its launchers in order (`Weapons`; found among its children
// when not set), keeps one selected (`CurrentWeapon`, wrapping round at both ends; the selected launcher is
// `OnActive`), fires it on the player's action codes and the on-screen buttons, and raises
// `OnChangeCurrentWeapon` after every switch. Holding the gun button fires weapon 0 every physics step, as
// fast as its launcher's interval allows.
#include <string>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Event.h"
#include "platform/kits/heli/ActionCode.h"
#include "platform/kits/weapons/Weapons.h"

namespace sky {

class WeaponController : public Component {
    SKY_COMPONENT(WeaponController, Component)
  public:
    std::vector<std::string> TargetTag{"Enemy", "Enemy2", "target"};
    std::vector<Handle<Launcher>> Weapons;
    int32_t CurrentWeapon = 0;
    bool ShowCrosshair = false;
    Event<> OnChangeCurrentWeapon;
    bool isGun = false;

    static void reflect(Reflector<WeaponController>& r);

    void SwitchWeapon(int current);
    void SwitchWeaponUp();
    void SwitchWeaponDown();
    Launcher* GetCurrentWeapon() const;
    void ActivateCurrentWeapon(bool active);
    void LaunchWeapon();
    void LaunchWeapon(int index);
    void shootGun(bool value);
    void shootRocket();
    void ApplyPhysicActions(const ActionList& actions);

    void onCreate() override;
    void onStart() override;
    void onPhysicsStep() override;

  private:
    void launchWeaponAt(int index) { LaunchWeapon(index); }
    Handle<Launcher> currentWeapon() const { return GetCurrentWeapon(); }
    Launcher* at(int index) const;
};

}  // namespace sky
