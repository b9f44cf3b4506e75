#include "platform/kits/character/HeroController.h"

#include <algorithm>

#include "platform/engine/anim/Animator.h"
#include "platform/engine/core/Input.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/physics/RigidBody.h"

namespace sky {

SKY_REGISTER(HeroController)

void HeroController::reflect(Reflector<HeroController>& r) {
    r.field("health", &HeroController::health)
        .field("maxHealth", &HeroController::maxHealth)
        .field("walkSpeed", &HeroController::walkSpeed)
        .method("takeDamage", &HeroController::takeDamage);
}

void HeroController::takeDamage(int amount) {
    if (dead_ || amount <= 0) return;
    health = std::max(0, health - amount);
    if (health == 0) die();
}

void HeroController::onFrame() {
    if (dead_) return;
    if (health <= 0) {
        die();
        return;
    }
    Vec2 in{Input::getAxis("Horizontal"), Input::getAxis("Vertical")};
    const float len = glm::length(in);
    if (len > 1) in /= len;  // diagonals no faster than straight
    Object& o = object();
    const Vec3 dir = o.right() * in.x + o.forward() * in.y;
    const Vec3 flat = Vec3{dir.x, 0, dir.z} * walkSpeed;
    RigidBody* body = getComponent<RigidBody>();
    if (!body) {
        if (len > 0) o.setPosition(o.position() + flat * Time::deltaTime());
        return;
    }
    if (body->isKinematic()) {
        walking_ = false;
        return;
    }
    if (len > 0 || walking_) {
        // Stop once when the stick is let go; otherwise leave knock-backs and falls alone.
        const Vec3 v = body->velocity();
        body->setVelocity({flat.x, v.y, flat.z});
    }
    walking_ = len > 0;
}

void HeroController::die() {
    dead_ = true;
    if (health < 0) health = 0;
    if (RigidBody* body = getComponent<RigidBody>(); body && walking_ && !body->isKinematic()) {
        const Vec3 v = body->velocity();
        body->setVelocity({0, v.y, 0});
    }
    walking_ = false;
    if (Animator* a = getComponent<Animator>(); a && a->hasParameter("dead")) {
        std::string err;
        a->setParam("dead", Value(true), err);  // a bool or a trigger, whichever the machine has
    }
    object().sendMessage("OnDeathAnimation");
}

}  // namespace sky
