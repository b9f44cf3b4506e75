/*
 * Fires and switches a rack of launchers through one selected index. Creation fills an empty rack
 * from the children and copies the target tags and crosshair setting to every launcher. Shots
 * requested by action codes, reflected calls or the held gun all end in `Shoot` on the launcher at
 * `CurrentWeapon`.
 */
#include "game/vehicles/WeaponController.h"

namespace sky {

SKY_REGISTER(WeaponController)

void WeaponController::reflect(Reflector<WeaponController>& r) {
    using W = WeaponController;
    r.field("TargetTag", &W::TargetTag)
        .field("Weapons", &W::Weapons)
        .field("CurrentWeapon", &W::CurrentWeapon)
        .field("ShowCrosshair", &W::ShowCrosshair)
        .field("isGun", &W::isGun)
        .method("SwitchWeapon", &W::SwitchWeapon)
        .method("SwitchWeaponUp", &W::SwitchWeaponUp)
        .method("SwitchWeaponDown", &W::SwitchWeaponDown)
        .method("GetCurrentWeapon", &W::currentWeapon)
        .method("ActivateCurrentWeapon", &W::ActivateCurrentWeapon)
        .method("LaunchWeapon", static_cast<void (W::*)()>(&W::LaunchWeapon))
        .method("LaunchWeaponAt", &W::launchWeaponAt)
        .method("shootGun", &W::shootGun)
        .method("shootRocket", &W::shootRocket);
}

void WeaponController::onCreate() {
    if (Weapons.empty()) {
        std::vector<Launcher*> found;
        object().getComponentsInChildren(found, true);
        for (Launcher* l : found) Weapons.emplace_back(l);
    }
    for (const Handle<Launcher>& h : Weapons)
        if (Launcher* l = h.get()) {
            l->TargetTag = TargetTag;
            l->ShowCrosshair = ShowCrosshair;
        }
    if (!Weapons.empty()) SwitchWeapon(0);
}

void WeaponController::onStart() {
    SwitchWeapon(0);
}

// Returns null for an index outside the rack, so callers test the result instead of the index.
Launcher* WeaponController::at(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= Weapons.size()) return nullptr;
    return Weapons[static_cast<size_t>(index)].get();
}

void WeaponController::SwitchWeapon(int current) {
    // Must come before the index changes, because `ActivateCurrentWeapon` acts on whatever
    // `CurrentWeapon` names at that moment.
    ActivateCurrentWeapon(false);
    // With three launchers, 3 wraps to 0 and -1 to 2.
    const int n = static_cast<int>(Weapons.size());
    // An empty rack selects nothing rather than indexing past its end.
    CurrentWeapon = n == 0 ? 0 : current < 0 ? n - 1 : current >= n ? 0 : current;
    ActivateCurrentWeapon(true);
    OnChangeCurrentWeapon.raise();
}

void WeaponController::SwitchWeaponUp() {
    SwitchWeapon(CurrentWeapon + 1);
}

void WeaponController::SwitchWeaponDown() {
    SwitchWeapon(CurrentWeapon - 1);
}

Launcher* WeaponController::GetCurrentWeapon() const {
    return at(CurrentWeapon);
}

void WeaponController::ActivateCurrentWeapon(bool active) {
    if (Launcher* l = at(CurrentWeapon)) l->OnActive = active;
}

void WeaponController::LaunchWeapon() {
    if (Launcher* l = at(CurrentWeapon)) l->Shoot();
}

void WeaponController::LaunchWeapon(int index) {
    CurrentWeapon = index;
    LaunchWeapon();
}

// Fires nothing itself; the shots come from `onPhysicsStep` for as long as `isGun` stays true.
void WeaponController::shootGun(bool value) {
    isGun = value;
    CurrentWeapon = 0;
}

void WeaponController::shootRocket() {
    CurrentWeapon = 1;
    LaunchWeapon();
}

void WeaponController::onPhysicsStep() {
    if (isGun) LaunchWeapon();
}

void WeaponController::ApplyPhysicActions(const ActionList& actions) {
    // Codes are handled in list order, so a switch placed ahead of a fire decides which launcher
    // shoots.
    for (ActionCode c : actions) {
        switch (c) {
            case ActionCode::WeaponFire:
                LaunchWeapon();
                break;
            case ActionCode::WeaponSwitchDown:
                SwitchWeapon(CurrentWeapon - 1);
                break;
            case ActionCode::WeaponSwitchUp:
                SwitchWeapon(CurrentWeapon + 1);
                break;
            default:
                break;
        }
    }
}

}  // namespace sky
