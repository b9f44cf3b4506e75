/*
 * Drives the hero's rope. One grab press casts two camera rays: findSpot anchors the rope and,
 * after a short wait, starts the flight, while BringIt picks an object to pull towards
 * `bringPosition`. Each physics step then moves the flight, handles a reset, crawls, probes the
 * surface and moves the pull, in that order. Arrival sets `flyCheck` and swaps the walk stick for
 * the crawl stick; endCrawl undoes this when the rope is reset or the surface ends. The body is
 * kinematic from anchoring until one of those two.
 */
#include "game/hero/GrapplingHook.h"

#include <algorithm>

#include "game/flow/GamePlayManager.h"
#include "game/state/GameConstants.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/Input.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/fx/LineRenderer.h"
#include "platform/engine/fx/ParticleSystem.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/kits/input/Controls.h"

namespace sky {

using GC = GameConstants;

namespace {
// The animator's parameters the rope sets, by id: a flight sets them every step.
const int kFly = Animator::stringToHash("fly");
const int kCrawl = Animator::stringToHash("crawl");
}  // namespace

SKY_REGISTER(GrapplingHook)

void GrapplingHook::reflect(Reflector<GrapplingHook>& r) {
    using G = GrapplingHook;
    r.field("cam", &G::cam)
        .field("whatToGrapple", &G::whatToGrapple)
        .field("maxDistance", &G::maxDistance)
        .field("isFlying", &G::isFlying)
        .field("loc", &G::loc)
        .field("speed", &G::speed)
        .field("hand", &G::hand)
        .field("player", &G::player)
        .field("LR", &G::LR)
        .field("leftHandIK", &G::leftHandIK)
        .field("anim", &G::anim)
        .field("rb", &G::rb)
        .field("moveDir", &G::moveDir)
        .field("playerRayDistance", &G::playerRayDistance)
        .field("moveJoyStick", &G::moveJoyStick)
        .field("crawlJoyStick", &G::crawlJoyStick)
        .field("bringPosition", &G::bringPosition)
        .field("pulledChar", &G::pulledChar)
        .field("pulling", &G::pulling)
        .field("ps", &G::ps)
        .field("graplingSound", &G::graplingSound)
        .field("flyCheck", &G::flyCheck)
        .field("gpm", &G::gpm)
        .field("isSwinging", &G::isSwinging)
        .method("findSpot", &G::findSpot)
        .method("flying", &G::flying)
        .method("startFlying", &G::startFlying)
        .method("changeAnimBool", &G::changeAnimBool)
        .method("startCrawling", &G::startCrawling);
}

void GrapplingHook::onCreate() {
    if (Animator* a = getComponent<Animator>()) anim = a;
    if (RigidBody* b = getComponent<RigidBody>()) rb = b;
}

void GrapplingHook::onStart() {
    gpm = scene().findOne<GamePlayManager>();
}

Object& GrapplingHook::hero() {
    Object* p = player.get();
    return p ? *p : object();
}

// The frame update and the physics steps all ask this; whichever comes first in the frame takes
// the press, and the stored frame number turns the others away.
bool GrapplingHook::grabPressed() {
    static const ButtonId grab = Input::buttonId("grab");
    if (!Input::getButtonDown(grab) || grabFrame_ == Time::frameCount()) return false;
    grabFrame_ = Time::frameCount();  // one press fires once, however many steps the frame runs
    return true;
}

void GrapplingHook::onFrame() {
    // A frame that ran no physics step still takes its press, aimed as the camera is now.
    if (grabPressed()) {
        findSpot();
        BringIt();
    }
}

void GrapplingHook::onPhysicsStep() {
    const float dt = Time::deltaTime();
    if (grabPressed()) {
        findSpot();
        BringIt();
    }
    // The flight goes before the reset so that a reset has the last word in its step; the reset
    // also clears `flyCheck`, which keeps probeSurface from treating the drop as a climb over an
    // edge.
    if (isFlying) flying();
    if (Input::getKey(Key::Space) || GC::resetGrapling) resetRope();
    crawlMove(dt);
    probeSurface(dt);
    if (pulling) pullStep(dt);
}

void GrapplingHook::onIK(int /*layer*/) {
    Animator* a = anim.get();
    if (!a) return;
    if (Object* goal = leftHandIK.get(); isFlying && goal) {
        a->setIKPositionWeight(Animator::IKGoal::LeftHand, 1);
        a->setIKRotationWeight(Animator::IKGoal::LeftHand, 1);
        a->setIKPosition(Animator::IKGoal::LeftHand, goal->position());
        a->setIKRotation(Animator::IKGoal::LeftHand, goal->rotation());
    }
    if (Object* goal = bringPosition.get(); pulling && goal) {
        a->setIKPositionWeight(Animator::IKGoal::RightHand, 1);
        a->setIKRotationWeight(Animator::IKGoal::RightHand, 1);
        a->setIKPosition(Animator::IKGoal::RightHand, goal->position());
        a->setIKRotation(Animator::IKGoal::RightHand, goal->rotation());
    }
}

// Casts the same ray as findSpot without touching any state; a change to one ray's range or mask
// has to be made to the other too.
bool GrapplingHook::wouldReach() const {
    const Object* c = cam.get();
    return c && Physics::raycast(c->position(), c->forward(), maxDistance, whatToGrapple);
}

void GrapplingHook::findSpot() {
    Object* c = cam.get();
    RaycastHit h;
    // A miss returns before anything is written, so a rope already in use carries on.
    if (!c || !Physics::raycast(c->position(), c->forward(), maxDistance, h, whatToGrapple)) return;
    hit = h;
    isSwinging = true;
    if (AudioSource* s = graplingSound.get()) s->play();
    invoke(&GrapplingHook::startFlying, kAnchorWait);
    loc = hit.point;
    // From here setPosition moves the hero; a dynamic body would fall during the wait and pull
    // against the flight.
    setKinematic(true);
    if (LineRenderer* line = LR.get()) {
        if (line->positionCount() < 2) line->setPositionCount(2);
        line->setPosition(1, loc);
        line->setPosition(0, hand ? hand->position() : object().position());
        line->setEnabled(true);
    }
}

void GrapplingHook::BringIt() {
    Object* c = cam.get();
    RaycastHit h;
    if (!c || !Physics::raycast(c->position(), c->forward(), kPullRange, h)) return;
    Object* o = h.object.get();
    if (!o) return;
    Object* target = nullptr;
    // An enemy must carry its body on the struck object, a weapon may have it on a parent, and a
    // pullable needs none.
    if (o->compareTag("Enemy") || o->compareTag("robot") || o->compareTag("Enemy2")) {
        if (RigidBody* b = o->getComponent<RigidBody>()) target = &b->object();
    } else if (o->compareTag("Weapon")) {
        if (RigidBody* b = o->getComponentInParent<RigidBody>()) target = &b->object();
    } else if (o->compareTag("pullable")) {
        target = o;
    }
    if (!target) return;
    pulledChar = target;
    pulling = true;
}

void GrapplingHook::flying() {
    const float dt = Time::deltaTime();
    Object& o = object();
    const Vec3 p = o.position();
    const float d = distance(p, loc);
    // Dividing by the distance makes the speed constant: at speed 20, a 0.02 s step and 10 units
    // to go, the fraction is 0.04, a move of 0.4 units. At zero distance the fraction is 1, which
    // avoids the division.
    o.setPosition(lerp(p, loc, d > 0 ? speed * dt / d : 1.f));
    if (LineRenderer* line = LR.get(); line && line->positionCount() >= 2)
        line->setPosition(0, hand ? hand->position() : o.position());
    setAnimBool(kFly, true);
    setAnimBool(kCrawl, false);
    // Standing on the anchor there is no way to look; keep the last facing.
    if (distance(o.position(), loc) > kEpsilon) o.lookAt(loc);
    showEffect(true);
    GC::isStafing = false;
    // Everything below runs once per flight, on the step that comes within `kArrival` of the
    // anchor, because it clears `isFlying`.
    if (distance(o.position(), loc) >= kArrival) return;
    flyCheck = true;
    isFlying = false;
    if (AudioSource* s = graplingSound.get()) s->stop();
    showEffect(false);
    Object& h = hero();
    // Tipped by a quarter turn with the yaw kept, his up axis lies level, so probeSurface looks
    // sideways at the wall instead of down.
    h.setLocalEulerAngles({-90, h.localEulerAngles().y, 0});
    setActive(moveJoyStick, false);
    setActive(crawlJoyStick, true);
    setAnimBool(kFly, false);
    if (LineRenderer* line = LR.get()) line->setEnabled(false);
}

void GrapplingHook::startFlying() {
    isFlying = true;
    // The w part comes first and is 0, so this is a half turn about the axis (-1, 1, 0).
    hero().setRotation(glm::normalize(Quat(0.f, -0.7071068f, 0.7071068f, 0.f)));
    isSwinging = false;
}

void GrapplingHook::changeAnimBool(bool val) {
    setAnimBool(kCrawl, val);
    setKinematic(true);
}

void GrapplingHook::resetRope() {
    isFlying = false;
    Object& h = hero();
    const Quat q = h.rotation();
    // Keeps only the turn about the vertical axis, so he stands upright. Yaw 90 with pitch -90 is
    // (0.5, -0.5, 0.5, 0.5) in w, x, y, z order; keeping w and y and dividing by 0.707 gives
    // (0.707, 0, 0.707, 0), plain yaw 90. When both are near zero there is no yaw to keep and the
    // identity stands in.
    const Quat yawOnly(q.w, 0.f, q.y, 0.f);
    const float len = glm::length(yawOnly);
    h.setRotation(len > kEpsilon ? yawOnly / len : Quat(1, 0, 0, 0));
    setKinematic(false);
    if (LineRenderer* line = LR.get()) line->setEnabled(false);
    showEffect(false);
    setAnimBool(kCrawl, false);
    setAnimBool(kFly, false);
    if (AudioSource* s = graplingSound.get()) s->stop();
    // Dropped off a wall he is on his feet, whatever lies below: the crawl stick would otherwise stay in
    // his hands on the ground, jumping the body about past walls, with no way to walk.
    if (flyCheck) endCrawl();
}

void GrapplingHook::crawlMove(float dt) {
    static const AxisId x = Input::axisId("Mouse X1"), y = Input::axisId("Mouse Y1");
    moveDir = Vec3(Input::getAxis(x), 0, Input::getAxis(y));
    // No input moves nothing; a body pinned to where it is would not fall or walk either.
    if (moveDir == Vec3(0)) return;
    // `playerRayDistance` acts as the crawl speed: at 5, full input on one axis and a 0.02 s step
    // move 0.1 units. The input is turned into this object's own axes, so it follows the body's
    // tilt.
    if (RigidBody* b = rb.get())
        b->movePosition(b->position() + object().transformDirection(moveDir) * playerRayDistance * dt);
}

void GrapplingHook::probeSurface(float dt) {
    Object& h = hero();
    RaycastHit probe;
    if (Physics::raycast(h.position(), -h.up(), kProbeLength, probe)) {
        playerHit = probe;
        return;
    }
    // A miss matters only while he crawls; in flight or on foot it is ignored.
    if (isFlying || !flyCheck) return;
    // Over the edge: stand up on top.
    endCrawl();
    h.setLocalEulerAngles({0, h.localEulerAngles().y, 0});
    setKinematic(false);
    moveDir = Vec3(0, 0, kClimbOverPush);
    if (RigidBody* b = rb.get())
        b->movePosition(b->position() + object().transformDirection(moveDir) * playerRayDistance * dt +
                        Vec3(0, feetBelow(), 0));
}

// Reverses what arrival and the flight set, for both ways off a wall. With `flyCheck` cleared,
// probeSurface does not repeat the climb over on the next step.
void GrapplingHook::endCrawl() {
    flyCheck = false;
    setAnimBool(kCrawl, false);
    setActive(crawlJoyStick, false);
    setActive(moveJoyStick, true);
    GC::isStafing = true;
    if (Object* stick = crawlJoyStick.get())
        if (Joystick* j = stick->getComponent<Joystick>()) j->resetToZero();
}

float GrapplingHook::feetBelow() const {
    // Over the edge his feet go where the probe ran, so he stands on the roof instead of half inside it.
    const CapsuleCollider* cap = getComponent<CapsuleCollider>();
    if (!cap) return 0;
    // With height 2, centre y 0.75 and scale 1 the feet are 0.25 below the pivot, so he is raised
    // by 0.25. Feet at or above the pivot give 0 and never lower him.
    return std::max(0.f, (cap->height() * 0.5f - cap->center().y) * object().lossyScale().y);
}

void GrapplingHook::pullStep(float dt) {
    Object* target = pulledChar.get();
    Object* goal = bringPosition.get();
    LineRenderer* line = LR.get();
    if (!target || !goal) {
        // The object went away mid-pull: nothing left to pull.
        pulling = false;
        if (line) line->setEnabled(false);
        return;
    }
    if (line) {
        if (line->positionCount() < 2) line->setPositionCount(2);
        line->setEnabled(true);
        line->setPosition(0, hand ? hand->position() : object().position());
        line->setPosition(1, target->position());
    }
    // Measured before the move, so the pull ends one step after the target has come within
    // `kPullDone`.
    const float d = distance(target->position(), goal->position());
    const float reach = distance(object().position(), target->position());
    target->setPosition(lerp(target->position(), goal->position(), reach > 0 ? speed * dt / reach : 1.f));
    if (d < kPullDone) {
        pulling = false;
        if (line) line->setEnabled(false);
    }
}

void GrapplingHook::setAnimBool(int id, bool v) {
    if (Animator* a = anim.get(); a && a->hasParameter(id)) a->setBool(id, v);
}

void GrapplingHook::showEffect(bool on) {
    if (ParticleSystem* p = ps.get()) p->object().setActive(on);
}

void GrapplingHook::setKinematic(bool on) {
    if (RigidBody* b = rb.get()) b->setIsKinematic(on);
}

}  // namespace sky
