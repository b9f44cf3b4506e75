/*
 * Reads the navigation agent's velocity each frame and turns it into a limited rotation and two
 * animator parameters, using handles and parameter hashes that onStart looks up once.
 */
#include "platform/kits/traffic/PedestrianMove.h"

#include <cmath>

#include "platform/engine/anim/Animator.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/nav/NavAgent.h"

namespace sky {

SKY_REGISTER(PedestrianMove)

void PedestrianMove::reflect(Reflector<PedestrianMove>& r) {
    r.field("turnSpeed", &PedestrianMove::turnSpeed).field("walkThreshold", &PedestrianMove::walkThreshold);
}

void PedestrianMove::onStart() {
    agent_ = Handle<NavAgent>(getComponentInChildren<NavAgent>());
    anim_ = Handle<Animator>(getComponent<Animator>());
    walkId_ = AnimController::hash("walk");
    speedId_ = AnimController::hash("speed");
}

void PedestrianMove::onFrame() {
    const NavAgent* agent = agent_.get();
    if (!agent || !agent->isActiveAndEnabled()) return;
    Vec3 v = agent->velocity();
    // Only ground movement counts: climbing a slope neither tilts the body nor adds to the speed.
    v.y = 0;
    const float speed = glm::length(v);
    const bool walking = speed > walkThreshold;
    if (walking) {
        const Quat want = lookRotation(v / speed);
        const Quat now = object().rotation();
        // At 360 degrees a second, a 0.02 s frame allows 7.2 degrees: an error of 72 is closed by
        // a tenth, one of 7.2 or less in full, which also keeps a zero angle out of the division.
        const float angle = sky::angle(now, want);
        const float step = turnSpeed * Time::deltaTime();
        object().setRotation(angle <= step ? want : slerp(now, want, step / angle));
    }
    if (Animator* a = anim_.get(); a && a->isActiveAndEnabled()) {
        if (walking != walking_) a->setBool(walkId_, walking);
        a->setFloat(speedId_, speed);
    }
    walking_ = walking;
}

}  // namespace sky
