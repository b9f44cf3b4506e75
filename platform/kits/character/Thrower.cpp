/*
 * Spawns a copy of a template and launches it, either on a button press held back by a cooldown or
 * by a direct call that skips it.
 */
#include "platform/kits/character/Thrower.h"

#include "platform/engine/core/Input.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/physics/RigidBody.h"

namespace sky {

SKY_REGISTER(Thrower)

void Thrower::reflect(Reflector<Thrower>& r) {
    using T = Thrower;
    r.field("button", &T::button)
        .field("item", &T::item)
        .field("camera", &T::camera)
        .field("speed", &T::speed)
        .field("lift", &T::lift)
        .field("ahead", &T::ahead)
        .field("cooldown", &T::cooldown)
        .field("thrown", &T::thrown)
        .method("throwItem", &T::throwItem);
}

void Thrower::onFrame() {
    if (!Input::getButtonDown(button) || Time::time() < readyAt_) return;
    // Only a successful throw starts the cooldown; a missing item costs no wait.
    if (throwItem()) readyAt_ = Time::time() + cooldown;
}

bool Thrower::throwItem() {
    const Object* tmpl = item.get();
    if (!tmpl) return false;
    const Object* eye = camera.get();
    const Vec3 aim = eye ? eye->forward() : object().forward();
    const Vec3 at = object().position() + aim * ahead;
    Object* copy = scene().instantiate(*tmpl, at, object().rotation());
    if (!copy) return false;
    // A level aim along z gives (0, 4, 12) with the defaults. A copy without a body is still
    // placed and counted.
    if (RigidBody* body = copy->getComponent<RigidBody>()) body->setVelocity(aim * speed + Vec3(0, lift, 0));
    ++thrown;
    return true;
}

}  // namespace sky
