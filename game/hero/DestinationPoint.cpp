/*
 * Reacts to contacts, hits and named calls on one zone or target. Depending on the tags of both
 * objects, a contact ends the level through the controller, wakes a robot or just marks the point
 * as fired. Hits take health off a slider until die plays the sound, frees the body and counts the
 * kill, and destroyEnemy removes the object later. Contacts and hits share `oneTimeCheck`, while
 * Complete keeps a flag of its own.
 */
#include "game/hero/DestinationPoint.h"

#include "game/flow/GamePlayManager.h"
#include "game/state/GameConstants.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/engine/ui/Slider.h"
#include "platform/kits/path/Path.h"

namespace sky {

SKY_REGISTER(DestinationPoint)

void DestinationPoint::reflect(Reflector<DestinationPoint>& r) {
    r.field("gpm", &DestinationPoint::gpm)
        .field("nextDestination", &DestinationPoint::nextDestination)
        .field("objHide", &DestinationPoint::objHide)
        .field("oneTimeCheck", &DestinationPoint::oneTimeCheck)
        .field("completeTimeCheck", &DestinationPoint::completeTimeCheck)
        .field("updateCheck", &DestinationPoint::updateCheck)
        .field("radialBarCheck", &DestinationPoint::radialBarCheck)
        .field("hammerCount", &DestinationPoint::hammerCount)
        .field("countdown", &DestinationPoint::countdown)
        .method("spiderDamage", &DestinationPoint::spiderDamage)
        .method("die", &DestinationPoint::die)
        .method("destroyEnemy", &DestinationPoint::destroyEnemy)
        .method("Complete", &DestinationPoint::Complete)
        .method("Fail", &DestinationPoint::Fail);
}

// Zones that come with the city template cannot name the controller of the scene they land in.
void DestinationPoint::onStart() {
    if (!gpm) gpm = scene().findOne<GamePlayManager>();
}

void DestinationPoint::onTriggerEnter(Collider& other) {
    if (oneTimeCheck) return;
    const Object& o = other.object();
    // Both tags must match as a pair: cargo in a Water zone or the hero on Grass fires nothing and
    // leaves the flag unset, so a later matching contact still counts.
    const bool fatal = (compareTag("Water") && o.compareTag("Player")) ||
                       (compareTag("Grass") && o.compareTag("cargo")) ||
                       (compareTag("Heli") && o.compareTag("sno"));
    if (fatal) {
        oneTimeCheck = true;
        if (GamePlayManager* g = gpm.get()) g->GameOver();
        return;
    }
    if (!o.compareTag("Player")) return;
    if (compareTag("target") || compareTag("Enemy")) {
        oneTimeCheck = true;
        wakeRobot();
    } else if (compareTag("Enemy2")) {
        oneTimeCheck = true;
    }
}

// The robot is the game's AI, out of this folder's reach: its detection flag is set by name, on this
// object or its nearest ancestor that carries one. Its animator follows the flag on its own frame.
void DestinationPoint::wakeRobot() {
    // The walk starts at this object and ends at the first RobotController, even when its field
    // cannot be set; with none up to the root nothing happens.
    for (Object* o = &object(); o; o = o->parent()) {
        for (const auto& c : o->components()) {
            if (c->classInfo().name != "RobotController") continue;
            std::string error;
            if (const FieldInfo* f = c->classInfo().field("playerDetected");
                !f || !f->set(c.get(), Value(true), error))
                Log::warning(o->path() + ": RobotController.playerDetected could not be set " + error);
            return;
        }
    }
}

void DestinationPoint::spiderDamage() {
    Slider* bar = nextDestination ? nextDestination->getComponent<Slider>() : nullptr;
    if (!bar) return;
    bar->setValue(bar->value() - kHitDamage);
    // The limit is inclusive: from 25, two hits leave 5 and the target dies. The flag check
    // belongs here because die has none, and a second run would count the kill twice.
    if (bar->value() <= kDieAtOrBelow && !oneTimeCheck) {
        die();
        oneTimeCheck = true;
    }
}

void DestinationPoint::die() {
    if (objHide)
        if (AudioSource* a = objHide->getComponent<AudioSource>()) a->play();
    // A target carried along a path leaves it and falls.
    if (PathMover* mover = getComponent<PathMover>()) {
        // The mover is switched off before the body turns dynamic, so path and physics do not both
        // move the target.
        mover->stop();
        mover->setEnabled(false);
    }
    if (RigidBody* body = getComponent<RigidBody>()) body->setIsKinematic(false);
    ++GameConstants::enemyDeadCount;
    invoke(&DestinationPoint::destroyEnemy, kDestroyDelay);
}

void DestinationPoint::destroyEnemy() {
    object().destroy(kDestroyDelay);
}

void DestinationPoint::Complete() {
    Log::info("DP Complete");
    if (completeTimeCheck) return;
    if (GamePlayManager* g = gpm.get()) {
        setActive(g->playerCanvas, true);
        g->LevelComplete();
    }
    // Set even when no controller was found, so later calls do nothing but log.
    completeTimeCheck = true;
}

void DestinationPoint::Fail() {
    if (GamePlayManager* g = gpm.get()) g->GameOver();
}

}  // namespace sky
