/*
 * Turns stick and button input into velocity on a capsule body, animator parameters, kicks, hits
 * and death. onFrame leaves a jump press and the sprint factor in jumpPending_ and sprint_ for the
 * next onPhysicsStep, which probes the ground first because stepping, jumping and the final
 * velocity depend on grounded_ and groundNormal_. walking_ tells velocity the stick gave from
 * velocity that came from elsewhere, and dead_ closes both paths.
 */
#include "platform/kits/character/HeroController.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/anim/Animator.h"
#include "platform/engine/core/Input.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/RigidBody.h"

namespace sky {

SKY_REGISTER(HeroController)

namespace {

// What the controller reads and writes every frame, resolved once: axes and buttons by id, the animator's
// parameters by their hash.
struct Ids {
    AxisId horizontal = Input::axisId("Horizontal");
    AxisId vertical = Input::axisId("Vertical");
    ButtonId kick = Input::buttonId("kick");
    ButtonId jump = Input::buttonId("A");
    int inputMagnitude = Animator::stringToHash("InputMagnitude");
    int inputVertical = Animator::stringToHash("InputVertical");
    int grounded = Animator::stringToHash("grounded");
    int kinematic = Animator::stringToHash("kinematic");
    int jumpTrigger = Animator::stringToHash("jump");
    int hitTrigger = Animator::stringToHash("hit");
    int kickTrigger = Animator::stringToHash("kick");
};
const Ids& ids() {
    // Built at the first call, so the name lookups do not run during static initialisation.
    static const Ids i;
    return i;
}

void setFloatIf(Animator* a, int id, float v) {
    if (a && a->hasParameter(id)) a->setFloat(id, v);
}
void setBoolIf(Animator* a, int id, bool v) {
    if (a && a->hasParameter(id)) a->setBool(id, v);
}
void triggerIf(Animator* a, int id) {
    if (a && a->hasParameter(id)) a->setTrigger(id);
}

}  // namespace

// takeDamage is overloaded, so the cast picks the int version; a hit sent by name is recorded with
// the kind "hit".
void HeroController::reflect(Reflector<HeroController>& r) {
    using H = HeroController;
    r.field("health", &H::health)
        .field("maxHealth", &H::maxHealth)
        .field("walkSpeed", &H::walkSpeed)
        .field("jumpSpeed", &H::jumpSpeed)
        .field("turnSpeed", &H::turnSpeed)
        .field("stepHeight", &H::stepHeight)
        .field("maxSlope", &H::maxSlope)
        .field("kickTime", &H::kickTime)
        .field("strafe", &H::strafe)
        .field("camera", &H::camera)
        .field("kickHitBox", &H::kickHitBox)
        .field("damageCount", &H::damageCount)
        .property("grounded", &H::grounded, &H::setGroundedIgnored)
        .property("lastDamageAmount", &H::lastDamageAmount, &H::setIntIgnored)
        .property("lastDamageKind", &H::lastDamageKind, &H::setStringIgnored)
        .method("takeDamage", static_cast<void (H::*)(int)>(&H::takeDamage))
        .method("kick", &H::kick)
        .method("endKick", &H::endKick);
}

void HeroController::onStart() {
    anim_ = getComponent<Animator>();
    body_ = getComponent<RigidBody>();
    capsule_ = getComponent<CapsuleCollider>();
    if (Object* box = kickHitBox.get()) box->setActive(false);
}

// ---- health

void HeroController::takeDamage(int amount) {
    takeDamage(DamageRecord{amount, "hit"});
}

// Clamps health at 0 but records the full amount: 50 points against 30 health leave health 0 and
// lastDamage.amount 50. The record is written before die(), so whoever hears of the death can read
// what caused it.
void HeroController::takeDamage(const DamageRecord& d) {
    if (dead_ || d.amount <= 0) return;
    health = std::max(0, health - d.amount);
    lastDamage = d;
    ++damageCount;
    triggerIf(getComponent<Animator>(), ids().hitTrigger);
    if (health == 0) die();
}

// dead_ is set first, so a hit or kick arriving from here on is turned away.
void HeroController::die() {
    dead_ = true;
    if (health < 0) health = 0;
    // Takes away only sideways speed that walking gave; a knock-back keeps its push, and v.y stays
    // so a death in mid-air still falls. walking_ must be cleared after this test.
    if (RigidBody* body = getComponent<RigidBody>(); body && walking_ && !body->isKinematic()) {
        const Vec3 v = body->velocity();
        body->setVelocity({0, v.y, 0});
    }
    walking_ = false;
    endKick();
    if (Animator* a = getComponent<Animator>(); a && a->hasParameter("dead")) {
        std::string err;
        a->setParam("dead", Value(true), err);  // a bool or a trigger, whichever the machine has
    }
    // Sent last, when health is 0, dead() is true and the hit box is hidden.
    object().sendMessage("OnDeathAnimation");
}

// ---- the kick

void HeroController::kick() {
    if (dead_ || kicking_) return;
    if (RigidBody* b = getComponent<RigidBody>(); b && b->isKinematic()) return;  // on the rope
    kicking_ = true;
    triggerIf(getComponent<Animator>(), ids().kickTrigger);
    // Going from hidden to shown runs KickHitBox::onEnable, which empties its list of struck
    // enemies; endKick hides the box so the next kick can do so again.
    if (Object* box = kickHitBox.get()) box->setActive(true);
    invoke("endKick", kickTime);
}

void HeroController::endKick() {
    kicking_ = false;
    if (Object* box = kickHitBox.get()) box->setActive(false);
}

// ---- moving

Vec2 HeroController::stick() const {
    Vec2 in{Input::getAxis(ids().horizontal), Input::getAxis(ids().vertical)};
    const float len = glm::length(in);
    // A stick at (1, 1) has length 1.41 and becomes (0.71, 0.71); (0.3, 0.4) stays at length 0.5.
    if (len > 1) in /= len;  // diagonals no faster than straight
    return in;
}

Vec3 HeroController::wishDirection(Vec2 in) const {
    const Object* c = camera.get();
    const Object& o = object();
    Vec3 fwd = c ? c->forward() : o.forward();
    Vec3 right = c ? c->right() : o.right();
    // Normalised again after flattening, or a tilted camera would slow the hero: looking 60
    // degrees down leaves a flat forward of only 0.5.
    fwd = normalizeSafe(Vec3(fwd.x, 0, fwd.z));
    right = normalizeSafe(Vec3(right.x, 0, right.z));
    return right * in.x + fwd * in.y;
}

float HeroController::footRadius() const {
    const CapsuleCollider* cap = capsule_.get();
    return cap ? cap->radius() : 0.4f;
}

Vec3 HeroController::feet() const {
    const CapsuleCollider* cap = capsule_.get();
    const Object& o = object();
    if (!cap) return o.position();
    // Height 1.8 with the centre at 0 puts the feet 0.9 below the origin, at scale 1; with the
    // centre at 0.9 they are at the origin.
    const float below = (cap->height() * 0.5f - cap->center().y) * o.lossyScale().y;
    return o.position() - Vec3(0, below, 0);
}

int HeroController::probeMask() const {
    const int own = object().layer();
    // Layer 0 stays in the mask, since removing it would blind the probes to everything else on
    // that layer.
    return own == 0 ? Physics::kDefaultRaycastLayers : (Physics::kDefaultRaycastLayers & ~(1 << own));
}

void HeroController::probeGround() {
    const float r = footRadius() * 0.9f;
    const Vec3 up{0, 1, 0};
    RaycastHit h;
    // A sphere from inside the lower cap down to just under the feet: the sphere's start overlaps the
    // hero's own capsule, which the cast therefore does not report.
    const Vec3 from = feet() + up * (r + kGroundSkin);
    // The sphere's underside starts kGroundSkin (0.08) above the feet and ends 0.08 below them,
    // hence twice the skin. A miss resets the normal to up, which the step reads as a slope of 0.
    grounded_ = Physics::sphereCast(from, r, -up, 2 * kGroundSkin, h, probeMask());
    groundNormal_ = grounded_ ? h.normal : up;
}

// Finds a ledge with three rays: one at the foot must hit, one above step height must pass, and
// one cast down behind the face finds the top. dir must be flat and of unit length, because
// low.distance is multiplied by it.
bool HeroController::stepUp(Vec3 dir, float dt) {
    const Vec3 up{0, 1, 0};
    const Vec3 foot = feet();
    const float reach = footRadius() + 0.1f + walkSpeed * sprint_ * dt;
    RaycastHit low, high, top;
    const int mask = probeMask();
    if (!Physics::raycast(foot + up * 0.05f, dir, reach, low, mask)) return false;
    if (angleBetween(low.normal, up) <= maxSlope) return false;  // a slope, not a ledge
    if (Physics::raycast(foot + up * (stepHeight + 0.05f), dir, reach, high, mask)) return false;  // a wall
    // Starts 0.05 beyond the face, so the ray down lands on the ledge's top and not along its
    // edge.
    const Vec3 above = foot + dir * (low.distance + 0.05f) + up * (stepHeight + 0.05f);
    if (!Physics::raycast(above, -up, stepHeight + 0.05f, top, mask)) return false;
    // A top 0.3 above the foot gives a rise of 0.31; the extra 0.01 sets the feet just clear of
    // it.
    const float rise = top.point.y + 0.01f - foot.y;
    if (rise <= 0.01f) return false;
    object().setPosition(object().position() + up * rise);
    return true;
}

void HeroController::turn(Vec3 dir, float dt) {
    dir = normalizeSafe(Vec3(dir.x, 0, dir.z));
    if (dir == Vec3(0)) return;
    const Quat want = lookRotation(dir);
    object().setRotation(rotateTowards(object().rotation(), want, turnSpeed * dt));
}

void HeroController::onFrame() {
    if (dead_) return;
    // Catches health that was written directly, without takeDamage.
    if (health <= 0) {
        die();
        return;
    }
    const Ids& id = ids();
    Animator* a = anim_.get();
    RigidBody* body = body_.get();
    // The game asks for a sprint through the animator's magnitude; read it before writing ours.
    sprint_ = a && a->hasParameter(id.inputMagnitude) ? std::max(1.f, a->getFloat(id.inputMagnitude)) : 1.f;
    const Vec2 in = stick();
    const float len = glm::length(in);
    const bool held = body && body->isKinematic();
    if (Input::getButtonDown(id.kick)) kick();
    // Latched, because a frame may pass without a physics step and the press would be lost.
    if (Input::getButtonDown(id.jump) && !held) jumpPending_ = true;

    if (!body) {  // no physics: the transform walks
        if (len > 0)
            object().setPosition(object().position() + wishDirection(in) * walkSpeed * Time::deltaTime());
    }
    if (a) {
        // A sprint is the game's to show: it has written both floats already.
        if (sprint_ <= 1) {
            const Vec3 dir = wishDirection(in);
            // len is at most 1, so this value is not read back as a sprint in the next frame.
            setFloatIf(a, id.inputMagnitude, held ? 0.f : len);
            setFloatIf(a, id.inputVertical, held || len == 0 ? 0.f : glm::dot(dir, object().forward()));
        }
        setBoolIf(a, id.grounded, grounded_);
        setBoolIf(a, id.kinematic, held);
    }
}

void HeroController::onPhysicsStep() {
    if (dead_) return;
    RigidBody* body = body_.get();
    if (!body) return;
    if (body->isKinematic()) {  // the rope has him
        // With walking_ cleared, a hero let go with the stick centred keeps his velocity instead
        // of being stopped.
        walking_ = false;
        jumpPending_ = false;
        return;
    }
    const float dt = Time::deltaTime();
    probeGround();
    const Vec2 in = stick();
    const float len = glm::length(in);
    const Vec3 dir = wishDirection(in);
    // dir already carries the stick's length: half stick at walkSpeed 4 and sprint 1.5 gives 3
    // units per second.
    const float speed = walkSpeed * (len > 0 ? sprint_ : 0.f);
    Vec3 v = body->velocity();
    Vec3 want = dir * speed;

    const float slope = angleBetween(groundNormal_, {0, 1, 0});
    if (grounded_ && slope > maxSlope) {
        // Too steep to stand on: no walking into it, gravity slides him off.
        const Vec3 n = normalizeSafe(Vec3(groundNormal_.x, 0, groundNormal_.z));
        const float into = glm::dot(want, n);
        // Removes only the part that heads into the slope: with n (1, 0, 0), a want of (-3, 0, 2)
        // becomes (0, 0, 2).
        if (into < 0) want -= n * into;
    }
    if (len > 0 && grounded_ && slope <= maxSlope) stepUp(normalizeSafe(dir), dt);

    bool jumped = false;
    if (jumpPending_ && grounded_ && slope <= maxSlope) {
        v.y = jumpSpeed;
        // Sends the velocity write below to the branch that keeps v.y.
        grounded_ = false;
        jumped = true;
        triggerIf(anim_.get(), ids().jumpTrigger);
    }
    // Cleared even when unused, so a press in mid-air does not turn into a jump on landing.
    jumpPending_ = false;
    if (len > 0 || walking_) {
        // Stop once when the stick is let go; otherwise leave knock-backs and falls alone.
        if (grounded_ && slope <= maxSlope && v.y <= 0.01f) {
            // Along the ground, so downhill stays on it and uphill climbs.
            Vec3 along = want - groundNormal_ * glm::dot(want, groundNormal_);
            // Restores full speed after the projection: 4 units per second down a 30 degree slope
            // become 3.46 across and 2 down. The length test avoids normalising a zero vector when
            // the stick is let go.
            if (glm::length(along) > kEpsilon) along = normalizeSafe(along) * glm::length(want);
            // min lets the slope pull v.y down but never raise it.
            body->setVelocity({along.x, std::min(v.y, along.y), along.z});
        } else {
            body->setVelocity({want.x, v.y, want.z});
        }
    } else if (jumped) {
        // The jump speed is so far only in the local v; standing still, no other branch writes it.
        body->setVelocity(v);
    }
    // Updated after its use above, so the step after release still sees true and stops him.
    walking_ = len > 0;

    if (strafe) {
        if (const Object* c = camera.get()) turn(c->forward(), dt);
    } else if (len > 0 && camera) {
        turn(dir, dt);
    }
}

}  // namespace sky
