/*
 * Plays one of three parts, chosen by the object's tag. A passenger touched by the player walks to
 * the hero and boards on collision, garbage is collected at the first touch, and a civilian halts
 * on its path, jumps and later walks on. Passenger and garbage both end in secondLeg, which works
 * through the GamePlayManager to set the job's text, clock and drop-off marker. done_ lets that
 * step run only once.
 */
#include "game/vehicles/Civilian.h"

#include <vector>

#include "game/flow/GamePlayManager.h"
#include "game/flow/Timer.h"
#include "game/hero/MyLookAt.h"
#include "game/state/GameConstants.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Collision.h"
#include "platform/engine/ui/Text.h"
#include "platform/kits/path/PathMover.h"

namespace sky {

SKY_REGISTER(Civilian)

void Civilian::reflect(Reflector<Civilian>& r) {
    r.field("gpm", &Civilian::gpm)
        .field("passengerDest", &Civilian::passengerDest)
        .field("passengerDestObj", &Civilian::passengerDestObj)
        .field("passengerTxt", &Civilian::passengerTxt)
        .field("otherObj", &Civilian::otherObj)
        .field("oneTimeCheck", &Civilian::oneTimeCheck)
        .field("taxiFound", &Civilian::taxiFound)
        .method("startMove", &Civilian::startMove)
        .method("resumeMove", &Civilian::resumeMove)
        .method("dropPassenger", &Civilian::dropPassenger)
        .method("pickGarbage", &Civilian::pickGarbage)
        .method("civicHit", &Civilian::civicHit);
}

float Civilian::legTime(int spot) {
    // Both ends of the far range are included.
    return spot >= kFirstFarSpot && spot <= kLastFarSpot ? kLongLegTime : kLegTime;
}

void Civilian::onStart() {
    gpm = scene().findOne<GamePlayManager>();
    // A group (the school children) walks as one: every figure of it takes the walk.
    std::vector<Animator*> anims;
    object().getComponentsInChildren(anims, true);
    // Held as handles, and setWalk checks each one before using it.
    for (Animator* a : anims) animators_.emplace_back(a);
    // A passer-by is nobody's objective: the arrow stays on the level's or the job's.
    if (compareTag("civilian")) return;
    const GamePlayManager* g = gpm.get();
    if (!g || !g->arrow) return;
    // The arrow gets its target before it is switched on, so it does not appear pointing at an
    // earlier one.
    if (auto* look = g->arrow->getComponent<MyLookAt>()) look->target = Handle<Object>(object());
    g->arrow->setActive(true);
}

void Civilian::onFrame() {
    // The walk runs between the first touch, which sets taxiFound, and the second leg, which sets
    // done_.
    if (taxiFound && !done_ && compareTag("passenger")) walkToHero();
}

// Per frame, not per second: the figure's pace is the frame rate's.
void Civilian::walkToHero() {
    const GamePlayManager* g = gpm.get();
    const Object* hero = g ? g->player.get() : nullptr;
    if (!hero) return;
    const Vec3 at = object().position();
    const Vec3 to = hero->position();
    // Out of range only the animation stops. taxiFound stays set, so the figure walks again once
    // the hero is back within range.
    if (distance(at, to) >= kWalkRange) {
        setWalk(false);
        return;
    }
    // The turn comes first because the step below follows the new forward direction.
    object().setRotation(turnFlatTowards(object().rotation(), at, to, kTurnFactor));
    object().setPosition(at + object().forward() * kStepPerFrame);
    setWalk(true);
}

void Civilian::setWalk(bool on) {
    for (const Handle<Animator>& h : animators_)
        if (Animator* anim = h.get()) anim->setBool("walk", on);
}

void Civilian::onTriggerEnter(Collider& other) {
    Object& o = other.object();
    if (!o.compareTag("Player") || done_) return;
    if (compareTag("passenger")) {
        // Later touches must not schedule startMove again.
        if (oneTimeCheck) return;
        otherObj = Handle<Object>(o);
        invoke(&Civilian::startMove, kStartMoveDelay);
        oneTimeCheck = true;
        taxiFound = true;
    } else if (compareTag("garbage")) {
        // Has to run before the destroy, since it reads this object's destination, marker and
        // text.
        pickGarbage();
        object().destroy();
    } else if (compareTag("civilian")) {
        if (PathMover* mover = getComponent<PathMover>()) mover->pause();
        otherObj = Handle<Object>(o);
        if (Animator* anim = getComponent<Animator>()) anim->setBool("jump", true);
        invoke(&Civilian::resumeMove, kResumeDelay);
    }
}

void Civilian::onTriggerExit(Collider& /*other*/) {
    // Whichever collider leaves, resumeMove is scheduled. It does nothing unless otherObj already
    // holds the player from an earlier touch.
    if (compareTag("civilian")) invoke(&Civilian::resumeMove, kResumeDelay);
}

void Civilian::onCollisionEnter(const Collision& c) {
    // A collision may carry no object, so that is tested before its tag is read.
    if (done_ || !compareTag("passenger") || !c.object || !c.object->compareTag("Player")) return;
    dropPassenger();
    object().destroy();
}

void Civilian::startMove() {
    setActive(passengerDest, true);
    if (const GamePlayManager* g = gpm.get()) setActive(g->arrow, true);
}

void Civilian::resumeMove() {
    // The call arrives after a delay, so the handle is resolved again in case the object has gone
    // meanwhile.
    const Object* other = otherObj.get();
    if (!compareTag("civilian") || !other || !other->compareTag("Player")) return;
    if (PathMover* mover = getComponent<PathMover>()) mover->resume();
    if (Animator* anim = getComponent<Animator>()) anim->setBool("jump", false);
}

void Civilian::dropPassenger() {
    secondLeg();
}

void Civilian::pickGarbage() {
    secondLeg();
}

// The figure is aboard: the destination's marker is put out and the clock set for the drive there.
void Civilian::secondLeg() {
    if (done_) return;
    // Set before the manager is looked up, so without a manager the leg still counts as done and
    // is not tried again.
    done_ = true;
    GamePlayManager* g = gpm.get();
    if (!g) return;
    if (Text* t = g->jobTxt.get()) {
        t->text = passengerTxt;
        t->object().setActive(true);
    }
    // The manager's tmpRand is the job's spot number, and legTime allows more time for the far
    // ones.
    if (Timer* clock = g->jobTime.get()) clock->startTimer(legTime(g->tmpRand));
    const Object* marker = passengerDestObj.get();
    const Object* dest = passengerDest.get();
    // By now the text is up and the clock is running. A missing marker or destination costs only
    // the drop-off, and activePassenger keeps its former value.
    if (!marker || !dest) {
        Log::warning(object().path() + ": Civilian: no " + (marker ? "passengerDest" : "passengerDestObj") +
                     "; the job has no drop-off");
        return;
    }
    Object* copy = scene().instantiate(*marker, dest->position(), dest->rotation());
    if (!copy) return;
    // Switched on explicitly, so the marker template itself may be kept inactive in the scene.
    copy->setActive(true);
    // Published globally so that other gameplay code can reach the live drop-off object.
    GameConstants::activePassenger = Handle<Object>(*copy);
}

void Civilian::civicHit() {
    if (GamePlayManager* g = gpm.get()) g->GameOver();
}

}  // namespace sky
