/*
 * Chooses one behaviour by its integer code and passes it the physics step. onFrame() samples the
 * stick and the sprint button; onPhysicsStep() takes the lock's code, or else the current one, and
 * searches the subscribed handles for it. A behaviour therefore has to be subscribed as well as
 * registered, made the default or locked before it runs. Code 0 stands for none throughout.
 */
#include "platform/kits/heli/BehaviourManager.h"

#include <cmath>

#include "platform/engine/core/Math.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/kits/heli/BehaviourBase.h"

namespace sky {

SKY_REGISTER(BehaviourManager)
SKY_REGISTER(BehaviourBase)

void BehaviourManager::reflect(Reflector<BehaviourManager>& r) {
    using B = BehaviourManager;
    r.field("turnSmoothing", &B::turnSmoothing)
        .field("playerCamera", &B::playerCamera)
        .field("horizontalAxis", &B::horizontalAxis)
        .field("verticalAxis", &B::verticalAxis)
        .field("sprintButton", &B::sprintButton)
        .field("h", &B::h)
        .field("v", &B::v)
        .field("sprint", &B::sprint)
        .field("currentBehaviour", &B::currentBehaviour)
        .field("defaultBehaviour", &B::defaultBehaviour)
        .field("behaviourLocked", &B::behaviourLocked)
        .field("lastDirection", &B::lastDirection)
        .method("registerBehaviour", &B::registerBehaviour)
        .method("unregisterBehaviour", &B::unregisterBehaviour)
        .method("lockTempBehaviour", &B::lockTempBehaviour)
        .method("unlockTempBehaviour", &B::unlockTempBehaviour)
        .method("repositioning", &B::repositioning);
}

void BehaviourBase::reflect(Reflector<BehaviourBase>& r) {
    r.field("behaviourManager", &BehaviourBase::behaviourManager)
        .field("behaviourCode", &BehaviourBase::behaviourCode);
}

void BehaviourBase::onCreate() {
    static int lastCode = 0;  // codes only tell behaviours apart
    // Counting from 1 keeps 0 free to mean none; a code that is already set stays as it is.
    if (behaviourCode == 0) behaviourCode = ++lastCode;
    if (!behaviourManager) behaviourManager = getComponent<BehaviourManager>();
}

void BehaviourManager::subscribeBehaviour(BehaviourBase& b) {
    for (const Handle<BehaviourBase>& h : behaviours_)
        if (h == &b) return;
    behaviours_.emplace_back(b);
}

void BehaviourManager::registerDefaultBehaviour(int code) {
    defaultBehaviour = code;
    currentBehaviour = code;
}

void BehaviourManager::registerBehaviour(int code) {
    // The first to register over the default keeps the place: with default 1 and current 2, a
    // request from 3 is dropped, and 3 has to ask again once 2 has unregistered.
    if (currentBehaviour == defaultBehaviour) currentBehaviour = code;
}

void BehaviourManager::unregisterBehaviour(int code) {
    if (currentBehaviour == code) currentBehaviour = defaultBehaviour;
}

void BehaviourManager::lockTempBehaviour(int code) {
    // Locks do not nest: a request made while another code holds the lock is dropped without
    // notice.
    if (behaviourLocked == 0) behaviourLocked = code;
}

void BehaviourManager::unlockTempBehaviour(int code) {
    if (behaviourLocked == code) behaviourLocked = 0;
}

bool BehaviourManager::isMoving() const {
    return std::abs(h) > kEpsilon || std::abs(v) > kEpsilon;
}

RigidBody* BehaviourManager::rigidBody() const {
    return getComponent<RigidBody>();
}

// Each call covers turnSmoothing of the way that remains, whatever time has passed: at 0.06 a turn
// of 100 degrees has 94 left after one call and about 88 after two.
void BehaviourManager::repositioning() {
    Vec3 flat = lastDirection;
    flat.y = 0;
    if (glm::length(flat) < kEpsilon) flat = object().forward();
    flat.y = 0;
    if (glm::length(flat) < kEpsilon) return;  // facing straight up or down: no level direction to keep
    const Quat level = slerp(object().rotation(), lookRotation(normalizeSafe(flat)), turnSmoothing);
    if (RigidBody* body = rigidBody(); body && !body->isKinematic())
        body->moveRotation(level);
    else
        object().setRotation(level);
}

void BehaviourManager::readInput() {
    // Ids are made once per name; the names are scene settings and do not change in play.
    if (idNames_[0] != horizontalAxis) hId_ = Input::axisId(idNames_[0] = horizontalAxis);
    if (idNames_[1] != verticalAxis) vId_ = Input::axisId(idNames_[1] = verticalAxis);
    if (idNames_[2] != sprintButton) sprintId_ = Input::buttonId(idNames_[2] = sprintButton);
    h = Input::getAxis(hId_);
    v = Input::getAxis(vId_);
    sprint = Input::getButton(sprintId_);
}

void BehaviourManager::onFrame() {
    readInput();
}

void BehaviourManager::onPhysicsStep() {
    // A lock outranks the current code without changing it, so unlocking hands the steps back. If
    // the locked behaviour is gone or disabled, nobody runs in its place.
    const int runs = behaviourLocked != 0 ? behaviourLocked : currentBehaviour;
    if (runs == 0) return;
    for (const Handle<BehaviourBase>& hb : behaviours_)
        if (BehaviourBase* b = hb.get(); b && b->behaviourCode == runs && b->isActiveAndEnabled()) {
            // The loop ends with this call, so a behaviour may subscribe another during its step
            // even if that moves the vector's storage.
            b->behaviourStep();
            return;
        }
}

}  // namespace sky
