/*
 * Aims a turret and barrel from two input axes and runs the fire and reload cycle of a missile.
 * toggleRocket sets the shared GameConstants::isRocket flag, which bars another shot; onFrame then
 * calls recharge, which fills the bar, clears the flag and enables the button again. Trigger
 * callbacks separately show and hide the boarding button.
 */
#include "game/vehicles/TankTurretController.h"

#include <algorithm>

#include "game/state/GameConstants.h"
#include "platform/engine/core/Input.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"

namespace sky {

SKY_REGISTER(TankTurretController)

void TankTurretController::reflect(Reflector<TankTurretController>& r) {
    using T = TankTurretController;
    r.field("h1", &T::h1)
        .field("v1", &T::v1)
        .field("rotationSpeed", &T::rotationSpeed)
        .field("turret", &T::turret)
        .field("gunPipe", &T::gunPipe)
        .field("missileProgressBar", &T::missileProgressBar)
        .field("missileLoadingBar", &T::missileLoadingBar)
        .field("radialBarCheck", &T::radialBarCheck)
        .field("missileObj", &T::missileObj)
        .field("missileSP", &T::missileSP)
        .field("missileBtn", &T::missileBtn)
        .field("enterTankBtn", &T::enterTankBtn)
        .field("laser", &T::laser)
        .method("toggleRocket", &T::toggleRocket)
        .method("restoreRocket", &T::restoreRocket)
        .method("moveTurret", &T::moveTurret);
}

namespace {
AxisId cameraX() {
    // The axis is looked up by name on the first call only; later frames reuse the id.
    static const AxisId id = Input::axisId("Camera X");
    return id;
}
AxisId cameraY() {
    static const AxisId id = Input::axisId("Camera Y");
    return id;
}
void setInteractable(const Handle<Object>& o, bool on) {
    if (Object* obj = o.get())
        if (Button* b = obj->getComponent<Button>()) b->interactable = on;
}
}  // namespace

// Works on the 0 to 360 scale, where a small negative pitch reads as just under 360. With limits
// -20 and 5, an angle of -30 becomes 330 and is raised to 340, while 10 is cut to 5. The split at
// 180 decides which limit applies.
float TankTurretController::ClampAngle(float angle, float from, float to) {
    if (angle < 0) angle += 360;
    if (angle > 180) return std::max(angle, from + 360);
    return std::min(angle, to);
}

void TankTurretController::toggleRocket(int val) {
    // Only the value 1 fires, and a shot already recharging blocks the next one.
    if (val != 1 || GameConstants::isRocket) return;
    setInteractable(missileBtn, false);
    radialBarCheck = false;
    if (const Object* tmpl = missileObj.get()) {
        const Object* at = missileSP.get();
        // Without a spawn point the missile starts at this object's own position and rotation.
        const Object& from = at ? *at : object();
        if (Object* copy = scene().instantiate(*tmpl, from.position(), from.rotation()))
            copy->destroy(kMissileLife);
    }
    // Set even when no missile was created, so recharge still runs and enables the button disabled
    // above.
    GameConstants::isRocket = true;
}

void TankTurretController::restoreRocket() {
    GameConstants::isRocket = false;
}

void TankTurretController::moveTurret() {
    // Stick fully over with rotationSpeed 1 gives h1 0.5; a turret at height 2 then turns by 1 per
    // frame.
    h1 = Input::getAxis(cameraX()) * (rotationSpeed * 0.5f);
    v1 = Input::getAxis(cameraY()) * rotationSpeed;
    // The turn is per frame and grows with the turret's height, as the tank was tuned.
    if (Object* t = turret.get()) t->rotate({0, h1 * t->position().y, 0});
    if (Object* pipe = gunPipe.get()) {
        Vec3 e = pipe->eulerAngles();
        // The angle read back may lie near 360 and the subtraction may take it below 0; ClampAngle
        // accepts both.
        e.x = ClampAngle(e.x - v1, kPitchDown, kPitchUp);
        pipe->setEulerAngles(e);
    }
}

void TankTurretController::recharge() {
    if (!GameConstants::isRocket) return;
    // The flag set by the hero's power after a finished bar is a fresh recharge too: fill it again, or the
    // flag would never clear and both the tank and the power would stay blocked.
    if (radialBarCheck) radialBarCheck = false;
    Object* barObj = missileLoadingBar.get();
    Image* bar = barObj ? barObj->getComponent<Image>() : nullptr;
    if (!radialBarCheck) {
        setActive(missileProgressBar, true);
        // At 0.5 per second a frame of 0.02 s adds 0.01, so an empty bar needs about 100 such
        // frames.
        if (bar) bar->setFillAmount(bar->fillAmount() + Time::deltaTime() * kRechargeRate);
    }
    // Without a bar on screen the recharge could never end: it counts as filled.
    if (!bar || bar->fillAmount() >= 1) {
        radialBarCheck = true;
        setInteractable(missileBtn, true);
        restoreRocket();
        // Emptied at once, so the next recharge starts from zero instead of finding a full bar and
        // ending in its first frame.
        if (bar) bar->setFillAmount(0);
    }
}

void TankTurretController::onFrame() {
    moveTurret();
    recharge();
}

void TankTurretController::onTriggerStay(Collider& other) {
    // Repeated for as long as the player stays, so the button comes back if something else hides
    // it meanwhile.
    if (other.object().compareTag("Player")) setActive(enterTankBtn, true);
}

void TankTurretController::onTriggerExit(Collider& other) {
    if (other.object().compareTag("Player")) setActive(enterTankBtn, false);
}

}  // namespace sky
